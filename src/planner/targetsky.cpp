/*
 * Places a target and the Moon at one moment and carries the result into a settings form.
 * targetSky gathers the position, airmass and Moon separation; applyTargetSky then writes the
 * airmass and, through skyMagnitudeAt, each computed band's sky.
 */
#include "targetsky.h"

#include <cmath>

#include "catalogue.h"
#include "form.h"
#include "numtext.h"
#include "skytexts.h"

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
    // Depends on the place set just above; the airmass stays empty for a target that is down.
    sky.airmass = airmassAt(sky.place.altitudeDeg, lowestAltitudeDeg);
    sky.moon = moon;
    sky.moonSeparationDeg = moon.separationDeg(sky.place);
    return sky;
}

double skyMagnitudeAt(const TargetSky& sky, Band band, double darkZenithMagnitude, double extinction, bool withMoon)
{
    // An empty geometry is how the Moon is left out of the model.
    return bandSkyMagnitude(band, darkZenithMagnitude, extinction, sky.place.zenithDistanceDeg(),
                            withMoon ? std::optional<MoonGeometry>(sky.moonGeometry()) : std::nullopt);
}

std::string airmassFieldText(double airmass)
{
    return formatFixed(static_cast<long double>(airmass), 2);
}

FormSky applyTargetSky(Form& form, const TargetSky& sky, bool withMoon)
{
    FormSky result;
    if (sky.airmass)
        form.set(kAirmass, airmassFieldText(*sky.airmass));
    // Read after the airmass is written and once before the loop, so the sky fields written below
    // cannot alter the settings used for later bands.
    const SkySettings settings = skySettings(form, withMoon);
    for (Band band : kComputedBands) {
        const auto index = static_cast<std::size_t>(bandIndex(band));
        if (!settings.darkZenithMagnitude[index] || !settings.extinction[index])
            continue;
        const double magnitude =
            skyMagnitudeAt(sky, band, *settings.darkZenithMagnitude[index], *settings.extinction[index], withMoon);
        const auto text = skyFieldText(band, magnitude);
        if (!text) {
            // A magnitude that is infinite or NaN is put into words instead of being formatted.
            const std::string value =
                std::isfinite(magnitude) ? formatFixed(static_cast<long double>(magnitude), 2) : "no number";
            result.problems.push_back("the " + std::string(bandLabel(band)) + " sky (" + value +
                                      " mag/arcsec2) does not fit the sky field (00.00 to 99.99)");
            continue;
        }
        form.set(bandInputs(band).skyMagnitude, *text);
        // Keeps the unrounded magnitude, while the form holds its field text.
        result.magnitudes[index] = magnitude;
    }
    return result;
}

}  // namespace yux3
