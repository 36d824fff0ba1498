#include "skymoment.h"

#include <cmath>
#include <erfam.h>
#include <string>

#include "angletext.h"
#include "numtext.h"
#include "skyerror.h"

namespace yux3 {
namespace {

// The wavelength the refraction is computed for: the middle of V, in
// micrometres; the humidity is left out (it changes optical refraction by
// far less than the pressure and temperature do).
constexpr double kWavelengthUm = 0.55;
constexpr double kHumidity = 0;

}  // namespace

double parsePressure(std::string_view text)
{
    const auto hpa = angletext::decimal(text);
    if (!hpa || !(*hpa >= 1 && *hpa <= 1200))
        throw SkyInputError("hPa from 1 to 1200", "'" + quotedText(text) + "'");
    return *hpa;
}

double parseTemperature(std::string_view text)
{
    const auto celsius = angletext::decimal(text);
    if (!celsius || !(*celsius >= -100 && *celsius <= 60))
        throw SkyInputError("degrees C from -100 to 60", "'" + quotedText(text) + "'");
    return *celsius;
}

double MoonPlace::separationDeg(const Horizontal& target) const
{
    return eraSeps(horizontal.azimuthDeg * ERFA_DD2R, horizontal.altitudeDeg * ERFA_DD2R, target.azimuthDeg * ERFA_DD2R,
                   target.altitudeDeg * ERFA_DD2R) *
           ERFA_DR2D;
}

SkyMoment::SkyMoment(const Site& site, const UtcTime& time, const Weather& weather, const EarthOrientation& orientation)
    : m_time(time), m_refraction(weather.pressureHpa > 0)
{
    double equationOfOrigins = 0;
    const int status = eraApco13(time.day, time.fraction, orientation.ut1MinusUtcS, site.longitudeDeg * ERFA_DD2R,
                                 site.latitudeDeg * ERFA_DD2R, site.heightM, orientation.poleXRad, orientation.poleYRad,
                                 weather.pressureHpa, weather.temperatureC, kHumidity, kWavelengthUm, &m_refracted,
                                 &equationOfOrigins);
    if (status < 0)
        throw SkyInputError("the sky cannot be computed for " + isoText(time));
    m_dubious = status == 1;
    m_astrom = m_refracted;
    m_astrom.refa = 0;
    m_astrom.refb = 0;

    double tai1 = 0;
    double tai2 = 0;
    eraUtctai(time.day, time.fraction, &tai1, &tai2);
    eraTaitt(tai1, tai2, &m_tt1, &m_tt2);
}

Horizontal SkyMoment::observedCirs(double ri, double di) const
{
    double azimuth = 0;
    double zenithDistance = 0;
    double hourAngle = 0;
    double dec = 0;
    double ra = 0;
    eraAtioq(ri, di, const_cast<eraASTROM*>(&m_astrom), &azimuth, &zenithDistance, &hourAngle, &dec, &ra);
    Horizontal h;
    h.azimuthDeg = azimuth * ERFA_DR2D;
    h.altitudeDeg = 90 - zenithDistance * ERFA_DR2D;
    h.apparentAltitudeDeg = h.altitudeDeg;
    h.hourAngleRad = hourAngle;
    if (m_refraction) {
        eraAtioq(ri, di, const_cast<eraASTROM*>(&m_refracted), &azimuth, &zenithDistance, &hourAngle, &dec, &ra);
        h.apparentAltitudeDeg = 90 - zenithDistance * ERFA_DR2D;
    }
    return h;
}

Horizontal SkyMoment::place(const Equatorial& target) const
{
    double ri = 0;
    double di = 0;
    // ERFA takes the context by non-const pointer but only reads it.
    eraAtciqz(target.raRad, target.decRad, const_cast<eraASTROM*>(&m_astrom), &ri, &di);
    return observedCirs(ri, di);
}

Horizontal SkyMoment::observed(const double gcrs[3]) const
{
    double cirs[3];
    double direction[3] = {gcrs[0], gcrs[1], gcrs[2]};
    eraRxp(const_cast<double(*)[3]>(m_astrom.bpn), direction, cirs);
    double ri = 0;
    double di = 0;
    eraC2s(cirs, &ri, &di);
    return observedCirs(eraAnp(ri), di);
}

Horizontal SkyMoment::sun() const
{
    // eraApco13 keeps the observer's heliocentric direction, from eraEpv00
    // and the site: the Sun lies the other way. Its aberration (20
    // arcseconds) moves a sunset by about a second and is left out.
    const double toSun[3] = {-m_astrom.eh[0], -m_astrom.eh[1], -m_astrom.eh[2]};
    return observed(toSun);
}

MoonPlace SkyMoment::moon() const
{
    double moonGeo[2][3];
    eraMoon98(m_tt1, m_tt2, moonGeo);
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(m_tt1, m_tt2, heliocentric, barycentric);
    // The observer's geocentric position is its barycentric one (in the
    // astrometry) less the Earth's; the Moon seen from the site is the
    // geocentric Moon less it: that is the parallax, up to a degree.
    double observer[3];
    eraPmp(const_cast<double*>(m_astrom.eb), barycentric[0], observer);
    double toMoon[3];
    eraPmp(moonGeo[0], observer, toMoon);
    double toSun[3];
    eraSxp(-m_astrom.em, const_cast<double*>(m_astrom.eh), toSun);
    double moonToSun[3];
    eraPmp(toSun, toMoon, moonToSun);
    double moonToObserver[3];
    eraSxp(-1, toMoon, moonToObserver);

    MoonPlace moon;
    moon.horizontal = observed(toMoon);
    moon.distanceKm = eraPm(toMoon) * ERFA_DAU / 1000;
    const double phase = eraSepp(moonToSun, moonToObserver);
    moon.phaseAngleDeg = phase * ERFA_DR2D;
    moon.illuminatedFraction = (1 + std::cos(phase)) / 2;
    return moon;
}

}  // namespace yux3
