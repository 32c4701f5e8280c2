#pragma once

// The plain grid the tile decoder (lumo_tiles) turns a tile into, and the only form in which the
// elevation reader sees a tile: a 48-byte header, then the heights in 32-bit floats, row by row
// from the north, each a height within lowestHeightM…highestHeightM or NaN for a void. Both sides
// check it: the decoder writes nothing else, and the reader takes a file whose header or size is
// wrong for no grid, and any value outside the range for a void. No toolkit here: the decoder
// links none.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Platform::Grid {

// The ground a height can stand for: the Dead Sea's shore is 430 m below the sea, Everest 8849 m
// above it.
inline constexpr double lowestHeightM = -500;
inline constexpr double highestHeightM = 9000;

// Rasters beyond these are refused before a cell is decoded. 2^27 cells (512 MiB of grid) take a
// 1/3" tile of 10812 x 10812 cells; a 1" tile has 3601 x 3601. GDAL decodes a block of the file
// whole, so one block may take no more than 64 MiB.
inline constexpr std::uint64_t largestCells = std::uint64_t { 1 } << 27;
inline constexpr std::uint64_t largestBlockBytes = std::uint64_t { 64 } << 20;
inline constexpr std::uint32_t fewestCellsASide = 2;

inline constexpr std::size_t headerBytes = 48;
inline constexpr std::size_t cellBytes = 4;

inline bool isHeight(double value)
{
    return std::isfinite(value) && value >= lowestHeightM && value <= highestHeightM;
}

// The cells' place: `west` and `north` are the outer edges of the first column and row, `dx` and
// `dy` the degrees a cell, as in a GDAL geotransform.
struct Layout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double west = 0;
    double north = 0;
    double dx = 0;
    double dy = 0;

    std::uint64_t cells() const { return std::uint64_t { width } * height; }
    friend bool operator==(const Layout &, const Layout &) = default;
};

// Whether a grid of this layout is one the reader takes: sides of 2 cells or more, at most
// largestCells, cells of positive size up to a degree, and a place on the globe (with a degree
// of slack for tiles whose cells straddle the antimeridian or a pole).
bool isSane(const Layout &layout);

// The file's size for the layout.
std::uint64_t fileBytes(const Layout &layout);

std::array<unsigned char, headerBytes> header(const Layout &layout);

// The layout a header gives, if it is a sane one of this version.
std::optional<Layout> readHeader(const unsigned char *bytes, std::size_t size);

} // namespace Platform::Grid
