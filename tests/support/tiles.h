#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

// Elevation tiles a test writes for itself, as students download them, and as nobody should.

// The ground's height at a latitude and longitude; NaN marks a void.
using Ground = std::function<double(double latitude, double longitude)>;

// A 3" SRTM tile of the square whose south-west corner is given ("S24W047.hgt" for -24, -47): the
// raw big-endian 16-bit grid of 1201 x 1201 cells running edge to edge of the square, rows from
// the north, voids as -32768.
void writeHgt(const QString &path, int south, int west, const Ground &ground);

QString hgtName(int south, int west);
QString copernicusName(int south, int west);

// A TIFF written byte by byte, for what GDAL would not write: one tile of cells, its bytes as
// given, with or without a place in latitude and longitude (cells of `cellDegrees` from the
// north-west corner).
struct HandTiff
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t tileWidth = 16; // a multiple of 16
    std::uint32_t tileHeight = 16;
    std::uint16_t compression = 1; // 1 none, 8 deflate
    bool placed = true;
    double west = 0;
    double north = 0;
    double cellDegrees = 1.0 / 3600;
    QByteArray tile; // the first tile's bytes; the others, if any, are empty
};

QByteArray handTiff(const HandTiff &tiff);

// The zlib stream of `bytes` zero bytes (a multiple of 1 MiB), about a thousandth of their size,
// made without holding them.
QByteArray deflatedZeros(std::uint64_t bytes);

void writeFile(const QString &path, const QByteArray &bytes);
