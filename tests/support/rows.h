#pragma once

#include <ostream>
#include <string>
#include <string_view>

// Rows of a test table carry a `name`: it names the row's test and is what a failure prints.
namespace TestRows {

template <typename Row>
concept Named = requires(const Row &row)
{
    std::string_view(row.name);
};

// Names a test row after its `name` field.
struct RowName
{
    template <typename Info> std::string operator()(const Info &row) const
    {
        return std::string(row.param.name);
    }
};

// Brought into a test file's namespace with `using TestRows::PrintTo;`, so that GoogleTest finds
// it beside the file's row types.
template <Named Row> void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

} // namespace TestRows

using TestRows::RowName;
