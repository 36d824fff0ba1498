/*
 * Turns an altitude into an airmass by a polynomial in the secant.
 */
#include "airmass.h"

#include <cmath>
#include <erfa.h>
#include <erfam.h>

namespace yux3 {

double hardieAirmass(double zenithDistanceDeg)
{
    const double secant = 1 / std::cos(zenithDistanceDeg * ERFA_DD2R);
    const double s = secant - 1;
    // At 60 degrees s is 1, giving about 1.9945.
    return secant - 0.0018167 * s - 0.002875 * s * s - 0.0008083 * s * s * s;
}

std::optional<double> airmassAt(double altitudeDeg, double lowestAltitudeDeg)
{
    // Negated so that a NaN is refused too.
    if (!(altitudeDeg >= lowestAltitudeDeg) || altitudeDeg <= 0)
        return std::nullopt;
    return hardieAirmass(90 - altitudeDeg);
}

}  // namespace yux3
