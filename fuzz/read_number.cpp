// Reading a number text: any bytes, with a comma and with a point as separator. The text gives a
// finite double, or a ConversionError quoting it exactly, or (too large) an overflow; nothing
// else. A plain decimal (blanks, a sign, digits and one separator, no exponent) is never refused
// and reads as the double nearest its value, checked against the standard library's reading.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "numtext/numtext.h"

namespace {

using Fuzz::require;

// The plain decimal's text as the standard library reads it ("-12.5", ".5" as "0.5"), or nothing
// when the text is not a plain decimal.
std::optional<std::string> plainDecimal(std::string_view text, char separator)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::size_t last = text.find_last_not_of(' ');
    std::string_view body = text.substr(first, last - first + 1);
    std::string plain;
    if (body.front() == '+' || body.front() == '-') {
        if (body.front() == '-')
            plain += '-';
        body.remove_prefix(1);
    }
    bool separatorSeen = false;
    bool digitSeen = false;
    std::string digits;
    for (const char c : body) {
        if (c >= '0' && c <= '9') {
            digits += c;
            digitSeen = true;
        } else if (c == separator && !separatorSeen) {
            digits += '.';
            separatorSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitSeen && !separatorSeen)
        return std::nullopt;
    plain += '0'; // "0.5" for ",5", "0" for ",", and a leading zero changes no value
    plain += digits;
    if (plain.back() == '.')
        plain += '0';
    return plain;
}

bool withinOneStep(double a, double b)
{
    return a == b || std::nextafter(a, b) == b;
}

void checkPlainDecimal(std::string_view text, const std::string &plain,
    const std::optional<double> &read, bool overflowed)
{
    double expected = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    require(end == plain.data() + plain.size(), "the oracle reads the whole plain text", plain);
    if (error == std::errc::result_out_of_range) {
        const std::size_t point = plain.find('.');
        const std::string_view integerPart(
            plain.data(), point == std::string::npos ? plain.size() : point);
        if (integerPart.find_first_not_of("-0") != std::string_view::npos) {
            require(overflowed, "a plain decimal beyond the double range overflows", text);
        } else {
            require(read && std::fabs(*read) <= std::numeric_limits<double>::min(),
                "a plain decimal below the double range reads as nearly 0", text);
        }
        return;
    }
    if (overflowed) {
        // Rounding through 80 bits may carry a value a hair under the halfway point past it.
        require(std::fabs(expected) == std::numeric_limits<double>::max(),
            "a plain decimal within the double range does not overflow", text);
        return;
    }
    require(withinOneStep(*read, expected), "a plain decimal reads as its nearest double", text);
}

void checkRead(std::string_view text, char separator)
{
    std::optional<double> read;
    bool overflowed = false;
    try {
        read = NumText::strToFloat(text, separator);
        require(std::isfinite(*read), "what is read is finite", text);
    } catch (const NumText::ConversionError &error) {
        require(Fuzz::isConversionMessageOf(error.message(), text),
            "a refused text is quoted exactly in the message", text);
        require(!plainDecimal(text, separator), "a plain decimal is never refused", text);
        return;
    } catch (const NumText::FloatError &error) {
        require(error.message() == NumText::overflowText,
            "the only arithmetic failure of reading is an overflow", text);
        overflowed = true;
    }
    if (const auto plain = plainDecimal(text, separator))
        checkPlainDecimal(text, *plain, read, overflowed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    checkRead(text, ',');
    checkRead(text, '.');
    return 0;
}
