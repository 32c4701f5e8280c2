#pragma once

// The path between the two antennas over the ground, with no widgets and no elevation model: for
// every sample of the ground (its distance from A, the ground's height and the height of what
// stands there), the earth's bulge d1·d2/(2kR), the line of sight from the top of antenna A to the
// top of antenna B, the first Fresnel zone's radius sqrt(λ·d1·d2/D) and the clearance, the line of
// sight less ground, bulge and what stands there. From them: the worst point, the verdict, the
// heights that clear 60 % of the first zone, the loss the obstacles add by the Bullington
// construction of ITU-R P.526 (one equivalent knife edge), and each antenna's elevation angle
// towards the other. The first and the last sample are the antennas' feet: what stands there is
// the antenna's own mast, and no obstacle.

#include <cstddef>
#include <string>
#include <vector>

namespace Link {

inline constexpr double profileEarthRadiusM = 6'371'000;

// The refraction factors the page offers: standard (4/3), none (1) and the bad case planners
// check (2/3).
inline constexpr double standardK = 4.0 / 3.0;

struct ProfileSample
{
    double distanceKm = 0; // from A
    double groundM = 0; // above sea level
    double clutterM = 0; // what stands there: trees, a building, a water tank
};

struct ProfileInput
{
    std::vector<ProfileSample> samples; // A first, B last, distances rising
    double antennaAM = 0; // above the ground at A
    double antennaBM = 0; // above the ground at B
    double frequencyGhz = 0;
    double k = standardK;
};

enum class PathVerdict { Clear, FresnelObstructed, NoLineOfSight };

struct ProfilePoint
{
    double distanceKm = 0;
    double groundM = 0;
    double clutterM = 0;
    double bulgeM = 0;
    double lineOfSightM = 0; // above sea level
    double fresnelRadiusM = 0;
    double clearanceM = 0; // line of sight less ground, bulge and clutter
};

struct ProfileResult
{
    std::vector<ProfilePoint> points;
    std::size_t worst = 0; // the point whose clearance is the least share of its first zone
    double worstClearanceShare = 0; // of the first zone's radius there: 0.6 is 60 %
    PathVerdict verdict = PathVerdict::Clear;
    // What clears 60 % of the first zone everywhere: both antennas raised by the same metres, A
    // alone with B as it is, B alone with A as it is; 0 when the path is already clear.
    double raiseBothM = 0;
    double raiseAOnlyM = 0;
    double raiseBOnlyM = 0;
    // The equivalent knife edge: where it stands and its ν. With a line of sight it is the worst
    // point (ν = -√2 times its share); without, the crossing of the steepest slopes from each
    // antenna's top over the obstacles.
    double knifeEdgeKm = 0;
    double knifeEdgeNu = 0;
    double diffractionLossDb = 0; // J(ν): 0 when the path is clear of every obstacle
    double elevationAtADeg = 0; // towards B, with the earth's curvature for k
    double elevationAtBDeg = 0;
};

// The samples must hold A, B and at least one point between them, distances rising, D > 0, a
// frequency above 0 and k above 0; otherwise the result has no points. The verdict takes 60 % to
// within a billionth of the zone, so that raising the antennas by the heights found clears it.
ProfileResult analyseProfile(const ProfileInput &input);

// A height to raise an antenna by as the pages write it: rounded up to the centimetre, so that
// typed back it clears what it says. The trillionth less keeps a whole number of centimetres,
// off by its last bit, from taking one more.
double raiseWrittenM(double metres);

// J(ν) of ITU-R P.526: 6.9 + 20·log10(sqrt((ν−0.1)²+1) + ν − 0.1) for ν > −0.78, else 0.
double knifeEdgeLossDb(double nu);

// "Livre", "Visada com a 1ª zona de Fresnel obstruída", "Sem visada".
std::string verdictText(PathVerdict verdict);

} // namespace Link
