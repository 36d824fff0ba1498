#include "skyglow.h"

#include <cmath>
#include <erfa.h>
#include <erfam.h>

#include "night.h"

namespace yux3 {
namespace {

// Below 10 degrees the scattering function's Mie (aerosol) term is replaced
// by the aureole's rho^-2 law, as the model prescribes; the Rayleigh term
// (the air's own scattering) stays, so the sky does not darken towards the
// Moon where the two laws meet.
constexpr double kAureoleDeg = 10;

double extinctionFactor(double extinction, double airmass)
{
    return std::pow(10.0, -0.4 * extinction * airmass);
}

double scattering(double rhoDeg)
{
    const double c = std::cos(rhoDeg * ERFA_DD2R);
    const double rayleigh = std::pow(10.0, 5.36) * (1.06 + c * c);
    const double mie = rhoDeg < kAureoleDeg ? 6.2e7 / (rhoDeg * rhoDeg) : std::pow(10.0, 6.15 - rhoDeg / 40);
    return rayleigh + mie;
}

// The Moon's illuminance at the mean distance, in the model's units.
double moonIlluminance(double phaseAngleDeg, double colourMag)
{
    const double alpha = std::fabs(phaseAngleDeg);
    const double a4 = alpha * alpha * alpha * alpha;
    return std::pow(10.0, -0.4 * (3.84 + colourMag + 0.026 * alpha + 4e-9 * a4));
}

}  // namespace

double nanolamberts(double magnitude)
{
    return 34.08 * std::exp(20.7233 - 0.92104 * magnitude);
}

double skyMagnitude(double nanolamberts)
{
    return (20.7233 - std::log(nanolamberts / 34.08)) / 0.92104;
}

double scatteringAirmass(double zenithDistanceDeg)
{
    const double s = std::sin(zenithDistanceDeg * ERFA_DD2R);
    return 1 / std::sqrt(1 - 0.96 * s * s);
}

double moonColour(Band band)
{
    switch (band) {
    case Band::U:
        return 1.36;
    case Band::B:
        return 0.91;
    case Band::V:
        return 0;
    case Band::Rc:
        return -0.76;
    case Band::Ic:
        return -1.17;
    }
    return 0;
}

double darkSky(double zenithNl, double extinction, double zenithDistanceDeg)
{
    const double x = scatteringAirmass(zenithDistanceDeg);
    return zenithNl * extinctionFactor(extinction, x - 1) * x;
}

double moonlight(const MoonGeometry& moon, double extinction, double zenithDistanceDeg, double colourMag)
{
    // The Moon lights the sky from the moment it rises: the horizon of its
    // rise and set, where its upper limb shows through the refraction.
    if (moon.zenithDistanceDeg > 90 - kRiseAltitudeDeg)
        return 0;
    const double distanceScale =
        moon.distanceKm > 0 ? (kMeanMoonDistanceKm / moon.distanceKm) * (kMeanMoonDistanceKm / moon.distanceKm) : 1;
    return scattering(moon.separationDeg) * moonIlluminance(moon.phaseAngleDeg, colourMag) * distanceScale *
           extinctionFactor(extinction, scatteringAirmass(moon.zenithDistanceDeg)) *
           (1 - extinctionFactor(extinction, scatteringAirmass(zenithDistanceDeg)));
}

double bandSkyMagnitude(Band band, double darkZenithMagnitude, double extinction, double zenithDistanceDeg,
                        const std::optional<MoonGeometry>& moon)
{
    double sky = darkSky(nanolamberts(darkZenithMagnitude), extinction, zenithDistanceDeg);
    if (moon)
        sky += moonlight(*moon, extinction, zenithDistanceDeg, moonColour(band));
    return skyMagnitude(sky);
}

}  // namespace yux3
