#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "link/ground/profile.h"
#include "link/ground/profiletable.h"
#include "link/ground/sites.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double pathKm = 50;

// Rolling ground over 50 km, a hill of 180 m near A's third and a ridge near B, with trees here
// and there: every sample does the same work whatever the ground, but the worst point moves.
std::vector<Link::ProfileSample> rollingGround(std::size_t count)
{
    std::vector<Link::ProfileSample> samples;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double km = pathKm * static_cast<double>(i) / static_cast<double>(count - 1);
        const double ground = 600 + 40 * std::sin(km / 3) + 180 * std::exp(-std::pow(km - 17, 2))
            + 120 * std::exp(-std::pow((km - 41) / 2, 2));
        samples.push_back({ km, ground, i % 7 == 0 ? 12.0 : 0.0 });
    }
    return samples;
}

// The profile of a 50 km link at 5,8 GHz with masts of 30 m: 1700 samples are the ground every
// 30 m (SRTM 1"), 10 000 the most a path is sampled at.
void analyseProfile(benchmark::State &state)
{
    const Link::ProfileInput input { rollingGround(static_cast<std::size_t>(state.range(0))), 30,
        30, 5.8, Link::standardK };
    for (auto _ : state) {
        const Link::ProfileResult result = Link::analyseProfile(input);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(analyseProfile)->Arg(1700)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The points where the ground is read along a path of 50 km (49,9987), every 30 m: 1668 points.
void pointsAlong(benchmark::State &state)
{
    const Link::Site a { -23.5505, -46.6333 };
    const Link::Site b { -23.2328, -46.2858 };
    for (auto _ : state) {
        const std::vector<Link::PathPoint> points = Link::pointsAlong(a, b, 30);
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(pointsAlong)->Unit(benchmark::kMicrosecond);

// A pasted table of 10 000 rows, the most it may hold, read and sampled every 10 m over 50 km.
void tableToGround(benchmark::State &state)
{
    std::string text = "Distância (km);Terreno (m);Obstáculo (m)\n";
    for (const Link::ProfileSample &s : rollingGround(10000))
        text += Link::distanceText(s.distanceKm, ',') + ";" + std::to_string(s.groundM) + ";"
            + std::to_string(s.clutterM) + "\n";
    for (char &c : text)
        c = c == '.' ? ',' : c;
    for (auto _ : state) {
        const auto table = Link::readProfileTable(text, ',', pathKm);
        const auto &rows = std::get<std::vector<Link::ProfileSample>>(table);
        const std::vector<Link::ProfileSample> ground = Link::groundFromTable(rows, pathKm);
        benchmark::DoNotOptimize(ground);
    }
}
BENCHMARK(tableToGround)->Unit(benchmark::kMillisecond);

} // namespace
