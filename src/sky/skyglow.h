#pragma once

#include <optional>

#include "band.h"

// The sky's surface brightness in a band, dark or lit by the Moon, after
// Krisciunas & Schaefer (1991, PASP 103, 1033). Brightnesses are in
// nanolamberts, the model's unit; magnitudes are per square arcsecond.
namespace yux3 {

// B = 34.08 exp(20.7233 - 0.92104 m) and back.
double nanolamberts(double magnitude);
double skyMagnitude(double nanolamberts);

// The model's airmass of a layer of scattering air: (1 - 0.96 sin^2 z)^-1/2.
double scatteringAirmass(double zenithDistanceDeg);

// The Moon's magnitude in a band less its V magnitude (Schaefer 1998); the
// Johnson R and I colours stand for Rc and Ic.
double moonColour(Band band);

// Where the Moon stands for a target.
struct MoonGeometry {
    double separationDeg = 0;      // rho, the Moon to the target
    double zenithDistanceDeg = 0;  // Z, the Moon's
    double phaseAngleDeg = 0;      // alpha, 0 at full Moon
    double distanceKm = 0;         // 0: the mean distance
};

inline constexpr double kMeanMoonDistanceKm = 384400;

// The dark sky of zenith brightness zenithNl seen at zenith distance z with
// extinction k (magnitudes per airmass): B0 10^(-0.4 k (X - 1)) X.
double darkSky(double zenithNl, double extinction, double zenithDistanceDeg);

// The moonlight scattered towards a target at zenith distance z, in a band
// of extinction k and Moon colour colourMag. 0 with the Moon below the
// horizon its rise and set are found at (kRiseAltitudeDeg).
double moonlight(const MoonGeometry& moon, double extinction, double zenithDistanceDeg, double colourMag = 0);

// A band's sky at a target: the settings' dark zenith sky (magnitude)
// brightened with the airmass, plus the moonlight when a Moon is given.
double bandSkyMagnitude(Band band, double darkZenithMagnitude, double extinction, double zenithDistanceDeg,
                        const std::optional<MoonGeometry>& moon);

}  // namespace yux3
