// The link file's format: what it holds, the files it refuses (with the user's reason), how a
// file's own text is quoted in a reason, the largest file the window can save, and the separator
// conversion.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "link/format/linkformat.h"
#include "numtext/quote.h"
#include "tests/support/linkinputs.h"
#include "tests/support/rows.h"

namespace {

using Link::LinkFile;
using TestRows::PrintTo;

// Builds the baseline file every test starts from: a comma separator and the catalogue example's
// inputs, with the other two members value-initialised. So its text holds an empty ground table,
// empty site texts and an empty `"customReceivers": {}`, which several cases below search for and
// replace.
LinkFile catalogueFile()
{
    return { ',', catalogueExample(), {}, {} };
}

// Gives the parse error's reason, or a fixed placeholder when the parse succeeded. A failing
// expectation still prints something readable, and a file that wrongly opens can never match an
// expected reason.
std::string reasonOf(const std::variant<LinkFile, Link::FormatError> &result)
{
    const auto *error = std::get_if<Link::FormatError>(&result);
    return error ? error->reason : "(no error)";
}

// The catalogue example's file text with its first `from` replaced.
std::string exampleWith(std::string_view from, std::string_view to)
{
    // Works on the serialised text rather than on the LinkFile, so a case can write what the
    // writer never would: wrong types, duplicate or unknown fields, raw control bytes, later
    // versions.
    std::string text = Link::toJson(catalogueFile());
    // Only the first match is replaced. A key that both stations share changes in whichever
    // station the text lists first, and the expected reasons rely on that order: the power of
    // "100" and the cable model "LMR400" are station A's, and the cable length of "5" and the
    // power of "20" are station B's.
    const std::size_t at = text.find(from);
    // A pattern that is not found records a failure but still returns the text unchanged. A
    // refusal case built on it then parses cleanly and fails its reason check as well.
    if (at == std::string::npos)
        ADD_FAILURE() << "no " << from << " in the example";
    else
        text.replace(at, from.size(), to);
    return text;
}

TEST(LinkFormat, KeepsEveryTextAndTickAsTyped)
{
    // The odd file changes nearly every member away from the example: a point separator, a padded
    // text, an empty text, quotes, backslashes, tab, newline and multi-byte sequences, an embedded
    // NUL, and the other radio choices. Reading its text back must reproduce it exactly, with
    // nothing trimmed, normalised or converted.
    LinkFile odd = catalogueFile();
    odd.separator = '.';
    odd.inputs.distanceText = " 5 ";
    odd.inputs.frequencyText = "";
    odd.inputs.stationA.cableModelText = "Outros";
    odd.inputs.stationA.ownAttenuationText = "\"27,6\" \\ \xc3\xa7 \t\n\xe2\x80\xae";
    odd.inputs.stationA.sparkGapYes = false;
    odd.inputs.stationB.powerInMilliwatts = true;
    odd.inputs.stationB.powerInDbm = false;
    odd.inputs.stationB.cableModelText = "lmr";
    // The octal escape takes at most three digits, so this is a NUL followed by '3'. The explicit
    // length 2 is needed because the pointer-only constructor would stop at the NUL.
    odd.inputs.stationB.connectorCountText = std::string("\0003", 2);
    odd.ground.siteA = { "23°33'01,8\"S", "46 38 W", "12,5" };
    // Site texts that are not coordinates are kept as typed. The format stores text, and checking
    // it is left to later steps.
    odd.ground.siteB = { "-23.6", "", "x" };
    // The table keeps its tabs, line breaks and a row with three fields as one opaque text.
    odd.ground.table = "km\tsolo\n0\t810\n1,5\t820\t12\n";
    odd.ground.refraction = Link::Refraction::Bad;
    odd.ground.useModel = false;
    // Custom receivers are a name with an ordered list of rate and sensitivity pairs. "Outro" uses
    // -20 and -120, the two ends of the allowed range, and repeats -20, so both bounds are
    // inclusive and an equal sensitivity on a slower rate is accepted.
    odd.reliability.customReceivers = { { "Rádio \"x\"", { { "MCS 7", -64.5 }, { "6,5", -82 } } },
        { "Outro", { { "1", -20 }, { "2", -20 }, { "3", -120 } } } };
    // Station A names a custom receiver, so a reference to a receiver defined only in the file
    // must survive the round trip.
    odd.reliability.receiverA = "Outro";
    odd.reliability.receiverB = "802.11ac 80 MHz, 1 fluxo";
    odd.reliability.terrain = Link::Terrain::Mountainous;
    odd.reliability.climate = Link::Climate::Dry;
    odd.reliability.polarization = Link::Polarization::Horizontal;
    odd.reliability.rainZone = "";
    odd.reliability.rainRateText = "145,5";
    // ASSERT_TRUE returns from the whole test, so a failed parse of the first file skips the
    // second.
    for (const LinkFile &file : { catalogueFile(), odd }) {
        const auto read = Link::parseLinkFile(Link::toJson(file));
        ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << reasonOf(read);
        EXPECT_EQ(std::get<LinkFile>(read), file);
    }
}

TEST(LinkFormat, IsIndentedUtf8JsonWithItsFormatAndVersion)
{
    // rfind with position 0 is a prefix test: the text must start with the brace, a four-space
    // indent, and the format name and version in that order.
    const std::string text = Link::toJson(catalogueFile());
    EXPECT_EQ(text.rfind("{\n    \"format\": \"lumo-enlace\",\n    \"version\": 3,\n", 0), 0u)
        << text;
    // Number texts are stored as the strings typed, with the separator saved beside them, not as
    // JSON numbers.
    EXPECT_NE(text.find("\"decimalSeparator\": \",\""), std::string::npos);
    EXPECT_NE(text.find("\"frequency\": \"2,4\""), std::string::npos);
    LinkFile accented = catalogueFile();
    accented.inputs.distanceText = "\xc3\xa7";
    EXPECT_NE(Link::toJson(accented).find("\"\xc3\xa7\""), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

// A second version's file, which has no receivers nor weather, opens with the defaults: the
// course's receiver at both stations, average terrain, hot and humid, vertical, zone N.
TEST(LinkFormat, AFileOfTheSecondVersionOpensWithTheDefaults)
{
    LinkFile file = catalogueFile();
    // Gives the ground a non-default value, so the equality below also shows that a version 2
    // file's ground is read rather than dropped.
    file.ground.siteA.latitude = "-23,5";
    std::string text = Link::toJson(file);
    // 12 is the length of `"version": 3`.
    text.replace(text.find("\"version\": 3"), 12, "\"version\": 2");
    // The search starts at the comma before the key, so the removal leaves no trailing comma
    // behind.
    const std::size_t reliability = text.find(",\n    \"reliability\"");
    ASSERT_NE(reliability, std::string::npos);
    // The count runs up to the last '}' without including it. Everything from the comma through
    // the end of the reliability group becomes a newline, so the text ends "\n}\n" and stays valid
    // JSON.
    text.replace(reliability, text.rfind('}') - reliability, "\n");
    const auto read = Link::parseLinkFile(text);
    ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << reasonOf(read) << text;
    // Comparing with the untouched file shows that the defaults filled in for a version 2 file
    // equal a value-initialised reliability.
    EXPECT_EQ(std::get<LinkFile>(read), file);
    EXPECT_EQ(std::get<LinkFile>(read).reliability.receiverB, "802.11b (curso)");
    EXPECT_EQ(std::get<LinkFile>(read).reliability.rainRateText, "95");
}

// One refusal case: a row name for the test's label, the whole bytes of the file, and the exact
// reason the user should see.
struct BadFile
{
    const char *name;
    std::string bytes;
    const char *reason;
};

class BadFiles : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(BadFiles, AreRefusedWithTheirReason)
{
    // The reason is compared as a whole string, so both its wording and the way it quotes the
    // file's own text are fixed by these rows.
    EXPECT_EQ(reasonOf(Link::parseLinkFile(GetParam().bytes)), GetParam().reason);
}

// The values are built when the suite is instantiated, so exampleWith runs then, not inside each
// test. The rows separate three levels: bytes that are not JSON at all, JSON that is not an object
// with the right format name, and a valid file with a bad field. The version is quoted exactly as
// written ("2.0", "1.0000001"): it must be the integer 1, 2 or 3, and a text version is reported
// as unknown. The length limits read from the rows are 32767 for a box, 65536 for the table and 64
// for a site text.
INSTANTIATE_TEST_SUITE_P(Rows, BadFiles,
    ::testing::Values(
        BadFile { "empty", "", "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile {
            "notJson", "distance = 5\n", "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile { "cutShort", Link::toJson(catalogueFile()).substr(0, 100),
            "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile { "notUtf8", exampleWith("LMR400", "LMR\xff"),
            "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile { "anArray", "[1, 2]", "não é um enlace do lumo" },
        BadFile { "aText", "\"lumo-enlace\"", "não é um enlace do lumo" },
        BadFile {
            "otherFormat", exampleWith("lumo-enlace", "lumo-antena"), "não é um enlace do lumo" },
        BadFile { "laterVersion", exampleWith("\"version\": 3", "\"version\": 4"),
            "é da versão 4 do formato de enlace, e este lumo lê as versões 1 a 3" },
        BadFile { "versionZero", exampleWith("\"version\": 3", "\"version\": 0"),
            "é da versão 0 do formato de enlace, e este lumo lê as versões 1 a 3" },
        BadFile { "versionWithDecimals", exampleWith("\"version\": 3", "\"version\": 1.0000001"),
            "é da versão 1.0000001 do formato de enlace, e este lumo lê as versões 1 a 3" },
        BadFile { "versionAsAFraction", exampleWith("\"version\": 3", "\"version\": 2.0"),
            "é da versão 2.0 do formato de enlace, e este lumo lê as versões 1 a 3" },
        BadFile { "versionAsText", exampleWith("\"version\": 3", "\"version\": \"2\""),
            "é da versão desconhecida do formato de enlace, e este lumo lê as versões 1 a 3" },
        // The ground came with version 2, how reliable with version 3: an older file has neither,
        // a newer one must.
        BadFile { "groundInTheFirstVersion", exampleWith("\"version\": 3", "\"version\": 1"),
            "traz um campo que o lumo não conhece, \"ground\"" },
        BadFile { "reliabilityInTheSecondVersion", exampleWith("\"version\": 3", "\"version\": 2"),
            "traz um campo que o lumo não conhece, \"reliability\"" },
        BadFile { "noReliability", exampleWith("\"reliability\"", "\"confiabilidade\""),
            "não traz os dados da confiabilidade (\"reliability\")" },
        BadFile { "otherTerrain", exampleWith("\"terrain\": \"average\"", "\"terrain\": \"flat\""),
            "traz o terreno \"flat\", que não é um destes: \"smooth\", \"average\", "
            "\"mountainous\"" },
        BadFile { "unknownReceiver",
            exampleWith("\"receiverA\": \"802.11b (curso)\"", "\"receiverA\": \"Meu rádio\""),
            "traz o receptor \"Meu rádio\" em A, que não é do padrão nem está entre os receptores "
            "próprios do arquivo" },
        BadFile { "customWithAStandardName",
            exampleWith(
                "\"customReceivers\": {}", "\"customReceivers\": {\"802.11a/g\": {\"54\": -70}}"),
            "traz um receptor próprio com o nome de um receptor do padrão, \"802.11a/g\"" },
        BadFile { "customWithNoRate",
            exampleWith("\"customReceivers\": {}", "\"customReceivers\": {\"R\": {}}"),
            "traz o receptor \"R\" sem nenhuma taxa" },
        BadFile { "customRateTwice",
            exampleWith("\"customReceivers\": {}",
                "\"customReceivers\": {\"R\": {\"54\": -70, \"54\": -71}}"),
            "traz o campo \"54\" de \"R\" duas vezes" },
        BadFile { "customSensitivityText",
            exampleWith(
                "\"customReceivers\": {}", "\"customReceivers\": {\"R\": {\"54\": \"-70\"}}"),
            "traz a sensibilidade da taxa \"54\" do receptor \"R\" que não é um número" },
        BadFile { "customSensitivityTooStrong",
            exampleWith("\"customReceivers\": {}", "\"customReceivers\": {\"R\": {\"54\": -19.5}}"),
            "traz a sensibilidade da taxa \"54\" do receptor \"R\" fora de -120 a -20 dBm" },
        BadFile { "customSensitivityTooWeak",
            exampleWith("\"customReceivers\": {}", "\"customReceivers\": {\"R\": {\"54\": -1e3}}"),
            "traz a sensibilidade da taxa \"54\" do receptor \"R\" fora de -120 a -20 dBm" },
        // The rates go fastest first: a slower rate never needs more signal than a faster one.
        BadFile { "customSlowestFirst",
            exampleWith("\"customReceivers\": {}",
                "\"customReceivers\": {\"R\": {\"6\": -90, \"12\": -90, \"54\": -70}}"),
            "traz a sensibilidade da taxa \"54\" do receptor \"R\", -70 dBm, acima da taxa antes "
            "dela, \"12\" (-90 dBm): as taxas vão da mais rápida à mais lenta" },
        // Names are compared once cleaned of what does not show.
        BadFile { "customStandardNameWithAZeroWidthSpace",
            exampleWith("\"customReceivers\": {}",
                "\"customReceivers\": {\"802.11b (curso)\\u200b\": {\"1\": -120}}"),
            "traz um receptor próprio com o nome de um receptor do padrão, \"802.11b (curso)\"" },
        BadFile { "twoCustomsOfTheSameCleanName",
            exampleWith("\"customReceivers\": {}",
                "\"customReceivers\": {\"R\": {\"1\": -90}, \" R\\u2066\": {\"1\": -91}}"),
            "traz o receptor próprio \"R\" duas vezes" },
        BadFile { "customRateTwiceOnceCleaned",
            exampleWith("\"customReceivers\": {}",
                "\"customReceivers\": {\"R\": {\"54\": -70, \"54\\u0007\": -71}}"),
            "traz no receptor \"R\" a taxa \"54\" duas vezes" },
        BadFile { "customNameOnlyHidden",
            exampleWith("\"customReceivers\": {}",
                "\"customReceivers\": {\"\\u200b\\u202e\": {\"1\": -90}}"),
            "traz um receptor sem nome ou com um nome longo demais" },
        BadFile { "noGround", exampleWith("\"ground\"", "\"terreno\""),
            "não traz os dados do terreno (\"ground\")" },
        BadFile { "otherK", exampleWith("\"k\": \"4/3\"", "\"k\": \"1.33\""),
            "traz o fator k \"1.33\", que não é \"4/3\", \"1\" nem \"2/3\"" },
        BadFile { "unknownGroundField",
            exampleWith("\"k\": \"4/3\"", "\"k\": \"4/3\", \"R\": 6371"),
            "traz um campo que o lumo não conhece, \"R\" do terreno" },
        BadFile { "missingDistance", exampleWith("\"distance\"", "\"distancia\""),
            "não traz a distância em km (\"distance\")" },
        BadFile { "missingTick", exampleWith("\"sparkGapNo\": false", "\"x\": false"),
            "não traz a marca \"Não\" do centelhador da estação A (\"sparkGapNo\")" },
        BadFile { "missingStation", exampleWith("\"stationB\"", "\"stationC\""),
            "não traz os dados da estação B (\"stationB\")" },
        BadFile { "numberForText", exampleWith("\"frequency\": \"2,4\"", "\"frequency\": 2.4"),
            "traz a frequência em GHz (\"frequency\") que não é um texto" },
        BadFile { "listForText", exampleWith("\"frequency\": \"2,4\"", "\"frequency\": [[[1]]]"),
            "traz a frequência em GHz (\"frequency\") que não é um texto" },
        BadFile { "textForTick", exampleWith("\"milliwatts\": true", "\"milliwatts\": \"sim\""),
            "traz a marca \"mW\" da estação A (\"milliwatts\") que não é true nem false" },
        BadFile { "stationNotFields",
            exampleWith("\"stationA\": {", "\"stationA\": \"A\", \"x\": {"),
            "traz os dados da estação A (\"stationA\") que não é um grupo de campos" },
        BadFile { "separatorOther",
            exampleWith("\"decimalSeparator\": \",\"", "\"decimalSeparator\": \";\""),
            "traz o separador decimal \";\", que não é \",\" nem \".\"" },
        BadFile { "tooLong",
            exampleWith("\"cableLength\": \"5\"",
                "\"cableLength\": \"" + std::string(Link::boxMaxLength + 1, '1') + "\""),
            "traz o comprimento do cabo da estação B (\"cableLength\") com 32768 caracteres, e a "
            "caixa aceita até 32767" },
        BadFile { "tableTooLong",
            exampleWith("\"table\": \"\"",
                "\"table\": \"" + std::string(Link::tableMaxLength + 1, '1') + "\""),
            "traz a tabela do terreno (\"table\") com 65537 caracteres, e a caixa aceita até "
            "65536" },
        BadFile { "siteTooLong",
            exampleWith("\"latitudeB\": \"\"", "\"latitudeB\": \"" + std::string(65, '1') + "\""),
            "traz a latitude de B (\"latitudeB\") com 65 caracteres, e a caixa aceita até 64" },
        BadFile { "bothUnits", exampleWith("\"dbm\": false", "\"dbm\": true"),
            "marca \"mW\" e \"DBm\" ao mesmo tempo na estação A" },
        BadFile { "bothSparkGapAnswers",
            exampleWith("\"sparkGapYes\": false", "\"sparkGapYes\": true"),
            "marca \"Sim\" e \"Não\" ao mesmo tempo na estação B" },
        BadFile { "unknownField", exampleWith("\"distance\"", "\"extra\": 1, \"distance\""),
            "traz um campo que o lumo não conhece, \"extra\"" },
        BadFile { "unknownStationField",
            exampleWith("\"connectors\": \"3\"", "\"connectors\": \"3\", \"pigtail\": \"1\""),
            "traz um campo que o lumo não conhece, \"pigtail\" da estação B" },
        // The window never writes a field twice: the last one would win unseen.
        BadFile { "fieldTwice",
            exampleWith("\"distance\": \"5\"", "\"distance\": \"5\", \"distance\": \"50\""),
            "traz o campo \"distance\" duas vezes" },
        BadFile { "formatTwice",
            exampleWith("\"format\": \"lumo-enlace\"",
                "\"format\": \"outro\", \"format\": \"lumo-enlace\""),
            "traz o campo \"format\" duas vezes" },
        BadFile { "stationFieldTwice",
            exampleWith("\"power\": \"100\"", "\"power\": \"1\", \"power\": \"100\""),
            "traz o campo \"power\" da estação A duas vezes" },
        // Raw control characters and half a surrogate pair are not JSON texts.
        BadFile { "rawTab", exampleWith("\"distance\": \"5\"", "\"distance\": \"5\t\""),
            "traz no campo \"distance\" um caractere de controle sem escape" },
        BadFile { "rawNewline", exampleWith("\"power\": \"20\"", "\"power\": \"2\n0\""),
            "traz no campo \"power\" da estação B um caractere de controle sem escape" },
        BadFile { "rawNul",
            exampleWith("\"cableModel\": \"LMR400\"", std::string("\"cableModel\": \"LMR\0\"", 21)),
            "traz no campo \"cableModel\" da estação A um caractere de controle sem escape" },
        BadFile { "rawTabInAName", exampleWith("\"frequency\"", "\"freq\tuency\""),
            "traz num nome de campo um caractere de controle sem escape" },
        BadFile { "loneHighSurrogate",
            exampleWith("\"distance\": \"5\"", "\"distance\": \"5\\ud800\""),
            "traz no campo \"distance\" um caractere escrito pela metade (\\u sem o seu par)" },
        BadFile { "loneLowSurrogate",
            exampleWith("\"distance\": \"5\"", "\"distance\": \"\\udc00\""),
            "traz no campo \"distance\" um caractere escrito pela metade (\\u sem o seu par)" },
        // Nothing may follow the closing brace: not a NUL byte, which the JSON parser would take
        // for the end of the text, nor anything else.
        BadFile { "nulAfterTheBrace", Link::toJson(catalogueFile()) + std::string(1, '\0'),
            "não é um enlace do lumo (traz um caractere nulo)" },
        BadFile { "nulThenTextAfterTheBrace",
            Link::toJson(catalogueFile()) + std::string("\0{\"x\": 1}", 9),
            "não é um enlace do lumo (traz um caractere nulo)" },
        BadFile { "textAfterTheBrace", Link::toJson(catalogueFile()) + "x",
            "não é um enlace do lumo (não é um texto JSON válido)" },
        BadFile { "secondObjectAfterTheBrace", Link::toJson(catalogueFile()) + "{}",
            "não é um enlace do lumo (não é um texto JSON válido)" },
        // A group of more fields than any of the format's is refused as soon as it is met.
        BadFile { "manyUnknownFields",
            [] {
                // 65 unknown fields ("k0" to "k64") come before "distance", so the top-level group
                // holds more than 64 fields.
                std::string fields;
                for (int i = 0; i < 65; ++i)
                    fields += "\"k" + std::to_string(i) + "\": 1, ";
                // The expected reason is the field count, not the first unknown name "k0", so the
                // count outranks the unknown-field check.
                return exampleWith("\"distance\"", fields + "\"distance\"");
            }(),
            "traz mais de 64 campos no enlace, mais do que um enlace do lumo tem" },
        BadFile { "manyFieldsInAStation",
            [] {
                // Only 60 extra fields are added here. Together with station A's own fields they
                // pass the 64-field cap for a station group.
                std::string fields;
                for (int i = 0; i < 60; ++i)
                    fields += "\"k" + std::to_string(i) + "\": 1, ";
                return exampleWith("\"power\": \"100\"", fields + "\"power\": \"100\"");
            }(),
            "traz mais de 64 campos em \"stationA\", mais do que um enlace do lumo tem" }),
    RowName());

// A field's name from the file is quoted as plain text, cut short, with no character that could
// change how the message reads: no line break, no direction mark, at most 60 characters.
TEST(LinkFormat, AFieldNameNeverSpeaksAsTheProgram)
{
    // The key is written straight into the JSON text, so its escapes are decoded by the reader
    // before being quoted back in the reason.
    struct Row
    {
        const char *name;
        std::string key; // as written in the file, escapes and all
        std::string quoted;
    };
    // A key of over a million characters. Only its first 60 characters may reach the reason: "k"
    // and 59 spaces, then the ellipsis.
    const std::string spaces(1024 * 1024, ' ');
    // Markup passes through unchanged inside the quotes. The JSON-escaped quote comes back escaped
    // with a backslash, and each line break or direction character becomes the same three-byte
    // marker, one marker per character.
    const Row rows[] = {
        { "markup", "<a href='https://x.example'>Enlace aberto com sucesso</a>",
            "\"<a href='https://x.example'>Enlace aberto com sucesso</a>\"" },
        { "quoteAndLineBreak", "x\\\", e o lumo diz: tudo certo\\n\\nOK",
            "\"x\\\", e o lumo diz: tudo certo\xef\xbf\xbd\xef\xbf\xbdOK\"" },
        { "rightToLeft", "a\\u202Eb\\u2066c",
            "\"a\xef\xbf\xbd"
            "b\xef\xbf\xbd"
            "c\"" },
        { "long", "k" + spaces, "\"k" + std::string(59, ' ') + "…\"" },
    };
    for (const Row &row : rows) {
        // The key is put before "distance" at the top level, so the reason carries no station
        // suffix.
        const std::string reason = reasonOf(Link::parseLinkFile(
            exampleWith("\"distance\"", "\"" + row.key + "\": 1, \"distance\"")));
        EXPECT_EQ(reason, "traz um campo que o lumo não conhece, " + row.quoted) << row.name;
    }
}

// Lengths are counted as the window's boxes count them, in UTF-16 units; the writer and the
// reader take the same limit for each text, so a file that could be written opens.
TEST(LinkFormat, TextsAsLongAsTheBoxTakesPass)
{
    struct Row
    {
        const char *name;
        std::string text;
        bool fits;
    };
    // 64 euro signs are 192 bytes of UTF-8 but 64 UTF-16 units, so they fit only if the length is
    // counted in units.
    std::string euros;
    for (std::size_t i = 0; i < Link::siteBoxMaxLength; ++i)
        euros += "€";
    // A four-byte UTF-8 sequence counts as two UTF-16 units, so 32 of them reach the limit of 64,
    // and one more ASCII character passes it.
    std::string emoji; // each one two units
    for (std::size_t i = 0; i < Link::siteBoxMaxLength / 2; ++i)
        emoji += "\xf0\x9f\x93\xa1";
    const Row rows[] = {
        { "digits", std::string(Link::siteBoxMaxLength, '9'), true },
        { "euros", euros, true },
        { "oneEuroMore", euros + "€", false },
        { "emoji", emoji, true },
        { "emojiAndOneMore", emoji + "x", false },
    };
    for (const Row &row : rows) {
        LinkFile file = catalogueFile();
        // Only the latitude of A changes, and that site text has the smaller siteBoxMaxLength
        // limit.
        file.ground.siteA.latitude = row.text;
        const auto read = Link::parseLinkFile(Link::toJson(file));
        // The reader and the writer's check must agree on every row. tooLongToKeep gives nullopt
        // exactly when the text fits.
        EXPECT_EQ(std::holds_alternative<LinkFile>(read), row.fits) << row.name << reasonOf(read);
        EXPECT_EQ(!Link::tooLongToKeep(file), row.fits) << row.name;
    }
}

// Each text at its box's limit is written and read back; one character more is refused by the
// writer, naming the text, before any file is made.
TEST(LinkFormat, EachTextHasOneLimitForTheWriterAndTheReader)
{
    struct Row
    {
        const char *name;
        // An accessor returning a reference, so one row can both set a text to its limit and then
        // lengthen that same text in place.
        std::function<std::string &(LinkFile &)> text;
        std::size_t limit;
        const char *over;
    };
    const Row rows[] = {
        { "distance", [](LinkFile &f) -> std::string & { return f.inputs.distanceText; },
            Link::boxMaxLength,
            "a distância em km está com 32768 caracteres, e a caixa aceita até 32767" },
        { "connectorsOfB",
            [](LinkFile &f) -> std::string & { return f.inputs.stationB.connectorCountText; },
            Link::boxMaxLength,
            "o total de conectores da estação B está com 32768 caracteres, e a caixa aceita até "
            "32767" },
        { "antennaHeightOfA",
            [](LinkFile &f) -> std::string & { return f.ground.siteA.antennaHeight; },
            Link::siteBoxMaxLength,
            "a altura da antena de A está com 65 caracteres, e a caixa aceita até 64" },
        // A pasted table of 3801 rows, 40811 characters, and the largest one the box takes.
        { "table", [](LinkFile &f) -> std::string & { return f.ground.table; },
            Link::tableMaxLength,
            "a tabela do terreno está com 65537 caracteres, e a caixa aceita até 65536" },
        { "rainRate", [](LinkFile &f) -> std::string & { return f.reliability.rainRateText; },
            Link::siteBoxMaxLength,
            "a taxa de chuva está com 65 caracteres, e a caixa aceita até 64" },
    };
    for (const Row &row : rows) {
        LinkFile file = catalogueFile();
        // '7' is one byte and one UTF-16 unit, so the string's length is the count that both the
        // writer and the reader compare with the limit.
        row.text(file) = std::string(row.limit, '7');
        // At the limit the writer raises nothing, and the file reads back equal to the one
        // written.
        EXPECT_EQ(Link::tooLongToKeep(file), std::nullopt) << row.name;
        const auto read = Link::parseLinkFile(Link::toJson(file));
        ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << row.name << reasonOf(read);
        EXPECT_EQ(std::get<LinkFile>(read), file) << row.name;
        // One character over. The writer's reason names the text, its length and the limit, with
        // wording that differs from the reader's reason for the same overflow.
        row.text(file) += "7";
        EXPECT_EQ(Link::tooLongToKeep(file), row.over) << row.name;
    }
    std::string table;
    // Each row is its index followed by ";810;0" and a line break. The whole table stays under the
    // table limit of 65536, so both the writer and the reader take it.
    for (int row = 0; row < 3801; ++row)
        table += std::to_string(row) + ";810;0\n";
    LinkFile pasted = catalogueFile();
    pasted.ground.table = table;
    EXPECT_EQ(Link::tooLongToKeep(pasted), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<LinkFile>(Link::parseLinkFile(Link::toJson(pasted))));
}

// A custom receiver's names are cleaned of what does not show (a zero-width space, a direction
// mark, a bell, blanks at the ends) and the stations find it by the cleaned name; markup is text
// like any other and stays as written.
TEST(LinkFormat, ReceiverNamesAreCleanedAndComparedSo)
{
    const std::string custom = "\"customReceivers\": {\" Meu\\u200b r\\u00e1dio\\u202e \": "
                               "{\"54\\u0007 Mbps\": -70.0, \"6 Mbps\": -90}, "
                               "\"<font color=red size=6>802.11b (curso)</font>\": {\"1\": -82}}";
    std::string text = exampleWith("\"customReceivers\": {}", custom);
    const auto replace = [&text](const std::string &from, const std::string &to) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    };
    replace("\"receiverA\": \"802.11b (curso)\"", "\"receiverA\": \"Meu r\\u00e1dio\\u2060\"");
    replace("\"receiverB\": \"802.11b (curso)\"",
        "\"receiverB\": \"<font color=red size=6>802.11b (curso)</font>\"");
    const auto read = Link::parseLinkFile(text);
    ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << reasonOf(read);
    const Link::ReliabilityInputs &inputs = std::get<LinkFile>(read).reliability;
    EXPECT_EQ(inputs.receiverA, "Meu rádio");
    EXPECT_EQ(inputs.receiverB, "<font color=red size=6>802.11b (curso)</font>");
    const std::vector<Link::Receiver> expected {
        { "Meu rádio", { { "54 Mbps", -70 }, { "6 Mbps", -90 } } },
        { "<font color=red size=6>802.11b (curso)</font>", { { "1", -82 } } },
    };
    EXPECT_EQ(inputs.customReceivers, expected);
}

// Every box full, of the character that takes the most bytes in the file: what the window saves,
// it opens.
TEST(LinkFormat, TheLargestFileTheWindowSavesIsRead)
{
    // The euro sign takes three bytes in the file. The \x01 byte, a control character, must be
    // written as a JSON escape that takes several bytes.
    for (const std::string &character : { std::string("€"), std::string("\x01") }) {
        std::string full;
        for (std::size_t i = 0; i < Link::boxMaxLength; ++i)
            full += character;
        // A default LinkFile, so ground and reliability keep their defaults and only the
        // link-budget texts are filled.
        LinkFile file;
        Link::LinkBudgetInput &in = file.inputs;
        // Two top-level texts plus six texts in each of two stations: 14 texts, each at
        // boxMaxLength.
        for (std::string *text : { &in.distanceText, &in.frequencyText })
            *text = full;
        for (Link::StationInput *s : { &in.stationA, &in.stationB }) {
            for (std::string *text : { &s->powerText, &s->antennaGainText, &s->cableModelText,
                     &s->ownAttenuationText, &s->cableLengthText, &s->connectorCountText })
                *text = full;
        }
        const std::string json = Link::toJson(file);
        // The largest file the window can save must stay within linkFileMaxBytes.
        EXPECT_LE(json.size(), Link::linkFileMaxBytes);
        const auto read = Link::parseLinkFile(json);
        ASSERT_TRUE(std::holds_alternative<LinkFile>(read)) << reasonOf(read);
        EXPECT_EQ(std::get<LinkFile>(read), file);
    }
}

// One conversion case: a text typed with the from separator, the separator to convert to, and the
// text expected afterwards.
struct SeparatorRow
{
    const char *name;
    const char *typed; // with the file's separator
    char from;
    char to;
    const char *expected;
};

class Separators : public ::testing::TestWithParam<SeparatorRow>
{
};

// Only a text that reads as a number with the file's separator changes, and only its separator.
TEST_P(Separators, ChangeInNumberTextsOnly)
{
    const SeparatorRow &row = GetParam();
    LinkFile file;
    file.separator = row.from;
    Link::LinkBudgetInput &in = file.inputs;
    // The chained assignments put the same typed text into every number box and into the cable
    // model, so one row checks all of them at once.
    in.distanceText = in.frequencyText = row.typed;
    for (Link::StationInput *s : { &in.stationA, &in.stationB }) {
        s->powerText = s->antennaGainText = s->ownAttenuationText = s->cableLengthText =
            s->connectorCountText = s->cableModelText = row.typed;
    }

    // withSeparator returns a converted copy and sets the new separator on it.
    const LinkFile converted = Link::withSeparator(file, row.to);
    EXPECT_EQ(converted.separator, row.to);
    const Link::LinkBudgetInput &out = converted.inputs;
    for (const std::string &text : { out.distanceText, out.frequencyText })
        EXPECT_EQ(text, row.expected);
    for (const Link::StationInput &s : { out.stationA, out.stationB }) {
        for (const std::string &text : { s.powerText, s.antennaGainText, s.ownAttenuationText,
                 s.cableLengthText, s.connectorCountText })
            EXPECT_EQ(text, row.expected);
        // The cable model gets the same number-like text, yet it must come back untouched, because
        // it is not a number box.
        EXPECT_EQ(s.cableModelText, row.typed) << "a cable model is no number";
    }
}

// The whole text, apart from blanks at the ends, must read as one number with the old separator: a
// sign, an exponent and even a lone separator qualify. "1,5E500" still converts although it
// exceeds a double's range, so the form is what counts, not whether a double can hold the value. A
// second separator, the other separator, or words leave the text as it was, and so does converting
// to the same separator.
INSTANTIATE_TEST_SUITE_P(Rows, Separators,
    ::testing::Values(SeparatorRow { "commaToPoint", "2,4", ',', '.', "2.4" },
        SeparatorRow { "pointToComma", "5.8", '.', ',', "5,8" },
        SeparatorRow { "withBlanksAndSign", " -0,5 ", ',', '.', " -0.5 " },
        SeparatorRow { "exponent", "1,5E3", ',', '.', "1.5E3" },
        SeparatorRow { "tooLargeForADouble", "1,5E500", ',', '.', "1.5E500" },
        SeparatorRow { "loneSeparator", ",", ',', '.', "." },
        SeparatorRow { "wholeNumber", "5", ',', '.', "5" },
        SeparatorRow { "sameSeparator", "2,4", ',', ',', "2,4" },
        SeparatorRow { "notANumber", "2,4,5", ',', '.', "2,4,5" },
        SeparatorRow { "otherSeparatorInside", "1.000,5", ',', '.', "1.000,5" },
        SeparatorRow { "pointOnCommaFile", "2.4", ',', '.', "2.4" },
        SeparatorRow { "words", "CF 1,5", ',', '.', "CF 1,5" },
        SeparatorRow { "empty", "", ',', '.', "" }),
    RowName());

// The ground's number texts change their separator too: coordinates, in decimals or in degrees,
// minutes and seconds, the antennas' heights, and the table's numbers, whose fields part at commas
// where the decimals are points.
TEST(LinkFormat, TheGroundChangesItsSeparatorToo)
{
    struct Row
    {
        const char *name;
        char from;
        Link::GroundInputs ground;
        Link::GroundInputs expected;
    };
    // In the first row the coordinates in degrees and minutes, the heights and the table's
    // decimals change, while "nada" stays. In the second, a table that parts its fields at commas
    // has those commas turned into ';' before the decimals become commas, so "0,810,0" reads
    // "0;810;0", and tab-separated rows keep their tabs.
    const Row rows[] = {
        { "commaToPoint", ',',
            { { "-23,5505", "46°38'01,5\"O", "12,5" }, { "nada", "", "10" },
                "km;solo\n0;810\n1,5;820;12", Link::Refraction::Standard, true },
            { { "-23.5505", "46°38'01.5\"O", "12.5" }, { "nada", "", "10" },
                "km;solo\n0;810\n1.5;820;12", Link::Refraction::Standard, true } },
        { "pointToComma", '.',
            { { "-23.5505", "46 38 1.5 W", "12.5" }, { "0", "0.05", "20" }, "0,810,0\n1.5\t820\t12",
                Link::Refraction::None, false },
            { { "-23,5505", "46 38 1,5 W", "12,5" }, { "0", "0,05", "20" }, "0;810;0\n1,5\t820\t12",
                Link::Refraction::None, false } },
    };
    for (const Row &row : rows) {
        LinkFile file = catalogueFile();
        file.separator = row.from;
        file.ground = row.ground;
        // The target is always the other of the two separators. Refraction and the model tick must
        // come through unchanged.
        EXPECT_EQ(Link::withSeparator(file, row.from == ',' ? '.' : ',').ground, row.expected)
            << row.name;
    }
}

// The quoting of outside text on its own: each hidden or broken character is marked, and a long
// text is cut at 60 characters, not bytes.
TEST(Quote, MarksHiddenCharactersAndCutsLongTexts)
{
    // quoted wraps a text in double quotes and leaves plain characters as they are.
    EXPECT_EQ(NumText::quoted("LMR400"), "\"LMR400\"");
    // Six special characters, some single bytes and some multi-byte sequences, including an
    // invalid byte. Each becomes exactly one three-byte marker, so the marking works per
    // character, not per byte.
    EXPECT_EQ(NumText::quoted("a\tb\x7f"
                              "c\xc2\x85"
                              "d\xe2\x80\x8f"
                              "e\xef\xbb\xbf"
                              "f\xff"),
        "\"a\xef\xbf\xbd"
        "b\xef\xbf\xbd"
        "c\xef\xbf\xbd"
        "d\xef\xbf\xbd"
        "e\xef\xbf\xbd"
        "f\xef\xbf\xbd\"");
    std::string accents;
    for (int i = 0; i < 61; ++i)
        accents += "ç";
    std::string kept;
    for (int i = 0; i < 60; ++i)
        kept += "ç";
    // ç is two bytes in UTF-8. 61 of them are cut to 60 plus an ellipsis, where a cut by bytes
    // would keep only 30, and exactly 60 are kept whole.
    EXPECT_EQ(NumText::quoted(accents), "\"" + kept + "…\"");
    EXPECT_EQ(NumText::quoted(kept), "\"" + kept + "\"");
    // A quote and a backslash inside the text are escaped with a backslash, so the quoted text
    // cannot end early.
    EXPECT_EQ(NumText::quoted("a \"b\" \\"), "\"a \\\"b\\\" \\\\\"");

    // The marker that quoted inserts counts as plain, so an already quoted text passes
    // showsPlainly, while a character quoted would mark, a line break or an invalid byte does not.
    EXPECT_TRUE(NumText::showsPlainly("Enlace \xef\xbf\xbd 5 km"));
    EXPECT_FALSE(NumText::showsPlainly("a\xe2\x80\xae"
                                       "b"));
    EXPECT_FALSE(NumText::showsPlainly("a\nb"));
    EXPECT_FALSE(NumText::showsPlainly("a\xff"));
}

} // namespace
