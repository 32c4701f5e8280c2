/*
 * Checks a "memória de cálculo" line by line against the hand calculator, reading every figure
 * with the desktop's separator passed in by the caller. expectEveryLineWorksOut walks the
 * sections. For each line it rejects texts a written figure can't contain and finds each kept
 * claim in the text, testing it with holds(). It flags words that compare, once ownWords has cut
 * quotes of other pages. It works each step out again and compares it with the result, within
 * halfUnit of the result's last decimal. expectTypedFigures finds "before figure after" spans and
 * reads each figure back, with its separator shifted, to compare it exactly with the typed value.
 */
#include "tests/support/workingcheck.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "numtext/numtext.h"
#include "tests/support/handcalc.h"

namespace {

using Relation = Link::WorkingClaim::Relation;

// Half a unit of the last written decimal. With two written decimals, as "12,35", this is 0.5 ·
// 10^-2 = 0.005.
long double halfUnit(const std::string &number, char separator)
{
    return 0.5L * std::pow(10.0L, -writtenDecimals(number, separator));
}

// Whether the claim holds for its two figures as written.
bool holds(const Link::WorkingClaim &claim, char separator)
{
    const long double left = handCalc(claim.left, separator);
    const long double right = handCalc(claim.right, separator);
    switch (claim.relation) {
    case Relation::Less:
        return left < right;
    case Relation::LessOrEqual:
        return left <= right;
    case Relation::Greater:
        return left > right;
    case Relation::GreaterOrEqual:
        return left >= right;
    // The relative slack of 1e-12 lets a value lying exactly half a unit away, read in long
    // double, still round as written.
    case Relation::RoundsTo:
        return std::fabs(left - right) <= halfUnit(claim.right, separator) * (1 + 1e-12L);
    // Right must not be below left, up to a tiny relative slack, and less than one unit above it.
    // Left 56.7327 against "56,74" gives a unit of 0.01, and 56.74 ≥ 56.7327 > 56.73, so it holds.
    // Against "56,75" it fails, since 56.74 is not below 56.7327.
    case Relation::RoundsUpTo: {
        const long double unit = 2 * halfUnit(claim.right, separator);
        return right >= left * (1 - 1e-18L) && right - unit < left;
    }
    }
    // Reached only when the relation is none of the enumerators above.
    return false;
}

// Words that compare or round: a line using one, outside what it quotes, keeps its comparison.
constexpr std::string_view comparingWords[] = { "≥", "≤", " < ", " > ", "passa de", "não chega",
    "contra", "arredonda para", "arredondada ao", "para cima" };

// The text without what it quotes of the other pages, "(na análise: > 99.9983 %)".
std::string ownWords(std::string text)
{
    // Each quote is cut up to its matching closing parenthesis. Depth starts at 1 for the quote's
    // own "(", and nested pairs are counted. An unclosed quote is cut to the end of the text. The
    // search starts again from the beginning after each cut.
    for (const std::string_view quote : { "(na análise", "(no relatório", "(no perfil" }) {
        for (std::size_t at = text.find(quote); at != std::string::npos; at = text.find(quote)) {
            std::size_t end = at + 1;
            for (int depth = 1; end < text.size() && depth > 0; ++end)
                depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
            text.erase(at, end - at);
        }
    }
    return text;
}

// A comma between two digits, as in "12,5", is a decimal comma. A comma followed by a space, as in
// a list, is not.
bool hasDigitCommaDigit(const std::string &text)
{
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && std::isdigit(static_cast<unsigned char>(text[i - 1]))
            && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return true;
    }
    return false;
}

} // namespace

void expectEveryLineWorksOut(const std::vector<Link::WorkingSection> &sections, char separator)
{
    // Counts the lines that have steps, so that a working with no worked line fails at the end.
    std::size_t worked = 0;
    for (const Link::WorkingSection &section : sections) {
        EXPECT_FALSE(section.title.empty());
        for (const Link::WorkingLine &line : section.lines) {
            SCOPED_TRACE(line.text);
            EXPECT_FALSE(line.text.empty());
            // These pieces appear when a figure is written as NaN, as infinity or in exponent
            // form.
            for (const char *garbage : { "nan", "inf", "e+", "e-" })
                EXPECT_EQ(line.text.find(garbage), std::string::npos) << garbage;
            if (separator == '.') {
                EXPECT_FALSE(hasDigitCommaDigit(line.text)) << "a comma on a point desktop";
            }
            for (const Link::WorkingClaim &claim : line.claims) {
                EXPECT_NE(line.text.find(claim.left), std::string::npos) << claim.left;
                EXPECT_NE(line.text.find(claim.right), std::string::npos) << claim.right;
                EXPECT_TRUE(holds(claim, separator))
                    << claim.left << " against " << claim.right << " does not hold";
            }
            // Only a line with no claims is searched for comparing words. A line that keeps a
            // claim may use them.
            if (line.claims.empty()) {
                const std::string own = ownWords(line.text);
                for (const std::string_view word : comparingWords)
                    EXPECT_EQ(own.find(word), std::string::npos)
                        << "compares in words, \"" << word << "\", and keeps no comparison";
            }
            // A line without steps is a note, so it must have no result either.
            if (line.steps.empty()) {
                EXPECT_TRUE(line.result.empty());
                continue;
            }
            ++worked;
            // The steps and the result must appear in the text joined exactly as "s1 = s2 =
            // result".
            std::string chain;
            for (const std::string &step : line.steps)
                chain += step + " = ";
            EXPECT_NE(line.text.find(chain + line.result), std::string::npos);
            const long double result = handCalc(line.result, separator);
            const long double half = halfUnit(line.result, separator);
            for (const std::string &step : line.steps) {
                const long double value = handCalc(step, separator);
                // The slack of 1e-9 absorbs the long double error of working a step out again.
                EXPECT_LE(std::fabs(value - result), half * (1 + 1e-9L))
                    << step << " gives " << static_cast<double>(value);
            }
        }
    }
    EXPECT_GT(worked, 0U);
}

// Only lines beginning with figure.line are searched, and an empty prefix matches every line. Each
// occurrence of `before` is tried in turn.
int expectTypedFigures(const std::vector<Link::WorkingSection> &sections,
    const std::vector<TypedFigure> &figures, char separator)
{
    int found = 0;
    for (const Link::WorkingSection &section : sections) {
        for (const Link::WorkingLine &line : section.lines) {
            for (const TypedFigure &figure : figures) {
                if (!line.text.starts_with(figure.line))
                    continue;
                for (std::size_t at = line.text.find(figure.before); at != std::string::npos;
                     at = line.text.find(figure.before, at + 1)) {
                    const std::size_t start = at + figure.before.size();
                    std::size_t end = start;
                    const std::string &t = line.text;
                    // The figure runs over digits, the separator and the minus sign "−", which is
                    // three bytes in UTF-8, so the scan steps over it whole.
                    while (end < t.size()
                        && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == separator
                            || t.compare(end, 3, "−") == 0)) {
                        end += t.compare(end, 3, "−") == 0 ? 3 : 1;
                    }
                    // An empty run, or a run not followed by `after`, is another use of `before`,
                    // and it is skipped without being counted.
                    if (end == start || t.compare(end, figure.after.size(), figure.after) != 0)
                        continue;
                    ++found;
                    // The figure with its separator moved `shift` places to the left, read as
                    // the program reads a typed text.
                    std::string number = t.substr(start, end - start);
                    bool negative = false;
                    if (number.starts_with("−")) {
                        negative = true;
                        number.erase(0, 3);
                    }
                    std::size_t point = number.find(separator);
                    if (point == std::string::npos)
                        point = number.size();
                    else
                        number.erase(point, 1);
                    // Zeros are padded on the left until the point can move `shift` places. "5"
                    // with shift 3 becomes "0005", and the point goes in at place 1, giving
                    // "0.005". "12313" with shift 3 gives "12.313".
                    while (static_cast<int>(point) <= figure.shift) {
                        number.insert(0, 1, '0');
                        ++point;
                    }
                    number.insert(point - static_cast<std::size_t>(figure.shift), 1, '.');
                    // The separator is now '.', so the text is read with '.'. Exact equality
                    // requires the written text to give back the very double that was typed.
                    const double value = NumText::strToFloat(number, '.');
                    EXPECT_EQ(negative ? -value : value, figure.value)
                        << "\"" << figure.before << t.substr(start, end - start) << figure.after
                        << "\" is not the figure typed, in: " << t;
                }
            }
        }
    }
    // The count lets a caller check that the figures were actually found.
    return found;
}
