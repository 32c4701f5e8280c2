/*
 * Turns a tile's file name into the square it names, and a square back into its name.
 * readTileName() tries the SRTM, NASADEM and Copernicus patterns in turn, all case-insensitive and
 * anchored at both ends, and builds the square from the captured hemisphere letters and degrees.
 * Any other .tif or .tiff name is a GeoTIFF with no square, and any other name gives
 * TileNaming::None. squareName() writes the degrees back zero-padded, and srtmName() adds the .hgt
 * suffix.
 */
#include "platform/elevation/tilenames.h"

#include <cstdlib>
#include <utility>

#include <QRegularExpression>

namespace Platform {

namespace {

    Square squareOf(QChar northSouth, const QString &south, QChar eastWest, const QString &west)
    {
        // The patterns let only digits through, so "047" reads as 47.
        const int latitude = south.toInt();
        const int longitude = west.toInt();
        // South and west are negative, so "S24" and "W047" give -24 and -47; toUpper() is needed
        // because the match ignores case.
        return { northSouth.toUpper() == u'S' ? -latitude : latitude,
            eastWest.toUpper() == u'W' ? -longitude : longitude };
    }

} // namespace

TileName readTileName(const QString &fileName)
{
    // GDAL's SRTM reader takes the square from the name's first seven characters and needs the
    // eighth to be a point.
    static const QRegularExpression srtm(
        QStringLiteral("^([NS])(\\d{2})([EW])(\\d{3})(\\.[^/]*)?\\.hgt(\\.zip)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nasadem(
        QStringLiteral("^NASADEM_HGT_([NS])(\\d{2})([EW])(\\d{3})\\.zip$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression copernicus(
        QStringLiteral(
            "^Copernicus_DSM(?:_COG)?_\\d+_([NS])(\\d{2})_00_([EW])(\\d{3})_00_DEM\\.tif$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression geoTiff(
        QStringLiteral("\\.tiff?$"), QRegularExpression::CaseInsensitiveOption);

    const std::pair<const QRegularExpression *, TileNaming> named[] = {
        { &srtm, TileNaming::Srtm },
        { &nasadem, TileNaming::Nasadem },
        { &copernicus, TileNaming::Copernicus },
    };
    for (const auto &[pattern, naming] : named) {
        const QRegularExpressionMatch match = pattern->match(fileName);
        if (match.hasMatch()) {
            // Groups 1 and 3 each match exactly one letter, so front() is that letter.
            return { naming,
                squareOf(match.captured(1).front(), match.captured(2), match.captured(3).front(),
                    match.captured(4)) };
        }
    }
    // This runs after the named patterns, because Copernicus names also end in ".tif" and would
    // otherwise be taken for GeoTIFFs without a square.
    if (geoTiff.match(fileName).hasMatch())
        return { TileNaming::OtherGeoTiff, {} };
    return {};
}

QString srtmName(Square square)
{
    return squareName(square) + QStringLiteral(".hgt");
}

QString squareName(Square square)
{
    // Square {-24, -47} gives "S24W047", and {5, 7} gives "N05E007".
    return QStringLiteral("%1%2%3%4")
        .arg(QChar(square.south < 0 ? u'S' : u'N'))
        .arg(std::abs(square.south), 2, 10, QChar(u'0'))
        .arg(QChar(square.west < 0 ? u'W' : u'E'))
        .arg(std::abs(square.west), 3, 10, QChar(u'0'));
}

} // namespace Platform
