#pragma once

// The profile in words, with no widgets: what the "Perfil" page, the printed page and the chart's
// description say of a traced profile, with figures written with the decimal separator given (the
// computation's, or the one the profile was read with) and no thousands separator. The examples
// below have a comma.

#include <optional>
#include <string>
#include <vector>

#include "link/ground/ground.h"
#include "link/ground/profile.h"
#include "link/ground/sites.h"
#include "link/model/computation.h"

namespace Link {

// A profile as it was traced: what it was asked for, the frequency its Fresnel zone was drawn at,
// the sites' geometry, where its ground came from, and the result.
struct TracedProfile
{
    TraceRequest request;
    double frequencyGhz = 0;
    SitesGeometry geometry;
    std::string source; // "modelo de elevação", "tabela", "modelo de elevação e tabela"
    ProfileResult result;
};

// "Distância 12,345 km; azimute em A 123,4°, em B 303,4°"
std::string geometryText(const SitesGeometry &geometry, char separator);

// "a 2,35 km de A, folga de 3,21 m (45 % da 1ª zona)"
std::string worstPointText(const ProfileResult &profile, char separator);

// What clears 60 % of the first zone: "as duas antenas +4,20 m; só A +9,10 m; só B +8,70 m", or
// that nothing needs raising.
std::string clearingHeightsText(const ProfileResult &profile, char separator);

// "em A 0,12°, em B -0,15°"
std::string elevationText(const ProfileResult &profile, char separator);

// The loss the obstacles add and, with a computation, the weaker direction's level and the
// margin at the rate rated once that loss is counted, beside the free-space figures.
std::string obstacleLossText(
    const ProfileResult &profile, const std::optional<Computation> &computation, char separator);

// The profile line by line, for the printed page and a screen reader.
std::vector<std::string> profileLines(
    const TracedProfile &profile, const std::optional<Computation> &computation, char separator);

} // namespace Link
