/*
 * Reads and writes decimal number texts and wraps the floating-point steps that must fail rather
 * than yield NaN or infinity. strToFloat scans the text by hand, rebuilds it in one
 * point-and-exponent form for std::from_chars into long double, then narrows it through store. str
 * rounds twice: first to exact fixed digits at the 17th decimal with halves up, then with
 * dropDigitsRoundingUp at the asked decimal, working on digit strings without sign or point.
 */
#include "numtext/numtext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace NumText {

namespace {

    // Exponent digits stop being read once the exponent reaches this, so the int stays small;
    // "1e600" reads 6, 60, 600.
    constexpr int maxExponent = 500;

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Rounds a digit text (no sign, no point) by dropping its last `dropped` digits, halves up.
    std::string dropDigitsRoundingUp(std::string digits, std::size_t dropped)
    {
        if (dropped == 0)
            return digits;
        // Pads so that a digit stays: "7" dropping 2 becomes "007" and rounds to "0".
        if (digits.size() <= dropped)
            digits.insert(0, dropped + 1 - digits.size(), '0');
        const bool up = digits[digits.size() - dropped] >= '5';
        digits.resize(digits.size() - dropped);
        if (up) {
            std::size_t i = digits.size();
            // Carries through nines: "199" rounded up gives "200", and "99" gives "100".
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[i - 1];
        }
        return digits;
    }

    // The digits of a magnitude written with that many decimals, exactly rounded (halves to even),
    // without the point.
    std::string fixedDigits(double magnitude, int decimals)
    {
        std::array<char, 309 + 1 + 18> buffer {}; // the largest double has 309 integer digits
        const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
            std::chars_format::fixed, decimals);
        std::string digits(buffer.data(), written.ptr);
        // Drops the point, which sits decimals + 1 characters from the end; calls here ask for 17
        // or 18 decimals, so a point is there. 2.5 at 17 decimals gives "25" followed by 16 zeros.
        digits.erase(digits.size() - static_cast<std::size_t>(decimals) - 1, 1);
        return digits;
    }

    // 10^17 times the magnitude ends in exactly one half when its lowest bit weighs 2^-18.
    bool tieAtTheSeventeenthDecimal(double magnitude)
    {
        int binaryExponent = 0;
        // Scaling the [0.5, 1) fraction by 2^53 gives the whole mantissa, whose lowest set bit
        // weighs 2^(trailing zeros + exponent − 53). An odd multiple of 2^-18 times 2^17·5^17 is
        // an odd number of halves. For 2^-18 itself: exponent −17, mantissa 2^52, and 52 − 17 − 53
        // = −18.
        const double fraction = std::frexp(magnitude, &binaryExponent);
        // magnitude = mantissa * 2^(binaryExponent - 53), mantissa below 2^53.
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        return mantissa != 0 && std::countr_zero(mantissa) + binaryExponent - 53 == -18;
    }

    // The magnitude rounded to nearest at the 17th decimal, halves up, as digits without the
    // point. A tie has exactly 18 decimals, the last a 5, dropped here rounding up.
    std::string seventeenDecimalDigits(double magnitude)
    {
        // to_chars would round the tie to even; this rounds it up, so 0.000003814697265625 becomes
        // 0.00000381469726563.
        if (tieAtTheSeventeenthDecimal(magnitude))
            return dropDigitsRoundingUp(fixedDigits(magnitude, 18), 1);
        return fixedDigits(magnitude, 17);
    }

} // namespace

ConversionError::ConversionError(std::string_view text)
    : Error("'" + std::string(text) + "' is not a valid floating point value")
{ }

double strToFloat(std::string_view text, char separator)
{
    // Blanks are spaces only, so a tab anywhere fails the text.
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerStart = i;
    while (i < n && isDigit(text[i]))
        ++i;
    const std::string_view integerDigits = text.substr(integerStart, i - integerStart);
    bool hasSeparator = false;
    std::string_view fractionDigits;
    if (i < n && text[i] == separator) {
        hasSeparator = true;
        const std::size_t fractionStart = ++i;
        while (i < n && isDigit(text[i]))
            ++i;
        fractionDigits = text.substr(fractionStart, i - fractionStart);
    }
    // A sign alone or an empty text fails here.
    if (integerDigits.empty() && !hasSeparator)
        throw ConversionError(text);

    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < n && isDigit(text[i]) && exponent < maxExponent)
            exponent = exponent * 10 + (text[i++] - '0');
        if (i == exponentStart)
            throw ConversionError(text);
        if (exponentNegative)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        throw ConversionError(text);

    // One form whatever the separator: "-,5E3" read with ',' becomes "0.5e3", with the sign kept
    // aside.
    std::string normal;
    normal.reserve(integerDigits.size() + fractionDigits.size() + 8);
    normal += integerDigits.empty() ? std::string_view("0") : integerDigits;
    if (!fractionDigits.empty()) {
        normal += '.';
        normal += fractionDigits;
    }
    normal += 'e';
    normal += std::to_string(exponent);

    long double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Out of the 80-bit range: either far too large or too small to be anything but zero.
        const auto firstNonZero = normal.find_first_not_of("0.");
        // The leading digit's decimal place is the point's index minus the first non-zero's, plus
        // the exponent. "1e4999" gives 1 − 0 + 4999, an overflow, and "0.0001e-4999" gives 1 − 5 −
        // 4999, so 0. When every digit is zero, the e is the first character found.
        const auto point = normal.find_first_of(".e");
        const long long magnitude =
            static_cast<long long>(point) - static_cast<long long>(firstNonZero) + exponent;
        if (normal[firstNonZero] != 'e' && magnitude > 0)
            throw FloatError(overflowText);
        value = 0;
    } else if (error != std::errc() || end != normal.data() + normal.size()) {
        throw ConversionError(text);
    }
    // The sign is put on after reading, so "-0" gives negative zero.
    return store(negative ? -value : value);
}

std::string str(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        throw FloatError(invalidOperationText);
    // A negative decimals count writes as 0.
    decimals = std::max(decimals, 0);
    // The magnitude rounded to nearest at the 17th decimal, as digits without the point.
    std::string digits = seventeenDecimalDigits(std::fabs(value));
    // 0.125 to 2 decimals: at 17 decimals it is "012500000000000000", and dropping 15 digits sees
    // '5' and rounds "012" up to "013", written "0.13".
    if (decimals < 17) {
        digits = dropDigitsRoundingUp(digits, static_cast<std::size_t>(17 - decimals));
    } else {
        digits.append(static_cast<std::size_t>(decimals - 17), '0');
    }
    const auto kept = static_cast<std::size_t>(decimals);
    if (digits.size() <= kept)
        digits.insert(0, kept + 1 - digits.size(), '0');

    // The sign comes from the value, not from the rounded digits.
    std::string text = value < 0 ? "-" : "";
    text.append(digits, 0, digits.size() - kept);
    if (kept > 0) {
        text += '.';
        text.append(digits, digits.size() - kept, kept);
    }
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::string str(double value, int width, int decimals, char separator)
{
    std::string text = str(value, width, decimals);
    // The decimal point is the only point in the text, so this swaps just that one.
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string str(std::int64_t value)
{
    return std::to_string(value);
}

std::int64_t round(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // nearbyint follows the current rounding mode, halves to even by default (2.5 gives 2). NaN
    // fails both tests, 2^63 is out and −2^63 is in.
    const double nearest = std::nearbyint(value);
    if (!(nearest >= -limit && nearest < limit))
        throw FloatError(invalidOperationText);
    return static_cast<std::int64_t>(nearest);
}

double store(long double value)
{
    if (std::isnan(value))
        throw FloatError(invalidOperationText);
    // A value past the double range casts to an infinity, which is reported as overflow.
    const auto stored = static_cast<double>(value);
    if (std::isinf(stored))
        throw FloatError(overflowText);
    return stored;
}

long double log10(long double value)
{
    if (value == 0)
        throw FloatError(divisionByZeroText);
    // The negated test catches NaN too.
    if (!(value > 0))
        throw FloatError(invalidOperationText);
    return std::log10(value);
}

long double ln(long double value)
{
    if (value == 0)
        throw FloatError(divisionByZeroText);
    if (!(value > 0))
        throw FloatError(invalidOperationText);
    return std::log(value);
}

int compareText(std::string_view a, std::string_view b)
{
    // char_traits<char> compares as unsigned char, and a prefix sorts first.
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace NumText
