// Tracing a profile from what the page's boxes hold, with no window: the edges a student meets in
// a demo. Sites too close for a profile, an obstacle on the table's last row, what stands between
// rows, the heights that clear 60 % typed back, the azimuth near north, a model that fails, is
// missing or is abandoned, and figures typed beyond any link.
//
// The sites lie on the equator: 6 378 137 m (WGS84's equatorial radius) per radian, so 0,05° of
// longitude is 5 565.97 m and 0,0449158° is 5 000.01 m.

#include <atomic>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "link/ground/profiletext.h"
#include "link/ground/trace.h"
#include "numtext/numtext.h"

namespace {

using Link::PathVerdict;
using Link::TraceOutcome;
using Link::TraceRequest;
using Link::TypedGround;

TraceRequest request(const std::string &longitudeB, const std::string &table,
    const std::string &mastA = "10", const std::string &mastB = "10")
{
    TraceRequest r;
    r.inputs.siteA = { "0", "0", mastA };
    r.inputs.siteB = { "0", longitudeB, mastB };
    r.inputs.table = table;
    r.frequencyText = "2,4";
    r.distanceText = "5";
    r.separator = ',';
    return r;
}

TypedGround typed(const TraceRequest &r)
{
    std::variant<TypedGround, Link::TypedError> read = Link::readTypedGround(r);
    if (const auto *error = std::get_if<Link::TypedError>(&read))
        throw std::runtime_error(error->message);
    return std::get<TypedGround>(read);
}

// Ground at one height everywhere, cells of `cellM`; it counts its reads, and can fail or be
// abandoned.
class FlatModel final : public Link::GroundModel
{
public:
    explicit FlatModel(double heightM, double cellM = 30)
        : m_height(heightM)
        , m_cell(cellM)
    { }

    std::variant<double, Link::GroundFailure> cellSizeM(
        const Link::Site &, const std::atomic<bool> *) override
    {
        return m_cell;
    }

    std::variant<std::vector<double>, Link::GroundFailure> heights(
        const std::vector<Link::PathPoint> &points, const std::atomic<bool> *abandoned) override
    {
        if (abandon) {
            abandon->store(true);
            return Link::GroundFailure {};
        }
        if (abandoned && abandoned->load())
            return Link::GroundFailure {};
        if (gapAt)
            return Link::GroundFailure { "Um ponto do caminho cai num vazio.", gapAt };
        return std::vector<double>(points.size(), m_height);
    }

    std::atomic<bool> *abandon = nullptr; // set while the read runs, as the page does
    std::optional<std::size_t> gapAt;

private:
    double m_height;
    double m_cell;
};

TraceOutcome traceTable(const TraceRequest &r)
{
    return Link::traceProfile(r, typed(r), nullptr, nullptr);
}

TraceOutcome traceOver(
    Link::GroundModel &model, TraceRequest r, const std::atomic<bool> *abandoned = nullptr)
{
    r.folder = "/srtm";
    return Link::traceProfile(
        r, typed(r), [&]() -> Link::GroundModel & { return model; }, abandoned);
}

std::string fixed(double value, int decimals)
{
    return NumText::str(value, 1, decimals);
}

TEST(Trace, SitesCloserThanTheGroundsStepGiveNoProfileAndSaySo)
{
    // 5,57 m apart: the table alone samples every 10 m, and has no row between the antennas.
    const TraceOutcome table = traceTable(request("0,00005", "0;0"));
    EXPECT_FALSE(table.profile);
    EXPECT_EQ(table.status,
        "Os locais estão perto demais para um perfil: a 5,57 m um do outro, não há ponto do "
        "terreno entre as antenas.");

    // 55,66 m apart over a model of 90 m cells: its two samples are the antennas' feet.
    FlatModel coarse(100, 90);
    const TraceOutcome model = traceOver(coarse, request("0,0005", ""));
    EXPECT_FALSE(model.profile);
    EXPECT_TRUE(model.status.starts_with("Os locais estão perto demais para um perfil: a 55,66 m"))
        << model.status;

    // A row between them is a point of the ground: the profile is traced.
    EXPECT_TRUE(traceTable(request("0,00005", "0;0\n0,003;0;1")).profile);
}

// 5 km, masts of 10 m on ground of 100 m, a 20 m obstacle on the last row, at 3 km. There the
// bulge is 3000 · 2000 / (2 · 4/3 · 6 371 000) = 0.353 m, so it stands 10.353 m over the line of
// sight: ν = 10.353 · √(2 · 5000 / (0.124914 · 3000 · 2000)) = 1.1959 and J(ν) = 6.9 +
// 20 log10(√(1.0959² + 1) + 1.0959) = 15.13 dB. Nothing stands beyond it.
TEST(Trace, WhatARowPutsStandsAtThatRowAloneWithOrWithoutAModel)
{
    const TraceRequest r = request("0,0449158", "0;100\n3;100;20");
    FlatModel flat(100);
    const TraceOutcome table = traceTable(r);
    const TraceOutcome model = traceOver(flat, r);
    for (const TraceOutcome *outcome : { &table, &model }) {
        ASSERT_TRUE(outcome->profile) << outcome->status;
        const Link::ProfileResult &p = outcome->profile->result;
        EXPECT_EQ(p.verdict, PathVerdict::NoLineOfSight);
        EXPECT_EQ(fixed(p.points[p.worst].distanceKm, 2), "3.00");
        EXPECT_EQ(fixed(p.diffractionLossDb, 2), "15.13");
        for (const Link::ProfilePoint &point : p.points) {
            if (std::fabs(point.distanceKm - 3) > 1e-9) {
                EXPECT_EQ(point.clutterM, 0) << point.distanceKm;
            }
        }
    }
    EXPECT_EQ(table.profile->source, "tabela");
    EXPECT_EQ(model.profile->source, "modelo de elevação e tabela");
}

// The case first: 5,566 km at 2,4 GHz over flat ground, masts of 20 m, a 40 m obstacle at
// mid-path; then random paths. Each height the page writes, typed back, clears 60 % of the zone.
TEST(Trace, TheHeightsThatClearSixtyPercentClearItWhenTypedBack)
{
    struct Path
    {
        std::string longitudeB;
        std::string table;
        double mastA;
        double mastB;
    };
    std::vector<Path> paths { { "0,05", "0;0;0\n2,783;0;40\n5,566;0;0", 20, 20 } };
    std::mt19937 random(25);
    std::uniform_real_distribution<double> share(0.02, 0.98);
    std::uniform_real_distribution<double> metres(0, 60);
    for (int i = 0; i < 120; ++i) {
        // 5,566 km again, with two obstacles anywhere and masts of 2 to 40 m.
        const double first = share(random) * 5.566;
        const double second = share(random) * 5.566;
        std::string table = "0;" + fixed(metres(random), 2) + "\n";
        std::vector<double> rows { std::min(first, second) };
        if (std::fabs(first - second) > 0.01)
            rows.push_back(std::max(first, second));
        for (const double km : rows) {
            table += fixed(km, 3) + ";" + fixed(metres(random), 2) + ";" + fixed(metres(random), 2)
                + "\n";
        }
        for (char &c : table) {
            if (c == '.')
                c = ',';
        }
        paths.push_back({ "0,05", table, 2 + std::floor(metres(random) * 38 / 60),
            2 + std::floor(metres(random) * 38 / 60) });
    }

    const auto mast = [](double height) {
        std::string text = fixed(height, 2);
        text[text.find('.')] = ',';
        return text;
    };
    int obstructed = 0;
    for (const Path &path : paths) {
        const TraceRequest r =
            request(path.longitudeB, path.table, mast(path.mastA), mast(path.mastB));
        const TraceOutcome traced = traceTable(r);
        ASSERT_TRUE(traced.profile) << traced.status;
        const Link::ProfileResult &p = traced.profile->result;
        if (p.verdict == PathVerdict::Clear)
            continue;
        ++obstructed;
        struct Raised
        {
            const char *which;
            double a;
            double b;
        };
        const Raised raised[] = {
            { "both", Link::raiseWrittenM(p.raiseBothM), Link::raiseWrittenM(p.raiseBothM) },
            { "A", Link::raiseWrittenM(p.raiseAOnlyM), 0 },
            { "B", 0, Link::raiseWrittenM(p.raiseBOnlyM) },
        };
        for (const Raised &up : raised) {
            const TraceOutcome again = traceTable(request(
                path.longitudeB, path.table, mast(path.mastA + up.a), mast(path.mastB + up.b)));
            ASSERT_TRUE(again.profile);
            EXPECT_EQ(again.profile->result.verdict, PathVerdict::Clear)
                << up.which << " over " << path.table << " share "
                << again.profile->result.worstClearanceShare;
        }
    }
    EXPECT_GT(obstructed, 60); // most of the random paths need raising

    // The case, as written: 56.7327… m rounds up.
    const Link::ProfileResult first =
        traceTable(request(paths[0].longitudeB, paths[0].table, "20", "20")).profile->result;
    EXPECT_NEAR(first.raiseAOnlyM, 56.7327, 0.0001);
    EXPECT_NE(Link::clearingHeightsText(first, ',').find("só A +56,74 m"), std::string::npos)
        << Link::clearingHeightsText(first, ',');
}

TEST(Trace, AHeightOfWholeCentimetresIsWrittenAsItIs)
{
    for (const double metres : { 1.1, 0.29, 0.57, 3.0, 12.34 })
        EXPECT_DOUBLE_EQ(Link::raiseWrittenM(metres), metres);
    EXPECT_DOUBLE_EQ(Link::raiseWrittenM(12.3400001), 12.35);
    EXPECT_DOUBLE_EQ(Link::raiseWrittenM(0.0001), 0.01);
}

TEST(Trace, AnAzimuthIsWrittenWithinZeroAndThreeHundredSixty)
{
    struct Case
    {
        double azimuth;
        const char *written;
    };
    for (const Case &c : { Case { 359.97, "0.0" }, Case { 359.95, "0.0" }, Case { 359.94, "359.9" },
             Case { 0.04, "0.0" }, Case { 180.05, "180.1" } }) {
        const std::string text = Link::geometryText({ 1, c.azimuth, c.azimuth }, '.');
        EXPECT_NE(text.find(std::string("azimute em A ") + c.written + "°"), std::string::npos)
            << c.azimuth << ": " << text;
    }
    // B a hair west of due north of A, 111 km away: 359.97°.
    TraceRequest r = request("-0,0005", "0;0");
    r.inputs.siteB.latitude = "1";
    const std::string text = Link::geometryText(typed(r).geometry, ',');
    EXPECT_NE(text.find("azimute em A 0,0°, em B 180,0°"), std::string::npos) << text;
}

// The worst point's share never reads against the verdict: a zone obstructed at 59.7 % is not
// "60 %", a path without sight by 0.4 % of the zone is not "0 %".
TEST(Trace, TheWorstShareIsWrittenOnTheVerdictsSide)
{
    struct Case
    {
        PathVerdict verdict;
        double share;
        const char *written;
    };
    for (const Case &c : { Case { PathVerdict::FresnelObstructed, 0.597, "(59,7 % da 1ª zona)" },
             Case { PathVerdict::FresnelObstructed, 0.59999, "(59,9 % da 1ª zona)" },
             Case { PathVerdict::FresnelObstructed, 0.594, "(59 % da 1ª zona)" },
             Case { PathVerdict::NoLineOfSight, -0.004, "(-0,4 % da 1ª zona)" },
             Case { PathVerdict::NoLineOfSight, -0.3, "(-30 % da 1ª zona)" },
             Case { PathVerdict::Clear, 0.6, "(60 % da 1ª zona)" } }) {
        Link::ProfileResult p;
        p.points.resize(3);
        p.worst = 1;
        p.verdict = c.verdict;
        p.worstClearanceShare = c.share;
        const std::string text = Link::worstPointText(p, ',');
        EXPECT_NE(text.find(c.written), std::string::npos) << c.share << ": " << text;
    }
}

TEST(Trace, AModelThatFailsNamesWhereAndGivesNoProfile)
{
    FlatModel holed(100);
    holed.gapAt = 250; // of 5 566 m in 30 m cells: 186 steps, so the point at 250 is past B
    const TraceOutcome beyond = traceOver(holed, request("0,05", ""));
    EXPECT_FALSE(beyond.profile);
    EXPECT_EQ(beyond.status, "Um ponto do caminho cai num vazio.");
    holed.gapAt = 93;
    const TraceOutcome atMidPath = traceOver(holed, request("0,05", ""));
    EXPECT_FALSE(atMidPath.profile);
    EXPECT_EQ(atMidPath.status, "Um ponto do caminho cai num vazio. (o ponto a 2,78 km de A)");
}

TEST(Trace, NoModelReaderLeavesTheTableToGiveTheGround)
{
    TraceRequest r = request("0,05", "0;0\n2,783;0;40");
    r.folder = "/srtm";
    const auto missing = []() -> Link::GroundModel & {
        throw std::runtime_error("O leitor de modelos de elevação não está instalado.");
    };
    const TraceOutcome withTable = Link::traceProfile(r, typed(r), missing, nullptr);
    ASSERT_TRUE(withTable.profile);
    EXPECT_EQ(withTable.profile->source, "tabela");
    EXPECT_EQ(withTable.status, "O leitor de modelos de elevação não está instalado.");

    r.inputs.table.clear();
    const TraceOutcome alone = Link::traceProfile(r, typed(r), missing, nullptr);
    EXPECT_FALSE(alone.profile);
    EXPECT_EQ(alone.status, "O leitor de modelos de elevação não está instalado.");
}

TEST(Trace, AnAbandonedReadGivesNothing)
{
    FlatModel model(100);
    std::atomic<bool> abandoned = false;
    model.abandon = &abandoned;
    const TraceOutcome outcome = traceOver(model, request("0,05", "0;0;0\n2,783;0;40"), &abandoned);
    EXPECT_TRUE(outcome.abandoned);
    EXPECT_FALSE(outcome.profile);
    EXPECT_EQ(outcome.status, "");
}

TEST(Trace, FiguresBeyondAnyLinkAreRefusedNamingTheBox)
{
    struct Case
    {
        const char *name;
        void (*change)(TraceRequest &);
        const char *message;
    };
    const Case cases[] = {
        { "huge mast", [](TraceRequest &r) { r.inputs.siteA.antennaHeight = "1E19"; },
            "Altura da antena de A: espera um número de metros de 0 a 10000, como 10 ou 12,5" },
        { "twenty digits",
            [](TraceRequest &r) { r.inputs.siteB.antennaHeight = "99999999999999999999"; },
            "Altura da antena de B: espera um número de metros de 0 a 10000, como 10 ou 12,5" },
        { "negative mast", [](TraceRequest &r) { r.inputs.siteB.antennaHeight = "-1"; },
            "Altura da antena de B: espera um número de metros de 0 a 10000, como 10 ou 12,5" },
        { "huge frequency", [](TraceRequest &r) { r.frequencyText = "1E19"; },
            "Frequência em GHz: espera a frequência dos rádios, como 2,4, para traçar a 1ª zona "
            "de Fresnel" },
        { "no frequency", [](TraceRequest &r) { r.frequencyText = "0"; },
            "Frequência em GHz: espera a frequência dos rádios, como 2,4, para traçar a 1ª zona "
            "de Fresnel" },
        { "one place", [](TraceRequest &r) { r.inputs.siteB.longitude = "0"; },
            "Locais: os dois locais coincidem" },
        { "neither ground",
            [](TraceRequest &r) {
                r.inputs.table.clear();
                r.folder.clear();
            },
            "Para traçar o perfil, escolha a pasta de um modelo de elevação ou digite a tabela "
            "do terreno." },
        { "model unticked",
            [](TraceRequest &r) {
                r.inputs.table.clear();
                r.folder = "/srtm";
                r.inputs.useModel = false;
            },
            "Para traçar o perfil, escolha a pasta de um modelo de elevação ou digite a tabela "
            "do terreno." },
    };
    for (const Case &c : cases) {
        TraceRequest r = request("0,05", "0;0");
        c.change(r);
        const std::variant<TypedGround, Link::TypedError> read = Link::readTypedGround(r);
        ASSERT_TRUE(std::holds_alternative<Link::TypedError>(read)) << c.name;
        EXPECT_EQ(std::get<Link::TypedError>(read).message, c.message) << c.name;
    }
}

TEST(Trace, AProfileGoesWithTheComputationOfItsFrequencyAndDistance)
{
    const TraceOutcome traced = traceTable(request("0,05", "0;0"));
    ASSERT_TRUE(traced.profile);
    Link::Computation computation;
    computation.inputs.frequencyText = "2,4";
    computation.inputs.distanceText = "5";
    computation.separator = ',';
    EXPECT_TRUE(Link::belongsTo(*traced.profile, computation));
    computation.inputs.frequencyText = "5,8";
    EXPECT_FALSE(Link::belongsTo(*traced.profile, computation));
    computation.inputs.frequencyText = "2,4";
    computation.inputs.distanceText = "5,566";
    EXPECT_FALSE(Link::belongsTo(*traced.profile, computation));
    computation.inputs.distanceText = "5";
    computation.separator = '.';
    EXPECT_FALSE(Link::belongsTo(*traced.profile, computation));
}

} // namespace
