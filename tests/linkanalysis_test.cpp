#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/model/analysistext.h"
#include "link/model/linkanalysis.h"
#include "link/model/linkbudget.h"
#include "link/model/reporttext.h"
#include "tests/support/errors.h"
#include "tests/support/linkinputs.h"

namespace {

using TestRows::PrintTo;

using Link::LimitingDirection;
using Link::LinkBudgetInput;
using Link::MarginBand;
using Link::OptionalFigure;

// The catalogue's link with A sending 20,003 dBm and B 20: A receives 0.003 dB less than B, and
// both levels read -54.09.
LinkBudgetInput slightlyWeakerAtA()
{
    LinkBudgetInput input = catalogueExample();
    input.stationA.powerText = "20,003";
    input.stationA.powerInMilliwatts = false;
    input.stationA.powerInDbm = true;
    return input;
}

Link::LinkAnalysis analyse(const LinkBudgetInput &input)
{
    const Link::StationsResult stations = Link::computeStations(input, ',');
    const Link::PathResult path = Link::computePath(
        stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
    return Link::analyseLink(stations, path);
}

std::array<std::string, 4> texts(const std::array<double, 4> &values)
{
    return { Link::figureText(values[0], '.'), Link::figureText(values[1], '.'),
        Link::figureText(values[2], '.'), Link::figureText(values[3], '.') };
}

std::array<std::string, 4> texts(
    const std::array<Link::RateReach, 4> &reach, OptionalFigure Link::RateReach::*field)
{
    return { Link::figureText(reach[0].*field, '.'), Link::figureText(reach[1].*field, '.'),
        Link::figureText(reach[2].*field, '.'), Link::figureText(reach[3].*field, '.') };
}

// The two worked examples, every figure the page shows, from an independent calculation.
struct ExampleCase
{
    const char *name;
    std::function<LinkBudgetInput()> input;
    std::string levelAtB;
    std::string levelAtA;
    LimitingDirection limiting;
    std::array<std::string, 4> marginsAtB;
    std::array<MarginBand, 4> coloursAtB;
    std::array<std::string, 4> marginsAtA;
    std::string eirpA, wattsA, eirpB, wattsB;
    std::array<std::string, 4> midPath; // r1, 60 %, bulge, height
    std::array<std::string, 4> reach, reachHeight, fadeReach, fadeHeight;
    std::string fastest;
};

class Examples : public ::testing::TestWithParam<ExampleCase>
{
};

TEST_P(Examples, GiveEveryFigureOfThePage)
{
    const ExampleCase &c = GetParam();
    const Link::LinkAnalysis a = analyse(c.input());
    EXPECT_EQ(Link::figureText(a.atB.levelDbm, '.'), c.levelAtB);
    EXPECT_EQ(Link::figureText(a.atA.levelDbm, '.'), c.levelAtA);
    EXPECT_EQ(a.limiting, c.limiting);
    EXPECT_EQ(texts(a.atB.marginsDb), c.marginsAtB);
    EXPECT_EQ(a.atB.bands, c.coloursAtB);
    EXPECT_EQ(texts(a.atA.marginsDb), c.marginsAtA);
    EXPECT_EQ(Link::figureText(a.eirpADbm, '.'), c.eirpA);
    EXPECT_EQ(Link::powerText(a.eirpAW, '.'), c.wattsA);
    EXPECT_EQ(Link::figureText(a.eirpBDbm, '.'), c.eirpB);
    EXPECT_EQ(Link::powerText(a.eirpBW, '.'), c.wattsB);
    const std::array<std::string, 4> midPath { Link::figureText(a.midPath.fresnelRadiusM, '.'),
        Link::figureText(a.midPath.clearRadiusM, '.'), Link::figureText(a.midPath.earthBulgeM, '.'),
        Link::figureText(a.midPath.heightM, '.') };
    EXPECT_EQ(midPath, c.midPath);
    EXPECT_EQ(texts(a.reach, &Link::RateReach::reachKm), c.reach);
    EXPECT_EQ(texts(a.reach, &Link::RateReach::heightM), c.reachHeight);
    EXPECT_EQ(texts(a.reach, &Link::RateReach::fadeReachKm), c.fadeReach);
    EXPECT_EQ(texts(a.reach, &Link::RateReach::fadeHeightM), c.fadeHeight);
    EXPECT_EQ(Link::fastestRateText(a), c.fastest);
    // The chart draws the level the reach is worked out from: at each reach it meets the
    // sensitivity.
    for (std::size_t i = 0; i < a.reach.size(); ++i) {
        const OptionalFigure level = Link::weakerLevelAt(a, a.reach[i].reachKm.value_or(0));
        ASSERT_TRUE(level) << i;
        EXPECT_NEAR(*level, -Link::sensitivityChoices[i].sensitivity, 1e-9) << i;
    }
}

constexpr MarginBand R = MarginBand::Red;
constexpr MarginBand Y = MarginBand::Yellow;
constexpr MarginBand G = MarginBand::Green;
constexpr MarginBand P = MarginBand::Purple;

INSTANTIATE_TEST_SUITE_P(Worked, Examples,
    ::testing::Values(
        // Levels -54.0938 at B and -54.0936 at A: the same at two decimals.
        ExampleCase { "catalogue", catalogueExample, "-54.09", "-54.09", LimitingDirection::Both,
            { "27.91", "32.91", "36.91", "39.91" }, { G, P, P, P },
            { "27.91", "32.91", "36.91", "39.91" }, "39.06", "8.05 W", "40.87", "12.2 W",
            { "12.50", "7.50", "0.37", "7.87" }, { "124.24", "220.94", "350.17", "494.63" },
            { "264.53", "768.16", "1867.09", "3674.72" }, { "39.29", "69.87", "110.73", "156.42" },
            { "43.73", "99.86", "215.72", "401.95" }, "11 Mbps" },
        // Levels -54.0906 at B and -54.0936 at A: the same at two decimals, but the reach is
        // A's, 5 * 10^((level + sensitivity) / 20) km; from B's level it would be 0.003 dB
        // longer (124.29 ... 494.81 km).
        ExampleCase { "slightlyWeakerAtA", slightlyWeakerAtA, "-54.09", "-54.09",
            LimitingDirection::Both, { "27.91", "32.91", "36.91", "39.91" }, { G, P, P, P },
            { "27.91", "32.91", "36.91", "39.91" }, "39.06", "8.06 W", "40.87", "12.2 W",
            { "12.50", "7.50", "0.37", "7.87" }, { "124.25", "220.95", "350.18", "494.64" },
            { "264.54", "768.20", "1867.18", "3674.89" }, { "39.29", "69.87", "110.74", "156.42" },
            { "43.73", "99.86", "215.73", "401.97" }, "11 Mbps" },
        // A sends 15 dBm, B 15.05: B receives the weaker level. At 40 km and 5,8 GHz,
        // lambda = 5.169 cm, r1 = 0.5 sqrt(0.05169 * 40000) = 22.74 m, bulge 20000^2 /
        // (2 * 4/3 * 6371000) = 23.54 m; margins -3.00 to 9.00, none keeps 10 dB (reaches
        // and heights worked out apart, in double precision).
        ExampleCase { "ownAttenuation", ownAttenuationExample, "-85.00", "-84.95",
            LimitingDirection::AtB, { "-3.00", "2.00", "6.00", "9.00" }, { R, R, R, R },
            { "-2.95", "2.05", "6.05", "9.05" }, "35.00", "3.16 W", "34.80", "3.02 W",
            { "22.74", "13.64", "23.54", "37.19" }, { "28.32", "50.36", "79.81", "112.74" },
            { "23.28", "52.62", "113.01", "209.93" }, { "8.96", "15.92", "25.24", "35.65" },
            { "7.63", "12.34", "20.21", "31.58" }, "nenhuma" }),
    RowName());

// The bands of the gauge, for margins rounded as the report rounds them.
struct ColourCase
{
    const char *name;
    double margin;
    MarginBand colour;
};

void PrintTo(const ColourCase &c, std::ostream *out)
{
    *out << c.margin;
}

class MarginColours : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(MarginColours, FollowTheGaugeBands)
{
    EXPECT_EQ(Link::marginBand(GetParam().margin), GetParam().colour);
    // The same band the report's rating gives for a level with that margin at -82 dBm.
    EXPECT_EQ(Link::rateMargin(GetParam().margin - 82, 82).band, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Bands, MarginColours,
    ::testing::Values(ColourCase { "negative", -3, R }, ColourCase { "justBelowTen", 9.49, R },
        ColourCase { "halfToEvenTen", 9.5, Y }, ColourCase { "nineteen", 19.4, Y },
        ColourCase { "halfToEvenTwenty", 20.5, G }, ColourCase { "twentyEight", 28.49, G },
        ColourCase { "halfToEvenTwentyEight", 28.5, G }, ColourCase { "above", 28.51, P },
        ColourCase { "farBelowAnInt", -1e12, R }, ColourCase { "farBeyondAnInt", 1e12, P }),
    RowName());

// Three significant figures in plain digits: milliwatts below 1 W, watts from 1 W.
struct PowerCase
{
    const char *name;
    OptionalFigure watts;
    const char *text;
};

class Powers : public ::testing::TestWithParam<PowerCase>
{
};

// Written with a comma, as on a Brazilian desktop.
TEST_P(Powers, KeepThreeSignificantFiguresInPlainDigits)
{
    EXPECT_EQ(Link::powerText(GetParam().watts, ','), GetParam().text);
}

// The power of a level in dBm, in watts.
double wattsOf(double dbm)
{
    return std::pow(10.0, (dbm - 30) / 10);
}

INSTANTIATE_TEST_SUITE_P(Texts, Powers,
    ::testing::Values(PowerCase { "units", 8.0534, "8,05 W" },
        PowerCase { "tens", 12.218, "12,2 W" }, PowerCase { "hundreds", 123.45, "123 W" },
        PowerCase { "thousands", 1234.5, "1230 W" },
        PowerCase { "millions", 12345678.0, "12300000 W" }, PowerCase { "oneWatt", 1.0, "1,00 W" },
        PowerCase { "roundsUpADigit", 9.996, "10,0 W" },
        PowerCase { "halfAwayFromZero", 1.125, "1,13 W" },
        PowerCase { "twentyDbm", wattsOf(20), "100 mW" },
        PowerCase { "belowAMilliwatt", wattsOf(-3.5912), "0,437 mW" },
        PowerCase { "milliwatts", 0.0012345, "1,23 mW" },
        PowerCase { "hundredthsOfAMilliwatt", 0.00001234, "0,0123 mW" },
        PowerCase { "roundsUpToAWatt", 0.9996, "1,00 W" }, PowerCase { "nothing", 0.0, "0 mW" },
        PowerCase { "offScale", std::nullopt, "fora de escala" }),
    RowName());

// An absurd gain computes a level no page can reach: the figures beyond a double have no value,
// nothing fails.
TEST(Analysis, FiguresBeyondADoubleAreOffTheScale)
{
    LinkBudgetInput input = catalogueExample();
    input.stationB.antennaGainText = "1E300";
    const Link::LinkAnalysis a = analyse(input);
    EXPECT_EQ(
        Link::figureText(a.eirpBDbm, '.'), std::string(NumText::str(1e300 - 3.13 + 20, 3, 2)));
    EXPECT_EQ(Link::powerText(a.eirpBW, '.'), "fora de escala");
    EXPECT_EQ(Link::figureText(a.reach[0].reachKm, '.'), "fora de escala");
    EXPECT_EQ(Link::figureText(a.reach[0].heightM, '.'), "fora de escala");
    EXPECT_EQ(Link::fastestRateText(a), "11 Mbps");

    input.stationB.antennaGainText = "-1E300";
    const Link::LinkAnalysis weak = analyse(input);
    EXPECT_EQ(Link::figureText(weak.reach[3].reachKm, '.'), "0.00");
    EXPECT_EQ(Link::figureText(weak.reach[3].heightM, '.'), "0.00");
    EXPECT_EQ(Link::fastestRateText(weak), "nenhuma");
}

// The level of the weaker direction falls by 20 dB for each tenfold distance; at the distance
// typed it is the report's level.
TEST(Analysis, LevelAtADistanceFollowsFreeSpace)
{
    const Link::LinkAnalysis a = analyse(catalogueExample());
    EXPECT_EQ(Link::figureText(Link::weakerLevelAt(a, 5), '.'), "-54.09");
    EXPECT_EQ(Link::figureText(Link::weakerLevelAt(a, 50), '.'), "-74.09");
    EXPECT_EQ(Link::figureText(Link::weakerLevelAt(a, 0.5), '.'), "-34.09");
    EXPECT_EQ(Link::figureText(Link::weakerLevelAt(a, 124.24486208155976), '.'), "-82.00");
    EXPECT_EQ(Link::weakerLevelAt(a, 0), std::nullopt);
}

TEST(Analysis, ChartDescriptionGivesTheFiguresInWords)
{
    const std::string text = Link::chartDescription(analyse(catalogueExample()), ',');
    for (const char *part : { "5,00 km", "-54,09 dBm", "-82 dBm (11 Mbps), alcance de 124,24 km",
             "39,29 km com 10 dB de folga", "-94 dBm (1.0 Mbps), alcance de 494,63 km" })
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

// The analysis line by line, as the paper lists it, with the desktop's separator and no thousands
// separator: every figure of a comma desktop has a comma, and a point only in a rate's name.
TEST(Analysis, LinesAreWrittenWithTheSeparatorGiven)
{
    LinkBudgetInput input = catalogueExample();
    input.stationA.powerText = "1000000"; // mW: an EIRP of 1,23 MW
    const Link::LinkAnalysis a = analyse(input);
    const std::vector<std::string> comma = Link::analysisLines(a, ',');
    const std::vector<std::string> point = Link::analysisLines(a, '.');
    ASSERT_EQ(comma.size(), point.size());
    EXPECT_EQ(comma[0],
        "B recebe de A: nível -14,09 dBm; margem a 11 Mbps / 5.5 Mbps / 2.0 Mbps / 1.0 Mbps: "
        "67,91 / 72,91 / 76,91 / 79,91 dB");
    EXPECT_EQ(comma[3], "Potência irradiada (EIRP): A 79,06 dBm = 80500 W; B 40,87 dBm = 12,2 W");
    EXPECT_EQ(point[3], "Potência irradiada (EIRP): A 79.06 dBm = 80500 W; B 40.87 dBm = 12.2 W");
    for (std::size_t i = 0; i < comma.size(); ++i) {
        std::string unnamed = comma[i];
        for (const char *rate : { "5.5 Mbps", "2.0 Mbps", "1.0 Mbps" }) {
            for (std::size_t at; (at = unnamed.find(rate)) != std::string::npos;)
                unnamed.erase(at, std::string(rate).size());
        }
        EXPECT_EQ(unnamed.find('.'), std::string::npos) << comma[i];
        std::string back = comma[i];
        std::replace(back.begin(), back.end(), ',', '.');
        std::string pointed = point[i];
        std::replace(pointed.begin(), pointed.end(), ',', '.');
        EXPECT_EQ(back, pointed);
    }
}

} // namespace

namespace {

Link::Computation computationOf(const LinkBudgetInput &input)
{
    Link::Computation c;
    c.inputs = input;
    c.stations = Link::computeStations(input, ',');
    c.path = Link::computePath(
        c.stations.distanceKm, c.stations.frequencyGhz, c.stations.stationA, c.stations.stationB);
    c.analysis = Link::analyseLink(c.stations, c.path);
    return c;
}

// The page in words: a power with no unit ticked says what it counts as, the margin's band says
// what it means, and the rate is the one rated.
TEST(PageWords, SayWhatTheFiguresMean)
{
    LinkBudgetInput input = catalogueExample();
    input.stationB.powerInDbm = false;
    Link::Computation c = computationOf(input);
    const Link::ReportText page = Link::reportText(c);
    EXPECT_EQ(page.inputs[1].caption, "Unidade da potência:");
    EXPECT_EQ(page.inputs[1].stationA, "mW");
    EXPECT_EQ(page.inputs[1].stationB, "nenhuma (a potência conta como 0 dBm)");
    EXPECT_EQ(page.rate, "11 Mbps (-82 DBm)");
    c.choice = 2;
    EXPECT_EQ(Link::reportText(c).rate, "2.0 Mbps (-91 DBm)");

    const std::pair<MarginBand, const char *> meanings[] = {
        { R, "vermelho: abaixo de 10 dB (ruim)" }, { Y, "amarelo: 10 a 19 dB (mínima)" },
        { G, "verde: 20 a 28 dB (ideal)" }, { P, "roxo: 29 dB ou mais (acima do ideal)" }
    };
    for (const auto &[band, meaning] : meanings)
        EXPECT_EQ(Link::bandMeaning(band), meaning);
}

// 39.31 km leaves a margin of 9.9955 dB at 11 Mbps: the page shows "10.00", so that rate keeps
// 10 dB, as the student reads it.
TEST(PageWords, TheFastestRateFollowsTheMarginShown)
{
    LinkBudgetInput input = catalogueExample();
    input.distanceText = "39,31";
    const Link::LinkAnalysis a = analyse(input);
    ASSERT_EQ(Link::figureText(a.atB.marginsDb[0], '.'), "10.00");
    EXPECT_EQ(Link::fastestRateText(a), "11 Mbps");
    input.distanceText = "39,33";
    const Link::LinkAnalysis b = analyse(input);
    ASSERT_EQ(Link::figureText(b.atB.marginsDb[0], '.'), "9.99");
    EXPECT_EQ(Link::fastestRateText(b), "5.5 Mbps");
}

TEST(PageWords, TheChartDescriptionSaysWhatIsShaded)
{
    const std::string text = Link::chartDescription(analyse(catalogueExample()), '.');
    EXPECT_NE(
        text.find("A faixa sombreada cobre os 10 dB abaixo da linha do nível"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("acima de cada sensibilidade"), std::string::npos) << text;
}

} // namespace
