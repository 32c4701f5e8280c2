/*
 * Tests the NumText number and text routines: reading a number text that uses a given decimal
 * separator into a double, writing a double with a minimum width and a count of decimals, rounding
 * to a 64-bit integer, the two logarithms, storing a long double as a double, and comparing texts.
 * Hand-written rows pin chosen cases, each named through RowName(). The vector suites at the end
 * run the tables that loadVectors gives for "strToFloat", "str" and "round" through the same
 * calls. Every refusal is checked by the exact text of the error that errorOf gets from the call.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <QJsonValue>
#include <gtest/gtest.h>

#include "numtext/numtext.h"
#include "tests/support/errors.h"
#include "tests/support/vectors.h"

namespace {

using TestRows::PrintTo;

using NumText::FloatError;

// One text the reader must accept: the separator it is told to use, and the double it must give
// exactly.
struct ReadCase
{
    const char *name;
    const char *text;
    char separator;
    double value;
};

class ReadAccepted : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadAccepted, GivesTheValue)
{
    const ReadCase &c = GetParam();
    // Exact equality, not nearness: a result one unit in the last place off fails, so "2,4" must
    // give the very double the literal 2.4 gives.
    EXPECT_EQ(NumText::strToFloat(c.text, c.separator), c.value);
}

// A lone separator reads as 0, and a separator may start or end the digits. 1E-400 lies below the
// smallest subnormal and gives 0, not an error. Twenty nines give 1e20 because 1e20 is the nearest
// double: 5^20 fits in 53 bits, so 1e20 is exact.
INSTANTIATE_TEST_SUITE_P(NumberTexts, ReadAccepted,
    ::testing::Values(ReadCase { "comma", "2,4", ',', 2.4 },
        ReadCase { "blanksAround", "  2,4  ", ',', 2.4 },
        ReadCase { "loneSeparator", ",", ',', 0.0 }, ReadCase { "separatorFirst", ",5", ',', 0.5 },
        ReadCase { "separatorLast", "5,", ',', 5.0 }, ReadCase { "plusSign", "+5", ',', 5.0 },
        ReadCase { "minusSign", "-5,5", ',', -5.5 }, ReadCase { "exponent", "24E-1", ',', 2.4 },
        ReadCase { "exponentPlus", "5,06E+2", ',', 506.0 },
        ReadCase { "exponentSmallE", "2,4e0", ',', 2.4 },
        ReadCase { "underflowIsZero", "1E-400", ',', 0.0 },
        ReadCase {
            "largestDouble", "1,7976931348623157E308", ',', std::numeric_limits<double>::max() },
        ReadCase { "pointSystem", "2.4", '.', 2.4 },
        ReadCase { "manyDigits", "99999999999999999999", ',', 1e20 }),
    RowName());

// One text the reader must refuse, with the full error text it must raise.
struct RefusedCase
{
    const char *name;
    const char *text;
    char separator;
    std::string error;
};

class ReadRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(ReadRefused, RaisesTheError)
{
    const RefusedCase &c = GetParam();
    EXPECT_EQ(errorOf([&] { NumText::strToFloat(c.text, c.separator); }), c.error);
}

// Builds the usual refusal by quoting the text: "2.4" gives "'2.4' is not a valid floating point
// value". The separator defaults to the comma.
RefusedCase invalid(const char *name, const char *text, char separator = ',')
{
    return { name, text, separator,
        "'" + std::string(text) + "' is not a valid floating point value" };
}

// Blanks around the number are allowed but tabs are not, and no blank may stand inside it. The
// exponent rows set a boundary: 1E400 and 1E500 are numbers too large for a double and raise the
// overflow text, while 1E5000 is refused as invalid text.
INSTANTIATE_TEST_SUITE_P(NumberTexts, ReadRefused,
    ::testing::Values(invalid("pointOnCommaSystem", "2.4"),
        invalid("commaOnPointSystem", "2,4", '.'), invalid("empty", ""), invalid("blank", " "),
        invalid("loneMinus", "-"), invalid("lonePlus", "+"), invalid("thousands", "1.000,5"),
        invalid("blankInside", "1 000"), invalid("blankAfterSign", " - 5"),
        invalid("tabBefore", "\t5"), invalid("tabAfter", "5\t"), invalid("twoSeparators", "1,5,"),
        invalid("letters", "abc"), invalid("trailingLetter", "2,4a"), invalid("hex", "0x10"),
        invalid("notANumber", "NaN"), invalid("infinity", "Infinity"),
        invalid("exponentWithoutDigits", "1E"), invalid("exponentStopsAt500", "1E5000"),
        RefusedCase { "overflow", "1E400", ',', NumText::overflowText },
        RefusedCase { "overflowAt500", "1E500", ',', NumText::overflowText },
        RefusedCase { "justAboveDouble", "1,8E308", ',', NumText::overflowText }),
    RowName());

// One value to write: the minimum width, the decimals to show, and the exact text expected.
struct WriteCase
{
    const char *name;
    double value;
    int width;
    int decimals;
    const char *text;
};

class Write : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(Write, GivesTheText)
{
    const WriteCase &c = GetParam();
    EXPECT_EQ(NumText::str(c.value, c.width, c.decimals), c.text);
}

// Width is a minimum: "paddedToWidth" gets blanks on the left up to 8 characters, and "neverCut"
// runs past 3 without losing digits. Rounding may carry into the integer part (9.999 gives
// "10.00"). A negative that rounds to zero keeps its minus sign. The double nearest 2.675 lies
// just below it, so it rounds down.
INSTANTIATE_TEST_SUITE_P(NumberTexts, Write,
    ::testing::Values(
        // printf gives 0.12, 0.07 and 15.62 for the first three: halves go away from zero, and
        // the double nearest 0.075 lies within 10^-17 below it.
        WriteCase { "exactHalfUp", 0.125, 3, 2, "0.13" },
        WriteCase { "nearHalfBelowUp", 0.075, 3, 2, "0.08" },
        WriteCase { "fifteenSixtyTwoAndAHalf", 15.625, 3, 2, "15.63" },
        WriteCase { "clearlyBelowHalf", 2.675, 3, 2, "2.67" },
        WriteCase { "smallNegativeKeepsSign", -0.001, 3, 2, "-0.00" },
        WriteCase { "whole", 5.0, 3, 2, "5.00" }, WriteCase { "zero", 0.0, 3, 2, "0.00" },
        WriteCase { "negative", -30.12048, 3, 2, "-30.12" },
        WriteCase { "carryIntoIntegers", 9.999, 3, 2, "10.00" },
        WriteCase { "paddedToWidth", 5.0, 8, 2, "    5.00" },
        WriteCase { "neverCut", 12345.678, 3, 2, "12345.68" },
        WriteCase { "noDecimals", 2.5, 1, 0, "3" },
        WriteCase { "large", 1e20, 3, 2, "100000000000000000000.00" },
        WriteCase { "tiny", 5e-324, 3, 2, "0.00" },
        // 2^-18 is 0.000003814697265625: an exact half at the 17th decimal goes up, where the
        // standard library's exact rounding would take it to the even ...62.
        WriteCase { "halfAtTheSeventeenthDecimalUp", 0x1p-18, 3, 17, "0.00000381469726563" }),
    RowName());

// Halves go to the even neighbour in both signs: 12.5 gives 12 and 13.5 gives 14. INT64_MIN,
// -2^63, is an exact double and is accepted.
TEST(Round, HalvesGoToEvenAndBeyondSixtyFourBitsFail)
{
    // C's round gives 13 and -3 for the first and the last of the halves.
    const std::pair<double, std::int64_t> cases[] = {
        { 12.5, 12 },
        { 13.5, 14 },
        { 2.5, 2 },
        { 3.5, 4 },
        { 0.5, 0 },
        { -2.5, -2 },
        { 12.6, 13 },
        { -2.6, -3 },
        { -9223372036854775808.0, INT64_MIN },
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(NumText::round(value), expected) << value;
    // 9223372036854775808.0 is 2^63, one past INT64_MAX, and -1e19 lies below INT64_MIN. Both must
    // raise the invalid-operation text, not wrap or saturate.
    for (const double beyond : { 9223372036854775808.0, -1e19 })
        EXPECT_EQ(errorOf([=] { NumText::round(beyond); }), NumText::invalidOperationText)
            << beyond;
}

// Zero raises division by zero and a negative raises invalid operation, for both log10 and ln. The
// valid results are checked only after the failures.
TEST(Logarithms, FailOnZeroAndNegatives)
{
    EXPECT_EQ(errorOf([] { NumText::log10(0); }), NumText::divisionByZeroText);
    EXPECT_EQ(errorOf([] { NumText::log10(-1); }), NumText::invalidOperationText);
    EXPECT_EQ(errorOf([] { NumText::ln(0); }), NumText::divisionByZeroText);
    EXPECT_EQ(errorOf([] { NumText::ln(-0.5L); }), NumText::invalidOperationText);
    // The result is cast to double and compared within a few units in the last place, while ln(1)
    // must be exactly 0.
    EXPECT_DOUBLE_EQ(static_cast<double>(NumText::log10(1000)), 3.0);
    EXPECT_EQ(NumText::ln(1), 0);
}

// Overflow is checked in both signs, once the long double is stored as a double. Underflow stores
// as 0 without an error.
TEST(Store, BeyondTheDoubleRangeOverflows)
{
    EXPECT_EQ(errorOf([] { NumText::store(1e308L * 10); }), NumText::overflowText);
    EXPECT_EQ(errorOf([] { NumText::store(-1e308L * 10); }), NumText::overflowText);
    EXPECT_EQ(NumText::store(1e-400L), 0.0);
}

TEST(CompareText, IsOrdinal)
{
    // The comma (44) sorts before the full stop (46) and the digits (48-57).
    EXPECT_GT(NumText::compareText("10", "1,99"), 0);
    // The first characters decide ('1' before '5'), whatever the lengths.
    EXPECT_LT(NumText::compareText("10", "5,99"), 0);
    // A text that is a prefix of another sorts first, and the empty text sorts before any other.
    EXPECT_LT(NumText::compareText("5", "5,99"), 0);
    EXPECT_GT(NumText::compareText("5.8", "5,99"), 0);
    EXPECT_LT(NumText::compareText("4,9", "4,99"), 0);
    EXPECT_LT(NumText::compareText("", "1,99"), 0);
    // The leading blank, code 32, sorts before every digit.
    EXPECT_LT(NumText::compareText(" 5,8", "1,99"), 0);
    EXPECT_EQ(NumText::compareText("4,99", "4,99"), 0);
    // The comparison is case-sensitive: 'O' (79) sorts before 'o' (111).
    EXPECT_LT(NumText::compareText("Outros", "outros"), 0);
    EXPECT_GT(NumText::compareText("\xc3\xa7", "z"), 0); // codes compare unsigned
}

// The independent calculation's tables.

class ReadVectors : public ::testing::TestWithParam<VectorCase>
{
};

// A null "value" marks a row that must be refused with the row's "error" text. Any other row must
// give the row's double exactly.
TEST_P(ReadVectors, MatchBitForBit)
{
    const QJsonObject &c = GetParam().data;
    const std::string text = c[QStringLiteral("text")].toString().toStdString();
    // The separator is the first Latin-1 character of the row's "separator" field.
    const char separator = c[QStringLiteral("separator")].toString().toLatin1().at(0);
    if (c[QStringLiteral("value")].isNull()) {
        EXPECT_EQ(errorOf([&] { NumText::strToFloat(text, separator); }),
            c[QStringLiteral("error")].toString().toStdString());
    } else {
        const double value = NumText::strToFloat(text, separator);
        const double expected = hexDouble(c[QStringLiteral("value")]);
        EXPECT_EQ(value, expected);
        // EXPECT_EQ counts -0.0 equal to 0.0, so the sign bit is compared apart to tell a negative
        // zero from a positive one.
        EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, ReadVectors, ::testing::ValuesIn(loadVectors("strToFloat")),
    [](const auto &row) { return vectorName(row.param); });

class WriteVectors : public ::testing::TestWithParam<VectorCase>
{
};

TEST_P(WriteVectors, GiveTheText)
{
    const QJsonObject &c = GetParam().data;
    EXPECT_EQ(NumText::str(hexDouble(c[QStringLiteral("value")]),
                  c[QStringLiteral("width")].toInt(), c[QStringLiteral("decimals")].toInt()),
        c[QStringLiteral("text")].toString().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Vectors, WriteVectors, ::testing::ValuesIn(loadVectors("str")),
    [](const auto &row) { return vectorName(row.param); });

class RoundVectors : public ::testing::TestWithParam<VectorCase>
{
};

TEST_P(RoundVectors, GiveTheInteger)
{
    const QJsonObject &c = GetParam().data;
    const double value = hexDouble(c[QStringLiteral("value")]);
    // A null "result" marks a value that must fail with the row's "error" text.
    if (c[QStringLiteral("result")].isNull()) {
        EXPECT_EQ(errorOf([&] { NumText::round(value); }),
            c[QStringLiteral("error")].toString().toStdString());
    } else {
        // toInteger reads the expected result as a 64-bit integer.
        EXPECT_EQ(NumText::round(value), c[QStringLiteral("result")].toInteger());
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, RoundVectors, ::testing::ValuesIn(loadVectors("round")),
    [](const auto &row) { return vectorName(row.param); });

} // namespace
