/*
 * Maps the refraction choice to its factor k and to the text the file writes for it.
 */
#include "link/ground/ground.h"

namespace Link {

double refractionFactor(Refraction refraction)
{
    switch (refraction) {
    case Refraction::None:
        return 1;
    case Refraction::Bad:
        return 2.0 / 3.0;
    case Refraction::Standard:
        // Standard breaks out, so the 4/3 after the switch also answers any value outside the
        // enumerators.
        break;
    }
    return 4.0 / 3.0;
}

const char *refractionText(Refraction refraction)
{
    switch (refraction) {
    case Refraction::None:
        return "1";
    case Refraction::Bad:
        return "2/3";
    case Refraction::Standard:
        break;
    }
    return "4/3";
}

} // namespace Link
