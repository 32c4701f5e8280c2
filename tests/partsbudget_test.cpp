/*
 * Checks computePartsLimits, which turns a price string and a decimal separator into four limits
 * written as two-decimal strings, or fails with an error text. Hand-written rows cover rounding,
 * signs, separators and failures. A second suite checks the rows that loadVectors returns for
 * "antenna" against each named cell's expected text.
 */
#include <array>
#include <string>

#include <QJsonObject>
#include <QJsonValue>
#include <gtest/gtest.h>

#include "antenna/partsbudget.h"
#include "tests/support/errors.h"
#include "tests/support/vectors.h"

namespace {

using Antenna::PartsLimits;
using TestRows::PrintTo;

struct PriceCase
{
    const char *name;
    const char *price;
    char separator;
    PartsLimits limits; // bases, pipe and cap, connector, coils
    // Expected text caught by errorOf; an empty string means the call must succeed.
    std::string error;
};

class Limits : public ::testing::TestWithParam<PriceCase>
{
};

// With price 100 the half is 50: 50/1.66 = 30.12, 50/10 = 5.00, 50/6 = 8.333 written as 8.33, and
// 50/8 = 6.25, as in the hundred row.
TEST_P(Limits, AreHalfThePriceOverEachDivisor)
{
    const PriceCase &c = GetParam();
    // Default-constructed, so a failing call leaves it equal to the {} limits that the error rows
    // expect.
    PartsLimits limits;
    EXPECT_EQ(
        errorOf([&] { limits = Antenna::computePartsLimits(c.price, c.separator); }), c.error);
    EXPECT_EQ(limits, c.limits);
}

// Suffix of the message for unreadable input. The message quotes the text as given, for example
// '1.5' read with a comma separator.
const std::string notANumber = " is not a valid floating point value";

// Half the price over 1.66, 10, 6 and 8; written with two decimals, halves away from zero.
INSTANTIATE_TEST_SUITE_P(Prices, Limits,
    ::testing::Values(
        PriceCase { "initialText", "000", ',', { "0.00", "0.00", "0.00", "0.00" }, "" },
        PriceCase { "hundred", "100", ',', { "30.12", "5.00", "8.33", "6.25" }, "" },
        // 15.625 and 0.125 are written rounded up; 0.075 as well, though its double lies below.
        PriceCase { "halfUp", "250", ',', { "75.30", "12.50", "20.83", "15.63" }, "" },
        PriceCase { "two", "2", ',', { "0.60", "0.10", "0.17", "0.13" }, "" },
        PriceCase { "commaDecimals", "1,5", ',', { "0.45", "0.08", "0.13", "0.09" }, "" },
        PriceCase { "negative", "-100", ',', { "-30.12", "-5.00", "-8.33", "-6.25" }, "" },
        PriceCase { "blanksAround", " 250 ", ',', { "75.30", "12.50", "20.83", "15.63" }, "" },
        PriceCase { "pointSystem", "1.5", '.', { "0.45", "0.08", "0.13", "0.09" }, "" },
        PriceCase { "pointOnACommaSystem", "1.5", ',', {}, "'1.5'" + notANumber },
        PriceCase { "empty", "", ',', {}, "''" + notANumber },
        PriceCase { "tooLarge", "1E400", ',', {}, "Floating point overflow" }),
    RowName());

// The independent calculation's prices.

class LimitVectors : public ::testing::TestWithParam<VectorCase>
{
};

TEST_P(LimitVectors, MatchTheIndependentCalculation)
{
    const QJsonObject &c = GetParam().data;
    const std::string price = c[QStringLiteral("price")].toString().toStdString();
    // Only the first character of the vector's separator string is used.
    const char separator = c[QStringLiteral("separator")].toString().toLatin1().at(0);
    const QJsonValue error = c[QStringLiteral("error")];
    PartsLimits limits;
    EXPECT_EQ(errorOf([&] { limits = Antenna::computePartsLimits(price, separator); }),
        error.isNull() ? std::string() : error.toString().toStdString());
    // Rows with an error carry no cells to compare.
    if (!error.isNull())
        return;
    const QJsonObject cells = c[QStringLiteral("cells")].toObject();
    // Cell names in the order of the limits: limits[0] is checked against Label10, through to
    // limits[3] against Label26.
    const std::array<const char *, 4> names { "Label10", "Label16", "Label21", "Label26" };
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(limits[i], cells[QString::fromLatin1(names[i])].toString().toStdString())
            << names[i];
}

INSTANTIATE_TEST_SUITE_P(Vectors, LimitVectors, ::testing::ValuesIn(loadVectors("antenna")),
    [](const auto &row) { return vectorName(row.param); });

} // namespace
