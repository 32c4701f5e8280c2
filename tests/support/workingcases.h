#pragma once

// Links to work out, for the check of the "memória de cálculo" by hand: random ones drawn from a
// seed, as a user types them on a comma or a point desktop (the typed figures with a few or many
// decimals, the cables, units and ticks, the receivers standard or their own, the weather, and a
// profile over a few points of ground), and the links of the independent calculation
// (tests/data, kind "link") that reach the end of "Calcular". Each case keeps the texts typed, so
// that a check finds them in the working as they were typed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/ground/profiletext.h"
#include "link/model/availability.h"
#include "link/model/computation.h"
#include "link/model/working.h"

struct WorkingCase
{
    std::string name;
    Link::Computation computation;
    Link::LinkAvailability availability;
    std::string rainZone; // empty when the rain rate was typed
    bool withYear = true;
    std::optional<Link::TracedProfile> profile;

    // The whole working, as the page shows it, written with the computation's separator.
    std::vector<Link::WorkingSection> sections() const;
};

// A complete "Calcular" of these inputs read with `separator`, rated at the first rate; none when
// "Calcular" stops with a message.
std::optional<Link::Computation> completeComputation(
    const Link::LinkBudgetInput &input, char separator);

// `count` random links typed on a desktop with `separator`, from `seed`; each reaches the end of
// "Calcular".
std::vector<WorkingCase> randomWorkingCases(std::uint32_t seed, int count, char separator);

// The links of the independent calculation that reach the end of "Calcular", each with a profile
// and the year drawn from its id.
std::vector<WorkingCase> vectorWorkingCases();
