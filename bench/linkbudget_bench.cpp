#include "link/model/linkbudget.h"

#include <benchmark/benchmark.h>

namespace {

// The catalogue example: 5 km at 2,4 GHz; A 100 mW, 24 dBi, 10 m of LMR400, a spark gap,
// 2 connectors; B 20 dBm, 24 dBi, 5 m of RGC213, no spark gap, 3 connectors.
Link::LinkBudgetInput catalogueExample()
{
    Link::LinkBudgetInput input;
    input.distanceText = "5";
    input.frequencyText = "2,4";
    input.stationA = { "100", true, false, "24", "LMR400", "", "10", true, false, "2" };
    input.stationB = { "20", false, true, "24", "RGC213", "", "5", false, true, "3" };
    return input;
}

// One "Calcular": both stations, the path and the rating against -82 dBm.
void linkBudget(benchmark::State &state)
{
    const Link::LinkBudgetInput input = catalogueExample();
    for (auto _ : state) {
        const Link::StationsResult stations = Link::computeStations(input, ',');
        const Link::PathResult path = Link::computePath(
            stations.distanceKm, stations.frequencyGhz, stations.stationA, stations.stationB);
        const Link::MarginRating rating = Link::rateMargin(path.linkLevelDb, 82);
        benchmark::DoNotOptimize(rating);
    }
}
BENCHMARK(linkBudget);

} // namespace
