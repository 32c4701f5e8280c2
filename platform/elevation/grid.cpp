/*
 * Writes and reads the 48-byte header of a grid file: the eight magic bytes, then width and height
 * as 4-byte unsigned integers, then west, north, dx and dy as the bit patterns of doubles, all
 * little-endian. header() lays out a Layout, and readHeader() reverses it and returns a layout
 * only if it passes isSane(). fileBytes() gives the exact size a file of that layout must have, so
 * a reader can compare it with the size on disk.
 */
#include "platform/elevation/grid.h"

#include <cstring>

namespace Platform::Grid {

namespace {

    // "lumoalt" and the version of the layout that follows.
    constexpr std::array<unsigned char, 8> magic { 'l', 'u', 'm', 'o', 'a', 'l', 't', '1' };

    // Little-endian whatever the machine, so that the bytes are the file's own.
    void putUnsigned(unsigned char *at, std::uint64_t value, std::size_t bytes)
    {
        // Byte k takes bits 8k to 8k+7: for 0x0E0D in 4 bytes, at holds 0D 0E 00 00.
        for (std::size_t k = 0; k < bytes; ++k)
            at[k] = static_cast<unsigned char>((value >> (8 * k)) & 0xff);
    }

    std::uint64_t getUnsigned(const unsigned char *at, std::size_t bytes)
    {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < bytes; ++k)
            value |= std::uint64_t { at[k] } << (8 * k);
        return value;
    }

    // The memcpy moves the double's 64 bits into an integer without aliasing the two types, so the
    // bit pattern can go out in the same byte order as the integers; getDouble reverses the two
    // steps.
    void putDouble(unsigned char *at, double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        putUnsigned(at, bits, 8);
    }

    double getDouble(const unsigned char *at)
    {
        const std::uint64_t bits = getUnsigned(at, 8);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

} // namespace

bool isSane(const Layout &layout)
{
    const auto within = [](double value, double least, double most) {
        return std::isfinite(value) && value >= least && value <= most;
    };
    // The 1e-9 floor on dx and dy refuses zero, negative and NaN steps, since isfinite fails on
    // NaN and infinity.
    if (layout.width < fewestCellsASide || layout.height < fewestCellsASide
        || layout.cells() > largestCells || !within(layout.dx, 1e-9, 1)
        || !within(layout.dy, 1e-9, 1) || !within(layout.west, -181, 181)
        || !within(layout.north, -91, 91)) {
        return false;
    }
    // The far edges are checked too, because a west and north on the globe can still carry a grid
    // that runs off it. For width 3601, dx 1/3600 and west -47.000139, east is about -45.999861.
    const double east = layout.west + layout.dx * layout.width;
    const double south = layout.north - layout.dy * layout.height;
    return within(east, -181, 181) && within(south, -91, 91);
}

std::uint64_t fileBytes(const Layout &layout)
{
    // For 3601 x 3601 cells this is 48 + 12967201 * 4 = 51868852 bytes; sane layouts stay within
    // 48 + 2^27 * 4, so nothing overflows.
    return headerBytes + layout.cells() * cellBytes;
}

std::array<unsigned char, headerBytes> header(const Layout &layout)
{
    std::array<unsigned char, headerBytes> bytes {};
    std::memcpy(bytes.data(), magic.data(), magic.size());
    putUnsigned(bytes.data() + 8, layout.width, 4);
    putUnsigned(bytes.data() + 12, layout.height, 4);
    putDouble(bytes.data() + 16, layout.west);
    putDouble(bytes.data() + 24, layout.north);
    putDouble(bytes.data() + 32, layout.dx);
    putDouble(bytes.data() + 40, layout.dy);
    return bytes;
}

std::optional<Layout> readHeader(const unsigned char *bytes, std::size_t size)
{
    // A buffer shorter than the header is refused before any byte is read, and a differing magic
    // refuses files of another layout version.
    if (size < headerBytes || std::memcmp(bytes, magic.data(), magic.size()) != 0)
        return std::nullopt;
    Layout layout;
    // Four bytes never exceed 32 bits, so the cast loses nothing.
    layout.width = static_cast<std::uint32_t>(getUnsigned(bytes + 8, 4));
    layout.height = static_cast<std::uint32_t>(getUnsigned(bytes + 12, 4));
    layout.west = getDouble(bytes + 16);
    layout.north = getDouble(bytes + 24);
    layout.dx = getDouble(bytes + 32);
    layout.dy = getDouble(bytes + 40);
    // The values come straight from the file and may be anything, including NaN or a zero step;
    // only a sane layout leaves this function.
    if (!isSane(layout))
        return std::nullopt;
    return layout;
}

} // namespace Platform::Grid
