#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "link/ground/profile.h"
#include "link/ground/profileworking.h"
#include "link/model/computation.h"
#include "link/model/working.h"
#include "numtext/numtext.h"
#include "tests/support/handcalc.h"
#include "tests/support/linkinputs.h"
#include "tests/support/rows.h"
#include "tests/support/workingcases.h"
#include "tests/support/workingcheck.h"

namespace {

using TestRows::PrintTo;

using Link::LinkBudgetInput;
using Link::WorkingSection;

// A complete "Calcular" of these inputs, read with `separator`, rated at 11 Mbps.
Link::Computation computationOf(const LinkBudgetInput &input, char separator = ',')
{
    Link::Computation c;
    c.inputs = input;
    c.separator = separator;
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

Found lineStarting(const std::vector<WorkingSection> &sections, const std::string &start)
{
    for (const WorkingSection &section : sections) {
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            if (section.lines[i].text.starts_with(start))
                return { section.lines[i].text,
                    i + 1 < section.lines.size() ? section.lines[i + 1].text : std::string() };
        }
    }
    return {};
}

LinkBudgetInput withPowerA(const char *text, bool milliwatts, bool dbm)
{
    LinkBudgetInput input = catalogueExample();
    input.stationA.powerText = text;
    input.stationA.powerInMilliwatts = milliwatts;
    input.stationA.powerInDbm = dbm;
    return input;
}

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
    input.frequencyText = "2.4";
    return input;
}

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
    expectEveryLineWorksOut(
        Link::workingOf(computationOf(c.input(), c.typedWith), c.shownWith), c.shownWith);
}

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
                "20,00 + 24 − 4,94 − 114,02 + 24 − 3,13 = −54,09 dBm (na análise: -54,09 dBm)",
                "Nível do enlace: o mais fraco dos dois, o recebido em B (−54,0938 dBm contra "
                "−54,0936 dBm): −54,09 dBm (no relatório: -54.09 DB)",
                "Margem do enlace a 11 Mbps: nível do enlace − sensibilidade, arredondada ao "
                "inteiro: −54,09 − (−82) = 27,91 dB → 28 dB (no relatório: 28 DB)",
                "EIRP de A em potência: 10^((EIRP − 30) ÷ 10): 10^((39,06 − 30) ÷ 10) = 8,05 W "
                "(na análise: 8,05 W)",
                "Curvatura da Terra no meio: d1 × d2 ÷ (2 × k × R), com k = 4/3 e R = 6371000 m: "
                "2500 × 2500 ÷ (2 × 4 ÷ 3 × 6371000) = 0,37 m (na análise: 0,37 m)",
                // The margin carried into the reach keeps the decimals that make it 124.24 km.
                "Alcance a 11 Mbps sem folga: d × 10^((margem − folga) ÷ 20), com d = 5 km, a "
                "margem da direção mais fraca (em B) e folga de 0 dB: 5 × 10^((27,906 − 0) ÷ 20) "
                "= 124,24 km (na análise: 124,24 km)" } },
        KeyLinesCase { "point", '.',
            { "Potência de A: 4.3429 × ln(P), com P = 100 mW: 4.3429 × ln(100) = 20.00 dBm (no "
              "relatório: 20.00)",
                "Atenuação em espaço livre: 92.44 + 20 × log10(d) + 20 × log10(f), com d = 5 km e "
                "f = 2.4 GHz: 92.44 + 20 × log10(5) + 20 × log10(2.4) = 92.44 + 13.98 + 7.60 = "
                "114.02 dB (no relatório: -114.02 DBm)",
                "Nível recebido em A: P(B) + G(B) − perdas(B) − atenuação + G(A) − perdas(A): "
                "20.00 + 24 − 3.13 − 114.02 + 24 − 4.94 = −54.09 dBm (na análise: -54.09 dBm)",
                // The report writes the spark gap's loss with the program's own comma: the
                // working names the cell rather than copy a comma among its points.
                "Centelhador de A: sim, perda de 1.25 dB (no relatório: a mesma perda, que ele "
                "escreve sempre com vírgula)",
                "Centelhador de B: não, perda de 0 dB (no relatório: -0 DB)" } }),
    RowName());

LinkBudgetInput with(LinkBudgetInput input, const std::function<void(LinkBudgetInput &)> &change)
{
    change(input);
    return input;
}

// Links at the edges a student meets: each named line stands as written, and every line works out
// by hand.
struct EdgeCase
{
    const char *name;
    LinkBudgetInput input;
    std::vector<std::string> lines;
};

class EdgeLinks : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(EdgeLinks, AreWorkedOutAsTyped)
{
    const EdgeCase &c = GetParam();
    const auto sections = Link::workingOf(computationOf(c.input), ',');
    expectEveryLineWorksOut(sections, ',');
    for (const std::string &line : c.lines)
        EXPECT_EQ(lineStarting(sections, line.substr(0, line.find(':') + 1)).line, line);
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeLinks,
    ::testing::Values(
        // The mid-path works with the distance typed, 12313 m, whose half has a decimal.
        EdgeCase { "distanceWithAHalfMetre",
            with(catalogueExample(), [](LinkBudgetInput &in) { in.distanceText = "12,313"; }),
            { "Raio da 1ª zona de Fresnel no meio: √(λ × d1 × d2 ÷ d), com d = 12313 m e d1 = d2 "
              "= d ÷ 2 = 6156,5 m: √(0,1249135 × 6156,5 × 6156,5 ÷ 12313) = 19,61 m (na análise: "
              "19,61 m)" } },
        // −160 dB of margin: reaches of a few hundredths of a millimetre, whose halves are
        // written until they are not 0 m.
        EdgeCase { "reachOfAHundredthOfAMillimetre",
            with(catalogueExample(),
                [](LinkBudgetInput &in) {
                    in.stationA.antennaGainText = "-70";
                    in.stationB.antennaGainText = "-70";
                }),
            { "Alcance a 11 Mbps sem folga: d × 10^((margem − folga) ÷ 20), com d = 5 km, a margem "
              "da direção mais fraca (em B) e folga de 0 dB: 5 × 10^((−160,09 − 0) ÷ 20) = 0,00 "
              "km (na análise: 0,00 km)",
                "Altura mínima no meio a 0,00 km: 0,6 × √(λ × d1 × d2 ÷ d) + d1 × d2 ÷ (2 × k × "
                "R), com d = 0,00004 m e d1 = d2 = 0,00002 m: 0,6 × √(0,1249135 × 0,00002 × "
                "0,00002 ÷ 0,00004) + 0,00002 × 0,00002 ÷ (2 × 4 ÷ 3 × 6371000) = 0,00 m (na "
                "análise: 0,00 m)" } },
        // −400 dB: the reach's half is 0 m to the last decimal written, and the line says so
        // rather than divide by 0.
        EdgeCase { "reachOfNothing",
            with(catalogueExample(),
                [](LinkBudgetInput &in) {
                    in.stationA.antennaGainText = "-200";
                    in.stationB.antennaGainText = "-200";
                }),
            { "Altura mínima no meio a 0,00 km: 0,6 × √(λ × d1 × d2 ÷ d) + d1 × d2 ÷ (2 × k × "
              "R), com d1 = d2 = d ÷ 2; a distância é curta demais para d1 e d2 em metros com 15 "
              "casas, e a altura fica em 0,00 m (na análise: 0,00 m)" } },
        // A margin beyond the 32-bit range is kept at its end, not rounded.
        EdgeCase { "marginBeyondTheReportsRange",
            with(catalogueExample(),
                [](LinkBudgetInput &in) { in.stationB.antennaGainText = "1E10"; }),
            { "Margem do enlace a 11 Mbps: nível do enlace − sensibilidade: 9999999921,91 − (−82) "
              "= 10000000003,91 dB; passa do maior inteiro que o relatório guarda, 2147483647, e "
              "o relatório mostra esse extremo, não a margem arredondada (no relatório: "
              "2147483647 DB)" } },
        // A margin beyond the 64-bit range: the program cannot round it, and the report stopped
        // with its message; the working says so rather than fail.
        EdgeCase { "marginBeyondWhatTheProgramRounds",
            with(catalogueExample(),
                [](LinkBudgetInput &in) { in.stationA.connectorCountText = "4E37"; }),
            { "Margem do enlace a 11 Mbps: nível do enlace − sensibilidade: "
              "−9999999999999999538762658202121142272,00 − (−82): longe demais do que o programa "
              "arredonda a um inteiro, e o relatório parou com a mensagem \"Invalid floating "
              "point operation\"" } },
        // Every digit a double holds, as typed.
        EdgeCase { "frequencyOfManyDigits",
            with(ownAttenuationExample(),
                [](LinkBudgetInput &in) { in.frequencyText = "5,999999999999999"; }),
            { "Comprimento de onda: λ = c ÷ f, com f = 5,999999999999999 GHz: 299792458 ÷ "
              "(5,999999999999999 × 10^9) = 0,04996541 m" } },
        // Levels of sixteen digits and more are said, not worked: their last decimals are noise.
        EdgeCase { "levelsBeyondWhatADoubleHolds",
            with(catalogueExample(),
                [](LinkBudgetInput &in) { in.stationB.antennaGainText = "1E15"; }),
            { "Nível recebido em B: P(A) + G(A) − perdas(A) − atenuação + G(B) − perdas(B): 20,00 "
              "+ 24 − 4,94 − 114,02 + 1000000000000000 − 3,13: o resultado tem mais algarismos do "
              "que o programa guarda de um número (cerca de 16), e não se confere à mão (na "
              "análise: 999999999999921,88 dBm)" } }),
    RowName());

TEST(OwnAttenuationExample, TakesTheTypedAttenuationAndTheWeakerDirection)
{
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
    const auto sections = Link::workingOf(computationOf(withPowerA("100", false, false)), ',');
    EXPECT_EQ(lineStarting(sections, "Potência de A:").line,
        "Potência de A: nenhuma unidade marcada (mW ou dBm), e o programa conta a potência como 0 "
        "dBm, seja qual for o número digitado (no relatório: 0.00)");
    EXPECT_EQ(lineStarting(sections, "EIRP de A:").line,
        "EIRP de A: P + G − perdas: 0,00 + 24 − 4,94 = 19,06 dBm (na análise: 19,06 dBm)");
    EXPECT_EQ(lineStarting(sections, "EIRP de A em potência:").line,
        "EIRP de A em potência: 10^(EIRP ÷ 10): 10^(19,06 ÷ 10) = 80,5 mW (na análise: 80,5 mW)");
}

TEST(Working, SaysWhenACableHasNoAttenuation)
{
    // A record whose cable at A had no attenuation to read: "Calcular" refuses one, but a record
    // from elsewhere may hold it, and the working says so rather than inventing a figure.
    Link::Computation c = computationOf(catalogueExample());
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
    const Found level = lineStarting(sections, "Nível recebido em B:");
    EXPECT_EQ(level.line,
        "Nível recebido em B: P(A) + G(A) − perdas(A) − atenuação + G(B) − perdas(B): 20,00 + 24 "
        "− 4,94 − 114,02 + 24 − 3,13 = −54,09 dBm (na análise: -54,10 dBm)");
    EXPECT_EQ(level.next,
        "Os valores parciais estão arredondados; a soma exata dá −54,0976 dBm, que a análise "
        "mostra como -54,10 dBm.");
    // The margin starts from the level as the analysis shows it.
    EXPECT_EQ(lineStarting(sections, "Margem em B a 11 Mbps:").line,
        "Margem em B a 11 Mbps: nível em B − sensibilidade: −54,10 − (−82) = 27,90 dB (na análise: "
        "27,90 dB)");
    // Where the parts do add up, no note follows.
    EXPECT_FALSE(lineStarting(sections, "Total de perdas de A:").next.starts_with("Os valores"));
}

TEST(Working, SaysAReachIsOffTheScale)
{
    // 5000 dBi at each end: margins near 10000 dB, reaches of 10^500 km, EIRPs of 10^497 W.
    const auto sections = Link::workingOf(computationOf(withGains("5000", "5000")), ',');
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
    extras.profile = WorkingSection { "Perfil traçado", { Link::noteLine("perfil") } };
    extras.availability = { { "Disponibilidade em B", { Link::noteLine("B") } },
        { "Disponibilidade em A", { Link::noteLine("A") } } };
    const auto sections = Link::workingOf(computationOf(catalogueExample()), ',', extras);
    std::vector<std::string> titles;
    for (const WorkingSection &s : sections)
        titles.push_back(s.title);
    EXPECT_EQ(titles,
        (std::vector<std::string> { "Constantes", "Estação A", "Estação B", "Enlace", "Análise",
            "Perfil traçado", "Disponibilidade em B", "Disponibilidade em A" }));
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
    EXPECT_EQ(Link::workingText(sections),
        "Estação A\nPigtail de A: perda fixa de 1 dB\nConectores de A: número × 0,25 dB, com 2 "
        "conectores: 2 × 0,25 = 0,50 dB (no relatório: -0.50 DB)\n\nEnlace\nNível do enlace\n");
}

// A profile as a table traced it: the samples, the masts typed, the frequency and k.
struct ProfileCase
{
    const char *name;
    std::vector<Link::ProfileSample> samples;
    const char *mastA;
    const char *mastB;
    double frequencyGhz;
    Link::Refraction refraction;
    char separator;
    std::vector<std::string> lines; // lines the working holds as they stand
};

Link::TracedProfile traced(const ProfileCase &c)
{
    Link::ProfileInput input;
    input.samples = c.samples;
    input.antennaAM = NumText::strToFloat(c.mastA, c.separator);
    input.antennaBM = NumText::strToFloat(c.mastB, c.separator);
    input.frequencyGhz = c.frequencyGhz;
    input.k = Link::refractionFactor(c.refraction);
    Link::TraceRequest request;
    request.inputs.refraction = c.refraction;
    request.inputs.siteA.antennaHeight = c.mastA;
    request.inputs.siteB.antennaHeight = c.mastB;
    request.separator = c.separator;
    return { request, c.frequencyGhz, {}, "tabela", Link::analyseProfile(input) };
}

class ProfileWorking : public ::testing::TestWithParam<ProfileCase>
{
};

// Each line works out by hand; the share of the zone is written on the verdict's side of 60 %
// and 0 %; each height to raise is the profile's, rounded up to the centimetre; and the lines the
// case names stand as written.
TEST_P(ProfileWorking, WorksOutEveryFigureOfTheProfile)
{
    const ProfileCase &c = GetParam();
    const Link::TracedProfile profile = traced(c);
    const std::vector<WorkingSection> sections { Link::profileWorking(profile, c.separator) };
    expectEveryLineWorksOut(sections, c.separator);
    const Link::ProfileResult &p = profile.result;
    EXPECT_NE(lineStarting(sections, "Pior ponto:")
                  .line.find("(no perfil: " + Link::worstPointText(p, c.separator) + ")"),
        std::string::npos);
    const auto upTo = [&](const char *label) {
        const Found found = lineStarting(sections, label);
        const std::size_t at = found.line.find("ao centímetro, para que livre os 60 %: ");
        return at == std::string::npos
            ? -1.0
            : static_cast<double>(handCalc(
                found.line.substr(at + 40, found.line.rfind(" m") - at - 40), c.separator));
    };
    const auto centimetresUp = [](double metres) { return Link::raiseWrittenM(metres); };
    if (p.verdict == Link::PathVerdict::Clear) {
        EXPECT_EQ(lineStarting(sections, "Subir").line, "");
    } else {
        EXPECT_DOUBLE_EQ(upTo("Subir as duas antenas:"), centimetresUp(p.raiseBothM));
        EXPECT_DOUBLE_EQ(upTo("Subir só A"), centimetresUp(p.raiseAOnlyM));
        EXPECT_DOUBLE_EQ(upTo("Subir só B"), centimetresUp(p.raiseBOnlyM));
    }
    for (const std::string &line : c.lines)
        EXPECT_EQ(lineStarting(sections, line.substr(0, line.find(':') + 1)).line, line);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileWorking,
    ::testing::Values(
        // 5 km at 5,8 GHz from A (ground 100 m, a 15 m mast) to B (98 m, a 20 m mast), over a
        // rise of 110 m at 2,35 km with 5 m of trees, and 105 m at 3 km: a line of sight with
        // its first zone obstructed.
        ProfileCase { "obstructedZone",
            { { 0, 100, 0 }, { 2.35, 110, 5 }, { 3, 105, 0 }, { 5, 98, 0 } }, "15", "20", 5.8,
            Link::Refraction::Standard, ',',
            { "Topo de A: chão + antena: 100 + 15 = 115 m",
                "Curvatura da Terra: d1 × d2 ÷ (2 × k × R), com k = 4/3 e R = 6371000 m: 2350 × "
                "2650 ÷ (2 × 4 ÷ 3 × 6371000) = 0,37 m",
                "Linha de visada: topo de A + (topo de B − topo de A) × d1 ÷ d: 115 + (118 − 115) "
                "× 2350 ÷ 5000 = 116,41 m",
                "Folga: linha de visada − chão − curvatura − o que está lá: 116,41 − 110 − 0,37 − "
                "5 = 1,04 m (no perfil: folga de 1,04 m)",
                "Subir só A (com B como está): (0,6 × raio − folga) × d ÷ d2, no ponto que mais "
                "pede, a 2,350 km de A: (0,6 × 8,02 − 1,04) × 5000 ÷ 2650 = 7,117 m; arredondada "
                "para cima, ao centímetro, para que livre os 60 %: 7,12 m",
                "ν do pior ponto: h × √(2 × d ÷ (λ × d1 × d2)), com h = −1,04 m: (−1,04) × √(2 × "
                "5000 ÷ (0,05168835 × 2350 × 2650)) = −0,183",
                "Perda por obstáculos, J(ν): 6,9 + 20 × log10(√((ν − 0,1)^2 + 1) + ν − 0,1), para "
                "ν acima de −0,78: 6,9 + 20 × log10(√(((−0,183) − 0,1)^2 + 1) + (−0,183) − 0,1) = "
                "4,47 dB (no perfil: 4,47 dB)" } },
        ProfileCase { "obstructedZoneBadRefraction",
            { { 0, 100, 0 }, { 2.35, 110, 5 }, { 3, 105, 0 }, { 5, 98, 0 } }, "15", "20", 5.8,
            Link::Refraction::Bad, '.', {} },
        ProfileCase { "obstructedZoneNoRefraction",
            { { 0, 100, 0 }, { 2.35, 110, 5 }, { 3, 105, 0 }, { 5, 98, 0 } }, "15", "20", 5.8,
            Link::Refraction::None, ',', {} },
        // 20 m of trees at 3 km of a flat 5 km path, masts of 10 m at 2,4 GHz: no line of sight,
        // and the knife edge stands where the slopes from the two tops over the trees cross.
        ProfileCase { "treesHideB", { { 0, 100, 0 }, { 3, 100, 20 }, { 5, 100, 0 } }, "10", "10",
            2.4, Link::Refraction::Standard, ',',
            { "Inclinação vista de A, a maior, no ponto a 3,000 km: (chão + curvatura + o que "
              "está lá − topo de A) ÷ d1: (100 + 0,353 + 20 − 110) ÷ 3000 = 0,00345100 m/m",
                "Distância de A ao obstáculo equivalente: (topo de B − topo de A + inclinação de B "
                "× d) ÷ (inclinação de A + inclinação de B): (110 − 110 + 0,00517650 × 5000) ÷ "
                "(0,00345100 + 0,00517650) = 3000,00 m",
                "Perda por obstáculos, J(ν): 6,9 + 20 × log10(√((ν − 0,1)^2 + 1) + ν − 0,1), para "
                "ν acima de −0,78: 6,9 + 20 × log10(√((1,19588 − 0,1)^2 + 1) + 1,19588 − 0,1) = "
                "15,13 dB (no perfil: 15,13 dB)" } },
        ProfileCase { "treesHideBPoint", { { 0, 100, 0 }, { 3, 100, 20 }, { 5, 100, 0 } }, "10",
            "10", 2.4, Link::Refraction::Standard, '.', {} },
        // Flat ground, masts of 5,19 m at 5,8 GHz: the zone is 59.99 % clear, which the page
        // rounds to 60 %; the working writes the share that is under 60 %, and the 0.7 mm to
        // raise as the centimetre that clears.
        ProfileCase { "aHairUnderSixty", { { 0, 0, 0 }, { 2.5, 0, 0 }, { 5, 0, 0 } }, "5,19",
            "5,19", 5.8, Link::Refraction::Standard, ',',
            { "Parte da 1ª zona livre: folga ÷ raio × 100: 4,822 ÷ 8,038 × 100 = 59,99 %; livre "
              "a "
              "partir de 60 %, sem visada abaixo de 0 %: Visada com a 1ª zona de Fresnel "
              "obstruída",
                "Subir as duas antenas: 0,6 × raio − folga, no ponto que mais pede, a 2,500 km de "
                "A: 0,6 × 8,04 − 4,82 = 0,004 m; arredondada para cima, ao centímetro, para que "
                "livre os 60 %: 0,01 m" } },
        ProfileCase { "clear", { { 0, 0, 0 }, { 2.5, 0, 0 }, { 5, 0, 0 } }, "30", "30", 5.8,
            Link::Refraction::Standard, ',',
            { "J(ν): com ν = −5,213, de −0,78 para baixo, o obstáculo não tira nada: 0 dB (no "
              "perfil: 0,00 dB)" } },
        // The frequency typed with every digit a double holds.
        ProfileCase { "frequencyOfManyDigits", { { 0, 0, 0 }, { 2.5, 10, 0 }, { 5, 0, 0 } }, "12",
            "12", 5.999999999999999, Link::Refraction::Standard, ',',
            { "Comprimento de onda: λ = c ÷ f, com f = 5,999999999999999 GHz: 299792458 ÷ "
              "(5,999999999999999 × 10^9) = 0,04996541 m" } }),
    RowName());

TEST(ProfileWorking, SaysWhenItsGroundIsNotANumber)
{
    // A height that is not a number, as a crafted tile once gave.
    const WorkingSection section = Link::profileWorking(
        traced({ "notANumber", { { 0, 0, 0 }, { 2.5, std::nan(""), 0 }, { 5, 0, 0 } }, "10", "10",
            2.4, Link::Refraction::Standard, ',', {} }),
        ',');
    ASSERT_EQ(section.lines.size(), 1U);
    EXPECT_EQ(section.lines[0].text,
        "O perfil tem alturas que não são números: não há conta a fazer com ele.");
}

TEST(ProfileWorking, SaysWhenThereIsNoWorstPoint)
{
    // No profile, and sites too close for a point between them.
    for (const Link::TracedProfile &profile : { Link::TracedProfile {},
             traced({ "tooClose", { { 0, 0, 0 }, { 0.05, 0, 0 } }, "10", "10", 2.4,
                 Link::Refraction::Standard, ',', {} }) }) {
        const WorkingSection section = Link::profileWorking(profile, ',');
        ASSERT_EQ(section.lines.size(), 1U);
        EXPECT_TRUE(section.lines[0].steps.empty());
        EXPECT_EQ(
            section.lines[0].text, "O perfil não tem pontos entre as antenas: não há pior ponto.");
    }
}

// The figures typed for a link, as the working must write them wherever it names them.
std::vector<TypedFigure> typedFigures(const WorkingCase &w)
{
    const Link::Computation &c = w.computation;
    const char s = c.separator;
    std::vector<TypedFigure> figures {
        { "", "d = ", " km", c.stations.distanceKm, 0 },
        { "Raio da 1ª zona de Fresnel no meio", "d = ", " m e d1", c.stations.distanceKm, 3 },
        { "", "f = ", " GHz", c.stations.frequencyGhz, 0 },
    };
    const auto station = [&](const char *who, const Link::StationInput &in,
                             const Link::StationResult &st) {
        const std::string at(who);
        if (in.powerInDbm)
            figures.push_back(
                { "Potência de " + at, "Potência de " + at + ": ", " dBm, digitada", st.powerDbm });
        else if (in.powerInMilliwatts && !in.powerText.empty())
            figures.push_back({ "Potência de " + at, "P = ", " mW",
                NumText::strToFloat(in.powerText, c.separator), 0 });
        figures.push_back({ "Ganho da antena de " + at, "Ganho da antena de " + at + ": ", " dBi",
            st.antennaGainDbi, 0 });
        figures.push_back({ "Cabo de " + at, "Cabo de " + at + ": ", " m (", st.cableLengthM, 0 });
        if (!st.attenuation.fromCatalogue && !st.attenuation.text.empty())
            figures.push_back({ "Perda no cabo de " + at, "atenuação própria de ", " dB/100 m",
                NumText::strToFloat(st.attenuation.text, s), 0 });
        figures.push_back({ "Conectores de " + at, ", com ", " conectores",
            NumText::strToFloat(in.connectorCountText, s), 0 });
    };
    station("A", c.inputs.stationA, c.stations.stationA);
    station("B", c.inputs.stationB, c.stations.stationB);
    if (w.withYear && w.availability.rain)
        figures.push_back(
            { "Atenuação específica", "R = ", " mm/h", w.availability.weather.rainRateMmH, 0 });
    for (const Link::DirectionAvailability *d : { &w.availability.atA, &w.availability.atB }) {
        for (const Link::RateAvailability &r : d->rates)
            figures.push_back({ "Margem a " + r.rate + ":", " − (", ")", r.sensitivityDbm, 0 });
    }
    if (w.profile) {
        for (const auto &[who, mast] : { std::pair { "A", &w.profile->request.inputs.siteA },
                 std::pair { "B", &w.profile->request.inputs.siteB } }) {
            if (!mast->antennaHeight.empty())
                figures.push_back({ std::string("Topo de ") + who, " + ", " = ",
                    NumText::strToFloat(mast->antennaHeight, s), 0 });
        }
    }
    return figures;
}

// Each direction's "Mais rápida sem folga" is the first rate whose margin, as its line writes
// it, is above 0 dB; a rate whose margin is 0 dB or less is down all year, and says so.
void expectOneDecisionOnTheMargin(const std::vector<WorkingSection> &sections, char separator)
{
    for (const WorkingSection &section : sections) {
        if (!section.title.starts_with("Disponibilidade: ") || section.lines.empty()
            || section.title == "Disponibilidade: o ano")
            continue;
        std::string firstUp = "nenhuma";
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            const Link::WorkingLine &line = section.lines[i];
            if (!line.text.starts_with("Margem a "))
                continue;
            const std::string rate = line.text.substr(9, line.text.find(": nível") - 9);
            const bool up = handCalc(line.result, separator) > 0;
            if (up && firstUp == "nenhuma")
                firstUp = rate;
            const bool saysDown = i + 1 < section.lines.size()
                && section.lines[i + 1].text.find("fora do ar o ano todo") != std::string::npos;
            const bool withYear = section.lines.back().text.find("% do ano: ") != std::string::npos;
            if (withYear) {
                EXPECT_EQ(saysDown, !up) << line.text;
            }
        }
        const std::string &summary = section.lines.back().text;
        EXPECT_TRUE(summary.starts_with("Mais rápida sem folga: " + firstUp + ";")) << summary;
    }
}

// Many links, each worked out by the hand calculator line by line: random ones typed on a comma
// and on a point desktop, with the halves a whole distance gives the rain, the margins a hair
// from 0 dB, the typed figures with every digit, the receivers standard or typed, the profile;
// and the links of the independent calculation.
struct ManyCase
{
    const char *name;
    std::function<std::vector<WorkingCase>()> cases;
};

class ManyLinks : public ::testing::TestWithParam<ManyCase>
{
};

TEST_P(ManyLinks, EveryLineWorksOutAndEveryFigureTypedIsAsTyped)
{
    int checked = 0;
    for (const WorkingCase &w : GetParam().cases()) {
        SCOPED_TRACE(w.name);
        const std::vector<WorkingSection> sections = w.sections();
        const char s = w.computation.separator;
        expectEveryLineWorksOut(sections, s);
        EXPECT_GT(expectTypedFigures(sections, typedFigures(w), s), 0);
        expectOneDecisionOnTheMargin(sections, s);
        ++checked;
        if (HasFailure())
            break; // one link's faults are enough to read
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Links, ManyLinks,
    ::testing::Values(ManyCase { "commaDesktop", [] { return randomWorkingCases(25, 200, ','); } },
        ManyCase { "pointDesktop", [] { return randomWorkingCases(7, 200, '.'); } },
        ManyCase { "independentVectors", vectorWorkingCases }),
    RowName());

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
    EXPECT_NEAR(static_cast<double>(handCalc(c.expression, c.separator)), c.value, 1e-9);
}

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
