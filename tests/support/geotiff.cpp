#include "tests/support/geotiff.h"

#include <cmath>
#include <vector>

#include <QFile>

#include <gdal.h>
#include <gdal_frmts.h>
#include <ogr_srs_api.h>

void writeGeoTiff(const QString &path, const GeoTiff &layout, const Ground &ground)
{
    GDALRegister_GTiff();
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName("GTiff"), QFile::encodeName(path).constData(), layout.width,
            layout.height, layout.bands, GDT_Float32, nullptr);
    if (!dataset)
        qFatal("GDAL could not write %s", qPrintable(path));
    const double cellWidth = 1.0 / layout.columnsPerDegree;
    const double cellHeight = 1.0 / layout.rowsPerDegree;
    if (layout.placed) {
        double transform[6] = { layout.firstLongitude - cellWidth / 2, cellWidth, 0,
            layout.firstLatitude + cellHeight / 2, 0, -cellHeight };
        GDALSetMetadataItem(dataset, "AREA_OR_POINT", "Point", nullptr);
        GDALSetGeoTransform(dataset, transform);
        OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(reference, layout.epsg);
        OSRSetAxisMappingStrategy(reference, OAMS_TRADITIONAL_GIS_ORDER);
        GDALSetSpatialRef(dataset, reference);
        OSRDestroySpatialReference(reference);
    }
    std::vector<float> cells;
    cells.reserve(std::size_t(layout.width) * std::size_t(layout.height));
    for (int row = 0; row < layout.height; ++row) {
        for (int column = 0; column < layout.width; ++column) {
            const double height = ground(layout.firstLatitude - row * cellHeight,
                layout.firstLongitude + column * cellWidth);
            cells.push_back(
                static_cast<float>(std::isnan(height) && layout.noData ? *layout.noData : height));
        }
    }
    for (int band = 1; band <= layout.bands; ++band) {
        GDALRasterBandH raster = GDALGetRasterBand(dataset, band);
        if (layout.noData)
            GDALSetRasterNoDataValue(raster, *layout.noData);
        if (GDALRasterIO(raster, GF_Write, 0, 0, layout.width, layout.height, cells.data(),
                layout.width, layout.height, GDT_Float32, 0, 0)
            != CE_None) {
            qFatal("GDAL could not write the cells of %s", qPrintable(path));
        }
    }
    GDALClose(dataset);
}

GeoTiff copernicusLayout(int south, int west, int columnsPerDegree)
{
    return { south + 1.0, double(west), columnsPerDegree, 360, columnsPerDegree, 360, {} };
}
