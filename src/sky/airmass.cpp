#include "airmass.h"

#include <cmath>
#include <erfa.h>
#include <erfam.h>

namespace yux3 {

double hardieAirmass(double zenithDistanceDeg)
{
    const double secant = 1 / std::cos(zenithDistanceDeg * ERFA_DD2R);
    const double s = secant - 1;
    return secant - 0.0018167 * s - 0.002875 * s * s - 0.0008083 * s * s * s;
}

std::optional<double> airmassAt(double altitudeDeg, double lowestAltitudeDeg)
{
    if (!(altitudeDeg >= lowestAltitudeDeg) || altitudeDeg <= 0)
        return std::nullopt;
    return hardieAirmass(90 - altitudeDeg);
}

double altitudeOfAirmass(double airmass)
{
    if (!(airmass >= 1))
        return 90;
    // The airmass falls steadily from the lowest altitude up to the zenith:
    // halve the bracket, keeping its upper end on the side within airmass.
    double low = kDefaultLowestAltitudeDeg;
    double high = 90;
    if (hardieAirmass(90 - low) <= airmass)
        return low;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        if (hardieAirmass(90 - middle) <= airmass)
            high = middle;
        else
            low = middle;
    }
    return high;
}

}  // namespace yux3
