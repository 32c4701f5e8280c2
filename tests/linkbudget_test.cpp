/*
 * Tests the link budget model without the window, from typed input texts to the report's cells and
 * margin ratings. Link::computeStations reads both stations' texts with the desktop's decimal
 * separator and returns each station's cells plus the distance and frequency. Link::computePath
 * takes those to give the attenuation, the level in each direction and the link level.
 * Link::rateMargin rates that level against each sensitivity choice. Failure cases capture the
 * text of what a call throws with errorOf and check which stage stops first, and computeReport
 * replays the stage-by-stage report against JSON vectors from an independent calculation.
 */
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include <QJsonObject>
#include <QJsonValue>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link/model/linkbudget.h"
#include "numtext/numtext.h"
#include "tests/support/errors.h"
#include "tests/support/linkinputs.h"
#include "tests/support/vectors.h"

namespace {

using TestRows::PrintTo;

using Link::LinkBudgetInput;
using Link::MarginBand;
using Link::StationCells;

// Lists a station's cells in report order: power, antenna gain, cable length, cable loss, spark
// gap, pigtail, connectors, total. The expected arrays below and the Label and placeholder arrays
// in computeReport use this same order, so index i means the same row everywhere.
std::array<std::string, 8> column(const StationCells &c)
{
    return { c.power, c.antennaGain, c.cableLength, c.cableLoss, c.sparkGap, c.pigtail,
        c.connectors, c.totalLoss };
}

// The expected rating for one sensitivity: the rounded margin in dB, the gauge colour and the
// progress-bar position.
struct Margin
{
    int margin;
    MarginBand colour;
    int progress;
};

// One hand-worked example. input is a factory so each run starts from a fresh input, and separator
// is the desktop decimal separator handed to computeStations.
struct ExampleCase
{
    const char *name;
    std::function<LinkBudgetInput()> input;
    char separator;
    std::array<std::string, 8> columnA;
    std::array<std::string, 8> columnB;
    std::string attenuationCell;
    std::string levelCell;
    std::array<Margin, 4> margins; // at -82, -87, -91 and -94 dBm
};

const std::array<std::string, 8> catalogueA { "20.00", "24", "10 Mt.", "-2.19 DB", "-1,25 DB",
    "-1 DB", "-0.50 DB", "-4.94 DB" };
// Station B has no spark gap, so its total is -1.38 - 0 - 1 - 0.75 = -3.13.
const std::array<std::string, 8> catalogueB { "20.00", "24", "5 Mt.", "-1.38 DB", "-0 DB", "-1 DB",
    "-0.75 DB", "-3.13 DB" };

// The catalogue example typed on a point desktop: only the frequency text changes, and the
// expected cells stay those of the comma run.
LinkBudgetInput withPointsTyped()
{
    LinkBudgetInput input = catalogueExample();
    input.frequencyText = "2.4";
    return input;
}

// Lowering B's power from 20 to -5 dBm moves the level by exactly 25 dB, from -54.09 to -79.09.
// The link level now follows B's transmission because that direction is now the weaker one.
LinkBudgetInput withPowerBMinus5Dbm()
{
    LinkBudgetInput input = catalogueExample();
    input.stationB.powerText = "-5";
    return input;
}

// 0,5 mW reads as 4.3429 x ln 0.5 = -3.01 dBm. That is 23.01 dB below 20, so the level goes from
// -54.09 to -77.10.
LinkBudgetInput withPowerAHalfMilliwatt()
{
    LinkBudgetInput input = catalogueExample();
    input.stationA.powerText = "0,5";
    return input;
}

// Takes the array by value, so the shared catalogue arrays are left unchanged for the other cases.
std::array<std::string, 8> replacePower(std::array<std::string, 8> cells, const char *power)
{
    cells[0] = power;
    return cells;
}

class WorkedExamples : public ::testing::TestWithParam<ExampleCase>
{
};

// Runs the full chain for one example: stations, then path, then one rating per sensitivity.
// margins[i] is paired with sensitivityChoices[i], so the four expected margins must follow that
// list's order.
TEST_P(WorkedExamples, GiveTheReportAndTheMargins)
{
    const ExampleCase &c = GetParam();
    // The factory is called here, so each test gets an input no other case has modified.
    const Link::StationsResult stations = Link::computeStations(c.input(), c.separator);
    EXPECT_EQ(column(stations.stationA.cells), c.columnA);
    EXPECT_EQ(column(stations.stationB.cells), c.columnB);

    const Link::PathResult path = Link::computePath(
        stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
    EXPECT_EQ(path.attenuationCell, c.attenuationCell);
    EXPECT_EQ(path.levelCell, c.levelCell);
    // Uses the four expected margins as the bound, so only the first four sensitivity choices are
    // rated.
    for (std::size_t i = 0; i < c.margins.size(); ++i) {
        const Link::SensitivityChoice &choice = Link::sensitivityChoices[i];
        const Link::MarginRating rating = Link::rateMargin(path.linkLevelDb, choice.sensitivity);
        SCOPED_TRACE(choice.sensitivity);
        EXPECT_EQ(rating.margin, c.margins[i].margin);
        // The margin cell is the whole-number margin followed by " DB", with no decimals.
        EXPECT_EQ(rating.marginCell, std::to_string(c.margins[i].margin) + " DB");
        EXPECT_EQ(rating.band, c.margins[i].colour);
        EXPECT_EQ(rating.progress, c.margins[i].progress);
    }
}

// Short names keep the rows of the table below on one line each.
constexpr auto red = MarginBand::Red;
constexpr auto yellow = MarginBand::Yellow;
constexpr auto green = MarginBand::Green;
constexpr auto purple = MarginBand::Purple;

// Catalogue margins, traced: -54.09 + 82 = 27.91 rounds to 28, green with progress 28. -54.09 + 87
// = 32.91 rounds to 33, purple, with progress held at 29. The ownAttenuation case gives -85 + 82 =
// -3, red, with an empty bar.
INSTANTIATE_TEST_SUITE_P(HandCalculated, WorkedExamples,
    ::testing::Values(
        ExampleCase { "catalogue", catalogueExample, ',', catalogueA, catalogueB, "-114.02 DBm",
            "-54.09 DB",
            { { { 28, green, 28 }, { 33, purple, 29 }, { 37, purple, 29 }, { 40, purple, 29 } } } },
        ExampleCase { "ownAttenuation", ownAttenuationExample, ',',
            { "15.00", "24", "8 Mt.", "-2.00 DB", "-0 DB", "-1 DB", "-1.00 DB", "-4.00 DB" },
            { "15.05", "24", "5 Mt.", "-1.50 DB", "-1,25 DB", "-1 DB", "-0.50 DB", "-4.25 DB" },
            "-139.75 DBm", "-85.00 DB",
            { { { -3, red, 0 }, { 2, red, 2 }, { 6, red, 6 }, { 9, red, 9 } } } },
        // The program's own "27,6", "21,9" and "1,25" are read with their comma on a system
        // whose separator is a point.
        ExampleCase { "catalogueOnAPointSystem", withPointsTyped, '.', catalogueA, catalogueB,
            "-114.02 DBm", "-54.09 DB",
            { { { 28, green, 28 }, { 33, purple, 29 }, { 37, purple, 29 }, { 40, purple, 29 } } } },
        // A negative power counts as typed: the weaker direction is now B to A.
        ExampleCase { "powerBMinus5Dbm", withPowerBMinus5Dbm, ',', catalogueA,
            replacePower(catalogueB, "-5.00"), "-114.02 DBm", "-79.09 DB",
            { { { 3, red, 3 }, { 8, red, 8 }, { 12, yellow, 12 }, { 15, yellow, 15 } } } },
        ExampleCase { "powerAHalfMilliwatt", withPowerAHalfMilliwatt, ',',
            replacePower(catalogueA, "-3.01"), catalogueB, "-114.02 DBm", "-77.10 DB",
            { { { 5, red, 5 }, { 10, yellow, 10 }, { 14, yellow, 14 }, { 17, yellow, 17 } } } }),
    RowName());

// The two directions differ by only 0.0002 dB, below the two decimals shown, so this check uses
// the unrounded levels.
TEST(LinkLevel, IsTheWeakerOfTheTwoDirections)
{
    // Catalogue example: A to B -54.0938, B to A -54.0936 (by hand).
    const Link::StationsResult s = Link::computeStations(catalogueExample(), ',');
    const Link::PathResult path =
        Link::computePath(s.distanceKm, s.frequencyGhz, s.stationA, s.stationB);
    // A tolerance of 5e-5 is half the last digit of the hand values.
    EXPECT_NEAR(path.levelAtBDb, -54.0938, 5e-5);
    EXPECT_NEAR(path.levelAtADb, -54.0936, 5e-5);
    // Exact equality: the link level is the B-side value itself, not a recomputed minimum.
    EXPECT_EQ(path.linkLevelDb, path.levelAtBDb);
}

// Station A's power cell with the rest of the catalogue example.
struct PowerCase
{
    const char *name;
    const char *text;
    // Together with dbm, these are the two unit ticks. When both are set dBm wins, and when
    // neither is set the text is not read at all, so even a non-number gives 0.00 without an
    // error.
    bool milliwatts;
    bool dbm;
    const char *shown;
};

class Power : public ::testing::TestWithParam<PowerCase>
{
};

TEST_P(Power, IsShownWithTwoDecimals)
{
    const PowerCase &c = GetParam();
    LinkBudgetInput input = catalogueExample();
    input.stationA.powerText = c.text;
    input.stationA.powerInMilliwatts = c.milliwatts;
    input.stationA.powerInDbm = c.dbm;
    // Only station A's power cell is checked; the rest of the catalogue input just has to compute
    // without failing.
    EXPECT_EQ(Link::computeStations(input, ',').stationA.cells.power, c.shown);
}

// 4.3429 x ln(mW), with 4.3429 exactly: 1000 mW gives 29.99995..., shown as 30.00.
INSTANTIATE_TEST_SUITE_P(Units, Power,
    ::testing::Values(PowerCase { "oneMilliwatt", "1", true, false, "0.00" },
        PowerCase { "tenMilliwatts", "10", true, false, "10.00" },
        PowerCase { "twoHundredMilliwatts", "200", true, false, "23.01" },
        PowerCase { "oneWatt", "1000", true, false, "30.00" },
        PowerCase { "halfMilliwattIsNotShifted", "0,5", true, false, "-3.01" },
        PowerCase { "negativeDbmIsNotShifted", "-5", false, true, "-5.00" },
        PowerCase { "dbmWinsOverMilliwatts", "20", true, true, "20.00" },
        PowerCase { "noUnitReadsNothing", "não é número", false, false, "0.00" }),
    RowName());

// Expected cable attenuation for one frequency and model. text is the attenuation text picked, and
// fromCatalogue tells whether it came from the list rather than the typed value.
struct AttenuationCase
{
    const char *name;
    const char *frequency;
    const char *model;
    std::string text;
    bool fromCatalogue;
};

class CableSource : public ::testing::TestWithParam<AttenuationCase>
{
};

// The model name must match exactly: a lower-case name or a trailing blank gives an empty text.
// Outside both frequency windows the text is empty too, and that empty text later fails to parse
// in computeStations.
TEST_P(CableSource, FollowsTheFrequencyWindows)
{
    const AttenuationCase &c = GetParam();
    // "33,3" plays the typed own attenuation. It is chosen for "Outros" and inside the typed
    // window, which is how 4,99 to below 6 GHz return it.
    const Link::CableAttenuation attenuation =
        Link::cableAttenuationText(NumText::strToFloat(c.frequency, ','), c.model, "33,3");
    EXPECT_EQ(attenuation.text, c.text);
    EXPECT_EQ(attenuation.fromCatalogue, c.fromCatalogue);
}

// Lists from above 1 to below 5 GHz, typed attenuations from above 4.99 (held in 80 bits, so the
// double nearest 4,99 lies above it) to below 6.
INSTANTIATE_TEST_SUITE_P(Windows, CableSource,
    ::testing::Values(AttenuationCase { "catalogueCable", "2,4", "RGC213", "27,6", true },
        AttenuationCase { "lmr600CountsForEitherStation", "2,4", "LMR600", "14,3", true },
        AttenuationCase { "lastCatalogueCable", "2,4", "CF 1 5/8", "4,8", true },
        AttenuationCase { "outrosTakesTheTypedOne", "2,4", "Outros", "33,3", false },
        AttenuationCase { "lowerCaseIsNoModel", "2,4", "outros", "", false },
        AttenuationCase { "promptIsNoModel", "2,4", "Escolha o Cabo", "", false },
        AttenuationCase { "trailingBlankIsNoModel", "2,4", "LMR400 ", "", false },
        AttenuationCase { "justBelow4_99", "4,98", "LMR400", "21,9", true },
        AttenuationCase { "exactly4_99", "4,99", "LMR400", "33,3", false },
        AttenuationCase { "five", "5", "LMR400", "33,3", false },
        AttenuationCase { "justBelowSix", "5,99", "LMR400", "33,3", false },
        AttenuationCase { "six", "6", "LMR400", "", false },
        AttenuationCase { "ten", "10", "LMR400", "", false },
        AttenuationCase { "one", "1", "LMR400", "", false },
        AttenuationCase { "justAboveOne", "1,01", "CF 7/8", "6,8", true }),
    RowName());

// The two spark-gap ticks of station B. cell is the shown text and loss the value used in the
// totals.
struct SparkGapCase
{
    const char *name;
    bool yes;
    bool no;
    char separator;
    const char *cell;
    double loss;
};

class SparkGap : public ::testing::TestWithParam<SparkGapCase>
{
};

TEST_P(SparkGap, GivesItsLoss)
{
    const SparkGapCase &c = GetParam();
    // A point desktop needs the frequency typed with a point; otherwise "2,4" would fail to parse,
    // as the pointFrequencyOnACommaSystem failure shows.
    LinkBudgetInput input = c.separator == '.' ? withPointsTyped() : catalogueExample();
    input.stationB.sparkGapYes = c.yes;
    input.stationB.sparkGapNo = c.no;
    const Link::StationResult b = Link::computeStations(input, c.separator).stationB;
    EXPECT_EQ(b.cells.sparkGap, c.cell);
    // Exact double comparison is sound here because 1.25 and 0 are represented exactly.
    EXPECT_EQ(b.sparkGapLossDb, c.loss);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SparkGap,
    ::testing::Values(SparkGapCase { "sim", true, false, ',', "-1,25 DB", 1.25 },
        SparkGapCase { "nao", false, true, ',', "-0 DB", 0.0 },
        SparkGapCase { "bothTickedNaoWins", true, true, ',', "-0 DB", 0.0 },
        SparkGapCase { "simOnAPointSystem", true, false, '.', "-1,25 DB", 1.25 }),
    RowName());

// The cell is a minus sign followed by the formatted loss. A length of -10 m gives a loss already
// formatted as -2.19, so the cell reads "--2.19 DB".
TEST(CableLoss, MinusIsPutBeforeTheFormattedLoss)
{
    LinkBudgetInput input = catalogueExample();
    input.stationA.cableLengthText = "-10";
    EXPECT_EQ(Link::computeStations(input, ',').stationA.cells.cableLoss, "--2.19 DB");
}

// Which call is expected to throw: computeStations, or computePath after computeStations has
// succeeded.
enum class Stage { Stations, Path };

struct FailureCase
{
    const char *name;
    // Applied to a fresh catalogue example, so each case differs from it in only the fields it
    // sets.
    std::function<void(LinkBudgetInput &)> change;
    char separator;
    Stage stage;
    std::string error;
};

class Failures : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(Failures, StopAtTheFirstBadStepWithItsMessage)
{
    const FailureCase &c = GetParam();
    LinkBudgetInput input = catalogueExample();
    c.change(input);
    // A station-stage failure is checked on computeStations alone, and computePath is never
    // reached.
    if (c.stage == Stage::Stations) {
        EXPECT_EQ(errorOf([&] { Link::computeStations(input, c.separator); }), c.error);
        return;
    }
    // Outside errorOf, so a path-stage case whose stations step throws fails the test instead of
    // matching.
    const Link::StationsResult s = Link::computeStations(input, c.separator);
    EXPECT_EQ(
        errorOf([&] { Link::computePath(s.distanceKm, s.frequencyGhz, s.stationA, s.stationB); }),
        c.error);
}

// The message for parsing an empty text. Several causes end in it: an unknown model, a frequency
// outside both windows, an empty typed attenuation or no spark-gap tick.
const std::string emptyText = "'' is not a valid floating point value";

// Together the cases fix the reading order: distance, frequency, powers A then B, gains, lengths,
// attenuations, spark gaps, then connectors. When two fields are bad, only the first one read is
// reported.
INSTANTIATE_TEST_SUITE_P(Errors, Failures,
    ::testing::Values(FailureCase { "distanceZero", [](auto &in) { in.distanceText = "0"; }, ',',
                          Stage::Path, "Floating point division by zero" },
        FailureCase { "distanceNegative", [](auto &in) { in.distanceText = "-1"; }, ',',
            Stage::Path, "Invalid floating point operation" },
        FailureCase { "distanceBeforeFrequency",
            [](auto &in) {
                // Both texts are bad, but the distance is read first, so its message is the one
                // given.
                in.distanceText = "cinco";
                in.frequencyText = "";
            },
            ',', Stage::Stations, "'cinco' is not a valid floating point value" },
        FailureCase { "pointFrequencyOnACommaSystem", [](auto &in) { in.frequencyText = "2.4"; },
            ',', Stage::Stations, "'2.4' is not a valid floating point value" },
        FailureCase { "zeroMilliwatts", [](auto &in) { in.stationA.powerText = "0"; }, ',',
            Stage::Stations, "Floating point division by zero" },
        FailureCase { "negativeMilliwatts", [](auto &in) { in.stationA.powerText = "-1"; }, ',',
            Stage::Stations, "Invalid floating point operation" },
        FailureCase { "powerBBeforeGainA",
            [](auto &in) {
                // B's power row is read before A's gain row, so the empty power is reported rather
                // than "x".
                in.stationB.powerText = "";
                in.stationA.antennaGainText = "x";
            },
            ',', Stage::Stations, emptyText },
        FailureCase { "gainBBeforeLengthA",
            [](auto &in) {
                in.stationB.antennaGainText = "24 dBi";
                in.stationA.cableLengthText = "";
            },
            ',', Stage::Stations, "'24 dBi' is not a valid floating point value" },
        FailureCase { "lengthBBeforeAttenuationA",
            [](auto &in) {
                // The prompt gives A an empty attenuation, but lengths are read before
                // attenuations, so B's "5 m" is reported.
                in.stationA.cableModelText = "Escolha o Cabo";
                in.stationB.cableLengthText = "5 m";
            },
            ',', Stage::Stations, "'5 m' is not a valid floating point value" },
        FailureCase { "modelNotInTheCatalogue",
            [](auto &in) { in.stationA.cableModelText = "Tipos Cabos"; }, ',', Stage::Stations,
            emptyText },
        FailureCase { "frequencyTen", [](auto &in) { in.frequencyText = "10"; }, ',',
            Stage::Stations, emptyText },
        FailureCase { "typedAttenuationEmpty", [](auto &in) { in.frequencyText = "5,8"; }, ',',
            Stage::Stations, emptyText },
        FailureCase { "typedAttenuationReadWithThePoint",
            [](auto &in) {
                // 5.8 lies outside the catalogue window, so A's typed attenuation is read, and
                // with '.' as the separator "25,5" is refused.
                in.frequencyText = "5.8";
                in.stationA.ownAttenuationText = "25,5";
            },
            '.', Stage::Stations, "'25,5' is not a valid floating point value" },
        FailureCase { "attenuationBBeforeConnectorsA",
            [](auto &in) {
                // A lower-case model is not in the catalogue, so B's empty attenuation is reported
                // before A's connectors.
                in.stationB.cableModelText = "rgc213";
                in.stationA.connectorCountText = "dois";
            },
            ',', Stage::Stations, emptyText },
        FailureCase { "noSparkGapTicked",
            [](auto &in) {
                // With neither of B's spark-gap boxes ticked, the empty text is reported ahead of
                // A's bad connector count.
                in.stationB.sparkGapNo = false;
                in.stationA.connectorCountText = "dois";
            },
            ',', Stage::Stations, emptyText },
        FailureCase { "connectorsAAfterSparkGaps",
            [](auto &in) { in.stationA.connectorCountText = "dois"; }, ',', Stage::Stations,
            "'dois' is not a valid floating point value" },
        FailureCase { "levelTooLarge",
            [](auto &in) {
                // Each gain on its own is a valid double, so the stations step passes; summing
                // them into the level overflows in the path stage.
                in.stationA.antennaGainText = "1,7E308";
                in.stationB.antennaGainText = "1,7E308";
            },
            ',', Stage::Path, "Floating point overflow" }),
    RowName());

struct MarginCase
{
    const char *name;
    double level;
    int sensitivity;
    Margin expected;
};

class MarginBands : public ::testing::TestWithParam<MarginCase>
{
};

TEST_P(MarginBands, ColourAndProgress)
{
    const MarginCase &c = GetParam();
    // The margin is rounded to a 64-bit integer, then kept within the 32-bit range. So 3e12 + 82
    // gives 2147483647 and -3e12 + 82 gives -2147483648, red with an empty bar.
    const Link::MarginRating rating = Link::rateMargin(c.level, c.sensitivity);
    EXPECT_EQ(rating.margin, c.expected.margin);
    EXPECT_EQ(rating.marginCell, std::to_string(c.expected.margin) + " DB");
    EXPECT_EQ(rating.band, c.expected.colour);
    EXPECT_EQ(rating.progress, c.expected.progress);
}

// The margin is the level plus the sensitivity, halves to even: red below 10, yellow to 19, green
// to 28, purple above with the bar full; a negative margin leaves the bar empty.
INSTANTIATE_TEST_SUITE_P(Bands, MarginBands,
    ::testing::Values(MarginCase { "failingLink", -100, 82, { -18, red, 0 } },
        MarginCase { "zero", -82, 82, { 0, red, 0 } },
        MarginCase { "nine", -73, 82, { 9, red, 9 } },
        MarginCase { "ten", -72, 82, { 10, yellow, 10 } },
        MarginCase { "nineteen", -68, 87, { 19, yellow, 19 } },
        MarginCase { "twenty", -71, 91, { 20, green, 20 } },
        MarginCase { "twentyEight", -66, 94, { 28, green, 28 } },
        MarginCase { "twentyNine", -53, 82, { 29, purple, 29 } },
        MarginCase { "levelAboveZero", 10, 82, { 92, purple, 29 } },
        MarginCase { "halfDown", -69.5, 82, { 12, yellow, 12 } },
        MarginCase { "halfUp", -68.5, 82, { 14, yellow, 14 } },
        // The sum is stored as a double, then rounded: -1.5 + 2^-52 + 82 is held in 80 bits
        // just above 80.5 but stored as 80.5 exactly, which rounds to 80 (independent
        // calculation).
        MarginCase { "sumStoredThenRounded", -0x1.7fffffffffffep+0, 82, { 80, purple, 29 } },
        MarginCase { "sumStoredThenRoundedAt94", -0x1.7fffffffffffep+0, 94, { 92, purple, 29 } },
        MarginCase {
            "sumStoredThenRoundedAboveZero", 0x1.0000000000001p-1, 82, { 82, purple, 29 } },
        MarginCase { "keptAtThe32BitEnd", 3e12, 82, { 2147483647, purple, 29 } },
        MarginCase { "keptAtThe32BitStart", -3e12, 82, { -2147483647 - 1, red, 0 } }),
    RowName());

TEST(MarginRounding, FailsBeyondThe64BitRange)
{
    // 1e19 is above 2^63, about 9.22e18, so the rounding to a 64-bit integer itself fails, before
    // any 32-bit clamp.
    EXPECT_EQ(errorOf([] { Link::rateMargin(1e19, 82); }), "Invalid floating point operation");
    EXPECT_EQ(errorOf([] { Link::rateMargin(-1e19, 94); }), "Invalid floating point operation");
}

// The independent calculation's ratings: the four choices on one last link level each.

MarginBand colourNamed(const QString &name)
{
    // Maps the vectors' colour names to bands. Any name other than the four fails the expectation
    // and is still treated as red.
    if (name == QLatin1String("clYellow"))
        return yellow;
    if (name == QLatin1String("clGreen"))
        return green;
    if (name == QLatin1String("clPurple"))
        return purple;
    EXPECT_EQ(name, QLatin1String("clRed"));
    return red;
}

class RatingVectors : public ::testing::TestWithParam<VectorCase>
{
};

// Each vector holds a level written as a hexadecimal double, so its bits are exact, and one rating
// per choice under RadioButton1, RadioButton2 and so on, in sensitivityChoices order.
TEST_P(RatingVectors, MatchEveryChoice)
{
    const QJsonObject &c = GetParam().data;
    const double level = hexDouble(c[QStringLiteral("level")]);
    const QJsonObject ratings = c[QStringLiteral("ratings")].toObject();
    for (std::size_t i = 0; i < Link::sensitivityChoices.size(); ++i) {
        const Link::SensitivityChoice &choice = Link::sensitivityChoices[i];
        const QJsonObject expected = ratings[QStringLiteral("RadioButton%1").arg(i + 1)].toObject();
        const QJsonObject gauge = expected[QStringLiteral("gauge")].toObject();
        SCOPED_TRACE(choice.sensitivity);
        // A rating vector must rate every choice; ASSERT stops this run if the vector recorded an
        // error.
        ASSERT_TRUE(expected[QStringLiteral("error")].isNull());
        const Link::MarginRating rating = Link::rateMargin(level, choice.sensitivity);
        // Label68 is the margin cell, Label72 the rate caption and Label93 the sensitivity
        // caption, as the window names them.
        EXPECT_EQ(rating.marginCell, expected[QStringLiteral("Label68")].toString().toStdString());
        EXPECT_EQ(choice.rateCaption, expected[QStringLiteral("Label72")].toString().toStdString());
        EXPECT_EQ(choice.sensitivityCaption,
            expected[QStringLiteral("Label93")].toString().toStdString());
        EXPECT_EQ(rating.band, colourNamed(gauge[QStringLiteral("colour")].toString()));
        EXPECT_EQ(rating.progress, gauge[QStringLiteral("progress")].toInt());
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, RatingVectors, ::testing::ValuesIn(loadVectors("rating")),
    [](const auto &row) { return vectorName(row.param); });

// The independent calculation's link cases, computed here without the window: the controls' texts
// and ticks as the input, the report as "Calcular" writes it stage by stage (nothing after the
// stage that fails), then each choice rated on the level. tests/form5_test.cpp runs a few of them
// through the window.

struct LinkReport
{
    std::map<std::string, std::string> cells; // the placeholders, overwritten stage by stage
    std::optional<Link::MarginRating> rating; // against -82 dBm
    double level = 0;
    std::string error;
};

// Builds the input from the controls' recorded texts and ticks and starts from the fresh window's
// placeholders. Cells are overwritten stage by stage inside errorOf, and a throw leaves the
// lambda, so later cells keep their placeholders. Example: a failure in computeStations leaves
// every cell a placeholder and rating empty.
LinkReport computeReport(const QJsonObject &controls, char separator)
{
    const auto text = [&](const char *name) {
        return controls[QString::fromLatin1(name)].toString().toStdString();
    };
    const auto ticked = [&](const char *name) {
        return controls[QString::fromLatin1(name)].toBool();
    };
    LinkBudgetInput input;
    input.distanceText = text("Edit1");
    input.frequencyText = text("Edit2");
    // The brace list depends on the member order of the station input type. Station A takes Edit3,
    // CheckBox1, CheckBox2, Edit4, ComboBox1, Edit11, Edit7, CheckBox3, CheckBox4 and Edit8, and B
    // the matching controls.
    input.stationA = { text("Edit3"), ticked("CheckBox1"), ticked("CheckBox2"), text("Edit4"),
        text("ComboBox1"), text("Edit11"), text("Edit7"), ticked("CheckBox3"), ticked("CheckBox4"),
        text("Edit8") };
    input.stationB = { text("Edit5"), ticked("CheckBox5"), ticked("CheckBox6"), text("Edit6"),
        text("ComboBox2"), text("Edit12"), text("Edit9"), ticked("CheckBox7"), ticked("CheckBox8"),
        text("Edit10") };

    LinkReport report;
    // The window's label names for the rows, in the same order as column().
    const std::array<const char *, 8> columnA { "Label28", "Label29", "Label31", "Label30",
        "Label32", "Label33", "Label35", "Label36" };
    const std::array<const char *, 8> columnB { "Label27", "Label37", "Label38", "Label39",
        "Label40", "Label41", "Label42", "Label43" };
    const std::array<const char *, 8> placeholders { "DBm", "DBi", "Metros Cabo", "Perda Cabo",
        "Centelhador", "Pigtail", "Conectores", "Total" };
    for (std::size_t i = 0; i < 8; ++i) {
        report.cells[columnA[i]] = placeholders[i];
        report.cells[columnB[i]] = placeholders[i];
    }
    report.cells["Label64"] = "Atenuaçao";
    report.cells["Label66"] = "Enlace";
    report.cells["Label68"] = "Folga";
    report.cells["Label72"] = "11 Mbps ";
    report.cells["Label93"] = " (-82 DBm)";
    // The error stays empty when nothing throws, which errorText matches with a JSON null.
    report.error = errorOf([&] {
        const Link::StationsResult stations = Link::computeStations(input, separator);
        for (std::size_t i = 0; i < 8; ++i) {
            report.cells[columnA[i]] = column(stations.stationA.cells)[i];
            report.cells[columnB[i]] = column(stations.stationB.cells)[i];
        }
        const Link::PathResult path = Link::computePath(
            stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
        report.cells["Label64"] = path.attenuationCell;
        report.cells["Label66"] = path.levelCell;
        report.level = path.linkLevelDb;
        // The window first rates the level against the first choice, -82 dBm, and writes its
        // captions.
        report.rating = Link::rateMargin(path.linkLevelDb, Link::sensitivityChoices[0].sensitivity);
        report.cells["Label68"] = report.rating->marginCell;
        report.cells["Label72"] = Link::sensitivityChoices[0].rateCaption;
        report.cells["Label93"] = Link::sensitivityChoices[0].sensitivityCaption;
    });
    return report;
}

// A JSON null means the stage did not fail and maps to the empty text errorOf gives on success.
std::string errorText(const QJsonValue &error)
{
    return error.isNull() ? std::string() : error.toString().toStdString();
}

class LinkVectors : public ::testing::TestWithParam<VectorCase>
{
};

TEST_P(LinkVectors, MatchTheReport)
{
    const QJsonObject &c = GetParam().data;
    const LinkReport report = computeReport(c[QStringLiteral("controls")].toObject(),
        c[QStringLiteral("separator")].toString().toLatin1().at(0));
    EXPECT_EQ(report.error, errorText(c[QStringLiteral("error")]));
    const QJsonObject cells = c[QStringLiteral("cells")].toObject();
    // Only the cells the vector lists are compared. at() throws if the vector names a cell the
    // report never set.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        EXPECT_EQ(report.cells.at(it.key().toStdString()), it.value().toString().toStdString())
            << it.key().toStdString();
    // A fresh gauge stands at 5 in red; the choices are enabled once a rating is written.
    const QJsonObject gauge = c[QStringLiteral("gauge")].toObject();
    EXPECT_EQ(report.rating ? report.rating->band : red,
        colourNamed(gauge[QStringLiteral("colour")].toString()));
    EXPECT_EQ(
        report.rating ? report.rating->progress : 5, gauge[QStringLiteral("progress")].toInt());
    EXPECT_EQ(report.rating.has_value(), c[QStringLiteral("ratingsEnabled")].toBool());

    const QJsonObject ratings = c[QStringLiteral("ratings")].toObject();
    // Vectors with no ratings, such as failed links, skip this loop entirely.
    for (std::size_t i = 0; i < Link::sensitivityChoices.size() && !ratings.isEmpty(); ++i) {
        const Link::SensitivityChoice &choice = Link::sensitivityChoices[i];
        const QJsonObject expected = ratings[QStringLiteral("RadioButton%1").arg(i + 1)].toObject();
        SCOPED_TRACE(choice.sensitivity);
        // Left default-constructed if rateMargin throws, so a failed choice's fields are compared
        // against that default.
        Link::MarginRating rating;
        EXPECT_EQ(errorOf([&] { rating = Link::rateMargin(report.level, choice.sensitivity); }),
            errorText(expected[QStringLiteral("error")]));
        EXPECT_EQ(rating.marginCell, expected[QStringLiteral("Label68")].toString().toStdString());
        EXPECT_EQ(choice.rateCaption, expected[QStringLiteral("Label72")].toString().toStdString());
        EXPECT_EQ(choice.sensitivityCaption,
            expected[QStringLiteral("Label93")].toString().toStdString());
        const QJsonObject rated = expected[QStringLiteral("gauge")].toObject();
        EXPECT_EQ(rating.band, colourNamed(rated[QStringLiteral("colour")].toString()));
        EXPECT_EQ(rating.progress, rated[QStringLiteral("progress")].toInt());
    }
}

// Each vector row is named by vectorName so failures show which vector broke.
INSTANTIATE_TEST_SUITE_P(Vectors, LinkVectors, ::testing::ValuesIn(loadVectors("link")),
    [](const auto &row) { return vectorName(row.param); });

} // namespace
