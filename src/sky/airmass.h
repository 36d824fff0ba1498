#pragma once

#include <optional>

namespace yux3 {

// Below this true altitude a target counts as down: the airmass formulas
// and the extinction they feed stop describing the sky near the horizon.
inline constexpr double kDefaultLowestAltitudeDeg = 5;

// Hardie (1962) from the true zenith distance:
//   X = sec z - 0.0018167 (sec z - 1) - 0.002875 (sec z - 1)^2 - 0.0008083 (sec z - 1)^3
double hardieAirmass(double zenithDistanceDeg);

// The airmass of a target at a true altitude, or nothing when it is below
// lowestAltitudeDeg (the target is down).
std::optional<double> airmassAt(double altitudeDeg, double lowestAltitudeDeg = kDefaultLowestAltitudeDeg);

// The lowest true altitude at which Hardie's airmass is at most airmass, so
// that a target at or above it never exceeds that airmass: 90 for an airmass
// below 1, the lowest altitude for one that is reached only below it.
double altitudeOfAirmass(double airmass);

}  // namespace yux3
