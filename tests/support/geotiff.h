#pragma once

#include <optional>

#include <QString>

#include "tests/support/tiles.h"

// GeoTIFF tiles a test writes with GDAL, which only elevation_test links.

// A float GeoTIFF in latitude and longitude written with GDAL, its cells' centres from the given
// north-west one, marked as point data as Copernicus marks its tiles.
struct GeoTiff
{
    double firstLatitude = 0; // of the north-west cell's centre
    double firstLongitude = 0;
    int width = 360;
    int height = 360;
    int columnsPerDegree = 360;
    int rowsPerDegree = 360;
    std::optional<double> noData; // voids take it; without it they stay NaN
    int bands = 1; // each the same
    int epsg = 4326; // another is not latitude and longitude
    bool placed = true; // with no geotransform and no projection when false
};

void writeGeoTiff(const QString &path, const GeoTiff &layout, const Ground &ground);

// A Copernicus tile of the square, here at a tenth of GLO-30's cells (10" rows; columns as given,
// fewer at high latitudes): its cells start at the square's north-west corner and stop a cell
// short of its east and south edges, which the next tiles' first cells hold.
GeoTiff copernicusLayout(int south, int west, int columnsPerDegree = 360);
