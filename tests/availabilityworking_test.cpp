// The working of the year's figures: every worked line gives back, by hand, the figure it shows,
// on comma and point systems, for a link whose rain lies within the relation, one beyond its
// ends, one down all year and one whose rain rate could not be read; the key lines of the
// catalogue example at 5,8 GHz with 802.11n 20 MHz at B (worked by hand in reliability_test.cpp);
// a rain figure at an exact half, carried as written; margins a hair from the rain relation's
// ends and from 0 dB, whose notes and choices hold as written.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "link/model/availabilitytext.h"
#include "link/model/availabilityworking.h"
#include "link/model/linkanalysis.h"
#include "link/model/linkbudget.h"
#include "link/model/receivers.h"
#include "tests/support/handcalc.h"
#include "tests/support/linkinputs.h"
#include "tests/support/rows.h"
#include "tests/support/workingcheck.h"

namespace {

using TestRows::PrintTo;

// The catalogue example at 5,8 GHz, its cables typed as their catalogue attenuations.
Link::LinkBudgetInput catalogueAt58()
{
    Link::LinkBudgetInput input = catalogueExample();
    input.frequencyText = "5,8";
    input.stationA.ownAttenuationText = "21,9";
    input.stationB.ownAttenuationText = "27,6";
    return input;
}

Link::LinkAnalysis analysed(const Link::LinkBudgetInput &input)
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

struct Case
{
    const char *name;
    Link::LinkBudgetInput input;
    const char *receiverA;
    const char *receiverB;
    Link::ReliabilityInputs weather;
    bool withYear;
};

Link::ReliabilityInputs weather(Link::Terrain terrain, Link::Climate climate, double rate)
{
    Link::ReliabilityInputs inputs;
    inputs.terrain = terrain;
    inputs.climate = climate;
    inputs.rainZone = rate == 95 ? "N" : "";
    inputs.rainRateText = std::to_string(rate);
    return inputs;
}

std::vector<Link::WorkingSection> workingOf(const Case &c, char separator)
{
    const Link::PathWeather w = Link::weatherOf(
        c.weather, std::stod(c.weather.rainRateText.empty() ? "95" : c.weather.rainRateText));
    const Link::LinkAvailability a =
        Link::linkAvailability(analysed(c.input), receiver(c.receiverA), receiver(c.receiverB), w);
    return Link::availabilityWorking(a, c.weather.rainZone, c.withYear, separator);
}

class EveryLine : public ::testing::TestWithParam<Case>
{
};

TEST_P(EveryLine, WorksOutByHand)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(std::string("separator ") + separator);
        expectEveryLineWorksOut(workingOf(GetParam(), separator), separator);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, EveryLine,
    ::testing::Values(
        Case { "catalogueAt58", catalogueAt58(), "802.11b (curso)", "802.11n 20 MHz, 1 fluxo",
            weather(Link::Terrain::Average, Link::Climate::HotHumid, 95), true },
        Case { "smoothDryAmazonRain", catalogueAt58(), "802.11ac 80 MHz, 1 fluxo", "802.11a/g",
            weather(Link::Terrain::Smooth, Link::Climate::Dry, 145), true },
        // 40 km at 5,8 GHz: the fast rates are down all year, the slow ones beyond 1 % of rain.
        Case { "longLink", ownAttenuationExample(), "802.11n 40 MHz, 1 fluxo", "802.11b (curso)",
            weather(Link::Terrain::Mountainous, Link::Climate::Temperate, 42), true },
        Case { "catalogueAt24", catalogueExample(), "802.11b (curso)", "802.11b (curso)",
            weather(Link::Terrain::Average, Link::Climate::HotHumid, 95), true },
        Case { "noRainRate", catalogueAt58(), "802.11b (curso)", "802.11n 20 MHz, 1 fluxo",
            weather(Link::Terrain::Average, Link::Climate::HotHumid, 95), false }),
    RowName());

bool hasLine(const std::vector<Link::WorkingSection> &sections, const std::string &text)
{
    for (const Link::WorkingSection &s : sections) {
        for (const Link::WorkingLine &l : s.lines) {
            if (l.text == text)
                return true;
        }
    }
    return false;
}

TEST(AvailabilityWorking, TheCatalogueAt58WithTheRadiosOfToday)
{
    const Case c { "catalogueAt58", catalogueAt58(), "802.11b (curso)", "802.11n 20 MHz, 1 fluxo",
        weather(Link::Terrain::Average, Link::Climate::HotHumid, 95), true };
    const std::vector<Link::WorkingSection> sections = workingOf(c, ',');
    ASSERT_EQ(sections.size(), 3U);
    EXPECT_EQ(sections[1].title,
        "Disponibilidade: B recebe de A, com o receptor \"802.11n 20 MHz, 1 fluxo\"");
    for (const char *line : {
             "Atenuação específica da chuva: γ = k × R^α, com R = 95 mm/h: 0,0004005608 × "
             "95^1,585113 = 0,546492 dB/km",
             "Atenuação da chuva excedida em 0,01 % do ano: A0,01 = γ × d × r: 0,546492 × 5 × "
             "0,632258 = 1,72762 dB",
             "Margem a MCS 7 (65 Mbps): nível em B − sensibilidade: −61,7582 − (−64) = 2,2418 dB "
             "(na análise: 2,24 dB)",
             "Chuva a MCS 7 (65 Mbps): p em que A_p é a margem: A_p = A0,01 × C1 × p^−(C2 + C3 × "
             "log10 p), com p = 0,0046947 %: 1,72762 × 0,112484 × 0,0046947^−(0,583080 + "
             "0,0545200 × log10(0,0046947)) = 2,24 dB",
             "No ar no ano a MCS 7 (65 Mbps): 100 − (multipercurso + chuva): 100 − (0,01298 + "
             "0,0046947) = 99,982 % (na análise: 99,982 %)",
             "Mais rápida sem folga: MCS 7 (65 Mbps); com 10 dB de folga: MCS 3 (26 Mbps); no ar "
             "99,99 % do ano: MCS 5 (52 Mbps)",
         })
        EXPECT_TRUE(hasLine(sections, line)) << line;
}

// 39 km at 1,002 GHz in 12 mm/h of rain: r is at its 2,5 and A0,01 = 0,000260940 × 39 × 2,5 =
// 0,02544165 exactly, a half at its seventh figure. The line writes it rounded once, and every
// later line works with that figure as written.
TEST(AvailabilityWorking, ARainFigureAtAHalfIsCarriedAsWritten)
{
    Link::PathWeather weather;
    weather.rainRateMmH = 12;
    const Link::Receiver &b = receiver("802.11b (curso)");
    const Link::LinkAvailability a =
        Link::linkAvailability(Link::PathFigures { 39, 1.002, -90, -90 }, b, b, weather);
    const std::vector<Link::WorkingSection> sections = Link::availabilityWorking(a, "B", true, ',');
    expectEveryLineWorksOut(sections, ',');
    std::string a001;
    int carried = 0;
    for (const Link::WorkingSection &section : sections) {
        for (const Link::WorkingLine &line : section.lines) {
            if (line.text.starts_with("Atenuação da chuva excedida em 0,01 % do ano")) {
                EXPECT_EQ(line.steps, std::vector<std::string> { "0,000260940 × 39 × 2,5" });
                a001 = line.result;
                // The exact product is a half of the last decimal written: rounded once.
                EXPECT_NEAR(static_cast<double>(
                                std::fabs(handCalc(line.steps[0], ',') - handCalc(a001, ','))),
                    5e-8, 1e-18);
            } else if (line.text.find("A_p = A0,01 × C1") != std::string::npos
                && !line.steps.empty()) {
                ASSERT_FALSE(a001.empty());
                EXPECT_TRUE(line.steps.at(0).starts_with(a001 + " × ")) << line.text;
                ++carried;
            }
        }
    }
    EXPECT_GT(carried, 0);
}

// A receiver of the user's own whose rates need, at a level of −70 dBm, the margins given.
Link::Receiver withMargins(const std::vector<std::pair<const char *, long double>> &margins)
{
    Link::Receiver r { "Meu rádio", {} };
    for (const auto &[name, margin] : margins)
        r.rates.push_back({ name, static_cast<double>(-70 - margin) });
    return r;
}

// The margins a hair over and under the rain relation's ends (where the rain's share becomes
// a bound) and over and under 0 dB: each note compares the margin and the edge as written and
// says what the program decides, and the fastest rate without margin is the first whose margin
// is above 0 dB, the one the year keeps up.
TEST(AvailabilityWorking, MarginsAHairFromAnEdgeAreWrittenOnTheirSide)
{
    const Link::PathFigures path { 40, 5.8, -70, -70 };
    const Link::PathWeather weather;
    const Link::LinkAvailability plain = Link::linkAvailability(
        path, receiver("802.11b (curso)"), receiver("802.11b (curso)"), weather);
    ASSERT_TRUE(plain.rain);
    const long double low =
        *Link::rainAttenuationExceeded(plain.rain->attenuation001Db, 5.8, Link::rainRelationFrom);
    const long double high =
        *Link::rainAttenuationExceeded(plain.rain->attenuation001Db, 5.8, Link::rainRelationTo);
    const Link::Receiver mine = withMargins(
        { { "sobre a borda de baixo", low + 1e-9L }, { "sob a borda de baixo", low - 1e-9L },
            { "sobre a borda de cima", high + 1e-9L }, { "sob a borda de cima", high - 1e-9L },
            { "um fio acima de 0", 0.004L }, { "um fio abaixo de 0", -0.004L }, { "zero", 0 } });
    // B's receiver is slowest first at the hairs around 0 dB, A's fastest first.
    Link::Receiver reversed = mine;
    std::reverse(reversed.rates.begin(), reversed.rates.end());
    const Link::LinkAvailability a = Link::linkAvailability(path, mine, reversed, weather);
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(std::string("separator ") + separator);
        const std::vector<Link::WorkingSection> sections =
            Link::availabilityWorking(a, "N", true, separator);
        expectEveryLineWorksOut(sections, separator);
        for (const auto &[direction, section] :
            { std::pair { &a.atB, &sections[1] }, std::pair { &a.atA, &sections[2] } }) {
            for (const Link::RateAvailability &r : direction->rates) {
                SCOPED_TRACE(r.rate);
                // The rate's lines: from its margin to the next rate's.
                std::string said;
                bool collecting = false;
                for (const Link::WorkingLine &line : section->lines) {
                    if (line.text.starts_with("Margem a "))
                        collecting = line.text.starts_with("Margem a " + r.rate + ":");
                    if (collecting)
                        said += line.text + "\n";
                }
                const char *expected = !(r.marginDb > 0)             ? "fora do ar o ano todo"
                    : r.rain->bound == Link::YearShare::Bound::Below ? "dB, passa de "
                    : r.rain->bound == Link::YearShare::Bound::Above ? "dB, não chega a "
                                                                     : "p em que A_p é a margem";
                EXPECT_NE(said.find(expected), std::string::npos) << said;
            }
        }
        EXPECT_TRUE(
            sections[1].lines.back().text.starts_with("Mais rápida sem folga: um fio acima de 0;"));
    }
    EXPECT_EQ(Link::rateText(a.atB, a.atB.fastestWithoutMargin), "um fio acima de 0");
}

} // namespace
