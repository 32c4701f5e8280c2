#include "link/ground/profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Link {

namespace {

    constexpr double lightSpeed = 299'792'458; // m/s
    constexpr double clearShare = 0.6; // of the first Fresnel zone
    // The rounding of heights solved to clear 60 % exactly: they clear it to within this.
    constexpr double shareTolerance = 1e-9;

    double degreesOf(double radians)
    {
        return radians * 180 / std::numbers::pi;
    }

    // The angle above the horizontal at one antenna's top towards the other's, on a sphere of the
    // effective radius: the other top, at its height over the sphere and an arc `pathM` away.
    double elevationDeg(double fromM, double toM, double pathM, double effectiveRadiusM)
    {
        const double arc = pathM / effectiveRadiusM;
        const double half = std::sin(arc / 2);
        // (R + to)·cos(arc) − (R + from), written without the difference of two large numbers.
        const double up = (toM - fromM) - 2 * (effectiveRadiusM + toM) * half * half;
        return degreesOf(std::atan2(up, (effectiveRadiusM + toM) * std::sin(arc)));
    }

    bool isProfile(const ProfileInput &input)
    {
        const std::vector<ProfileSample> &samples = input.samples;
        if (samples.size() < 3 || !(input.frequencyGhz > 0) || !(input.k > 0))
            return false;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            if (!(samples[i].distanceKm > samples[i - 1].distanceKm))
                return false;
        }
        return true;
    }

} // namespace

ProfileResult analyseProfile(const ProfileInput &input)
{
    ProfileResult result;
    if (!isProfile(input))
        return result;
    const std::vector<ProfileSample> &samples = input.samples;
    const std::size_t last = samples.size() - 1;
    const double startKm = samples.front().distanceKm;
    const double pathM = (samples.back().distanceKm - startKm) * 1000;
    const double wavelengthM = lightSpeed / (input.frequencyGhz * 1e9);
    const double effectiveRadiusM = input.k * profileEarthRadiusM;
    const double topA = samples.front().groundM + input.antennaAM;
    const double topB = samples.back().groundM + input.antennaBM;

    result.points.reserve(samples.size());
    result.worstClearanceShare = HUGE_VAL;
    // Beyond the horizon: the steepest slopes from each top over the obstacles (m per m).
    double slopeFromA = -HUGE_VAL;
    double slopeFromB = -HUGE_VAL;
    double needBoth = -HUGE_VAL;
    double needAOnly = -HUGE_VAL;
    double needBOnly = -HUGE_VAL;
    for (std::size_t i = 0; i <= last; ++i) {
        const ProfileSample &sample = samples[i];
        const bool between = i != 0 && i != last;
        ProfilePoint point;
        point.distanceKm = sample.distanceKm;
        point.groundM = sample.groundM;
        point.clutterM = sample.clutterM;
        const double d1 = (sample.distanceKm - startKm) * 1000;
        const double d2 = pathM - d1;
        point.bulgeM = d1 * d2 / (2 * effectiveRadiusM);
        point.lineOfSightM = topA + (topB - topA) * d1 / pathM;
        point.fresnelRadiusM = between ? std::sqrt(wavelengthM * d1 * d2 / pathM) : 0;
        const double obstacleM = point.groundM + point.bulgeM + (between ? point.clutterM : 0);
        point.clearanceM = point.lineOfSightM - obstacleM;
        result.points.push_back(point);
        if (!between)
            continue;

        const double share = point.clearanceM / point.fresnelRadiusM;
        if (share < result.worstClearanceShare) {
            result.worstClearanceShare = share;
            result.worst = i;
        }
        // The line of sight rises by the same metres everywhere when both antennas rise, and by
        // the share d2/D (d1/D) of what antenna A (B) alone rises.
        const double need = clearShare * point.fresnelRadiusM - point.clearanceM;
        needBoth = std::max(needBoth, need);
        needAOnly = std::max(needAOnly, need * pathM / d2);
        needBOnly = std::max(needBOnly, need * pathM / d1);
        slopeFromA = std::max(slopeFromA, (obstacleM - topA) / d1);
        slopeFromB = std::max(slopeFromB, (obstacleM - topB) / d2);
    }

    if (result.worstClearanceShare < -shareTolerance)
        result.verdict = PathVerdict::NoLineOfSight;
    else if (result.worstClearanceShare < clearShare - shareTolerance)
        result.verdict = PathVerdict::FresnelObstructed;
    if (result.verdict != PathVerdict::Clear) {
        result.raiseBothM = needBoth;
        result.raiseAOnlyM = needAOnly;
        result.raiseBOnlyM = needBOnly;
    }

    // With a line of sight the edge is the point that reaches furthest into its zone; without,
    // the crossing of the two steepest slopes, which lies strictly between A and B since an
    // obstacle stands above the line between the tops.
    result.knifeEdgeKm = result.points[result.worst].distanceKm;
    result.knifeEdgeNu = -std::numbers::sqrt2 * result.worstClearanceShare;
    if (result.verdict == PathVerdict::NoLineOfSight) {
        const double edgeM = (topB - topA + slopeFromB * pathM) / (slopeFromA + slopeFromB);
        const double span = edgeM * (pathM - edgeM);
        if (span > 0) {
            const double aboveLineM =
                topA + slopeFromA * edgeM - (topA * (pathM - edgeM) + topB * edgeM) / pathM;
            result.knifeEdgeKm = startKm + edgeM / 1000;
            result.knifeEdgeNu = aboveLineM * std::sqrt(2 * pathM / (wavelengthM * span));
        }
    }
    result.diffractionLossDb = knifeEdgeLossDb(result.knifeEdgeNu);

    result.elevationAtADeg = elevationDeg(topA, topB, pathM, effectiveRadiusM);
    result.elevationAtBDeg = elevationDeg(topB, topA, pathM, effectiveRadiusM);
    return result;
}

double raiseWrittenM(double metres)
{
    return std::ceil(metres * 100 * (1 - 1e-12)) / 100;
}

double knifeEdgeLossDb(double nu)
{
    if (!(nu > -0.78))
        return 0;
    return 6.9 + 20 * std::log10(std::hypot(nu - 0.1, 1.0) + nu - 0.1);
}

std::string verdictText(PathVerdict verdict)
{
    switch (verdict) {
    case PathVerdict::Clear:
        break;
    case PathVerdict::FresnelObstructed:
        return "Visada com a 1ª zona de Fresnel obstruída";
    case PathVerdict::NoLineOfSight:
        return "Sem visada";
    }
    return "Livre";
}

} // namespace Link
