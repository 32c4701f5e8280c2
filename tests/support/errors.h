#pragma once

#include <string>

#include "numtext/numtext.h"
#include "tests/support/rows.h"

// The number error a call raises, as the user reads it, or "" when it raises none.
template <typename Call> std::string errorOf(Call &&call)
{
    try {
        call();
    } catch (const NumText::Error &error) {
        return error.message();
    }
    return {};
}
