/*
 * Gathers what one moment's astrometry says of a target into one record and hands it to the sky
 * brightness model. The target's place is filled in first, since the airmass and the distance from
 * the Moon are both derived from it.
 */
#include "targetsky.h"

namespace yux3 {

MoonGeometry TargetSky::moonGeometry() const
{
    return MoonGeometry{moonSeparationDeg, moon.horizontal.zenithDistanceDeg(), moon.phaseAngleDeg, moon.distanceKm};
}

TargetSky targetSky(const SkyMoment& moment, const Equatorial& target, double lowestAltitudeDeg)
{
    return targetSky(moment, moment.moon(), target, lowestAltitudeDeg);
}

TargetSky targetSky(const SkyMoment& moment, const MoonPlace& moon, const Equatorial& target, double lowestAltitudeDeg)
{
    TargetSky sky;
    sky.time = moment.time();
    sky.place = moment.place(target);
    sky.airmass = airmassAt(sky.place.altitudeDeg, lowestAltitudeDeg);
    sky.moon = moon;
    // Both places are horizon coordinates, so moon has to belong to this same moment.
    sky.moonSeparationDeg = moon.separationDeg(sky.place);
    return sky;
}

double skyMagnitudeAt(const TargetSky& sky, Band band, double darkZenithMagnitude, double extinction, bool withMoon)
{
    return bandSkyMagnitude(band, darkZenithMagnitude, extinction, sky.place.zenithDistanceDeg(),
                            withMoon ? std::optional<MoonGeometry>(sky.moonGeometry()) : std::nullopt);
}

}  // namespace yux3
