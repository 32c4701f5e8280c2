// How long the elevation reader keeps its caller once the read is abandoned, as when "Cancelar",
// another folder or closing the window ends it: the time from setting `abandoned` to the return
// of heights(), and then to the model's destruction. Two cases, each abandoned at moments spread
// over the work:
// - a folder of 300 large GeoTIFFs that are no tile of the path (pictures and models of elsewhere,
//   10 000 x 10 000 cells each, written sparse by this program), which the reader lists through
//   its decoder to learn where their cells lie;
// - a 1" Copernicus-like tile (3600 x 3600 cells, deflated) being decoded into its grid.
// Prints the work's own time and, over the runs, the median and the longest of each wait. Run by
// hand:
//   build/dev/bench/elevation_stop [runs]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "platform/elevation.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gdal_frmts.h>
#include <ogr_srs_api.h>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Raster
{
    int width;
    int height;
    int bands;
    GDALDataType type;
    double west;
    double north;
    double cellDegrees;
    bool sparse; // no cell written
};

bool writeRaster(const QString &path, const Raster &raster)
{
    char **options = nullptr;
    options = CSLSetNameValue(options, "TILED", "YES");
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "SPARSE_OK", raster.sparse ? "TRUE" : "FALSE");
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName("GTiff"), QFile::encodeName(path).constData(), raster.width,
            raster.height, raster.bands, raster.type, options);
    CSLDestroy(options);
    if (!dataset)
        return false;
    double transform[6] = { raster.west, raster.cellDegrees, 0, raster.north, 0,
        -raster.cellDegrees };
    GDALSetGeoTransform(dataset, transform);
    GDALSetProjection(dataset, SRS_WKT_WGS84_LAT_LONG);
    bool written = true;
    if (!raster.sparse) {
        std::vector<float> row(static_cast<std::size_t>(raster.width));
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        for (int y = 0; y < raster.height && written; ++y) {
            for (int x = 0; x < raster.width; ++x) {
                row[static_cast<std::size_t>(x)] =
                    static_cast<float>(700 + 400 * std::sin(y * 0.01) * std::cos(x * 0.013));
            }
            written = GDALRasterIO(band, GF_Write, 0, y, raster.width, 1, row.data(), raster.width,
                          1, GDT_Float32, 0, 0)
                == CE_None;
        }
    }
    GDALClose(dataset);
    return written;
}

struct Waits
{
    std::vector<double> returned; // from `abandoned` set to heights() returned
    std::vector<double> destroyed; // from then to the model destroyed
};

// One read abandoned after the delay; false when it ended before.
bool abandonOnce(const QString &folder, const Platform::ElevationReaderSetup &setup,
    Clock::duration delay, Waits &waits)
{
    auto model = Platform::openElevationModel(folder, setup);
    std::atomic<bool> abandoned { false };
    std::atomic<bool> ended { false };
    Clock::time_point returned;
    std::thread call([&] {
        model->heights({ { -23.5, -46.5 } }, &abandoned);
        returned = Clock::now();
        ended = true;
    });
    std::this_thread::sleep_for(delay);
    const Clock::time_point set = Clock::now();
    abandoned = true;
    call.join();
    const bool early = ended && returned < set;
    const Clock::time_point destroying = Clock::now();
    model.reset();
    const Clock::time_point destroyed = Clock::now();
    if (early)
        return false;
    waits.returned.push_back(milliseconds(returned - set));
    waits.destroyed.push_back(milliseconds(destroyed - destroying));
    return true;
}

double workTime(const QString &folder, const Platform::ElevationReaderSetup &setup)
{
    auto model = Platform::openElevationModel(folder, setup);
    const Clock::time_point start = Clock::now();
    model->heights({ { -23.5, -46.5 } });
    return milliseconds(Clock::now() - start);
}

void print(const char *what, std::vector<double> values)
{
    if (values.empty()) {
        std::printf("%-44s no run was abandoned in time\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%-44s median %6.1f ms, longest %6.1f ms (%zu runs)\n", what,
        values[values.size() / 2], values.back(), values.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    GDALRegister_GTiff();
    QTemporaryDir others;
    QTemporaryDir tiles;
    if (!others.isValid() || !tiles.isValid())
        return 1;
    for (int k = 0; k < 300; ++k) {
        const bool picture = k % 2 == 0;
        const Raster raster { 10000, 10000, picture ? 3 : 1, picture ? GDT_Byte : GDT_Float32,
            double(k % 30), 60.0 - k / 30, 1.0 / 3600, true };
        if (!writeRaster(others.filePath(
                             QStringLiteral("%1_%2.tif")
                                 .arg(picture ? QStringLiteral("foto") : QStringLiteral("modelo"))
                                 .arg(k, 3, 10, QChar(u'0'))),
                raster)) {
            std::fprintf(stderr, "the GeoTIFFs could not be written\n");
            return 1;
        }
    }
    if (!writeRaster(tiles.filePath(QStringLiteral("Copernicus_DSM_COG_10_S24_00_W047_00_DEM.tif")),
            { 3600, 3600, 1, GDT_Float32, -47 - 0.5 / 3600, -23 + 0.5 / 3600, 1.0 / 3600,
                false })) {
        std::fprintf(stderr, "the tile could not be written\n");
        return 1;
    }

    QTemporaryDir cache;
    Platform::ElevationReaderSetup setup;
    setup.cacheFolder = cache.path();
    const double listing = workTime(others.path(), setup);
    Waits scanning;
    for (int run = 0; run < runs; ++run) {
        const auto delay = std::chrono::duration<double, std::milli>(listing * (run + 0.5) / runs);
        abandonOnce(
            others.path(), setup, std::chrono::duration_cast<Clock::duration>(delay), scanning);
    }

    const auto freshSetup = [](QTemporaryDir &folder) {
        Platform::ElevationReaderSetup own;
        own.cacheFolder = folder.path();
        return own;
    };
    QTemporaryDir firstCache;
    const double decoding = workTime(tiles.path(), freshSetup(firstCache));
    Waits decodingWaits;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir runCache;
        const auto delay = std::chrono::duration<double, std::milli>(decoding * (run + 0.5) / runs);
        abandonOnce(tiles.path(), freshSetup(runCache),
            std::chrono::duration_cast<Clock::duration>(delay), decodingWaits);
    }

    std::printf("300 GeoTIFFs of elsewhere listed through the decoder: %.1f ms\n", listing);
    print("listing abandoned: set to returned", scanning.returned);
    print("listing abandoned: then model destroyed", scanning.destroyed);
    std::printf("a 1\" tile decoded into its grid: %.1f ms\n", decoding);
    print("decoding abandoned: set to returned", decodingWaits.returned);
    print("decoding abandoned: then model destroyed", decodingWaits.destroyed);
    return 0;
}
