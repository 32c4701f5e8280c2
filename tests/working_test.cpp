/*
 * Tests the step-by-step working of a link budget, where each line shows a figure, the arithmetic
 * behind it and the value the report or analysis prints. Each case builds a full computation from
 * typed inputs and passes it to workingOf, then checks the result in one of two ways: that every
 * line's arithmetic evaluates to the figure it shows, or that chosen lines match word for word.
 * Input helpers start from the catalogue example and change one field, so any difference traces
 * back to that field. profileWorking is checked the same way for a terrain profile's worst point,
 * and workingText for the plain-text layout. The handCalc cases pin down the expression grammar
 * that the checks parse.
 */
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ground/profile.h"
#include "link/ground/profileworking.h"
#include "link/model/computation.h"
#include "link/model/working.h"
#include "tests/support/handcalc.h"
#include "tests/support/linkinputs.h"
#include "tests/support/rows.h"
#include "tests/support/workingcheck.h"

namespace {

using TestRows::PrintTo;

using Link::LinkBudgetInput;
using Link::WorkingSection;

// A complete "Calcular" of these inputs, read with `separator`, rated at 11 Mbps.
Link::Computation computationOf(const LinkBudgetInput &input, char separator = ',')
{
    // The steps run in this order because computePath takes its distance and frequency from the
    // stations, and analyseLink needs both the stations and the path; a record that skips a step
    // reaches workingOf incomplete.
    Link::Computation c;
    c.inputs = input;
    c.separator = separator;
    // The typed texts are parsed with this separator only. The separator used for display is
    // passed to workingOf on its own, so a link typed with commas can be shown with points.
    c.stations = Link::computeStations(input, separator);
    c.path = Link::computePath(
        c.stations.distanceKm, c.stations.frequencyGhz, c.stations.stationA, c.stations.stationB);
    c.analysis = Link::analyseLink(c.stations, c.path);
    return c;
}

// The line whose text begins with `start`, and the one after it; empty texts when there is none.
struct Found
{
    std::string line;
    std::string next;
};

// Walks the sections in order and their lines in order, and returns the first line whose text has
// the prefix, so a prefix shared by two lines only ever finds the earlier one. The following line
// is taken from the same section only: a match that ends its section gets an empty next, not the
// next section's first line.
Found lineStarting(const std::vector<WorkingSection> &sections, const std::string &start)
{
    for (const WorkingSection &section : sections) {
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            if (section.lines[i].text.starts_with(start))
                return { section.lines[i].text,
                    i + 1 < section.lines.size() ? section.lines[i + 1].text : std::string() };
        }
    }
    // With no match both texts are empty, so an expectation against a full line fails with an
    // empty actual text instead of stopping the test.
    return {};
}

// Both unit flags are set explicitly. Passing false for both gives a station with no unit marked,
// which the working counts as 0 dBm whatever the number typed.
LinkBudgetInput withPowerA(const char *text, bool milliwatts, bool dbm)
{
    LinkBudgetInput input = catalogueExample();
    input.stationA.powerText = text;
    input.stationA.powerInMilliwatts = milliwatts;
    input.stationA.powerInDbm = dbm;
    return input;
}

// Gains of 50 and 24 dBi push the EIRP past 1000 W; 5000 dBi at each end pushes the reach and the
// EIRP off the scale of a double.
LinkBudgetInput withGains(const char *a, const char *b)
{
    LinkBudgetInput input = catalogueExample();
    input.stationA.antennaGainText = a;
    input.stationB.antennaGainText = b;
    return input;
}

// Figures whose parts need more than two decimals to add up: 7,3 km at 2,437 GHz, 12,5 m of
// cable, a short link.
LinkBudgetInput oddFigures()
{
    LinkBudgetInput input = catalogueExample();
    input.distanceText = "7,3";
    input.frequencyText = "2,437";
    input.stationA.cableLengthText = "12,5";
    input.stationB.cableLengthText = "0,7";
    return input;
}

// At 0,3 km the free-space term 20 × log10(d) turns negative, which the arithmetic check must
// still parse as a subtraction that adds up.
LinkBudgetInput shortLink()
{
    LinkBudgetInput input = catalogueExample();
    input.distanceText = "0,3";
    return input;
}

// The catalogue's link typed on a system whose separator is a point.
LinkBudgetInput typedWithPoints()
{
    LinkBudgetInput input = catalogueExample();
    // This is the only field changed, and it is paired with a point as the typing separator, so
    // the frequency reads as 2.4 GHz just as "2,4" does with a comma.
    input.frequencyText = "2.4";
    return input;
}

// typedWith is the separator computationOf parses the inputs with. shownWith is the separator
// workingOf writes figures in and the checker reads them back with.
struct LinkCase
{
    const char *name;
    std::function<LinkBudgetInput()> input;
    char typedWith;
    char shownWith;
};

class EveryLine : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(EveryLine, WorksOutToTheFigureItShows)
{
    const LinkCase &c = GetParam();
    // The checker has to get the same separator the lines were written with. Given the other one,
    // handCalc would reject a point where it expects a comma, as the refusal test below shows.
    expectEveryLineWorksOut(
        Link::workingOf(computationOf(c.input(), c.typedWith), c.shownWith), c.shownWith);
}

// Each row pairs an input builder with its two separators. The catalogue rows typed with a comma
// and shown with a point check that the displayed separator follows shownWith alone.
INSTANTIATE_TEST_SUITE_P(Links, EveryLine,
    ::testing::Values(LinkCase { "catalogueComma", catalogueExample, ',', ',' },
        LinkCase { "cataloguePoint", catalogueExample, ',', '.' },
        LinkCase { "catalogueTypedWithPoints", typedWithPoints, '.', '.' },
        LinkCase { "ownAttenuationComma", ownAttenuationExample, ',', ',' },
        LinkCase { "ownAttenuationPoint", ownAttenuationExample, ',', '.' },
        LinkCase { "noUnitAtA", [] { return withPowerA("100", false, false); }, ',', ',' },
        // 19,996 dBm reads 20.00 in the report: the parts as written no longer add up.
        LinkCase { "roundedParts", [] { return withPowerA("19,996", false, true); }, ',', ',' },
        LinkCase { "negativePower", [] { return withPowerA("-5", false, true); }, ',', ',' },
        // EIRP below 1 W, in mW; and above 1000 W, in whole watts.
        LinkCase { "microwatt", [] { return withPowerA("0,001", true, false); }, ',', ',' },
        LinkCase { "kilowatts", [] { return withGains("50", "24"); }, ',', '.' },
        LinkCase { "offScale", [] { return withGains("5000", "5000"); }, ',', ',' },
        LinkCase { "oddFigures", oddFigures, ',', ',' },
        LinkCase { "shortLink", shortLink, ',', '.' }),
    RowName());

// The catalogue's example, every line a student checks first, on each separator.
struct KeyLinesCase
{
    const char *name;
    char separator;
    // Each entry is a full expected line. Its search key is the text up to and including its first
    // colon, for example "Potência de A:", which is why each expected line must keep its label
    // before the first colon.
    std::vector<std::string> lines;
};

class CatalogueExample : public ::testing::TestWithParam<KeyLinesCase>
{
};

TEST_P(CatalogueExample, ShowsTheKeyLines)
{
    const KeyLinesCase &c = GetParam();
    const auto sections = Link::workingOf(computationOf(catalogueExample()), c.separator);
    for (const std::string &line : c.lines)
        EXPECT_EQ(lineStarting(sections, line.substr(0, line.find(':') + 1)).line, line);
}

INSTANTIATE_TEST_SUITE_P(Separators, CatalogueExample,
    ::testing::Values(
        KeyLinesCase { "comma", ',',
            { "Constante 4,3429 (de mW para dBm): 10 ÷ ln(10) = 4,3429; assim 4,3429 × ln(P) é "
              "10 × log10(P), com P em mW",
                "Potência de A: 4,3429 × ln(P), com P = 100 mW: 4,3429 × ln(100) = 20,00 dBm (no "
                "relatório: 20.00)",
                "Perda no cabo de A: atenuação × comprimento ÷ 100, com LMR400, 21,9 dB/100 m do "
                "catálogo, e 10 m: 21,9 × 10 ÷ 100 = 2,19 dB (no relatório: -2.19 DB)",
                "Total de perdas de A: cabo + centelhador + pigtail + conectores: 2,19 + 1,25 + 1 "
                "+ 0,50 = 4,94 dB (no relatório: -4.94 DB)",
                "Total de perdas de B: cabo + centelhador + pigtail + conectores: 1,38 + 0 + 1 + "
                "0,75 = 3,13 dB (no relatório: -3.13 DB)",
                "Atenuação em espaço livre: 92,44 + 20 × log10(d) + 20 × log10(f), com d = 5 km e "
                "f = 2,4 GHz: 92,44 + 20 × log10(5) + 20 × log10(2,4) = 92,44 + 13,98 + 7,60 = "
                "114,02 dB (no relatório: -114.02 DBm)",
                "Nível recebido em B: P(A) + G(A) − perdas(A) − atenuação + G(B) − perdas(B): "
                "20,00 + 24 − 4,94 − 114,02 + 24 − 3,13 = −54,09 dBm (na análise: -54.09 dBm)",
                "Nível do enlace: o mais fraco dos dois, o recebido em B (−54,0938 dBm contra "
                "−54,0936 dBm): −54,09 dBm (no relatório: -54.09 DB)",
                "Margem do enlace a 11 Mbps: nível do enlace − sensibilidade, arredondada ao "
                "inteiro: −54,09 − (−82) = 27,91 dB → 28 dB (no relatório: 28 DB)",
                "EIRP de A em potência: 10^((EIRP − 30) ÷ 10): 10^((39,06 − 30) ÷ 10) = 8,05 W "
                "(na análise: 8.05 W)",
                "Curvatura da Terra no meio: d1 × d2 ÷ (2 × k × R), com k = 4/3 e R = 6371000 m: "
                "2500 × 2500 ÷ (2 × 4 ÷ 3 × 6371000) = 0,37 m (na análise: 0.37 m)",
                // The margin carried into the reach keeps the decimals that make it 124.24 km.
                "Alcance a 11 Mbps sem folga: d × 10^((margem − folga) ÷ 20), com d = 5 km, a "
                "margem da direção mais fraca (em B) e folga de 0 dB: 5 × 10^((27,906 − 0) ÷ 20) "
                "= 124,24 km (na análise: 124.24 km)" } },
        KeyLinesCase { "point", '.',
            { "Potência de A: 4.3429 × ln(P), com P = 100 mW: 4.3429 × ln(100) = 20.00 dBm (no "
              "relatório: 20.00)",
                "Atenuação em espaço livre: 92.44 + 20 × log10(d) + 20 × log10(f), com d = 5 km e "
                "f = 2.4 GHz: 92.44 + 20 × log10(5) + 20 × log10(2.4) = 92.44 + 13.98 + 7.60 = "
                "114.02 dB (no relatório: -114.02 DBm)",
                "Nível recebido em A: P(B) + G(B) − perdas(B) − atenuação + G(A) − perdas(A): "
                "20.00 + 24 − 3.13 − 114.02 + 24 − 4.94 = −54.09 dBm (na análise: -54.09 dBm)",
                // The spark gap's report cell keeps the program's own comma.
                "Centelhador de A: sim, perda de 1.25 dB (no relatório: -1,25 DB)" } }),
    RowName());

TEST(OwnAttenuationExample, TakesTheTypedAttenuationAndTheWeakerDirection)
{
    // In this example station A's typed 25 dB/100 m is used instead of the catalogue figure for
    // its cable, and B receives the weaker level, so the margin of −3 dB and the lack of any rate
    // reaching 10 dB both come from B.
    const auto sections = Link::workingOf(computationOf(ownAttenuationExample()), ',');
    EXPECT_EQ(lineStarting(sections, "Perda no cabo de A:").line,
        "Perda no cabo de A: atenuação × comprimento ÷ 100, com atenuação própria de 25 dB/100 m, "
        "digitada (entre 4,99 e 6 GHz vale a digitada, seja qual for o modelo), e 8 m: 25 × 8 ÷ "
        "100 = 2,00 dB (no relatório: -2.00 DB)");
    EXPECT_EQ(lineStarting(sections, "Perda no cabo de B:").line,
        "Perda no cabo de B: atenuação × comprimento ÷ 100, com atenuação própria de 30 dB/100 m, "
        "digitada, e 5 m: 30 × 5 ÷ 100 = 1,50 dB (no relatório: -1.50 DB)");
    EXPECT_EQ(lineStarting(sections, "Potência de B:").line,
        "Potência de B: 4,3429 × ln(P), com P = 32 mW: 4,3429 × ln(32) = 15,05 dBm (no relatório: "
        "15.05)");
    EXPECT_EQ(lineStarting(sections, "Nível do enlace:").line,
        "Nível do enlace: o mais fraco dos dois, o recebido em B: −85,00 dBm (no relatório: -85.00 "
        "DB)");
    EXPECT_EQ(lineStarting(sections, "Margem do enlace").line,
        "Margem do enlace a 11 Mbps: nível do enlace − sensibilidade, arredondada ao inteiro: "
        "−85,00 − (−82) = −3,00 dB → −3 dB (no relatório: -3 DB)");
    EXPECT_EQ(lineStarting(sections, "Mais rápida").line,
        "Mais rápida com 10 dB de folga: a primeira taxa, da mais rápida para a mais lenta, cuja "
        "margem na direção mais fraca, com duas casas, chega a 10 dB: nenhuma chega (a maior é "
        "9,00 dB, a 1.0 Mbps) (na análise: nenhuma)");
}

TEST(Working, SaysAStationWithNoUnitCountsAsZeroDbm)
{
    // The typed "100" is ignored because neither flag is set. The EIRP line therefore starts from
    // 0,00 and gives 0 + 24 − 4,94 = 19,06 dBm, which is below 30 dBm and so is shown in mW.
    const auto sections = Link::workingOf(computationOf(withPowerA("100", false, false)), ',');
    EXPECT_EQ(lineStarting(sections, "Potência de A:").line,
        "Potência de A: nenhuma unidade marcada (mW ou dBm), e o programa conta a potência como 0 "
        "dBm, seja qual for o número digitado (no relatório: 0.00)");
    EXPECT_EQ(lineStarting(sections, "EIRP de A:").line,
        "EIRP de A: P + G − perdas: 0,00 + 24 − 4,94 = 19,06 dBm (na análise: 19.06 dBm)");
    EXPECT_EQ(lineStarting(sections, "EIRP de A em potência:").line,
        "EIRP de A em potência: 10^(EIRP ÷ 10): 10^(19,06 ÷ 10) = 80,5 mW (na análise: 80.5 mW)");
}

TEST(Working, SaysWhenACableHasNoAttenuation)
{
    // A record whose cable at A had no attenuation to read: "Calcular" refuses one, but a record
    // from elsewhere may hold it, and the working says so rather than inventing a figure.
    Link::Computation c = computationOf(catalogueExample());
    // Clearing the attenuation after the computation leaves the recorded cable loss of 2,19 dB in
    // place. The working quotes that recorded figure instead of deriving one.
    c.stations.stationA.attenuation = {};
    EXPECT_EQ(lineStarting(Link::workingOf(c, ','), "Perda no cabo de A:").line,
        "Perda no cabo de A: sem atenuação do cabo a 2,4 GHz (o catálogo e a atenuação própria de "
        "\"Outros\" valem entre 1 e 5 GHz, a atenuação própria digitada entre 4,99 e 6 GHz); o "
        "programa registrou 2,19 dB (no relatório: -2.19 DB)");
}

TEST(Working, SaysWhenTheReportsRoundedPartsDoNotAddUp)
{
    // 19,996 dBm is 20.00 in the report; B receives -54.0976 dBm.
    const auto sections = Link::workingOf(computationOf(withPowerA("19,996", false, true)), ',');
    // The shown parts sum to −54,09, but the exact level −54,0976 rounds to −54,10. The working
    // keeps the parts and adds a note on the following line, which next picks up.
    const Found level = lineStarting(sections, "Nível recebido em B:");
    EXPECT_EQ(level.line,
        "Nível recebido em B: P(A) + G(A) − perdas(A) − atenuação + G(B) − perdas(B): 20,00 + 24 "
        "− 4,94 − 114,02 + 24 − 3,13 = −54,09 dBm (na análise: -54.10 dBm)");
    EXPECT_EQ(level.next,
        "Os valores parciais estão arredondados; a soma exata dá −54,0976 dBm, que a análise "
        "mostra como -54.10 dBm.");
    // The margin starts from the level as the analysis shows it.
    EXPECT_EQ(lineStarting(sections, "Margem em B a 11 Mbps:").line,
        "Margem em B a 11 Mbps: nível em B − sensibilidade: −54,10 − (−82) = 27,90 dB (na análise: "
        "27.90 dB)");
    // Where the parts do add up, no note follows.
    EXPECT_FALSE(lineStarting(sections, "Total de perdas de A:").next.starts_with("Os valores"));
}

TEST(Working, SaysAReachIsOffTheScale)
{
    // 5000 dBi at each end: margins near 10000 dB, reaches of 10^500 km, EIRPs of 10^497 W.
    const auto sections = Link::workingOf(computationOf(withGains("5000", "5000")), ',');
    // The margin of 9979,91 dB is still printed, but 10^(9979,91 ÷ 20) overflows a double, so the
    // line stops at the formula and says it is off the scale, as the analysis does.
    EXPECT_EQ(lineStarting(sections, "Alcance a 11 Mbps sem folga:").line,
        "Alcance a 11 Mbps sem folga: d × 10^((margem − folga) ÷ 20), com d = 5 km, a margem da "
        "direção mais fraca (em B) e folga de 0 dB: 5 × 10^((9979,91 − 0) ÷ 20): fora de escala, "
        "grande demais para um número do programa (na análise: fora de escala)");
    EXPECT_EQ(lineStarting(sections, "EIRP de A em potência:").line,
        "EIRP de A em potência: 10^((EIRP − 30) ÷ 10) W, com EIRP = 5015,06 dBm: fora de escala, "
        "grande demais para um número do programa (na análise: fora de escala)");
}

TEST(Working, PlacesTheOtherPartsAfterTheAnalysis)
{
    Link::WorkingExtras extras;
    extras.profile = WorkingSection { "Perfil: pior ponto", { Link::noteLine("perfil") } };
    extras.availability = { { "Disponibilidade em B", { Link::noteLine("B") } },
        { "Disponibilidade em A", { Link::noteLine("A") } } };
    // The extra sections follow the five standard ones in the order they were supplied: the
    // profile first, then availability, with B before A as given here rather than sorted.
    const auto sections = Link::workingOf(computationOf(catalogueExample()), ',', extras);
    std::vector<std::string> titles;
    for (const WorkingSection &s : sections)
        titles.push_back(s.title);
    EXPECT_EQ(titles,
        (std::vector<std::string> { "Constantes", "Estação A", "Estação B", "Enlace", "Análise",
            "Perfil: pior ponto", "Disponibilidade em B", "Disponibilidade em A" }));
}

TEST(Working, IsWrittenAsPlainTextSectionBySection)
{
    const std::vector<WorkingSection> sections {
        { "Estação A",
            { Link::noteLine("Pigtail de A: perda fixa de 1 dB"),
                Link::workedLine({ "Conectores de A", "número × 0,25 dB", "2 conectores",
                    { "2 × 0,25" }, "0,50", "dB", {}, "no relatório: -0.50 DB" }) } },
        { "Enlace", { Link::noteLine("Nível do enlace") } },
    };
    // The aggregate fields fill in the label, formula, given, steps, result, unit and report note.
    // The text puts a title line before each section, ends every line with a newline and leaves
    // one blank line between sections. A worked line reads "label: formula, com given: steps =
    // result unit (note)".
    EXPECT_EQ(Link::workingText(sections),
        "Estação A\nPigtail de A: perda fixa de 1 dB\nConectores de A: número × 0,25 dB, com 2 "
        "conectores: 2 × 0,25 = 0,50 dB (no relatório: -0.50 DB)\n\nEnlace\nNível do enlace\n");
}

// 5 km at 5,8 GHz from A (ground 100 m, a 15 m mast) to B (98 m, a 20 m mast), over a rise of
// 110 m at 2,35 km with 5 m of trees, and 105 m at 3 km.
Link::TracedProfile tracedProfile(Link::Refraction refraction)
{
    Link::ProfileInput input;
    // Each sample reads as distance in km, ground in m and what stands on the ground in m, which
    // puts the antenna tops at 100 + 15 = 115 m and 98 + 20 = 118 m.
    input.samples = { { 0, 100, 0 }, { 2.35, 110, 5 }, { 3, 105, 0 }, { 5, 98, 0 } };
    input.antennaAM = 15;
    input.antennaBM = 20;
    input.frequencyGhz = 5.8;
    input.k = Link::refractionFactor(refraction);
    Link::TraceRequest request;
    request.inputs.refraction = refraction;
    // Only the refraction and the analysed result come from the test. The other fields take fixed
    // values shared by every case.
    return { request, 5.8, {}, "tabela", Link::analyseProfile(input) };
}

struct ProfileCase
{
    const char *name;
    Link::Refraction refraction;
    char separator;
};

class ProfileWorking : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(ProfileWorking, WorksOutTheWorstPoint)
{
    const ProfileCase &c = GetParam();
    const Link::TracedProfile traced = tracedProfile(c.refraction);
    const WorkingSection section = Link::profileWorking(traced, c.separator);
    expectEveryLineWorksOut({ section }, c.separator);
    // The first line has to end with the same text the profile view shows for its worst point, so
    // the working and the profile cannot describe different points.
    EXPECT_TRUE(section.lines.front().text.ends_with(
        "(no perfil: " + Link::worstPointText(traced.result) + ")"));
}

INSTANTIATE_TEST_SUITE_P(Refractions, ProfileWorking,
    ::testing::Values(ProfileCase { "standard", Link::Refraction::Standard, ',' },
        ProfileCase { "bad", Link::Refraction::Bad, '.' },
        ProfileCase { "none", Link::Refraction::None, ',' }),
    RowName());

TEST(ProfileWorking, ShowsTheClearanceOfTheWorstPoint)
{
    const WorkingSection section =
        Link::profileWorking(tracedProfile(Link::Refraction::Standard), ',');
    const std::vector<WorkingSection> sections { section };
    EXPECT_EQ(lineStarting(sections, "Curvatura da Terra:").line,
        "Curvatura da Terra: d1 × d2 ÷ (2 × k × R), com k = 4/3 e R = 6371000 m: 2350 × 2650 ÷ "
        "(2 × 4 ÷ 3 × 6371000) = 0,37 m");
    EXPECT_EQ(lineStarting(sections, "Linha de visada:").line,
        "Linha de visada: topo de A + (topo de B − topo de A) × d1 ÷ d, com os topos (chão + "
        "antena) a 115 m e 118 m: 115 + (118 − 115) × 2350 ÷ 5000 = 116,41 m");
    EXPECT_EQ(lineStarting(sections, "Folga:").line,
        "Folga: linha de visada − chão − curvatura − o que está lá: 116,41 − 110 − 0,37 − 5 = "
        "1,04 m (no perfil: folga de 1.04 m)");
}

TEST(ProfileWorking, SaysWhenThereIsNoWorstPoint)
{
    // A default TracedProfile has no points between the antennas, so the section shrinks to a
    // single note line with no arithmetic steps to check.
    const WorkingSection section = Link::profileWorking({}, ',');
    ASSERT_EQ(section.lines.size(), 1U);
    EXPECT_TRUE(section.lines[0].steps.empty());
    EXPECT_EQ(
        section.lines[0].text, "O perfil não tem pontos entre as antenas: não há pior ponto.");
}

// The hand calculator the checks above rely on.
struct HandCase
{
    const char *name;
    const char *expression;
    char separator;
    double value;
};

class HandCalc : public ::testing::TestWithParam<HandCase>
{
};

TEST_P(HandCalc, WorksOutAnExpression)
{
    const HandCase &c = GetParam();
    // The result is compared as a double within 1e-9, so rounded figures such as −54.09 must come
    // out exactly as written, not as the unrounded link level.
    EXPECT_NEAR(static_cast<double>(handCalc(c.expression, c.separator)), c.value, 1e-9);
}

// leftToRight gives 16 only if × and ÷ are evaluated strictly left to right; grouping 3 × 6 first
// would give about 0.444. powerAboveMinus shows that ^ binds tighter than a leading minus, so
// −10^2 is −100.
INSTANTIATE_TEST_SUITE_P(Expressions, HandCalc,
    ::testing::Values(HandCase { "sum", "20,00 + 24 − 4,94 − 114,02 + 24 − 3,13", ',', -54.09 },
        HandCase { "minusInParentheses", "−54.09 − (−82)", '.', 27.91 },
        HandCase { "leftToRight", "2 × 4 ÷ 3 × 6", ',', 16 },
        HandCase { "powerAboveMinus", "−10^2", ',', -100 },
        HandCase { "powerOfASum", "5 × 10^((27,91 − 7,91) ÷ 20)", ',', 50 },
        HandCase { "functions", "√(16) + log10(1000) + ln(1) + 20 × log10(10)", ',', 27 },
        HandCase { "pi", "4 × π ÷ 2", '.', 6.283185307179586 }),
    RowName());

TEST(HandCalc, RefusesATextOutsideItsGrammar)
{
    // A point where a comma is the separator, a word, a missing parenthesis.
    for (const char *text : { "4.3429 × ln(100)", "2 dB", "√(2", "3 +" })
        EXPECT_THROW(handCalc(text, ','), std::invalid_argument) << text;
}

} // namespace
