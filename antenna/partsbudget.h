#pragma once

// The parts budget of a home-made 8 dBi omni antenna: half of its sale price is what its parts
// may cost, divided among four groups of parts by fixed factors (bases 1.66, pipe and cap 10,
// connector 6, coils 8). The window reads the price text, this computes the four limits as the
// texts the window shows.

#include <array>
#include <string>
#include <string_view>

namespace Antenna {

// The most each group may cost, written with two decimals: bases, pipe and cap, connector, coils.
using PartsLimits = std::array<std::string, 4>;

// Reads the price with the user's decimal separator; an unreadable price throws the number error.
PartsLimits computePartsLimits(std::string_view priceText, char separator);

} // namespace Antenna
