// What a profile costs over four 1" SRTM tiles (3601 x 3601 cells each) that meet at 23°S 46°W,
// written by this program into a temporary folder: a path of 50 km across their corner, sampled at
// the tiles' cell size (about 1,750 points), read through the elevation model's module as the page
// reads it. Prints the loading of the module (once a process), the first profile with an empty
// cache (the decoder, a child process, turns each of the four tiles into a grid), and the medians
// over the runs of the first profile of a new model (the grids found in the cache) and of a later
// profile (the grids open). The tiles and the grids are in the system's file cache, as they are
// once the user has opened them. Run by hand:
//   build/test/bench/elevation_bench [runs]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench/tiles.h"
#include "platform/elevation.h"

namespace {

using Clock = std::chrono::steady_clock;
using Platform::GroundPoint;

using BenchTiles::metresPerDegree;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Path
{
    GroundPoint a { -23.16, -46.17 };
    GroundPoint b { -22.84, -45.83 };
    double km() const
    {
        const double north = (b.latitudeDeg - a.latitudeDeg) * metresPerDegree;
        const double east = (b.longitudeDeg - a.longitudeDeg) * metresPerDegree
            * std::cos((a.latitudeDeg + b.latitudeDeg) / 2 * 3.14159265358979323846 / 180);
        return std::hypot(north, east) / 1000;
    }
};

// The page's steps: the cell size at A, then the ground at that spacing from A to B.
std::size_t profile(Platform::ElevationModel &model, const Path &path)
{
    const auto cell = model.cellSizeM(path.a);
    if (const auto *failure = std::get_if<Platform::GroundFailure>(&cell)) {
        std::fprintf(stderr, "%s\n", failure->message.toUtf8().constData());
        std::exit(1);
    }
    const auto steps =
        static_cast<std::size_t>(std::ceil(path.km() * 1000 / std::get<double>(cell)));
    const std::size_t count = std::min<std::size_t>(steps + 1, 10000);
    std::vector<GroundPoint> points;
    for (std::size_t k = 0; k < count; ++k) {
        const double share = double(k) / double(count - 1);
        points.push_back({ path.a.latitudeDeg + share * (path.b.latitudeDeg - path.a.latitudeDeg),
            path.a.longitudeDeg + share * (path.b.longitudeDeg - path.a.longitudeDeg) });
    }
    const auto heights = model.heights(points);
    if (const auto *failure = std::get_if<Platform::GroundFailure>(&heights)) {
        std::fprintf(stderr, "%s\n", failure->message.toUtf8().constData());
        std::exit(1);
    }
    return count;
}

struct Spread
{
    double median;
    double least;
    double most;
};

Spread spread(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times.front(), times.back() };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir folder;
    QTemporaryDir cache;
    if (!folder.isValid() || !cache.isValid() || !BenchTiles::writeTiles(folder.path())) {
        std::fprintf(stderr, "the tiles could not be written\n");
        return 1;
    }
    Platform::ElevationReaderSetup setup;
    setup.cacheFolder = cache.path();
    const Path path;

    const Clock::time_point start = Clock::now();
    auto first = Platform::openElevationModel(folder.path(), setup);
    const Clock::time_point loaded = Clock::now();
    const std::size_t points = profile(*first, path);
    const Clock::time_point read = Clock::now();
    first.reset();

    std::vector<double> fresh;
    std::vector<double> later;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point opening = Clock::now();
        auto model = Platform::openElevationModel(folder.path(), setup);
        profile(*model, path);
        const Clock::time_point opened = Clock::now();
        profile(*model, path);
        const Clock::time_point again = Clock::now();
        fresh.push_back(milliseconds(opened - opening));
        later.push_back(milliseconds(again - opened));
    }

    std::printf(
        "four 1\" tiles, a path of %.1f km, %zu points, %d runs\n", path.km(), points, runs);
    std::printf("module loaded, folder listed:        %7.1f ms\n", milliseconds(loaded - start));
    std::printf("first profile, four tiles decoded:   %7.1f ms\n", milliseconds(read - loaded));
    const Spread opened = spread(fresh);
    std::printf("first profile of a model, median:    %7.1f ms (%.1f to %.1f)\n", opened.median,
        opened.least, opened.most);
    const Spread open = spread(later);
    std::printf("later profile, grids open, median:   %7.1f ms (%.1f to %.1f)\n", open.median,
        open.least, open.most);
    return 0;
}
