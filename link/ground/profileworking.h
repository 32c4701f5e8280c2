#pragma once

// The working of a traced profile's worst point, in the lines of link/model/working.h: where it
// lies, the earth's bulge, the line of sight and the first Fresnel zone's radius there, the
// clearance and its share of the zone, each worked out as the profile computes it. A section of
// its own, given to workingOf through WorkingExtras, so that the budget's working needs no ground.

#include "link/ground/profiletext.h"
#include "link/model/working.h"

namespace Link {

// "Perfil: pior ponto"; a profile with no points says so in one note.
WorkingSection profileWorking(const TracedProfile &profile, char separator);

} // namespace Link
