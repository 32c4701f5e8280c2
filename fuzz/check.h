#pragma once

// What the fuzz targets hold the code to. A check that fails prints what failed and the text it
// failed on, then aborts, so libFuzzer keeps the input that led there. Any exception that is not a
// number error escapes the target and ends the run the same way.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numtext/numtext.h"

namespace Fuzz {

[[noreturn]] inline void fail(std::string_view what, std::string_view text)
{
    std::fprintf(stderr, "check failed: %.*s\n  on: '%.*s'\n", static_cast<int>(what.size()),
        what.data(), static_cast<int>(text.size()), text.data());
    std::abort();
}

inline void require(bool holds, std::string_view what, std::string_view text)
{
    if (!holds)
        fail(what, text);
}

// Whether `message` is the one a text that is no number gives, quoting it exactly, a NUL byte
// included.
inline bool isConversionMessageOf(std::string_view message, std::string_view text)
{
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    return message == expected;
}

inline bool isArithmeticMessage(std::string_view message)
{
    return message == NumText::invalidOperationText || message == NumText::divisionByZeroText
        || message == NumText::overflowText;
}

} // namespace Fuzz
