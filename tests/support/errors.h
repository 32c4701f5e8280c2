#pragma once

#include <string>

#include "numtext/numtext.h"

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

// Names a test row after its `name` field.
struct RowName
{
    template <typename Info> std::string operator()(const Info &row) const
    {
        return std::string(row.param.name);
    }
};
