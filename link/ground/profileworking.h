#pragma once

// The working of a traced profile, in the lines of link/model/working.h, each figure worked out as
// the profile computes it: the antennas' tops (the ground and the mast typed); the worst point,
// where it lies, the earth's bulge, the line of sight and the first Fresnel zone's radius there,
// the clearance and its share of the zone against the verdict's 60 % and 0 %; the heights that
// clear 60 % of the zone (both antennas, A alone, B alone) at the point that asks the most, each
// rounded up to the centimetre, as the page shows them; the loss the obstacles add by the
// Bullington construction (the equivalent knife edge, its height h, ν and J(ν)); and each
// antenna's elevation angle towards the other. A section of its own, given to workingOf through
// WorkingExtras, so that the budget's working needs no ground.

#include "link/ground/profiletext.h"
#include "link/model/working.h"

namespace Link {

// "Perfil traçado"; a profile with no points says so in one note.
WorkingSection profileWorking(const TracedProfile &profile, char separator);

} // namespace Link
