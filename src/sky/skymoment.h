#pragma once

#include <erfa.h>
#include <optional>
#include <string_view>

#include "coordinates.h"
#include "site.h"
#include "utctime.h"

// Where things stand in the sky of one site at one moment. The astrometry
// of the moment (ERFA's eraApco13) is worked out once and then serves every
// target, the Sun and the Moon; a night is a row of these.
namespace yux3 {

// Air at the site. A pressure of 0 leaves refraction out.
struct Weather {
    double pressureHpa = 0;
    double temperatureC = 0;
};

// The air's pressure in hPa, 1 to 1200, and its temperature in degrees C,
// -100 to 60: the range ERFA's refraction constants are made for. Each
// throws SkyInputError saying what it needs.
double parsePressure(std::string_view text);
double parseTemperature(std::string_view text);

// The Earth's orientation beyond the rotation angle. Planning uses the
// zeros: UT1 - UTC below 0.9 s and the polar motion move a place by 15
// arcseconds at most.
struct EarthOrientation {
    double ut1MinusUtcS = 0;
    double poleXRad = 0;
    double poleYRad = 0;
};

struct Horizontal {
    double azimuthDeg = 0;   // from the north through the east, 0 to 360
    double altitudeDeg = 0;  // true (geometric) altitude: what the airmass is computed from
    // The altitude seen through the air: with refraction when the weather
    // gives a pressure, otherwise the true altitude.
    double apparentAltitudeDeg = 0;
    double hourAngleRad = 0;  // -pi to pi, 0 on the meridian

    double zenithDistanceDeg() const { return 90 - altitudeDeg; }
};

struct MoonPlace {
    Horizontal horizontal;  // topocentric: its parallax included
    double distanceKm = 0;  // from the observer
    double phaseAngleDeg = 0;
    double illuminatedFraction = 0;
    double separationDeg(const Horizontal& target) const;
};

// The Moon as seen from the observer, before it is placed on the sky: its
// direction in the GCRS (au) and its phase angle.
struct MoonVector {
    double toMoon[3] = {0, 0, 0};
    double phaseAngleRad = 0;
};

class SkyMoment {
public:
    SkyMoment(const Site& site, const UtcTime& time, const Weather& weather = {},
              const EarthOrientation& orientation = {});

    // A moment between two others a minute or so apart, its astrometry
    // interpolated between theirs and its Moon given: over such a span the
    // astrometry bends by 0.02 milliarcseconds at most, and this costs a
    // thousandth of working it out (ERFA's nutation series and ephemeris).
    static SkyMoment between(const SkyMoment& before, const SkyMoment& after, const UtcTime& time,
                             const MoonVector& moon);

    const UtcTime& time() const { return m_time; }
    // ERFA's leap-second table does not reach this year.
    bool dubiousYear() const { return m_dubious; }

    // A star's place: eraAtciqz and eraAtioq on the moment's astrometry.
    Horizontal place(const Equatorial& target) const;
    Horizontal sun() const;
    MoonPlace moon() const;
    // The Moon's direction worked out for this moment, and a direction
    // placed on its sky as moon() places it.
    MoonVector moonVector() const;
    MoonPlace moonPlace(const MoonVector& moon) const;

private:
    SkyMoment() = default;

    // A direction in the GCRS, seen from the observer, to the horizon.
    Horizontal observed(const double gcrs[3]) const;
    Horizontal observedCirs(double ri, double di) const;

    UtcTime m_time;
    eraASTROM m_astrom{};     // without refraction
    eraASTROM m_refracted{};  // with it, when m_refraction
    bool m_refraction = false;
    bool m_dubious = false;
    double m_tt1 = 0;
    double m_tt2 = 0;
    double m_earth[3] = {0, 0, 0};     // the Earth's barycentric position, au
    std::optional<MoonVector> m_moon;  // given, for a moment between others
};

}  // namespace yux3
