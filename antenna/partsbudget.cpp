/*
 * Halves the price parsed from text, then divides that half by each group's factor and turns each
 * quotient into the text the window shows.
 */
#include "antenna/partsbudget.h"

#include "numtext/numtext.h"

namespace Antenna {

PartsLimits computePartsLimits(std::string_view priceText, char separator)
{
    const double price = NumText::strToFloat(priceText, separator);
    const double half = NumText::store(static_cast<long double>(price) / 2);
    // For a price of 100, the half is 50, so the bases get 50 / 1.66, about 30.12.
    constexpr std::array<long double, 4> divisors { 1.66L, 10, 6, 8 };
    PartsLimits limits;
    for (std::size_t group = 0; group < divisors.size(); ++group)
        limits[group] = NumText::str(NumText::store(half / divisors[group]), 3, 2);
    return limits;
}

} // namespace Antenna
