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
    // eraApco13's steps, taken one by one so that the Earth's ephemeris,
    // the costliest of them with the nutation, is kept for the Moon.
    double tai1 = 0;
    double tai2 = 0;
    double ut11 = 0;
    double ut12 = 0;
    if (eraUtctai(time.day, time.fraction, &tai1, &tai2) < 0)
        throw SkyInputError("the sky cannot be computed for " + isoText(time));
    eraTaitt(tai1, tai2, &m_tt1, &m_tt2);
    const int status = eraUtcut1(time.day, time.fraction, orientation.ut1MinusUtcS, &ut11, &ut12);
    if (status < 0)
        throw SkyInputError("the sky cannot be computed for " + isoText(time));
    m_dubious = status == 1;
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(m_tt1, m_tt2, heliocentric, barycentric);
    eraCp(barycentric[0], m_earth);
    double bpn[3][3];
    eraPnm06a(m_tt1, m_tt2, bpn);
    double x = 0;
    double y = 0;
    eraBpn2xy(bpn, &x, &y);
    const double s = eraS06(m_tt1, m_tt2, x, y);
    const double theta = eraEra00(ut11, ut12);
    const double sp = eraSp00(m_tt1, m_tt2);
    double refa = 0;
    double refb = 0;
    eraRefco(weather.pressureHpa, weather.temperatureC, kHumidity, kWavelengthUm, &refa, &refb);
    eraApco(m_tt1, m_tt2, barycentric, heliocentric[0], x, y, s, theta, site.longitudeDeg * ERFA_DD2R,
            site.latitudeDeg * ERFA_DD2R, site.heightM, orientation.poleXRad, orientation.poleYRad, sp, refa, refb,
            &m_refracted);
    m_astrom = m_refracted;
    m_astrom.refa = 0;
    m_astrom.refb = 0;
}

SkyMoment SkyMoment::between(const SkyMoment& before, const SkyMoment& after, const UtcTime& time,
                             const MoonVector& moon)
{
    const double span = secondsBetween(before.m_time, after.m_time);
    const double w = span > 0 ? secondsBetween(before.m_time, time) / span : 0;
    const auto mix = [w](double a, double b) { return a + w * (b - a); };
    // An angle taken the short way round, so that one that wraps at 2 pi
    // between the two moments is followed across.
    const auto mixAngle = [w](double a, double b) { return a + w * eraAnpm(b - a); };
    const auto mixContext = [&](const eraASTROM& a, const eraASTROM& b) {
        eraASTROM c = a;
        c.pmt = mix(a.pmt, b.pmt);
        for (int k = 0; k < 3; ++k) {
            c.eb[k] = mix(a.eb[k], b.eb[k]);
            c.eh[k] = mix(a.eh[k], b.eh[k]);
            c.v[k] = mix(a.v[k], b.v[k]);
            for (int j = 0; j < 3; ++j)
                c.bpn[k][j] = mix(a.bpn[k][j], b.bpn[k][j]);
        }
        c.em = mix(a.em, b.em);
        c.bm1 = mix(a.bm1, b.bm1);
        c.along = mixAngle(a.along, b.along);
        c.xpl = mix(a.xpl, b.xpl);
        c.ypl = mix(a.ypl, b.ypl);
        c.diurab = mix(a.diurab, b.diurab);
        c.eral = mixAngle(a.eral, b.eral);
        return c;
    };
    SkyMoment m;
    m.m_time = time;
    m.m_astrom = mixContext(before.m_astrom, after.m_astrom);
    m.m_refracted = mixContext(before.m_refracted, after.m_refracted);
    m.m_refraction = before.m_refraction;
    m.m_dubious = before.m_dubious || after.m_dubious;
    m.m_tt1 = before.m_tt1;
    m.m_tt2 = before.m_tt2 + (after.m_tt1 - before.m_tt1) * w + (after.m_tt2 - before.m_tt2) * w;
    for (int k = 0; k < 3; ++k)
        m.m_earth[k] = before.m_earth[k] + w * (after.m_earth[k] - before.m_earth[k]);
    m.m_moon = moon;
    return m;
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
    return moonPlace(m_moon ? *m_moon : moonVector());
}

MoonVector SkyMoment::moonVector() const
{
    double moonGeo[2][3];
    eraMoon98(m_tt1, m_tt2, moonGeo);
    // The observer's geocentric position is its barycentric one (in the
    // astrometry) less the Earth's; the Moon seen from the site is the
    // geocentric Moon less it: that is the parallax, up to a degree.
    double observer[3];
    eraPmp(const_cast<double*>(m_astrom.eb), const_cast<double*>(m_earth), observer);
    MoonVector moon;
    eraPmp(moonGeo[0], observer, moon.toMoon);
    double toSun[3];
    eraSxp(-m_astrom.em, const_cast<double*>(m_astrom.eh), toSun);
    double moonToSun[3];
    eraPmp(toSun, moon.toMoon, moonToSun);
    double moonToObserver[3];
    eraSxp(-1, moon.toMoon, moonToObserver);
    moon.phaseAngleRad = eraSepp(moonToSun, moonToObserver);
    return moon;
}

MoonPlace SkyMoment::moonPlace(const MoonVector& vector) const
{
    double toMoon[3] = {vector.toMoon[0], vector.toMoon[1], vector.toMoon[2]};
    MoonPlace moon;
    moon.horizontal = observed(toMoon);
    moon.distanceKm = eraPm(toMoon) * ERFA_DAU / 1000;
    moon.phaseAngleDeg = vector.phaseAngleRad * ERFA_DR2D;
    moon.illuminatedFraction = (1 + std::cos(vector.phaseAngleRad)) / 2;
    return moon;
}

}  // namespace yux3
