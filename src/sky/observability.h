#pragma once

#include <optional>
#include <string_view>

#include "airmass.h"
#include "coordinates.h"
#include "night.h"

namespace yux3 {

inline constexpr double kDefaultMinAltitudeDeg = 30;

// An altitude limit in degrees, 0 to 90; throws SkyInputError.
double parseMinAltitude(std::string_view text);

// A target through one night, "up" meaning above the minimum altitude.
struct Observability {
    bool neverUp = false;         // below the minimum altitude all night
    bool alwaysUp = false;        // above it all night
    std::optional<UtcTime> rise;  // the first time it comes up within the night
    std::optional<UtcTime> set;   // the first time it goes down within the night
    // The meridian passage within the night (the one nearest the middle of
    // the dark time when there are two), with its true altitude and airmass.
    std::optional<UtcTime> transit;
    double transitAltitudeDeg = 0;
    std::optional<double> transitAirmass;
    double darkHoursUp = 0;  // hours up while it is dark
    // The lowest airmass while up in the dark time.
    std::optional<UtcTime> best;
    Horizontal bestPlace;
    std::optional<double> bestAirmass;
};

// Whether the target can come above the minimum altitude at all on this
// night: false only where even its meridian passage stays below it, so
// that a target that can never be planned is told so without being
// followed through the night.
bool canRise(const Night& night, const Equatorial& target, double minAltitudeDeg = kDefaultMinAltitudeDeg);

Observability observe(const Night& night, const Equatorial& target, double minAltitudeDeg = kDefaultMinAltitudeDeg,
                      double lowestAltitudeDeg = kDefaultLowestAltitudeDeg);

}  // namespace yux3
