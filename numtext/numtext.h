#pragma once

// Number texts: how the program reads a number from a control's text, writes one back, rounds,
// takes logarithms and compares texts. Texts are UTF-8. A text is read with a decimal separator
// given by the caller (the user's regional one, or the comma of the program's own constants) and
// written with a point, or with the separator a page asks for. Formulas are evaluated in 80-bit
// long double and rounded to double when a figure is stored (store); no infinity or NaN ever comes
// out: an invalid operation, a division by zero or an overflow throws FloatError, an unreadable
// text ConversionError, and the message() of each is the text the user sees.

#include <cfloat>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

static_assert(LDBL_MANT_DIG == 64, "number texts need the 80-bit extended long double");

namespace NumText {

class Error : public std::runtime_error
{
public:
    explicit Error(const std::string &message)
        : std::runtime_error(message)
        , m_message(message)
    { }
    // The whole message; what() stops at a NUL character that a pasted text may hold.
    const std::string &message() const { return m_message; }

private:
    std::string m_message;
};

class ConversionError final : public Error
{
public:
    explicit ConversionError(std::string_view text);
};

class FloatError final : public Error
{
public:
    using Error::Error;
};

inline constexpr const char *invalidOperationText = "Invalid floating point operation";
inline constexpr const char *divisionByZeroText = "Floating point division by zero";
inline constexpr const char *overflowText = "Floating point overflow";

// The separator of the program's own number texts ("27,6", "1,25"), whatever the system uses.
inline constexpr char ownSeparator = ',';

// Leading and trailing spaces, one sign, digits, the separator, an exponent (E or e, a sign and
// digits, read until the exponent reaches 500). A lone separator reads as 0.
double strToFloat(std::string_view text, char separator);

// Fixed-point text with a point and exactly `decimals` decimals, "-" for a negative value, padded
// with blanks on the left to `width`. The magnitude is first rounded to nearest at the 17th
// decimal, then at the last written decimal with halves away from zero, so 0.125 gives "0.13".
std::string str(double value, int width, int decimals);
// The same with `separator` in place of the point: a figure as a page writes it for its reader.
std::string str(double value, int width, int decimals, char separator);
std::string str(std::int64_t value);

// Nearest integer, halves to even; beyond the 64-bit range it fails. It takes a double so that a
// figure is stored before it is rounded.
std::int64_t round(double value);

// Rounds an 80-bit result to the double it is stored in; beyond the double range it fails.
double store(long double value);

long double log10(long double value);
long double ln(long double value);

// Ordinal comparison: byte by byte on unsigned codes, case-sensitive, a text that begins another
// sorts first.
int compareText(std::string_view a, std::string_view b);
inline bool textLess(std::string_view a, std::string_view b)
{
    return compareText(a, b) < 0;
}
inline bool textGreater(std::string_view a, std::string_view b)
{
    return compareText(a, b) > 0;
}

// The text without the blanks (spaces) at its start and end.
std::string_view withoutBlanks(std::string_view text);

} // namespace NumText
