#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/model/availability.h"
#include "link/model/availabilitytext.h"
#include "link/model/linkanalysis.h"
#include "link/model/linkbudget.h"
#include "link/model/receivers.h"
#include "tests/support/linkinputs.h"
#include "tests/support/rows.h"

namespace {

using TestRows::PrintTo;

using Link::Climate;
using Link::Polarization;
using Link::Terrain;
using Link::YearShare;
using Bound = Link::YearShare::Bound;

// k and α of ITU-R P.838-3 as its Table 5 prints them, to four significant figures.
struct TableFiveRow
{
    const char *name;
    double frequencyGhz;
    double kH, alphaH, kV, alphaV;
};

class TableFive : public ::testing::TestWithParam<TableFiveRow>
{
};

// The regression's tables reproduce the tabulated coefficients to the last printed digit.
TEST_P(TableFive, IsReproducedByTheRegression)
{
    const TableFiveRow &row = GetParam();
    const auto h = Link::rainCoefficients(row.frequencyGhz, Polarization::Horizontal);
    const auto v = Link::rainCoefficients(row.frequencyGhz, Polarization::Vertical);
    ASSERT_TRUE(h && v);
    EXPECT_NEAR(h->k, row.kH, row.kH * 1e-3);
    EXPECT_NEAR(h->alpha, row.alphaH, 1e-4);
    EXPECT_NEAR(v->k, row.kV, row.kV * 1e-3);
    EXPECT_NEAR(v->alpha, row.alphaV, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Coefficients, TableFive,
    ::testing::Values(TableFiveRow { "f2", 2, 0.0000847, 1.0664, 0.0000998, 0.9490 },
        TableFiveRow { "f2_5", 2.5, 0.0001321, 1.1209, 0.0001464, 1.0085 },
        TableFiveRow { "f3", 3, 0.0001390, 1.2322, 0.0001942, 1.0688 },
        TableFiveRow { "f5", 5, 0.0002162, 1.6969, 0.0002428, 1.5317 },
        TableFiveRow { "f5_5", 5.5, 0.0003909, 1.6499, 0.0003115, 1.5882 },
        TableFiveRow { "f6", 6, 0.0007056, 1.5900, 0.0004878, 1.5728 },
        TableFiveRow { "f10", 10, 0.01217, 1.2571, 0.01129, 1.2156 }),
    RowName());

bool between(double value, double a, double b)
{
    return (value > a && value < b) || (value < a && value > b);
}

// The course's two bands lie between their tabulated neighbours: 2.4 GHz between 2 and 3, 5.8
// between 5.5 and 6 (αV peaks near 5.5 GHz, so 5 GHz is no bound for it).
TEST(RainCoefficients, TheCourseBandsLieBetweenTheirNeighbours)
{
    const auto h24 = *Link::rainCoefficients(2.4, Polarization::Horizontal);
    const auto v24 = *Link::rainCoefficients(2.4, Polarization::Vertical);
    EXPECT_TRUE(between(h24.k, 0.0000847, 0.0001390)) << h24.k;
    EXPECT_TRUE(between(h24.alpha, 1.0664, 1.2322)) << h24.alpha;
    EXPECT_TRUE(between(v24.k, 0.0000998, 0.0001942)) << v24.k;
    EXPECT_TRUE(between(v24.alpha, 0.9490, 1.0688)) << v24.alpha;
    const auto h58 = *Link::rainCoefficients(5.8, Polarization::Horizontal);
    const auto v58 = *Link::rainCoefficients(5.8, Polarization::Vertical);
    EXPECT_TRUE(between(h58.k, 0.0003909, 0.0007056)) << h58.k;
    EXPECT_TRUE(between(h58.alpha, 1.6499, 1.5900)) << h58.alpha;
    EXPECT_TRUE(between(v58.k, 0.0003115, 0.0004878)) << v58.k;
    EXPECT_TRUE(between(v58.alpha, 1.5882, 1.5728)) << v58.alpha;
}

TEST(RainCoefficients, HaveNoValueOutsideTheRegressionsRange)
{
    EXPECT_FALSE(Link::rainCoefficients(0.99, Polarization::Vertical));
    EXPECT_FALSE(Link::rainCoefficients(-2.4, Polarization::Vertical));
    EXPECT_FALSE(Link::rainCoefficients(1000.5, Polarization::Horizontal));
    EXPECT_TRUE(Link::rainCoefficients(1, Polarization::Horizontal));
}

// 10 km at 5.8 GHz, vertical, R0.01 = 95 mm/h:
//   k = 0.00040056, α = 1.58511 (the regression at 5.8 GHz, between Table 5's 5.5 and 6 GHz);
//   γ = k R^α = 0.00040056 × 10^(1.58511 × log10 95 = 3.134906) = 0.00040056 × 1364.3 = 0.54649
//   dB/km;
//   r's denominator = 0.477 × 10^0.633 × 95^(0.073 × 1.58511) × 5.8^0.123 − 10.579 (1 − e^−0.24)
//     = 0.477 × 4.2954 × 1.6938 × 1.2413 − 10.579 × 0.213372 = 4.30786 − 2.25726 = 2.05067,
//   r = 0.48765; A0.01 = γ d r = 0.54649 × 10 × 0.48765 = 2.6650 dB.
TEST(PathRain, TenKilometresAtFivePointEightGigahertz)
{
    const auto rain = Link::pathRain(5.8, 10, Polarization::Vertical, 95);
    ASSERT_TRUE(rain);
    EXPECT_NEAR(rain->specificDbPerKm, 0.54649, 1e-5);
    EXPECT_NEAR(rain->pathFactor, 0.48765, 1e-5);
    EXPECT_NEAR(rain->attenuation001Db, 2.66495, 1e-5);
}

// The path factor is at most 2.5: when its denominator falls below 0.4 (20 km at 2.4 GHz, R =
// 8 mm/h: 0.477 × 20^0.633 × 8^0.0727 × 2.4^0.123 − 10.579 (1 − e^−0.48) = 0.0836), or below 0
// (30 km, horizontal: −0.018), r is 2.5; on no path at all nothing is attenuated.
TEST(PathRain, ThePathFactorIsCappedAtTwoAndAHalf)
{
    const auto short20 = Link::pathRain(2.4, 20, Polarization::Vertical, 8);
    ASSERT_TRUE(short20);
    EXPECT_EQ(short20->pathFactor, 2.5);
    EXPECT_NEAR(short20->attenuation001Db, 0.0010876 * 20 * 2.5, 1e-6);
    const auto negative = Link::pathRain(2.4, 30, Polarization::Horizontal, 8);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->pathFactor, 2.5);
    const auto none = Link::pathRain(5.8, 0, Polarization::Vertical, 95);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->attenuation001Db, 0);
    EXPECT_FALSE(Link::pathRain(5.8, -1, Polarization::Vertical, 95));
    EXPECT_FALSE(Link::pathRain(0.5, 10, Polarization::Vertical, 95));
}

// The margin a rain takes away, and the share of the year it does, on the 10 km link above
// (A0.01 = 2.66495 dB) and on 5 km at 20 GHz, horizontal, R = 42 mm/h.
struct RainCase
{
    const char *name;
    double attenuation001Db;
    double frequencyGhz;
    double marginDb;
    YearShare outage;
};

class RainOutage : public ::testing::TestWithParam<RainCase>
{
};

TEST_P(RainOutage, InvertsTheRelationAndPutsItBack)
{
    const RainCase &c = GetParam();
    const YearShare p = Link::rainOutage(c.attenuation001Db, c.frequencyGhz, c.marginDb);
    EXPECT_EQ(p.bound, c.outage.bound);
    EXPECT_NEAR(p.percent, c.outage.percent, c.outage.percent * 1e-5);
    if (p.bound == Bound::Exact && p.percent < 100) {
        const auto back =
            Link::rainAttenuationExceeded(c.attenuation001Db, c.frequencyGhz, p.percent);
        ASSERT_TRUE(back);
        EXPECT_NEAR(*back, c.marginDb, 1e-9);
    }
}

// Below 10 GHz C0 = 0.12: C1 = 0.07^0.12 × 0.12^0.88 = 0.11248, C2 = 0.855 × 0.12 + 0.546 × 0.88 =
// 0.58308, C3 = 0.139 × 0.12 + 0.043 × 0.88 = 0.05452. With L = log10 p,
// C3 L² + C2 L + log10(M / A0.01) − log10 C1 = 0. For M = 3 dB: ρ = 0.051425 + 0.948925 =
// 1.000350, L = (−0.58308 + √(0.339982 − 0.218156)) / 0.10904 = −2.14640, p = 0.0071387 %.
// The relation's ends: A(1 %) = C1 A0.01 = 0.29976 dB, A(0.001 %) = A(1 %) × 10^(3 (C2 − 3 C3)) =
// 0.29976 × 18.137 = 5.43676 dB.
// At 20 GHz C0 = 0.12 + 0.4 log10(2^0.8) = 0.21633, C1 = 0.10679, C2 = 0.61285, C3 = 0.06377;
// kH = 0.091643, αH = 1.05678, γ = 4.75901 dB/km, r = 1 / 1.35184 = 0.73973, A0.01 = 17.6019 dB;
// a margin of 10 dB is exceeded 0.041335 % of the year.
INSTANTIATE_TEST_SUITE_P(Relation, RainOutage,
    ::testing::Values(RainCase { "threeDb", 2.66495, 5.8, 3, { 0.0071387, Bound::Exact } },
        RainCase { "oneDb", 2.66495, 5.8, 1, { 0.102624, Bound::Exact } },
        RainCase { "halfDb", 2.66495, 5.8, 0.5, { 0.402066, Bound::Exact } },
        RainCase { "twentyGigahertz", 17.601928, 20, 10, { 0.0413346, Bound::Exact } },
        RainCase { "justInsideTheRare", 2.66495, 5.8, 5.436, { 0.00100055, Bound::Exact } },
        RainCase { "justOutsideTheRare", 2.66495, 5.8, 5.438, { 0.001, Bound::Below } },
        RainCase { "justInsideTheCommon", 2.66495, 5.8, 0.2998, { 0.999797, Bound::Exact } },
        RainCase { "justOutsideTheCommon", 2.66495, 5.8, 0.2997, { 1, Bound::Above } },
        RainCase { "noMargin", 2.66495, 5.8, 0, { 100, Bound::Exact } },
        RainCase { "negativeMargin", 2.66495, 5.8, -3, { 100, Bound::Exact } },
        RainCase { "noRainAttenuation", 0, 5.8, 3, { 0.001, Bound::Below } },
        RainCase { "hugeMargin", 2.66495, 5.8, 1e300, { 0.001, Bound::Below } }),
    RowName());

TEST(RainRelation, HasNoValueBeyondItsEnds)
{
    EXPECT_FALSE(Link::rainAttenuationExceeded(2.66495, 5.8, 0.00099));
    EXPECT_FALSE(Link::rainAttenuationExceeded(2.66495, 5.8, 1.01));
    // At 0.01 % the relation gives A0.01 back to within 0.2 %: C1 × 0.01^−(C2 − 2 C3) = 0.99809.
    EXPECT_NEAR(*Link::rainAttenuationExceeded(2.66495, 5.8, 0.01), 2.66495 * 0.99809, 1e-5);
    EXPECT_NEAR(*Link::rainAttenuationExceeded(2.66495, 5.8, 1), 0.29976, 1e-5);
}

// Vigants–Barnett at 5.8 GHz over 10 km with a margin of 20 dB:
// P = 6.0e-7 a b × 5.8 × 10³ × 10^−2 = 3.48e-5 a b, or 0.00348 a b % of the year.
struct MultipathCase
{
    const char *name;
    Terrain terrain;
    Climate climate;
    double percent;
};

class Multipath : public ::testing::TestWithParam<MultipathCase>
{
};

TEST_P(Multipath, WeighsTheTerrainAndTheClimate)
{
    const MultipathCase &c = GetParam();
    const auto p = Link::multipathOutage(c.terrain, c.climate, 5.8, 10, 20);
    ASSERT_TRUE(p);
    EXPECT_NEAR(*p, c.percent, c.percent * 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Choices, Multipath,
    ::testing::Values(
        MultipathCase { "smoothHotHumid", Terrain::Smooth, Climate::HotHumid, 0.00696 },
        MultipathCase { "averageHotHumid", Terrain::Average, Climate::HotHumid, 0.00174 },
        MultipathCase { "mountainousHotHumid", Terrain::Mountainous, Climate::HotHumid, 0.000435 },
        MultipathCase { "smoothTemperate", Terrain::Smooth, Climate::Temperate, 0.00348 },
        MultipathCase { "averageTemperate", Terrain::Average, Climate::Temperate, 0.00087 },
        MultipathCase {
            "mountainousTemperate", Terrain::Mountainous, Climate::Temperate, 0.0002175 },
        MultipathCase { "smoothDry", Terrain::Smooth, Climate::Dry, 0.00174 },
        MultipathCase { "averageDry", Terrain::Average, Climate::Dry, 0.000435 },
        MultipathCase { "mountainousDry", Terrain::Mountainous, Climate::Dry, 0.00010875 }),
    RowName());

// 100 km over water with 1 dB: 6e-7 × 4 × 0.5 × 5.8 × 10⁶ × 0.794 = 5.5, more than the whole
// year, so 100 %; no margin is 100 % however short the path.
TEST(Multipath, IsTheWholeYearAtMost)
{
    EXPECT_EQ(Link::multipathOutage(Terrain::Smooth, Climate::HotHumid, 5.8, 100, 1), 100);
    EXPECT_EQ(Link::multipathOutage(Terrain::Mountainous, Climate::Dry, 2.4, 0.1, 0), 100);
    EXPECT_EQ(Link::multipathOutage(Terrain::Mountainous, Climate::Dry, 2.4, 0.1, -0.01), 100);
    EXPECT_EQ(Link::multipathOutage(Terrain::Average, Climate::HotHumid, 5.8, 0, 10), 0);
    // A path beyond any cube with a margin beyond any power: no overflow, no outage.
    EXPECT_EQ(Link::multipathOutage(Terrain::Average, Climate::HotHumid, 5.8, 1e300, 1e300), 0);
    EXPECT_EQ(Link::multipathOutage(Terrain::Average, Climate::HotHumid, 5.8, 1e300, 10), 100);
    EXPECT_FALSE(Link::multipathOutage(Terrain::Average, Climate::HotHumid, 5.8, -1, 10));
    EXPECT_FALSE(Link::multipathOutage(Terrain::Average, Climate::HotHumid, 0, 10, 10));
}

// The rain zones as ITU-R P.837 tabulates them, and a rate typed within what rains.
TEST(RainRate, ZonesGiveTheirRate)
{
    const std::vector<std::pair<const char *, double>> expected { { "A", 8 }, { "B", 12 },
        { "C", 15 }, { "D", 19 }, { "E", 22 }, { "F", 28 }, { "G", 30 }, { "H", 32 }, { "J", 35 },
        { "K", 42 }, { "L", 60 }, { "M", 63 }, { "N", 95 }, { "P", 145 }, { "Q", 115 } };
    ASSERT_EQ(Link::rainZones().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Link::rainZones()[i].name, expected[i].first);
        EXPECT_EQ(Link::rainZones()[i].rainRateMmH, expected[i].second);
    }
    Link::ReliabilityInputs inputs;
    EXPECT_EQ(std::get<double>(Link::rainRateOf(inputs, ',')), 95);
    inputs.rainZone = "P";
    EXPECT_EQ(std::get<double>(Link::rainRateOf(inputs, ',')), 145);
    inputs.rainZone = "I";
    EXPECT_EQ(std::get<Link::RainRateError>(Link::rainRateOf(inputs, ',')).reason,
        "A zona de chuva \"I\" não é uma das zonas da ITU (A a Q).");
    inputs.rainZone.clear();
    inputs.rainRateText = "37,5";
    EXPECT_EQ(std::get<double>(Link::rainRateOf(inputs, ',')), 37.5);
}

struct TypedRainCase
{
    const char *name;
    const char *text;
    char separator;
    double rate; // 0 when refused
    const char *reason;
};

class TypedRain : public ::testing::TestWithParam<TypedRainCase>
{
};

TEST_P(TypedRain, IsReadWithinWhatRains)
{
    const TypedRainCase &c = GetParam();
    const auto read = Link::readRainRate(c.text, c.separator);
    if (c.rate > 0) {
        ASSERT_TRUE(std::holds_alternative<double>(read));
        EXPECT_EQ(std::get<double>(read), c.rate);
    } else {
        ASSERT_TRUE(std::holds_alternative<Link::RainRateError>(read));
        EXPECT_EQ(std::get<Link::RainRateError>(read).reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedRain,
    ::testing::Values(TypedRainCase { "whole", "95", ',', 95, "" },
        TypedRainCase { "comma", "0,5", ',', 0.5, "" },
        TypedRainCase { "point", "12.5", '.', 12.5, "" },
        TypedRainCase { "heaviest", "300", ',', 300, "" },
        TypedRainCase { "aboveTheHeaviest", "300,1", ',', 0,
            "A intensidade da chuva \"300,1\" fica fora do que chove: acima de 0 e até 300 mm/h." },
        TypedRainCase { "none", "0", ',', 0,
            "A intensidade da chuva \"0\" fica fora do que chove: acima de 0 e até 300 mm/h." },
        TypedRainCase { "negative", "-5", ',', 0,
            "A intensidade da chuva \"-5\" fica fora do que chove: acima de 0 e até 300 mm/h." },
        TypedRainCase {
            "wrongSeparator", "12.5", ',', 0, "A intensidade da chuva \"12.5\" não é um número." },
        TypedRainCase { "empty", "", ',', 0, "A intensidade da chuva \"\" não é um número." }),
    RowName());

// The worked examples' links, as the calculator computes them.
Link::LinkAnalysis analyse(const Link::LinkBudgetInput &input)
{
    const Link::StationsResult stations = Link::computeStations(input, ',');
    const Link::PathResult path = Link::computePath(
        stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
    return Link::analyseLink(stations, path);
}

const Link::Receiver &receiver(const char *name)
{
    return *Link::findReceiver(name, {});
}

constexpr const char *b11 = "802.11b (curso)";
constexpr const char *n20 = "802.11n 20 MHz, 1 fluxo";

// A rate's figures as the page writes them on a comma desktop.
struct RateTexts
{
    std::string availability, multipath, rain, time, parts;
    friend bool operator==(const RateTexts &, const RateTexts &) = default;
};

void PrintTo(const RateTexts &t, std::ostream *out)
{
    *out << t.availability << " | " << t.multipath << " | " << t.rain << " | " << t.time << " | "
         << t.parts;
}

RateTexts textsOf(const Link::RateAvailability &r)
{
    return { Link::availabilityText(r.availability, ','), Link::shareText(r.multipath, ','),
        Link::shareText(r.rain, ','), Link::outageTimeText(r.outageMinutes, ','),
        Link::partsText(r, ',') };
}

const RateTexts downAllYear { "0 %", "100 %", "100 %", "8760 h/ano", "fora do ar o ano todo" };

// The 5.8 GHz example: 40 km, A sends 15 dBm and B 15.05 (32 mW = 4.3429 ln 32 = 15.0514 dBm),
// 24 dBi at each end; losses 4 dB at A, 4.25 at B; free space 20 log10 40 + 20 log10 5.8 + 92.44 =
// 139.7498 dB. B receives 15 + 24 − 4 + 24 − 4.25 − 139.7498 = −84.9998 dBm, A −84.9484 dBm.
// Rain (vertical, 95 mm/h): γ = 0.54649 dB/km, r's denominator 0.477 × 40^0.633 × 1.6938 × 1.2413
// − 10.579 (1 − e^−0.96) = 3.83194, r = 0.26097, A0.01 = 0.54649 × 40 × 0.26097 = 5.7046 dB.
// At B, 802.11b at 5.5 Mbps: M = −84.9998 + 87 = 2.0002 dB;
//   multipath 6e-7 × 1 × 0.5 × 5.8 × 40³ × 10^−0.20002 = 0.0702595, 7.026 % of the year;
//   rain: ρ = log10(2.0002 / 5.7046) + 0.948925 = 0.493782, L = (−0.58308 + √(0.339982 −
//   0.107685)) / 0.10904 = −0.92722, p = 0.11825 %;
//   outage 7.1442 % (available 92.86 %), 0.071442 × 525600 = 37550 min = 626 h a year; parts
//   7.026 / 7.1442 = 98 % and 2 %.
// At A, 802.11b at 1.0 Mbps: M = 9.0516 dB; multipath 1.3854 %, rain 0.0024744 %; outage 1.3879 %
// (98.61 % available), 7295 min = 122 h a year.
// 802.11n at either end: its slowest rate needs −82 dBm, 3 dB more than either end receives, so
// every rate is down all year.
TEST(Examples, FivePointEightGigahertzOverFortyKilometres)
{
    const Link::LinkAnalysis analysis = analyse(ownAttenuationExample());
    const Link::PathWeather weather; // average, hot and humid, vertical, 95 mm/h
    const Link::LinkAvailability a =
        Link::linkAvailability(analysis, receiver(b11), receiver(n20), weather);
    ASSERT_TRUE(a.rain);
    EXPECT_NEAR(a.rain->attenuation001Db, 5.70461, 1e-5);

    ASSERT_EQ(a.atA.rates.size(), 4u);
    EXPECT_EQ(a.atA.receiver, b11);
    EXPECT_EQ(textsOf(a.atA.rates[0]), downAllYear);
    EXPECT_EQ(textsOf(a.atA.rates[1]),
        (RateTexts { "92,9 %", "6,9 %", "0,11 %", "618 h/ano",
            "do tempo fora do ar: multipercurso 98 %, chuva 2 %" }));
    EXPECT_EQ(textsOf(a.atA.rates[2]),
        (RateTexts { "97,2 %", "2,8 %", "0,0084 %", "243 h/ano",
            "do tempo fora do ar: multipercurso > 99 %, chuva < 1 %" }));
    EXPECT_EQ(textsOf(a.atA.rates[3]),
        (RateTexts { "98,6 %", "1,4 %", "0,0025 %", "122 h/ano",
            "do tempo fora do ar: multipercurso > 99 %, chuva < 1 %" }));
    EXPECT_NEAR(*a.atA.rates[3].multipath, 1.38539, 1e-5);
    EXPECT_NEAR(a.atA.rates[3].rain->percent, 0.00247439, 1e-8);
    EXPECT_EQ(Link::rateText(a.atA, a.atA.fastestWithoutMargin), "5.5 Mbps");
    EXPECT_EQ(Link::rateText(a.atA, a.atA.fastestWithFadeMargin), "nenhuma");
    EXPECT_EQ(Link::rateText(a.atA, a.atA.fastestFourNines), "nenhuma");

    ASSERT_EQ(a.atB.rates.size(), 8u);
    for (const Link::RateAvailability &r : a.atB.rates)
        EXPECT_EQ(textsOf(r), downAllYear) << r.rate;
    EXPECT_EQ(Link::rateText(a.atB, a.atB.fastestWithoutMargin), "nenhuma");

    // The other way round: 802.11b at B.
    const Link::LinkAvailability b =
        Link::linkAvailability(analysis, receiver(n20), receiver(b11), weather);
    const Link::RateAvailability &r = b.atB.rates[1];
    EXPECT_NEAR(r.marginDb, 2.0002, 1e-4);
    EXPECT_NEAR(*r.multipath, 7.02595, 1e-4);
    EXPECT_NEAR(r.rain->percent, 0.118248, 1e-5);
    EXPECT_NEAR(r.outage->percent, 7.1442, 1e-4);
    EXPECT_NEAR(*r.reachKm, 50.358, 1e-3);
    EXPECT_EQ(textsOf(r),
        (RateTexts { "92,9 %", "7 %", "0,12 %", "626 h/ano",
            "do tempo fora do ar: multipercurso 98 %, chuva 2 %" }));
}

// The catalogue example: 5 km at 2.4 GHz, B receives −54.0938 dBm and A −54.0936.
// Rain (vertical, 95 mm/h): k = 0.00013697, α = 0.99642, γ = 0.012801 dB/km, r = 1 / 0.85295 =
// 1.1724, A0.01 = 0.075041 dB, A(0.001 %) = 0.1530 dB: any margin beyond it leaves the rain below
// the relation's end, under 0.001 % of the year.
// At B, 802.11n MCS 7: M = −54.0938 + 64 = 9.9062 dB; multipath 6e-7 × 0.5 × 2.4 × 125 ×
// 10^−0.99062 = 9.1965e-6, 0.00091965 % of the year; outage under 0.00091965 + 0.001 =
// 0.0019197 %, so available more than 99.99808 %, under 0.0019197 × 5256 = 10.09 min a year.
// 802.11b at 11 Mbps: M = 27.9062 dB, multipath 0.0000146 %.
TEST(Examples, TheCatalogueLinkAtTwoPointFourGigahertz)
{
    const Link::LinkAvailability a = Link::linkAvailability(
        analyse(catalogueExample()), receiver(b11), receiver(n20), Link::PathWeather {});
    ASSERT_TRUE(a.rain);
    EXPECT_NEAR(a.rain->attenuation001Db, 0.0750407, 1e-7);

    const Link::RateAvailability &mcs7 = a.atB.rates[0];
    EXPECT_NEAR(*mcs7.multipath, 0.00091965, 1e-8);
    EXPECT_EQ(*mcs7.rain, (YearShare { 0.001, Bound::Below }));
    EXPECT_EQ(textsOf(mcs7),
        (RateTexts { "> 99,998 %", "0,00092 %", "< 0,001 %", "< 11 min/ano",
            "do ano: multipercurso 0,00092 %, chuva < 0,001 %" }));
    // MCS 7 keeps 9.91 dB: MCS 6 is the fastest with 10 dB to spare; all hold 99.99 %.
    EXPECT_EQ(Link::rateText(a.atB, a.atB.fastestWithoutMargin), "MCS 7 (65 Mbps)");
    EXPECT_EQ(Link::rateText(a.atB, a.atB.fastestWithFadeMargin), "MCS 6 (58.5 Mbps)");
    EXPECT_EQ(Link::rateText(a.atB, a.atB.fastestFourNines), "MCS 7 (65 Mbps)");

    EXPECT_EQ(textsOf(a.atA.rates[0]),
        (RateTexts { "> 99,9989 %", "0,000015 %", "< 0,001 %", "< 5,4 min/ano",
            "do ano: multipercurso 0,000015 %, chuva < 0,001 %" }));
    EXPECT_EQ(Link::rateText(a.atA, a.atA.fastestWithFadeMargin), "11 Mbps");
}

// A link no calculator would give: nothing fails, a figure out of reach has no value.
TEST(Examples, AbsurdFiguresHaveNoValue)
{
    const Link::Receiver &b = receiver(b11);
    const Link::LinkAvailability lowBand =
        Link::linkAvailability(Link::PathFigures { 5, 0.5, -60, -60 }, b, b, {});
    EXPECT_FALSE(lowBand.rain);
    EXPECT_EQ(Link::availabilityText(lowBand.atB.rates[0].availability, ','), "fora de escala");
    EXPECT_EQ(Link::partsText(lowBand.atB.rates[0], ','), "fora de escala");
    EXPECT_EQ(Link::rateText(lowBand.atB, lowBand.atB.fastestFourNines), "nenhuma");

    const Link::LinkAvailability strong =
        Link::linkAvailability(Link::PathFigures { 5, 5.8, 1e300, -1e300 }, b, b, {});
    EXPECT_FALSE(strong.atB.rates[0].reachKm);
    EXPECT_EQ(*strong.atB.rates[0].multipath, 0);
    EXPECT_EQ(Link::availabilityText(strong.atB.rates[0].availability, ','), "> 99,999 %");
    EXPECT_EQ(Link::availabilityText(strong.atA.rates[3].availability, ','), "0 %");
}

// Availability keeps two significant figures of the outage; a bound is rounded to stay true.
struct AvailabilityTextCase
{
    const char *name;
    YearShare availability;
    const char *text;
};

class AvailabilityTexts : public ::testing::TestWithParam<AvailabilityTextCase>
{
};

TEST_P(AvailabilityTexts, ShowTheOutage)
{
    EXPECT_EQ(Link::availabilityText(GetParam().availability, ','), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, AvailabilityTexts,
    ::testing::Values(AvailabilityTextCase { "noOutage", { 100, Bound::Exact }, "100 %" },
        AvailabilityTextCase { "fourNinesAndMore", { 99.9987, Bound::Exact }, "99,9987 %" },
        AvailabilityTextCase { "fiveHundredths", { 99.95, Bound::Exact }, "99,95 %" },
        AvailabilityTextCase { "roundsTheOutage", { 99.99874, Bound::Exact }, "99,9987 %" },
        AvailabilityTextCase { "aFewPercent", { 92.8558, Bound::Exact }, "92,9 %" },
        AvailabilityTextCase { "mostlyDown", { 23.4, Bound::Exact }, "23 %" },
        AvailabilityTextCase { "allDown", { 0, Bound::Exact }, "0 %" },
        AvailabilityTextCase { "atLeastRoundsDown", { 99.99898542, Bound::Above }, "> 99,9989 %" },
        AvailabilityTextCase { "atMostRoundsUp", { 98.59562, Bound::Below }, "< 98,6 %" },
        AvailabilityTextCase { "atMostRoundsUpAtTheDigit", { 97.01, Bound::Below }, "< 97,1 %" },
        AvailabilityTextCase {
            "tooCloseToAHundred", { 100 - 1e-13, Bound::Exact }, "> 99,9999999999 %" },
        // A bound a hair under its digit is not rounded up to it: it would claim more than is
        // true. One held a few units of its last binary place off the digit is at the digit.
        AvailabilityTextCase {
            "atLeastAHairUnderTheDigit", { 99.99899999995, Bound::Above }, "> 99,9989 %" },
        AvailabilityTextCase {
            "atLeastTheDigitAsADoubleHoldsIt", { 100 - 0.001, Bound::Above }, "> 99,999 %" },
        AvailabilityTextCase {
            "atMostAHairOverTheDigit", { 98.60000000005, Bound::Below }, "< 98,7 %" }),
    RowName());

TEST(Texts, SharesAndTimesOfTheYear)
{
    EXPECT_EQ(Link::shareText(YearShare { 0.00123, Bound::Exact }, ','), "0,0012 %");
    EXPECT_EQ(Link::shareText(YearShare { 0.001, Bound::Below }, ','), "< 0,001 %");
    EXPECT_EQ(Link::shareText(YearShare { 1, Bound::Above }, ','), "> 1 %");
    EXPECT_EQ(Link::shareText(YearShare { 100, Bound::Exact }, ','), "100 %");
    EXPECT_EQ(Link::shareText(std::optional<double>(1e-8), ','), "< 0,000001 %");
    EXPECT_EQ(Link::shareText(std::optional<double>(0), ','), "0 %");
    EXPECT_EQ(Link::shareText(std::optional<double>(), ','), "fora de escala");

    const auto time = [](double minutes, Bound bound = Bound::Exact) {
        return Link::outageTimeText(YearShare { minutes, bound }, ',');
    };
    EXPECT_EQ(time(3.2), "3,2 min/ano");
    EXPECT_EQ(time(0.0077), "0,0077 min/ano");
    EXPECT_EQ(time(45.3), "45 min/ano");
    EXPECT_EQ(time(119.4), "119 min/ano");
    EXPECT_EQ(time(120), "2 h/ano");
    EXPECT_EQ(time(324), "5,4 h/ano");
    EXPECT_EQ(time(525600), "8760 h/ano");
    EXPECT_EQ(time(0), "0 min/ano");
    EXPECT_EQ(time(0.0001), "< 0,001 min/ano");
    EXPECT_EQ(time(5.33, Bound::Below), "< 5,4 min/ano");
}

// A margin a hair from 0 dB: the year takes the exact margin (at 0 dB or less the link is down
// all year), the fastest rate without margin is the first above 0 dB, and the table's margin says
// which side of 0 dB it lies on.
struct HairCase
{
    const char *name;
    double marginDb;
    const char *marginText;
    bool upSomeOfTheYear;
};

class MarginAHairFromZero : public ::testing::TestWithParam<HairCase>
{
};

TEST_P(MarginAHairFromZero, IsOneDecisionForTheTableAndTheFastestRate)
{
    const HairCase &c = GetParam();
    // At −60 dBm, a rate that needs the margin given, then one that keeps 20 dB.
    const Link::Receiver mine { "Meu rádio",
        { { "justa", -60 - c.marginDb }, { "folgada", -80 } } };
    const Link::LinkAvailability a = Link::linkAvailability(
        Link::PathFigures { 5, 5.8, -60, -60 }, mine, mine, Link::PathWeather {});
    const Link::AvailabilityTable table = Link::availabilityTable(a.atB, 'B', true, ',');
    EXPECT_EQ(table.rows[0][2], c.marginText);
    EXPECT_EQ(table.rows[0][6] == "fora do ar o ano todo", !c.upSomeOfTheYear);
    EXPECT_EQ(
        Link::rateText(a.atB, a.atB.fastestWithoutMargin), c.upSomeOfTheYear ? "justa" : "folgada");
    EXPECT_NE(table.summary.find(std::string("Mais rápida sem folga: ")
                  + (c.upSomeOfTheYear ? "justa" : "folgada") + ";"),
        std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Margins, MarginAHairFromZero,
    ::testing::Values(HairCase { "justBelow", -0.004, "-0,00", false },
        HairCase { "aBillionthBelow", -1e-9, "-0,00", false },
        HairCase { "zero", 0, "0,00", false }, HairCase { "aBillionthAbove", 1e-9, "+0,00", true },
        HairCase { "justAbove", 0.004, "+0,00", true },
        HairCase { "halfAHundredth", 0.005, "0,01", true }),
    RowName());

// The year's inputs and each direction's summary read in the reader's own numbers, the rain
// rate's name too: a point desktop never sees "R0,01" beside "99.99 %".
TEST(Texts, TheYearsInputsAndSummaryInTheReadersNumbers)
{
    Link::PathWeather weather;
    weather.rainRateMmH = 42.5;
    EXPECT_EQ(Link::weatherLine(weather, "", ','),
        "Terreno médio (a = 1); clima quente e úmido (b = 1/2); polarização vertical; chuva "
        "R0,01 = 42,5 mm/h (digitada).");
    weather.rainRateMmH = 95;
    EXPECT_EQ(Link::weatherLine(weather, "N", '.'),
        "Terreno médio (a = 1); clima quente e úmido (b = 1/2); polarização vertical; chuva "
        "R0.01 = 95 mm/h (zona N).");
    EXPECT_NE(Link::rainHelp('.').find("digite R0.01, a intensidade (mm/h) que a chuva passa só "
                                       "0.01 % do ano"),
        std::string::npos);

    const Link::LinkAvailability a = Link::linkAvailability(
        analyse(catalogueExample()), receiver(b11), receiver(b11), Link::PathWeather {});
    for (const char separator : { ',', '.' }) {
        const Link::AvailabilityTable t = Link::availabilityTable(a.atB, 'B', true, separator);
        const std::string s(1, separator);
        EXPECT_EQ(t.rows[1][2], "32" + s + "91");
        // 5 km × 10^((−54,0938 + 87) ÷ 20) = 220,94 km.
        EXPECT_EQ(t.rows[1][3], "220" + s + "94");
        EXPECT_EQ(t.summary,
            "Nível recebido: -54" + s
                + "09 dBm. Mais rápida sem folga: 11 Mbps; com 10 dB de "
                  "folga: 11 Mbps; no ar 99"
                + s + "99 % do ano: 11 Mbps.");
    }
}

TEST(Texts, SayWhatTheModelsLeaveOut)
{
    EXPECT_EQ(Link::modelsLine(),
        "Modelos: Vigants–Barnett (multipercurso) e ITU-R P.838-3 / P.530 (chuva); não inclui "
        "desvanecimento por difração nem interferência.");
    EXPECT_NE(Link::standardReceiversLine().find("Personalizado…"), std::string::npos);
    EXPECT_EQ(Link::terrainText(Terrain::Smooth), "liso ou sobre água (a = 4)");
    EXPECT_EQ(Link::climateText(Climate::Dry), "seco (b = 1/8)");
}

} // namespace
