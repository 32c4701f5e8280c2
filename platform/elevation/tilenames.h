#pragma once

// The one-degree square a tile's file name stands for, and the name a missing square is asked for
// by. SRTM and NASADEM tiles are named by their south-west corner ("S24W047.hgt", also
// "S24W047.SRTMGL1.hgt.zip" and "NASADEM_HGT_s24w047.zip" as they are downloaded), and so are
// Copernicus GLO-30 and GLO-90 tiles ("Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif").

#include <QString>

namespace Platform {

struct Square
{
    int south = 0; // degrees, of its south-west corner
    int west = 0;
    friend bool operator==(const Square &, const Square &) = default;
    friend auto operator<=>(const Square &, const Square &) = default;
};

enum class TileNaming {
    Srtm, // read by GDAL under its own name, zipped or not
    Nasadem, // a zip holding the tile
    Copernicus,
    OtherGeoTiff, // found by the extent its header gives
    None,
};

struct TileName
{
    TileNaming naming = TileNaming::None;
    Square square; // for every naming but OtherGeoTiff and None
};

TileName readTileName(const QString &fileName);

// "S24W047": the square's name; "S24W047.hgt", the name of the SRTM tile the failure messages ask
// for.
QString squareName(Square square);
QString srtmName(Square square);

} // namespace Platform
