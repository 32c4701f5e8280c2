/*
 * Writes elevation tiles for tests: an SRTM-style grid sampled from a Ground function, a
 * hand-assembled little-endian TIFF with one filled tile and optional georeferencing, and a zlib
 * stream of zeros that never compresses more than two megabytes. Bytes collects the TIFF's fields
 * in order, while handTiff notes each block's offset for the directory that points back at them.
 */
#include "tests/support/tiles.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <zlib.h>

void writeHgt(const QString &path, int south, int west, const Ground &ground)
{
    // 1200 steps per degree need 1201 samples, so both edges of the square are sampled.
    constexpr int cellsPerDegree = 1200;
    constexpr int cells = cellsPerDegree + 1;
    QByteArray bytes(qsizetype { cells } * cells * 2, Qt::Uninitialized);
    char *byte = bytes.data();
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            // Row 0 is the north edge at latitude south+1 and column 0 is the west edge: row 600,
            // column 0 samples (south+0.5, west).
            const double height = ground(
                south + 1 - double(row) / cellsPerDegree, west + double(column) / cellsPerDegree);
            // NaN becomes -32768 and other heights are rounded. The signed 16-bit value is taken
            // as unsigned so the two bytes below write it big-endian, high byte first.
            const auto value = static_cast<quint16>(
                std::isnan(height) ? -32768 : static_cast<qint16>(std::lround(height)));
            *byte++ = static_cast<char>(value >> 8);
            *byte++ = static_cast<char>(value & 0xff);
        }
    }
    writeFile(path, bytes);
}

namespace {

QString squareName(int south, int west, const char *format)
{
    // Hemisphere letter plus zero-padded degrees: (-24, -47) gives "S24W047" and (5, 8) gives
    // "N05E008".
    return QString::fromLatin1(format)
        .arg(QChar(south < 0 ? u'S' : u'N'))
        .arg(std::abs(south), 2, 10, QChar(u'0'))
        .arg(QChar(west < 0 ? u'W' : u'E'))
        .arg(std::abs(west), 3, 10, QChar(u'0'));
}

// A TIFF's bytes, little-endian, appended field by field.
class Bytes
{
public:
    void u16(std::uint16_t value)
    {
        const auto little = qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    }
    void u32(std::uint32_t value)
    {
        const auto little = qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    }
    void f64(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const auto little = qToLittleEndian(bits);
        m_bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    }
    void append(const QByteArray &bytes) { m_bytes.append(bytes); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

QString hgtName(int south, int west)
{
    return squareName(south, west, "%1%2%3%4.hgt");
}

QString copernicusName(int south, int west)
{
    return squareName(south, west, "Copernicus_DSM_COG_10_%1%2_00_%3%4_00_DEM.tif");
}

QByteArray handTiff(const HandTiff &tiff)
{
    enum : std::uint16_t { Short = 3, Long = 4, Double = 12 };
    // Tiles across and down round up: a width of 20 in tiles of 16 needs 2.
    const std::uint32_t across = (tiff.width + tiff.tileWidth - 1) / tiff.tileWidth;
    const std::uint32_t down = (tiff.height + tiff.tileHeight - 1) / tiff.tileHeight;
    const std::uint32_t tiles = across * down;

    Bytes file;
    file.append(QByteArrayLiteral("II"));
    file.u16(42);
    file.u32(0); // the directory's place, once known
    const std::uint32_t tileAt = file.size();
    file.append(tiff.tile);
    const std::uint32_t offsetsAt = file.size();
    // Only the first tile has an offset and a size; every other tile gets 0 for both.
    for (std::uint32_t k = 0; k < tiles; ++k)
        file.u32(k == 0 ? tileAt : 0);
    const std::uint32_t countsAt = file.size();
    for (std::uint32_t k = 0; k < tiles; ++k)
        file.u32(k == 0 ? static_cast<std::uint32_t>(tiff.tile.size()) : 0);
    const std::uint32_t scaleAt = file.size();
    // Cell size in degrees east and north; the tie point below pins raster corner (0, 0) to (west,
    // north).
    for (const double value : { tiff.cellDegrees, tiff.cellDegrees, 0.0 })
        file.f64(value);
    const std::uint32_t tieAt = file.size();
    for (const double value : { 0.0, 0.0, 0.0, tiff.west, tiff.north, 0.0 })
        file.f64(value);
    const std::uint32_t keysAt = file.size();
    // Geographic, cells as areas, WGS 84.
    constexpr std::array<std::uint16_t, 16> keys { 1, 1, 0, 3, 1024, 0, 1, 2, 1025, 0, 1, 1, 2048,
        0, 1, 4326 };
    for (const std::uint16_t value : keys)
        file.u16(value);

    struct Entry
    {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::uint32_t value;
    };
    // Entries are in ascending tag order, as TIFF requires, with the georeferencing tags appended
    // last. With one tile, the offset and size entries hold the value itself; with more, they hold
    // the offset of the arrays written above.
    std::vector<Entry> entries {
        { 256, Long, 1, tiff.width },
        { 257, Long, 1, tiff.height },
        { 258, Short, 1, 32 },
        { 259, Short, 1, tiff.compression },
        { 262, Short, 1, 1 },
        { 277, Short, 1, 1 },
        { 284, Short, 1, 1 },
        { 322, Long, 1, tiff.tileWidth },
        { 323, Long, 1, tiff.tileHeight },
        { 324, Long, tiles, tiles == 1 ? tileAt : offsetsAt },
        { 325, Long, tiles, tiles == 1 ? static_cast<std::uint32_t>(tiff.tile.size()) : countsAt },
        { 339, Short, 1, 3 },
    };
    // An unplaced TIFF lacks these three entries, so it has no position in latitude and longitude.
    if (tiff.placed) {
        entries.push_back({ 33550, Double, 3, scaleAt });
        entries.push_back({ 33922, Double, 6, tieAt });
        entries.push_back({ 34735, Short, 16, keysAt });
    }
    const std::uint32_t directoryAt = file.size();
    file.u16(static_cast<std::uint16_t>(entries.size()));
    for (const Entry &entry : entries) {
        file.u16(entry.tag);
        file.u16(entry.type);
        file.u32(entry.count);
        // A single Short fits in the entry's 4-byte value field, left-aligned and padded with two
        // zero bytes. Every other entry is written as one 32-bit value or offset.
        if (entry.type == Short && entry.count == 1) {
            file.u16(static_cast<std::uint16_t>(entry.value));
            file.u16(0);
        } else {
            file.u32(entry.value);
        }
    }
    file.u32(0);
    QByteArray bytes = file.bytes();
    const auto place = qToLittleEndian(directoryAt);
    // The directory is written last, so its offset is known only now; it is patched into the four
    // header bytes that follow the 42.
    std::memcpy(bytes.data() + 4, &place, sizeof place);
    return bytes;
}

QByteArray deflatedZeros(std::uint64_t bytes)
{
    constexpr std::size_t chunk = std::size_t { 1 } << 20;
    std::vector<unsigned char> zeros(chunk);
    std::vector<unsigned char> out(chunk);
    z_stream stream {};
    // Negative window bits give raw deflate with no zlib wrapper, so the header and the Adler-32
    // trailer are added by hand.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const auto squeeze = [&](int flush, std::size_t in) {
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(in);
        QByteArray got;
        // Deflate is called again for as long as it fills the whole output buffer, since more
        // output may still be pending.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            got.append(reinterpret_cast<const char *>(out.data()),
                static_cast<qsizetype>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        return got;
    };
    // After a full flush the compressor starts afresh, so every further megabyte of zeros
    // compresses to the same bytes: they are repeated rather than compressed again.
    QByteArray zlib("\x78\x9c", 2);
    zlib += squeeze(Z_FULL_FLUSH, chunk);
    const QByteArray again = squeeze(Z_FULL_FLUSH, chunk);
    // The first chunk is already in, and each k from 2 to bytes/chunk appends one more copy: 3 MiB
    // gives the first chunk plus two copies of again.
    for (std::uint64_t k = 2; k <= bytes / chunk; ++k)
        zlib += again;
    zlib += squeeze(Z_FINISH, 0);
    deflateEnd(&stream);
    // Adler-32 of zeros: its sum of bytes stays 1, and its sum of sums counts them.
    const auto adler = qToBigEndian(static_cast<std::uint32_t>(((bytes % 65521) << 16) | 1));
    zlib.append(reinterpret_cast<const char *>(&adler), sizeof adler);
    return zlib;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open, a short write or a failed flush ends the run through qFatal rather than
    // leaving a partial tile.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("could not write %s", qPrintable(path));
}
