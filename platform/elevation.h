#pragma once

// The ground's height from a folder of elevation tiles: SRTM/NASADEM ".hgt" tiles (1" and 3") and
// GeoTIFF tiles such as Copernicus GLO-30. Tiles come from the internet and are not trusted: each
// is decoded once, with GDAL, the field's raster library, by lumo_tiles, a program of the reader's
// own run as a child process under limits of memory and CPU time, into a plain grid of checked
// heights (within -500 to 9000 m, else a void) kept in a cache folder. The module lumo_elevation
// (platform/elevation/), which the program loads the first time a profile is read, so that its
// start pays for none of this, reads only those grids: no GDAL in the program's process, and no
// tile, however crafted, can reach the window. This header is all the program and the module
// share.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QString>

namespace Platform {

struct GroundPoint
{
    double latitudeDeg = 0;
    double longitudeDeg = 0;
};

// Why the ground could not be read, in the user's words: the tile a point needs and where it was
// looked for ("Falta S24W047.hgt em /home/ana/srtm."), a point on a void of its tile, a tile that
// cannot be read. Never a height of 0 in a gap's place. `point` is the index in the points asked
// for of the first point the failure is about (a missing tile, a void), so that the page can say
// how far from A it lies; the message names no distance.
struct GroundFailure
{
    QString message;
    std::optional<std::size_t> point;
};

// One folder of tiles. Its calls may come from any one thread at a time.
//
// Stopping: both calls look at `abandoned` while they work (between points, between the files of
// the folder they list, and every 10 ms while the decoder works on a tile) and, once it is set,
// kill the decoder they started and return within a few tens of milliseconds with an empty
// failure, leaving no half-written grid behind. No decoder outlives the call that started it, so
// destroying a model waits for none: closing the window or the program never waits on a tile.
class ElevationModel
{
public:
    virtual ~ElevationModel() = default;

    // The size of a cell, in metres, of the finest tile that holds the point: the step to sample
    // the ground at.
    virtual std::variant<double, GroundFailure> cellSizeM(
        const GroundPoint &point, const std::atomic<bool> *abandoned = nullptr) = 0;

    // The ground's height above sea level at each point, bilinear between the four cells around
    // it, whichever tiles hold them. A void among them (or a height outside -500 to 9000 m) gives
    // a failure, never a height.
    virtual std::variant<std::vector<double>, GroundFailure> heights(
        const std::vector<GroundPoint> &points, const std::atomic<bool> *abandoned = nullptr) = 0;
};

// Where the reader keeps its grids and finds its decoder, and the decoder's limits for one run.
// The program leaves it as it is; tests and benchmarks give folders and programs of their own.
struct ElevationReaderSetup
{
    QString cacheFolder; // empty: "lumo/alturas" in the user's cache folder
    qint64 cacheBytes = qint64 { 2 } << 30; // the grids last used that are kept
    QString decoder; // empty: lib/lumo/lumo_tiles beside the program's folder
    int decoderCpuSeconds = 30;
    qint64 decoderMemoryBytes = qint64 { 1 } << 30;
    int decoderWallSeconds = 120; // for a decoder that waits (a file on a stalled disk)
};

// Loads the module and opens the folder, listing it. Throws std::runtime_error with the user's
// text when the module or the decoder is not installed: the text says in one line how to get it.
// Call it where heights() is called, off the window's thread. A load that failed is tried again at
// the next call.
std::unique_ptr<ElevationModel> openElevationModel(
    const QString &folder, const ElevationReaderSetup &setup = {});

// What the module exports under the name lumo_elevation_model, for this version of the interfaces.
inline constexpr int elevationInterfaceVersion = 2;
using MakeElevationModel = ElevationModel *(*)(int interfaceVersion, const QString &folder,
    const ElevationReaderSetup &setup);

} // namespace Platform
