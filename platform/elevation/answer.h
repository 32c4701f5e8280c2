#pragma once

// What the tile decoder answers the reader, one line for each file it is asked about:
//   lumo_tiles describe <file>...   the place of each file's cells, nothing written
//   lumo_tiles grid <file> <out>    the file turned into a plain grid (grid.h) in <out>, a file it
//                                   creates; the grid is whole and on the disk when it answers
// A line is "tile <width> <height> <west> <north> <dx> <dy>" or "refused <why> <detail>", the
// detail being GDAL's reason or the figures that were refused, in printable ASCII. Both sides
// share this file; the reader takes nothing else from the decoder for an answer.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/elevation/grid.h"

namespace Platform::Grid {

enum class Refusal {
    Gone, // no file by that name any more
    Folder,
    Special, // a FIFO, a socket, a device
    Unreadable, // no raster GDAL reads in the tile's formats
    NoPlace, // no cells at a place: no geotransform, a rotated one, or too few cells
    NotLatLon,
    Bands, // more than one band: a picture, not a model
    CellType, // complex numbers
    TooLarge, // more cells than largestCells
    Blocks, // blocks larger than largestBlockBytes
    ReadError, // a block that could not be decoded
    WriteError, // the grid could not be written
};

struct Refused
{
    Refusal why = Refusal::Unreadable;
    std::string detail;
};

using Answer = std::variant<Layout, Refused>;

// The line for the answer, ending in a line feed; the detail is cut to a few hundred characters of
// printable ASCII.
std::string answerLine(const Answer &answer);

// The answer a line (without its line feed) gives, or none when it is no answer.
std::optional<Answer> readAnswer(std::string_view line);

inline constexpr std::size_t longestAnswer = 512;

} // namespace Platform::Grid
