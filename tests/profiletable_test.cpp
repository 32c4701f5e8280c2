#include <array>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "link/ground/profile.h"
#include "link/ground/profiletable.h"
#include "numtext/numtext.h"
#include "tests/support/rows.h"

namespace {

using TestRows::PrintTo;

using Link::ProfileSample;

using Row = std::array<double, 3>; // distance (km), ground (m), what stands there (m)

std::vector<Row> rowsOf(const std::vector<ProfileSample> &samples)
{
    std::vector<Row> rows;
    for (const ProfileSample &s : samples)
        rows.push_back({ s.distanceKm, s.groundM, s.clutterM });
    return rows;
}

struct TableCase
{
    const char *name;
    std::string text;
    char separator;
    double pathKm;
    std::vector<Row> rows;
};

class Tables : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(Tables, AreRead)
{
    const TableCase &c = GetParam();
    const auto read = Link::readProfileTable(c.text, c.separator, c.pathKm);
    ASSERT_TRUE(std::holds_alternative<std::vector<ProfileSample>>(read))
        << std::get<Link::TableError>(read).reason;
    EXPECT_EQ(rowsOf(std::get<std::vector<ProfileSample>>(read)), c.rows);
}

const std::vector<Row> threeRows { { 0, 700, 0 }, { 2.5, 745.5, 12 }, { 5, 690, 0 } };

INSTANTIATE_TEST_SUITE_P(Texts, Tables,
    ::testing::Values(
        TableCase { "SemicolonsWithComma", "0;700;0\n2,5;745,5;12\n5;690", ',', 5, threeRows },
        TableCase { "TabsFromASpreadsheet",
            "Distância (km)\tTerreno (m)\tObstáculo (m)\r\n\r\n0\t700\t0\r\n2,5\t745,5\t12\r\n"
            "5\t690\r\n\r\n",
            ',', 5, threeRows },
        TableCase { "CommasOnAPointSystem", "0,700,0\n2.5,745.5,12\n5,690,0\n", '.', 5, threeRows },
        TableCase { "SemicolonsOnAPointSystem", "0;700\n2.5;745.5;12\n5;690", '.', 5, threeRows },
        TableCase { "QuotesAndEmptyLastFields",
            "\"0\";\"700\";\n\"2,5\";\"745,5\";\"12\";;\n5;690;", ',', 5, threeRows },
        TableCase {
            "BlanksAroundFields", " 0 ; 700 \n 2,5 ;745,5; 12\n5;690;0", ',', 5, threeRows },
        TableCase { "CarriageReturnsAlone", "0;700\r2,5;745,5;12\r5;690\r", ',', 5, threeRows },
        TableCase {
            "EmptyRowsOfSeparators", "0;700;0\n;;\n2,5;745,5;12\n\t\n5;690", ',', 5, threeRows },
        // The distance box shows 12,345 km for a path of 12,3449 km.
        TableCase { "EndAsTheDistanceBoxShowsIt", "0;700\n12,345;690", ',', 12.3449,
            { { 0, 700, 0 }, { 12.3449, 690, 0 } } },
        TableCase { "BelowTheSea", "1;-12\n2;-3,5;4", ',', 2, { { 1, -12, 0 }, { 2, -3.5, 4 } } }),
    RowName());

struct TableErrorCase
{
    const char *name;
    std::string text;
    char separator;
    std::string reason;
};

class TableErrors : public ::testing::TestWithParam<TableErrorCase>
{
};

TEST_P(TableErrors, NameTheRow)
{
    const TableErrorCase &c = GetParam();
    const auto read = Link::readProfileTable(c.text, c.separator, 5);
    ASSERT_TRUE(std::holds_alternative<Link::TableError>(read));
    EXPECT_EQ(std::get<Link::TableError>(read).reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Texts, TableErrors,
    ::testing::Values(TableErrorCase { "Empty", "", ',', "a tabela não traz nenhum ponto" },
        TableErrorCase {
            "HeaderAlone", "Distância;Terreno\n\n", ',', "a tabela não traz nenhum ponto" },
        TableErrorCase { "CommasOnACommaSystem", "0,700,0\n", ',',
            "a linha 1 não traz os números separados por tabulação ou ponto e vírgula" },
        TableErrorCase { "BlanksBetweenNumbers", "0;700\n2.5 745.5 12", '.',
            "a linha 2 não traz os números separados por tabulação, ponto e vírgula ou vírgula" },
        TableErrorCase { "FourFields", "\n0;700;0;5", ',',
            "a linha 2 traz 4 campos; cada linha leva distância (km), terreno (m) e, se houver, "
            "obstáculo (m)" },
        TableErrorCase { "EmptyGround", "0;;5", ',', "a linha 1 tem um campo vazio" },
        TableErrorCase {
            "Word", "0;setecentos;0", ',', "na linha 1, \"setecentos\" não é um número" },
        TableErrorCase {
            "PointOnACommaSystem", "0;700\n2.5;745", ',', "na linha 2, \"2.5\" não é um número" },
        TableErrorCase {
            "SecondHeader", "km;m\n0;700\nkm;m", ',', "na linha 3, \"km\" não é um número" },
        TableErrorCase { "ControlCharacters", "0;\"7\x1b[31m\"", ',',
            "na linha 1, \"7\xEF\xBF\xBD[31m\" não é um número" },
        TableErrorCase { "LongField", "0;" + std::string(100, 'x'), ',',
            "na linha 1, \"" + std::string(60, 'x') + "…\" não é um número" },
        TableErrorCase {
            "NegativeDistance", "-0,1;700", ',', "na linha 1, a distância é negativa" },
        TableErrorCase { "BeyondTheEnd", "0;700\n5,001;690", ',',
            "na linha 2, a distância passa do fim do caminho, 5,000 km" },
        TableErrorCase { "BeyondTheEndOnAPointSystem", "5.001;690", '.',
            "na linha 1, a distância passa do fim do caminho, 5.000 km" },
        TableErrorCase { "SameDistanceTwice", "0;700\n\n2;710\n2;712", ',',
            "na linha 4, a distância não passa a da linha 3; as distâncias crescem de A para B" },
        TableErrorCase { "Falling", "2;710\n1;700", ',',
            "na linha 2, a distância não passa a da linha 1; as distâncias crescem de A para B" },
        TableErrorCase {
            "GroundTooHigh", "1;9000,5", ',', "na linha 1, o terreno fica fora de -500 a 9000 m" },
        TableErrorCase {
            "GroundTooLow", "1;-501", ',', "na linha 1, o terreno fica fora de -500 a 9000 m" },
        TableErrorCase {
            "NegativeClutter", "1;700;-3", ',', "na linha 1, o obstáculo fica fora de 0 a 1000 m" },
        TableErrorCase { "ClutterTooHigh", "1;700;1000,5", ',',
            "na linha 1, o obstáculo fica fora de 0 a 1000 m" }),
    RowName());

std::string rowsOfText(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_string(i) + ";700\n";
    return text;
}

TEST(Tables, HoldAtMostTenThousandRows)
{
    const auto most = Link::readProfileTable(rowsOfText(10000), ',', 20000);
    ASSERT_TRUE(std::holds_alternative<std::vector<ProfileSample>>(most));
    EXPECT_EQ(std::get<std::vector<ProfileSample>>(most).size(), 10000U);
    const auto tooMany = Link::readProfileTable(rowsOfText(10001), ',', 20000);
    ASSERT_TRUE(std::holds_alternative<Link::TableError>(tooMany));
    EXPECT_EQ(std::get<Link::TableError>(tooMany).reason, "a tabela passa de 10000 pontos");
}

// Samples rise from 0 to the path's end, at most `mostApartKm` apart, and hold each typed point
// within the path as typed.
void expectSampled(const std::vector<ProfileSample> &samples, double pathKm, double mostApartKm,
    const std::vector<ProfileSample> &typed)
{
    ASSERT_GE(samples.size(), 2U);
    EXPECT_EQ(samples.front().distanceKm, 0);
    EXPECT_EQ(samples.back().distanceKm, pathKm);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].distanceKm, samples[i - 1].distanceKm) << i;
        EXPECT_LE(samples[i].distanceKm - samples[i - 1].distanceKm, mostApartKm * (1 + 1e-12))
            << i;
    }
    for (const ProfileSample &t : typed) {
        if (t.distanceKm > pathKm)
            continue;
        const Row row { t.distanceKm, t.groundM, t.clutterM };
        const std::vector<Row> rows = rowsOf(samples);
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << t.distanceKm;
    }
}

TEST(GroundFromTable, RunsTheGroundStraightBetweenTypedPointsAndHoldsItBeyond)
{
    // 4 km every 10 m; typed at 1 km (100 m, a 10 m grove) and 3 km (120 m, a 15 m tank).
    const std::vector<ProfileSample> table { { 1, 100, 10 }, { 3, 120, 15 } };
    const std::vector<ProfileSample> samples = Link::groundFromTable(table, 4);
    ASSERT_EQ(samples.size(), 401U);
    expectSampled(samples, 4, 0.010, table);
    // The ground is held beyond the typed points; what stands on them is not.
    EXPECT_EQ(rowsOf({ samples.front() }), std::vector<Row>({ { 0, 100, 0 } }));
    EXPECT_EQ(rowsOf({ samples.back() }), std::vector<Row>({ { 4, 120, 0 } }));
    // Half way from 1 to 3 km: the ground between, and nothing standing.
    EXPECT_DOUBLE_EQ(samples[200].distanceKm, 2);
    EXPECT_DOUBLE_EQ(samples[200].groundM, 110);
    EXPECT_DOUBLE_EQ(samples[200].clutterM, 0);
    // What stands on a row stands at that row's distance alone.
    const auto standing = std::count_if(
        samples.begin(), samples.end(), [](const ProfileSample &s) { return s.clutterM > 0; });
    EXPECT_EQ(standing, 2);
}

TEST(GroundFromTable, KeepsAPeakTypedBetweenTheSamples)
{
    // 2 km every 10 m, and a peak of 80 m typed at 1,2345 km, between 1,23 and 1,24 km.
    const std::vector<ProfileSample> table { { 0, 50, 0 }, { 1.2345, 80, 0 }, { 2, 60, 0 } };
    const std::vector<ProfileSample> samples = Link::groundFromTable(table, 2);
    ASSERT_EQ(samples.size(), 202U);
    expectSampled(samples, 2, 0.010, table);
    EXPECT_EQ(samples[124].distanceKm, 1.2345);
    // 50 + 30 × 1,23 / 1,2345 and 80 − 20 × 0,0055 / 0,7655.
    EXPECT_NEAR(samples[123].groundM, 79.8906, 1e-4);
    EXPECT_NEAR(samples[125].groundM, 79.8563, 1e-4);
}

// A point typed a hair more than the tolerance from a sample, 2,909999 km beside 2,91 km, is by
// rounding neither before that sample nor the same: it stays in its place, the distances rising.
TEST(GroundFromTable, KeepsAPointJustOffASampleInItsPlace)
{
    const std::vector<ProfileSample> table { { 0, 700, 0 }, { 2.909999, 650, 8 }, { 5, 690, 0 } };
    const std::vector<ProfileSample> samples = Link::groundFromTable(table, 5);
    expectSampled(samples, 5, 0.010, {});
    const std::vector<Row> rows = rowsOf(samples);
    EXPECT_NE(std::find(rows.begin(), rows.end(), Row { 2.91, 650, 8 }), rows.end());
    const std::vector<ProfileSample> model { { 0, 700, 0 }, { 2.91, 650, 0 }, { 5, 690, 0 } };
    const std::vector<ProfileSample> both = Link::groundWithTable(model, table);
    ASSERT_EQ(both.size(), 3U);
    EXPECT_EQ(both[1].distanceKm, 2.91);
    EXPECT_EQ(both[1].clutterM, 8);
}

TEST(GroundFromTable, SamplesALongPathMoreWidely)
{
    // 200 km at 10 m would be 20 001 samples: 10 000 instead, 20,002 m apart, and a typed point.
    const std::vector<ProfileSample> table { { 0, 10, 0 }, { 123.4567, 300, 0 }, { 200, 10, 0 } };
    const std::vector<ProfileSample> samples = Link::groundFromTable(table, 200);
    EXPECT_EQ(samples.size(), 10001U);
    expectSampled(samples, 200, 200.0 / 9999, table);
}

TEST(GroundFromTable, FindsTheWorstPointBetweenTypedPoints)
{
    // Typed only at A and B, 10,005 km over water, masts of 20 m, λ = 0,1 m, k = 4/3: the worst
    // point is at mid-path, 5002,5 m from each end, 5 m from the nearest sample. There the bulge
    // is 5002,5² / (2 kR) = 1,47298 m and the zone sqrt(0,1 × 5002,5² / 10 005) = 15,81534 m:
    // (20 − 1,47298) / 15,81534 = 1,171459.
    const std::vector<ProfileSample> table { { 0, 0, 0 }, { 10.005, 0, 0 } };
    const Link::ProfileInput input { Link::groundFromTable(table, 10.005), 20, 20, 2.99792458,
        Link::standardK };
    const Link::ProfileResult r = Link::analyseProfile(input);
    EXPECT_EQ(NumText::str(r.worstClearanceShare, 0, 6), "1.171459");
    EXPECT_NEAR(r.points[r.worst].distanceKm, 5.0025, 0.005);
}

TEST(GroundFromTable, OfNoPathOrNoTable)
{
    EXPECT_TRUE(Link::groundFromTable({ { 0, 700, 0 } }, 0).empty());
    const std::vector<ProfileSample> seaLevel = Link::groundFromTable({}, 0.1);
    ASSERT_EQ(seaLevel.size(), 11U);
    for (const ProfileSample &s : seaLevel) {
        EXPECT_EQ(s.groundM, 0);
        EXPECT_EQ(s.clutterM, 0);
    }
}

TEST(GroundWithTable, PutsEachTypedPointOnTheModel)
{
    // The model every 30 m; typed: a 15 m tree between two samples, an 8 m house on one, a tower
    // beyond the path's end. The table's ground is not the model's and is not used.
    const std::vector<ProfileSample> model { { 0, 700, 0 }, { 0.03, 703, 0 }, { 0.06, 709, 0 },
        { 0.09, 706, 0 }, { 0.12, 704, 0 } };
    const std::vector<ProfileSample> table { { 0.045, 999, 15 }, { 0.06, 999, 8 },
        { 0.5, 999, 40 } };
    const std::vector<Row> expected { { 0, 700, 0 }, { 0.03, 703, 0 }, { 0.045, 706, 15 },
        { 0.06, 709, 8 }, { 0.09, 706, 0 }, { 0.12, 704, 0 } };
    const std::vector<Row> rows = rowsOf(Link::groundWithTable(model, table));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], expected[i][0]) << i;
        EXPECT_NEAR(rows[i][1], expected[i][1], 1e-9) << i;
        EXPECT_EQ(rows[i][2], expected[i][2]) << i;
    }
}

TEST(GroundWithTable, WithoutATableIsTheModel)
{
    const std::vector<ProfileSample> model { { 0, 700, 0 }, { 0.03, 703, 2 }, { 0.06, 709, 0 } };
    EXPECT_EQ(rowsOf(Link::groundWithTable(model, {})), rowsOf(model));
}

} // namespace
