/*
 * Rounds the rough step span / parts up to 1, 2, 5 or 10 times its power of ten: a span of 37 in 6
 * parts gives 6.17, then 10.
 */
#include "link/paper/axisstep.h"

#include <cmath>
#include <initializer_list>

namespace Link {

double niceStep(double span, int parts)
{
    const double rough = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : { 1.0, 2.0, 5.0, 10.0 }) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10 * power;
}

} // namespace Link
