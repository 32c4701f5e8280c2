#include "numtext/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace NumText {

namespace {

    constexpr int maxExponent = 500;

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // A non-negative integer as base-2^32 limbs, least significant first: enough arithmetic to
    // write a double's exact value in decimal.
    class BigNatural
    {
    public:
        explicit BigNatural(std::uint64_t value)
            : m_limbs { static_cast<std::uint32_t>(value),
                static_cast<std::uint32_t>(value >> 32U) }
        { }

        void multiply(std::uint32_t factor)
        {
            std::uint64_t carry = 0;
            for (auto &limb : m_limbs) {
                const std::uint64_t product = std::uint64_t { limb } * factor + carry;
                limb = static_cast<std::uint32_t>(product);
                carry = product >> 32U;
            }
            if (carry != 0)
                m_limbs.push_back(static_cast<std::uint32_t>(carry));
        }

        bool bit(std::size_t index) const
        {
            const std::size_t limb = index / 32;
            return limb < m_limbs.size() && ((m_limbs[limb] >> (index % 32)) & 1U) != 0;
        }

        void shiftLeft(std::size_t count)
        {
            m_limbs.insert(m_limbs.begin(), count / 32, 0U);
            for (std::size_t i = 0; i < count % 32; ++i)
                multiply(2);
        }

        void shiftRight(std::size_t count)
        {
            const std::size_t whole = std::min(count / 32, m_limbs.size());
            m_limbs.erase(m_limbs.begin(), m_limbs.begin() + static_cast<std::ptrdiff_t>(whole));
            const unsigned rest = count % 32;
            if (rest == 0)
                return;
            for (std::size_t i = 0; i < m_limbs.size(); ++i) {
                const std::uint32_t high =
                    i + 1 < m_limbs.size() ? m_limbs[i + 1] << (32U - rest) : 0U;
                m_limbs[i] = (m_limbs[i] >> rest) | high;
            }
        }

        void increment()
        {
            for (auto &limb : m_limbs)
                if (++limb != 0)
                    return;
            m_limbs.push_back(1U);
        }

        std::string decimal() const
        {
            std::vector<std::uint32_t> rest = m_limbs;
            std::string text;
            auto isZero = [&] {
                return std::all_of(
                    rest.begin(), rest.end(), [](std::uint32_t l) { return l == 0; });
            };
            do {
                std::uint64_t remainder = 0;
                for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
                    const std::uint64_t current = (remainder << 32U) | *it;
                    *it = static_cast<std::uint32_t>(current / 1'000'000'000U);
                    remainder = current % 1'000'000'000U;
                }
                std::string part = std::to_string(remainder);
                if (!isZero())
                    part.insert(0, 9 - part.size(), '0');
                text.insert(0, part);
            } while (!isZero());
            return text;
        }

    private:
        std::vector<std::uint32_t> m_limbs;
    };

    // The digits of mantissa * 2^exponent * 10^17, rounded to an integer with halves up.
    std::string seventeenDecimalDigits(std::uint64_t mantissa, int exponent)
    {
        BigNatural scaled(mantissa);
        for (int i = 0; i < 17; ++i)
            scaled.multiply(10);
        if (exponent >= 0) {
            scaled.shiftLeft(static_cast<std::size_t>(exponent));
        } else {
            const auto shift = static_cast<std::size_t>(-exponent);
            const bool halfOrMore = scaled.bit(shift - 1);
            scaled.shiftRight(shift);
            if (halfOrMore)
                scaled.increment();
        }
        return scaled.decimal();
    }

    // Rounds a digit text (no sign, no point) by dropping its last `dropped` digits, halves up.
    std::string dropDigitsRoundingUp(std::string digits, std::size_t dropped)
    {
        if (dropped == 0)
            return digits;
        if (digits.size() <= dropped)
            digits.insert(0, dropped + 1 - digits.size(), '0');
        const bool up = digits[digits.size() - dropped] >= '5';
        digits.resize(digits.size() - dropped);
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[i - 1];
        }
        return digits;
    }

} // namespace

ConversionError::ConversionError(std::string_view text)
    : Error("'" + std::string(text) + "' is not a valid floating point value")
{ }

double strToFloat(std::string_view text, char separator)
{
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
        const auto point = normal.find_first_of(".e");
        const long long magnitude =
            static_cast<long long>(point) - static_cast<long long>(firstNonZero) + exponent;
        if (normal[firstNonZero] != 'e' && magnitude > 0)
            throw FloatError(overflowText);
        value = 0;
    } else if (error != std::errc() || end != normal.data() + normal.size()) {
        throw ConversionError(text);
    }
    return store(negative ? -value : value);
}

std::string str(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        throw FloatError(invalidOperationText);
    decimals = std::max(decimals, 0);
    const double magnitude = std::fabs(value);
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    // magnitude = mantissa * 2^(binaryExponent - 53), mantissa below 2^53.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int exponent = binaryExponent - 53;

    // The magnitude rounded to nearest at the 17th decimal, as digits without the point.
    std::string digits = seventeenDecimalDigits(mantissa, exponent);
    if (decimals < 17) {
        digits = dropDigitsRoundingUp(digits, static_cast<std::size_t>(17 - decimals));
    } else {
        digits.append(static_cast<std::size_t>(decimals - 17), '0');
    }
    const auto kept = static_cast<std::size_t>(decimals);
    if (digits.size() <= kept)
        digits.insert(0, kept + 1 - digits.size(), '0');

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

std::string str(std::int64_t value)
{
    return std::to_string(value);
}

std::int64_t round(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double nearest = std::nearbyint(value);
    if (!(nearest >= -limit && nearest < limit))
        throw FloatError(invalidOperationText);
    return static_cast<std::int64_t>(nearest);
}

double store(long double value)
{
    if (std::isnan(value))
        throw FloatError(invalidOperationText);
    const auto stored = static_cast<double>(value);
    if (std::isinf(stored))
        throw FloatError(overflowText);
    return stored;
}

long double log10(long double value)
{
    if (value == 0)
        throw FloatError(divisionByZeroText);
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

} // namespace NumText
