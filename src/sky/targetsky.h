#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "airmass.h"
#include "band.h"
#include "coordinates.h"
#include "skyglow.h"
#include "skymoment.h"

// A target at one moment, as a plan needs it: where it stands, its airmass,
// the Moon's place for it, and each band's sky written into a settings form.
namespace yux3 {

struct TargetSky {
    UtcTime time;
    Horizontal place;
    std::optional<double> airmass;  // nothing: the target is down
    MoonPlace moon;
    double moonSeparationDeg = 0;

    bool isDown() const { return !airmass; }
    // The Moon as the sky model takes it.
    MoonGeometry moonGeometry() const;
};

// The Moon is worked out once per moment; a moment with many targets passes
// it in.
TargetSky targetSky(const SkyMoment& moment, const Equatorial& target,
                    double lowestAltitudeDeg = kDefaultLowestAltitudeDeg);
TargetSky targetSky(const SkyMoment& moment, const MoonPlace& moon, const Equatorial& target,
                    double lowestAltitudeDeg = kDefaultLowestAltitudeDeg);

// The band's sky at the target from the settings' dark zenith sky and
// extinction; without the Moon (--no-moon) only the airmass brightens it.
double skyMagnitudeAt(const TargetSky& sky, Band band, double darkZenithMagnitude, double extinction, bool withMoon);

}  // namespace yux3
