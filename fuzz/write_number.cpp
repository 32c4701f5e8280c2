// Writing a number text: NumText::str for any double, 0 to 20 decimals and a width of 0 to 25.
// A finite value gives blanks on the left up to the width, then "-" exactly when the value is
// negative, digits, and a point followed by exactly the decimals asked for; the text reads back
// (by the standard library) within half a unit of its last decimal, plus what rounding first at
// the 17th decimal may add. A value that is not finite is refused as an invalid operation.
// The input's first 8 bytes are the double, the next two the decimals and the width.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "numtext/numtext.h"

namespace {

using Fuzz::require;

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void checkWritten(double value, int width, int decimals)
{
    const std::string text = NumText::str(value, width, decimals);
    const std::size_t blanks = text.find_first_not_of(' ');
    require(blanks != std::string::npos, "the text has more than blanks", text);
    const std::string_view number = std::string_view(text).substr(blanks);
    require(blanks == 0 || text.size() == static_cast<std::size_t>(width),
        "blanks only pad up to the width", text);
    require(text.size() >= static_cast<std::size_t>(width), "the text fills the width", text);

    const bool minus = number.front() == '-';
    require(minus == (value < 0), "'-' exactly when the value is negative", text);
    const std::string_view unsignedPart = number.substr(minus ? 1 : 0);
    const std::size_t point = unsignedPart.find('.');
    if (decimals == 0) {
        require(allDigits(unsignedPart), "no decimals: digits only", text);
    } else {
        require(point != std::string_view::npos, "a point before the decimals", text);
        require(allDigits(unsignedPart.substr(0, point)), "digits before the point", text);
        const std::string_view fraction = unsignedPart.substr(point + 1);
        require(allDigits(fraction) && fraction.size() == static_cast<std::size_t>(decimals),
            "exactly the decimals asked for", text);
    }

    long double readBack = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), readBack);
    require(
        error == std::errc() && end == number.data() + number.size(), "the text reads back", text);
    // Half a unit of the last decimal, the first rounding at the 17th decimal, and the 80-bit
    // reading's own rounding.
    const long double tolerance = 0.5L * std::pow(10.0L, -decimals) * (1 + 1e-15L) + 0.5e-17L
        + std::fabs(static_cast<long double>(value)) * 0x1p-62L;
    require(std::fabs(readBack - static_cast<long double>(value)) <= tolerance,
        "the text is within half a unit of its last decimal", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    double value = 0;
    if (size < sizeof value + 2)
        return 0;
    std::memcpy(&value, data, sizeof value);
    const int decimals = data[sizeof value] % 21;
    const int width = data[sizeof value + 1] % 26;
    if (!std::isfinite(value)) {
        try {
            NumText::str(value, width, decimals);
        } catch (const NumText::FloatError &error) {
            require(error.message() == NumText::invalidOperationText,
                "a value that is not finite is an invalid operation", "");
            return 0;
        }
        Fuzz::fail("a value that is not finite is refused", "");
    }
    checkWritten(value, width, decimals);
    return 0;
}
