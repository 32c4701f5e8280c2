/*
 * Tests the receiver model behind the reliability page: the built-in standard receivers and how
 * they match the report's sensitivity choices, lookup by name, reading a typed rate table into a
 * Receiver or a ReceiverError, the JSON form of the user's own receivers in both its current and
 * older shapes, and joining a link file's receivers into those already offered. The reading
 * functions return a std::variant, so each test first asserts which alternative holds, printing
 * the error's reason if it is the wrong one. Before comparing values, the test checks the reason
 * or the parsed result. The three parameterised suites each carry a name string with every case
 * and are instantiated with RowName().
 */
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "link/format/receiverformat.h"
#include "link/model/linkbudget.h"
#include "link/model/receivers.h"
#include "tests/support/rows.h"

namespace {

using TestRows::PrintTo;

using Link::Receiver;
using Link::ReceiverRate;
using Link::ReceiverRowText;

// The standard receivers, in the order the page lists them, each with its rates fastest first.
TEST(StandardReceivers, ListEveryRateWithItsSensitivity)
{
    // Rates are listed fastest first, with sensitivities in dBm that never rise down a list. For
    // example, 802.11b goes −82, −87, −91, −94. The whole vector is compared with ==, so the order
    // of receivers and the order of rates both count.
    const std::vector<Receiver> expected {
        { "802.11b (curso)",
            { { "11 Mbps", -82 }, { "5.5 Mbps", -87 }, { "2.0 Mbps", -91 }, { "1.0 Mbps", -94 } } },
        { "802.11a/g",
            { { "54 Mbps", -65 }, { "48 Mbps", -66 }, { "36 Mbps", -70 }, { "24 Mbps", -74 },
                { "18 Mbps", -77 }, { "12 Mbps", -79 }, { "9 Mbps", -81 }, { "6 Mbps", -82 } } },
        { "802.11n 20 MHz, 1 fluxo",
            { { "MCS 7 (65 Mbps)", -64 }, { "MCS 6 (58.5 Mbps)", -65 }, { "MCS 5 (52 Mbps)", -66 },
                { "MCS 4 (39 Mbps)", -70 }, { "MCS 3 (26 Mbps)", -74 },
                { "MCS 2 (19.5 Mbps)", -77 }, { "MCS 1 (13 Mbps)", -79 },
                { "MCS 0 (6.5 Mbps)", -82 } } },
        { "802.11n 40 MHz, 1 fluxo",
            { { "MCS 7 (135 Mbps)", -61 }, { "MCS 6 (121.5 Mbps)", -62 },
                { "MCS 5 (108 Mbps)", -63 }, { "MCS 4 (81 Mbps)", -67 }, { "MCS 3 (54 Mbps)", -71 },
                { "MCS 2 (40.5 Mbps)", -74 }, { "MCS 1 (27 Mbps)", -76 },
                { "MCS 0 (13.5 Mbps)", -79 } } },
        { "802.11ac 80 MHz, 1 fluxo",
            { { "MCS 9 (390 Mbps)", -51 }, { "MCS 8 (351 Mbps)", -53 },
                { "MCS 7 (292.5 Mbps)", -58 }, { "MCS 6 (263.3 Mbps)", -59 },
                { "MCS 5 (234 Mbps)", -60 }, { "MCS 4 (175.5 Mbps)", -64 },
                { "MCS 3 (117 Mbps)", -68 }, { "MCS 2 (87.8 Mbps)", -71 },
                { "MCS 1 (58.5 Mbps)", -73 }, { "MCS 0 (29.3 Mbps)", -76 } } },
    };
    EXPECT_EQ(Link::standardReceivers(), expected);
    // The first standard receiver's name is the default, and a default-built ReliabilityInputs
    // puts that name at station A.
    EXPECT_EQ(Link::standardReceivers().front().name, Link::defaultReceiverName);
    EXPECT_EQ(Link::ReliabilityInputs {}.receiverA, Link::defaultReceiverName);
}

// The course's receiver is the report page's four choices, named as the page names them.
TEST(StandardReceivers, TheCourseReceiverIsTheReportsChoices)
{
    const Receiver &course = Link::standardReceivers().front();
    // Each rate has one sensitivity choice, matched by position. The choices hold sensitivity as a
    // positive magnitude, hence the negation: 11 Mbps at −82 dBm pairs with a choice of 82.
    ASSERT_EQ(course.rates.size(), Link::sensitivityChoices.size());
    for (std::size_t i = 0; i < course.rates.size(); ++i) {
        EXPECT_EQ(course.rates[i].name, Link::sensitivityChoices[i].rateCaption);
        EXPECT_EQ(course.rates[i].sensitivityDbm, -Link::sensitivityChoices[i].sensitivity);
    }
}

// Standard receivers are searched before the custom list. Names must match exactly, so the
// unaccented "Meu radio" and the empty name both give nullptr.
TEST(FindReceiver, LooksAmongTheStandardOnesThenTheUsersOwn)
{
    const std::vector<Receiver> custom { { "Meu rádio", { { "54 Mbps", -74 } } } };
    const Receiver *standard = Link::findReceiver("802.11a/g", custom);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->rates.size(), 8u);
    const Receiver *own = Link::findReceiver("Meu rádio", custom);
    ASSERT_NE(own, nullptr);
    // The pointer returned for a custom receiver points into the caller's own vector, not into a
    // copy.
    EXPECT_EQ(own, &custom.front());
    EXPECT_EQ(Link::findReceiver("Meu radio", custom), nullptr);
    EXPECT_EQ(Link::findReceiver("", custom), nullptr);
}

TEST(ReadReceiver, TakesTheTableAsTyped)
{
    // The third argument is the decimal separator. Name and cells are trimmed, so " -80,5 " read
    // with ',' gives −80.5.
    const auto read = Link::readReceiver("  Ubiquiti XR5 ",
        { { "54 Mbps", "-74" }, { " 36 Mbps ", " -80,5 " }, { "6 Mbps", "-95" } }, ',');
    ASSERT_TRUE(std::holds_alternative<Receiver>(read))
        << std::get<Link::ReceiverError>(read).reason;
    EXPECT_EQ(std::get<Receiver>(read),
        (Receiver {
            "Ubiquiti XR5", { { "54 Mbps", -74 }, { "36 Mbps", -80.5 }, { "6 Mbps", -95 } } }));
    // With '.' as the separator the point form reads. −20 and −120 are the two ends of the
    // accepted range and are both taken, and bare "1" and "2" are accepted as rate names.
    const auto point = Link::readReceiver("X", { { "1", "-20" }, { "2", "-120.0" } }, '.');
    ASSERT_TRUE(std::holds_alternative<Receiver>(point));
    EXPECT_EQ(std::get<Receiver>(point).rates.back().sensitivityDbm, -120);
}

// Datasheets give one sensitivity for several slow rates; what does not show in a name goes.
TEST(ReadReceiver, TakesEqualSensitivitiesAndCleansTheNames)
{
    // The bytes placed around and inside the names do not appear in the expected receiver, and
    // neither does the tab. The last two rows share −94, so equal sensitivities on consecutive
    // rows pass the never-rising rule.
    const auto read = Link::readReceiver("\xe2\x80\x8bRocket\xe2\x80\xae M5\t",
        { { "54 Mbps\x07", "-75" }, { "24 Mbps", "-94" },
            { "\xef\xbb\xbf"
              "6 Mbps",
                "-94" } },
        ',');
    ASSERT_TRUE(std::holds_alternative<Receiver>(read))
        << std::get<Link::ReceiverError>(read).reason;
    EXPECT_EQ(std::get<Receiver>(read),
        (Receiver { "Rocket M5", { { "54 Mbps", -75 }, { "24 Mbps", -94 }, { "6 Mbps", -94 } } }));
}

// One table that readReceiver must refuse, together with the exact reason text it must give.
struct BadReceiverCase
{
    const char *name;
    std::string receiverName;
    std::vector<ReceiverRowText> rows;
    // This is compared for exact equality, so any change to the wording of a message means
    // updating it here.
    const char *reason;
};

class BadReceivers : public ::testing::TestWithParam<BadReceiverCase>
{
};

TEST_P(BadReceivers, AreRefusedNamingTheRow)
{
    const BadReceiverCase &c = GetParam();
    // Every case reads with ',' as the separator, which is why "-95.5" counts as not a number.
    const auto read = Link::readReceiver(c.receiverName, c.rows, ',');
    ASSERT_TRUE(std::holds_alternative<Link::ReceiverError>(read));
    EXPECT_EQ(std::get<Link::ReceiverError>(read).reason, c.reason);
}

// A valid two-row table. Appending a third row with withThird makes the errors name "Linha 3",
// since rows are counted from 1.
const std::vector<ReceiverRowText> twoGood { { "54 Mbps", "-74" }, { "6 Mbps", "-94" } };

std::vector<ReceiverRowText> withThird(ReceiverRowText third)
{
    std::vector<ReceiverRowText> rows = twoGood;
    rows.push_back(std::move(third));
    return rows;
}

// These cases pin down the rules. The range is −120 to −20 inclusive, so −19,9 and −120,5 fail. A
// missing rate name is reported before a bad number. Rate names are compared after trimming. Names
// are limited to 64 characters, rate names to 32, and a table to 32 rates. A standard name is
// refused even with hidden characters added. In "tooManyRates" the 33 rows share one name, yet the
// count is what is reported, so the count is checked before repeats are. In "slowestFirst", −74
// after −94 is a rise of 20 dB, reported at row 2 and citing row 1.
INSTANTIATE_TEST_SUITE_P(Tables, BadReceivers,
    ::testing::Values(BadReceiverCase { "notANumber", "X", withThird({ "1 Mbps", "-9x" }),
                          "Linha 3: a sensibilidade \"-9x\" não é um número." },
        BadReceiverCase { "emptySensitivity", "X", withThird({ "1 Mbps", "" }),
            "Linha 3: a sensibilidade \"\" não é um número." },
        BadReceiverCase { "pointWithACommaSeparator", "X", withThird({ "1 Mbps", "-95.5" }),
            "Linha 3: a sensibilidade \"-95.5\" não é um número." },
        BadReceiverCase { "aboveTheStrongest", "X", withThird({ "1 Mbps", "-19,9" }),
            "Linha 3: a sensibilidade \"-19,9\" fica fora de -120 a -20 dBm." },
        BadReceiverCase { "positive", "X", { { "1 Mbps", "82" } },
            "Linha 1: a sensibilidade \"82\" fica fora de -120 a -20 dBm." },
        BadReceiverCase { "belowTheWeakest", "X", withThird({ "1 Mbps", "-120,5" }),
            "Linha 3: a sensibilidade \"-120,5\" fica fora de -120 a -20 dBm." },
        BadReceiverCase {
            "emptyRate", "X", withThird({ "  ", "-96" }), "Linha 3: a taxa não tem nome." },
        BadReceiverCase {
            "emptyRateAndNumber", "X", withThird({ "", "abc" }), "Linha 3: a taxa não tem nome." },
        BadReceiverCase { "repeatedRate", "X", withThird({ " 54 Mbps", "-96" }),
            "Linha 3: a taxa \"54 Mbps\" já aparece na linha 1." },
        BadReceiverCase { "emptyTable", "X", {}, "A tabela não traz nenhuma taxa." },
        BadReceiverCase { "emptyName", " ", twoGood, "Dê um nome ao receptor." },
        BadReceiverCase { "standardName", "802.11a/g", twoGood,
            "O nome \"802.11a/g\" já é de um receptor padrão; escolha outro." },
        BadReceiverCase { "longName", std::string(65, 'x'), twoGood,
            "O nome do receptor passa de 64 caracteres." },
        BadReceiverCase { "longRate", "X", withThird({ std::string(33, 'r'), "-96" }),
            "Linha 3: o nome da taxa passa de 32 caracteres." },
        // Typed slowest first, "Mais rápida sem folga" would name the slowest rate.
        BadReceiverCase { "sensitivityRising", "X", withThird({ "1 Mbps", "-90" }),
            "Linha 3: a sensibilidade \"-90\" passa a da linha 2 (-94 dBm). As taxas vão da mais "
            "rápida à mais lenta, e a sensibilidade não sobe de uma linha para a seguinte." },
        BadReceiverCase { "slowestFirst", "X", { { "6 Mbps", "-94" }, { "54 Mbps", "-74" } },
            "Linha 2: a sensibilidade \"-74\" passa a da linha 1 (-94 dBm). As taxas vão da mais "
            "rápida à mais lenta, e a sensibilidade não sobe de uma linha para a seguinte." },
        BadReceiverCase { "standardNameWithAZeroWidthSpace", "802.11b (curso)\xe2\x80\x8b", twoGood,
            "O nome \"802.11b (curso)\" já é de um receptor padrão; escolha outro." },
        BadReceiverCase { "nameOfHiddenCharactersOnly", "\xe2\x80\x8f\xe2\x81\xa0", twoGood,
            "Dê um nome ao receptor." },
        BadReceiverCase { "tooManyRates", "X",
            std::vector<Link::ReceiverRowText>(33, { "1 Mbps", "-90" }),
            "A tabela passa de 32 taxas." }),
    RowName());

// The quotes in the first name exercise JSON escaping. −74.5 and −96.25 are exact in binary, so
// the round trip can be compared with ==.
const std::vector<Receiver> twoCustom { { "Meu rádio \"XR\"",
                                            { { "54 Mbps", -74.5 }, { "6 Mbps", -94 } } },
    { "Outro", { { "MCS 0", -96.25 } } } };

// The list as JSON, each sensitivity a JSON number; hundreds of receivers of the most rates each
// are read back, whatever their size.
TEST(ReceiversFile, ReadsBackWhatItWrites)
{
    // The current form is a top-level JSON array.
    const std::string json = Link::customReceiversJson(twoCustom);
    EXPECT_EQ(json.front(), '[');
    EXPECT_NE(json.find("\"sensibilidade\":-74.5"), std::string::npos) << json;
    // A whole value is written as a number with a fraction, so −94 appears as −94.0 and not as a
    // string.
    EXPECT_NE(json.find("\"sensibilidade\":-94.0"), std::string::npos) << json;
    const auto read = Link::parseCustomReceivers(json);
    ASSERT_TRUE(std::holds_alternative<std::vector<Receiver>>(read))
        << std::get<Link::ReceiversFormatError>(read).reason;
    EXPECT_EQ(std::get<std::vector<Receiver>>(read), twoCustom);

    // An empty list survives the round trip as an empty vector rather than an error.
    const auto none = Link::parseCustomReceivers(Link::customReceiversJson({}));
    ASSERT_TRUE(std::holds_alternative<std::vector<Receiver>>(none));
    EXPECT_TRUE(std::get<std::vector<Receiver>>(none).empty());

    std::vector<Receiver> many;
    // The 600 names are all different, so there is no repeated-receiver error. The longest, "Rádio
    // de teste número 599" plus 30 x, is 55 characters, under the 64-character limit.
    for (int r = 0; r < 600; ++r) {
        Receiver receiver { "Rádio de teste número " + std::to_string(r) + std::string(30, 'x'),
            {} };
        for (std::size_t i = 0; i < Link::receiverMaxRates; ++i)
            receiver.rates.push_back({ "MCS " + std::to_string(i) + std::string(20, 'm'),
                -20 - 3.125 * static_cast<double>(i) });
        many.push_back(receiver);
    }
    const std::string large = Link::customReceiversJson(many);
    // The text exceeds 1 MiB, so the parser is checked on large input as well.
    EXPECT_GT(large.size(), 1024u * 1024u);
    const auto readMany = Link::parseCustomReceivers(large);
    ASSERT_TRUE(std::holds_alternative<std::vector<Receiver>>(readMany))
        << std::get<Link::ReceiversFormatError>(readMany).reason;
    EXPECT_EQ(std::get<std::vector<Receiver>>(readMany), many);
}

// Older versions kept the list in an object, written as a JSON text inside the settings: it is
// still read, with its numbers as the file writes them.
TEST(ReceiversFile, ReadsTheOlderForm)
{
    // This is the older object form, keyed by "receptores". −94.0 here must compare equal to the
    // −94 in twoCustom.
    const auto read = Link::parseCustomReceivers(R"({
  "receptores": [
    {"nome": "Meu rádio \"XR\"", "taxas": [{"taxa": "54 Mbps", "sensibilidade": -74.5},
                                          {"taxa": "6 Mbps", "sensibilidade": -94.0}]},
    {"nome": "Outro", "taxas": [{"taxa": "MCS 0", "sensibilidade": -96.25}]}
  ]
}
)");
    ASSERT_TRUE(std::holds_alternative<std::vector<Receiver>>(read))
        << std::get<Link::ReceiversFormatError>(read).reason;
    EXPECT_EQ(std::get<std::vector<Receiver>>(read), twoCustom);
}

// One JSON text that parseCustomReceivers must refuse, together with its exact reason.
struct BadFileCase
{
    const char *name;
    std::string text;
    const char *reason;
};

class BadReceiversFiles : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(BadReceiversFiles, AreRefusedWithTheReason)
{
    const auto read = Link::parseCustomReceivers(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<Link::ReceiversFormatError>(read));
    EXPECT_EQ(std::get<Link::ReceiversFormatError>(read).reason, GetParam().reason);
}

// Wraps already-serialised receiver objects in the older object form.
std::string file(const std::string &receivers)
{
    return "{\"receptores\": [" + receivers + "]}";
}

// Builds one receiver object. The name is inserted verbatim, so callers pass JSON: the default
// "\"R\"", or "3" to make the name a number.
std::string one(const std::string &rows, const std::string &name = "\"R\"")
{
    return "{\"nome\": " + name + ", \"taxas\": [" + rows + "]}";
}

INSTANTIATE_TEST_SUITE_P(Files, BadReceiversFiles,
    ::testing::Values(BadFileCase { "notJson", "{\"receptores\": [", "não é um texto JSON válido" },
        BadFileCase { "empty", "", "não é um texto JSON válido" },
        BadFileCase { "loneSurrogate", file(one("", "\"\\ud800\"")), "não é um texto JSON válido" },
        BadFileCase { "aNumber", "3", "o texto não é um objeto JSON" },
        BadFileCase { "missingList", "{}", "o texto não traz o campo \"receptores\"" },
        BadFileCase { "unknownField", "{\"receptores\": [], \"versao\": 1}",
            "o texto traz o campo desconhecido \"versao\"" },
        BadFileCase { "twice", "{\"receptores\": [], \"receptores\": []}",
            "o campo \"receptores\" aparece duas vezes" },
        BadFileCase { "twiceInARow",
            file(one("{\"taxa\": \"a\", \"sensibilidade\": -80, \"taxa\": \"b\"}")),
            "o campo \"taxa\" aparece duas vezes" },
        BadFileCase { "listIsText", "{\"receptores\": \"x\"}", "os receptores não são uma lista" },
        BadFileCase { "receiverIsText", file("\"x\""), "o receptor 1 não é um objeto JSON" },
        BadFileCase { "noName", file("{\"taxas\": []}"), "o receptor 1 não traz o campo \"nome\"" },
        BadFileCase { "nameIsNumber", file(one("", "3")), "o receptor 1: o nome não é um texto" },
        BadFileCase { "ratesIsObject", file("{\"nome\": \"R\", \"taxas\": {}}"),
            "o receptor 1: as taxas não são uma lista" },
        BadFileCase { "rowMissesSensitivity", file(one("{\"taxa\": \"a\"}")),
            "o receptor 1 (\"R\"), linha 1 não traz o campo \"sensibilidade\"" },
        BadFileCase { "rowHasMore",
            file(one("{\"taxa\": \"a\", \"sensibilidade\": -80, \"canal\": 6}")),
            "o receptor 1 (\"R\"), linha 1 traz o campo desconhecido \"canal\"" },
        BadFileCase { "sensitivityIsText",
            file(one("{\"taxa\": \"a\", \"sensibilidade\": \"-80\"}")),
            "o receptor 1 (\"R\"), linha 1: a sensibilidade não é um número" },
        BadFileCase { "rateIsNumber", file(one("{\"taxa\": 54, \"sensibilidade\": -80}")),
            "o receptor 1 (\"R\"), linha 1: a taxa não é um texto" },
        BadFileCase { "sensitivityOutOfRange",
            file(one("{\"taxa\": \"a\", \"sensibilidade\": -80}, "
                     "{\"taxa\": \"b\", \"sensibilidade\": -130.5}")),
            "o receptor 1 (\"R\"): Linha 2: a sensibilidade -130.5 dBm fica fora de -120 a -20 "
            "dBm." },
        BadFileCase { "repeatedRate",
            file(one("{\"taxa\": \"a\", \"sensibilidade\": -80}, "
                     "{\"taxa\": \"a\", \"sensibilidade\": -90}")),
            "o receptor 1 (\"R\"): Linha 2: a taxa \"a\" já aparece na linha 1." },
        BadFileCase {
            "noRates", file(one("")), "o receptor 1 (\"R\"): A tabela não traz nenhuma taxa." },
        BadFileCase { "standardName",
            file(one("{\"taxa\": \"a\", \"sensibilidade\": -80}", "\"802.11a/g\"")),
            "o receptor 1 (\"802.11a/g\"): O nome \"802.11a/g\" já é de um receptor padrão; "
            "escolha outro." },
        BadFileCase { "repeatedReceiver",
            file(one("{\"taxa\": \"a\", \"sensibilidade\": -80}") + ", "
                + one("{\"taxa\": \"b\", \"sensibilidade\": -80}")),
            "o receptor 2 repete o nome \"R\" do receptor 1" },
        BadFileCase { "listOfTexts", "[\"x\"]", "o receptor 1 não é um objeto JSON" },
        BadFileCase { "risingInTheList",
            "["
                + one("{\"taxa\": \"6\", \"sensibilidade\": -94}, {\"taxa\": \"54\", "
                      "\"sensibilidade\": -74}")
                + "]",
            "o receptor 1 (\"R\"): Linha 2: a sensibilidade -74 dBm passa a da linha 1 (-94 dBm). "
            "As taxas vão da mais rápida à mais lenta, e a sensibilidade não sobe de uma linha "
            "para "
            "a seguinte." },
        BadFileCase { "repeatedOnceCleaned",
            "[" + one("{\"taxa\": \"a\", \"sensibilidade\": -80}") + ", "
                + one("{\"taxa\": \"b\", \"sensibilidade\": -80}", "\"R\\u200b\"") + "]",
            "o receptor 2 repete o nome \"R\" do receptor 1" }),
    RowName());

// Gives the receivers already offered and a link carrying its own receivers and station choices.
// It also gives the expected offered list, station names and (old, new) renames after the join.
struct JoinCase
{
    const char *name;
    std::vector<Receiver> offered;
    Link::ReliabilityInputs link;
    std::vector<Receiver> offeredAfter;
    std::string receiverA;
    std::string receiverB;
    std::vector<std::pair<std::string, std::string>> renamed;
};

class JoinReceivers : public ::testing::TestWithParam<JoinCase>
{
};

// A link's receiver never changes one already offered: the same one is that one, another of the
// same name is offered beside it under a name of its own, and the stations follow it.
TEST_P(JoinReceivers, KeepsBothUnderDistinctNames)
{
    const JoinCase &c = GetParam();
    std::vector<Receiver> offered = c.offered;
    Link::ReliabilityInputs link = c.link;
    // joinCustomReceivers changes both offered and link in place, and returns only the receivers
    // it had to rename.
    EXPECT_EQ(Link::joinCustomReceivers(offered, link), c.renamed);
    EXPECT_EQ(offered, c.offeredAfter);
    EXPECT_EQ(link.receiverA, c.receiverA);
    EXPECT_EQ(link.receiverB, c.receiverB);
}

// These two share a name but differ at 54 Mbps (−74 against −70), so a matching name alone does
// not make them the same receiver.
const Receiver mine { "Meu rádio", { { "54 Mbps", -74 } } };
const Receiver theirs { "Meu rádio", { { "54 Mbps", -70 } } };

// Builds the inputs of a link that carries custom and names the receivers chosen at stations A and
// B.
Link::ReliabilityInputs linkWith(
    std::vector<Receiver> custom, const std::string &a, const std::string &b)
{
    Link::ReliabilityInputs inputs;
    inputs.customReceivers = std::move(custom);
    inputs.receiverA = a;
    inputs.receiverB = b;
    return inputs;
}

// Takes the receiver by value, so the constant passed in keeps its own name.
Receiver renamed(Receiver receiver, std::string name)
{
    receiver.name = std::move(name);
    return receiver;
}

// 62 'x' plus 'ç' is 63 characters. Adding " (2)" would make 67, so the name is cut to 60 'x' and
// 'ç' goes whole rather than split, giving exactly 64.
const std::string longName = std::string(62, 'x') + "ç";

// "new" appends the link's receiver unchanged. "theSame" leaves everything as it was. "otherRates"
// adds the clash as "(2)" and moves station B to it. "theNextFreeName" skips a "(2)" already
// offered and uses "(3)". In "theLinksOtherReceiver" the link's own "(2)" also counts as taken.
// The joined receivers are appended in the link's order, so the renamed one comes before "(2)".
INSTANTIATE_TEST_SUITE_P(Cases, JoinReceivers,
    ::testing::Values(JoinCase { "new", {}, linkWith({ theirs }, "Meu rádio", "802.11a/g"),
                          { theirs }, "Meu rádio", "802.11a/g", {} },
        JoinCase { "theSame", { mine }, linkWith({ mine }, "Meu rádio", "Meu rádio"), { mine },
            "Meu rádio", "Meu rádio", {} },
        JoinCase { "otherRates", { mine }, linkWith({ theirs }, "802.11a/g", "Meu rádio"),
            { mine, renamed(theirs, "Meu rádio (2)") }, "802.11a/g", "Meu rádio (2)",
            { { "Meu rádio", "Meu rádio (2)" } } },
        JoinCase { "theNextFreeName", { mine, renamed(mine, "Meu rádio (2)") },
            linkWith({ theirs }, "Meu rádio", "Meu rádio"),
            { mine, renamed(mine, "Meu rádio (2)"), renamed(theirs, "Meu rádio (3)") },
            "Meu rádio (3)", "Meu rádio (3)", { { "Meu rádio", "Meu rádio (3)" } } },
        // The name taken by the link's other receiver is not free either.
        JoinCase { "theLinksOtherReceiver", { mine },
            linkWith({ theirs, renamed(mine, "Meu rádio (2)") }, "Meu rádio", "Meu rádio (2)"),
            { mine, renamed(theirs, "Meu rádio (3)"), renamed(mine, "Meu rádio (2)") },
            "Meu rádio (3)", "Meu rádio (2)", { { "Meu rádio", "Meu rádio (3)" } } },
        // Cut to fit the 64 characters a name takes, a whole character at a time.
        JoinCase { "aLongName", { renamed(mine, longName) },
            linkWith({ renamed(theirs, longName) }, longName, longName),
            { renamed(mine, longName), renamed(theirs, std::string(60, 'x') + " (2)") },
            std::string(60, 'x') + " (2)", std::string(60, 'x') + " (2)",
            { { longName, std::string(60, 'x') + " (2)" } } }),
    RowName());

} // namespace
