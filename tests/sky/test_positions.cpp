// Places of stars, the Sun and the Moon at one moment, against ERFA's own
// routines and published values.
#include <gtest/gtest.h>

#include <cmath>
#include <erfa.h>
#include <erfam.h>

#include "airmass.h"
#include "coordinates.h"
#include "skymoment.h"
#include "utctime.h"

namespace yux3 {
namespace {

// ERFA's test case of eraAtco13: a site in the Andes in 2013, with the
// Earth's orientation and the air of that moment.
struct Atco13Case {
    double ra = 2.71;
    double dec = 0.174;
    UtcTime utc{2456384.5, 0.969254051};
    double dut1 = 0.1550675;
    double elong = -0.527800806;
    double phi = -1.2345856;
    double height = 2738.0;
    double xp = 2.47230737e-7;
    double yp = 1.82640464e-6;
    double pressure = 731.0;
    double temperature = 12.8;
};

// The one-call routine for a star without proper motion, humidity as the
// planner takes it (none).
void atco13(const Atco13Case& c, double pressure, double& azimuth, double& zenithDistance, double& hourAngle)
{
    double dec = 0;
    double ra = 0;
    double eo = 0;
    ASSERT_EQ(eraAtco13(c.ra, c.dec, 0, 0, 0, 0, c.utc.day, c.utc.fraction, c.dut1, c.elong, c.phi, c.height, c.xp,
                        c.yp, pressure, c.temperature, 0, 0.55, &azimuth, &zenithDistance, &hourAngle, &dec, &ra, &eo),
              0);
}

TEST(Positions, OneContextPerMomentGivesWhatEraAtco13Gives)
{
    const Atco13Case c;
    const Site site{c.phi * ERFA_DR2D, c.elong * ERFA_DR2D, c.height};
    const SkyMoment moment(site, c.utc, Weather{c.pressure, c.temperature}, EarthOrientation{c.dut1, c.xp, c.yp});
    const Horizontal h = moment.place(Equatorial{c.ra, c.dec});

    double azimuth = 0;
    double zenithDistance = 0;
    double hourAngle = 0;
    atco13(c, 0, azimuth, zenithDistance, hourAngle);
    EXPECT_NEAR(h.azimuthDeg, azimuth * ERFA_DR2D, 1e-9);
    EXPECT_NEAR(h.altitudeDeg, 90 - zenithDistance * ERFA_DR2D, 1e-9);
    EXPECT_NEAR(h.hourAngleRad, hourAngle, 1e-11);
    atco13(c, c.pressure, azimuth, zenithDistance, hourAngle);
    EXPECT_NEAR(h.apparentAltitudeDeg, 90 - zenithDistance * ERFA_DR2D, 1e-9);
    EXPECT_GT(h.apparentAltitudeDeg, h.altitudeDeg);
    EXPECT_FALSE(moment.dubiousYear());
}

TEST(Positions, VegaFromLatitudeAndLongitudeZero)
{
    const SkyMoment moment(Site{0, 0, 0}, parseMoment("2000-01-01T12:00:00Z"));
    const Equatorial vega = parseCoordinates("18:36:56.33635", "+38:47:01.2802").value();
    const Horizontal h = moment.place(vega);
    EXPECT_NEAR(h.altitudeDeg, 51.1988, 0.003);
    EXPECT_NEAR(h.azimuthDeg, 358.4677, 0.003);
    EXPECT_EQ(h.apparentAltitudeDeg, h.altitudeDeg);  // no air given: no refraction
}

struct MoonCase {
    const char* time;
    double fraction;
};

class MoonIllumination : public testing::TestWithParam<MoonCase> {};

TEST_P(MoonIllumination, FromHawaii)
{
    const SkyMoment moment(Site{19, -155, 0}, parseMoment(GetParam().time));
    const MoonPlace moon = moment.moon();
    EXPECT_NEAR(moon.illuminatedFraction, GetParam().fraction, 0.01);
    EXPECT_GT(moon.distanceKm, 350000);
    EXPECT_LT(moon.distanceKm, 410000);
}

INSTANTIATE_TEST_SUITE_P(Published, MoonIllumination,
                         testing::Values(MoonCase{"1990-01-01T00:00Z", 0.1548}, MoonCase{"1990-06-01T12:00Z", 0.6171},
                                         MoonCase{"1990-11-01T18:00Z", 0.9780}));

TEST(Positions, TheMoonsParallaxShowsNearTheHorizon)
{
    // Rising, the Moon stands lower than seen from the Earth's centre by
    // nearly its horizontal parallax (about a degree); the geocentric
    // direction through the same astrometry shows the difference.
    const Site site{0, 0, 0};
    const UtcTime time = parseMoment("2000-01-01T12:00:00Z");
    const SkyMoment moment(site, time);
    const MoonPlace moon = moment.moon();
    double tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0;
    eraUtctai(time.day, time.fraction, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    double pv[2][3];
    eraMoon98(tt1, tt2, pv);
    double ra = 0, dec = 0;
    eraC2s(pv[0], &ra, &dec);
    // The geocentric place through the star path (whose light deflection
    // and annual aberration are far below a degree).
    const Horizontal geocentric = moment.place(Equatorial{eraAnp(ra), dec});
    const double parallaxDeg = std::asin(6378.137 / moon.distanceKm) * ERFA_DR2D;
    EXPECT_NEAR(geocentric.altitudeDeg - moon.horizontal.altitudeDeg,
                parallaxDeg * std::cos(moon.horizontal.altitudeDeg * ERFA_DD2R), 0.05);
}

TEST(Positions, SunAtNoonOnTheEquinox)
{
    const SkyMoment moment(Site{0, 0, 0}, parseMoment("2024-03-20T12:07:00Z"));
    EXPECT_NEAR(moment.sun().altitudeDeg, 90, 0.3);
}

TEST(Positions, YearsPastTheLeapSecondTableAreDubious)
{
    EXPECT_FALSE(isDubiousYear(parseMoment("2000-01-01T00:00Z")));
    EXPECT_TRUE(isDubiousYear(parseMoment("2090-01-01T00:00Z")));
    EXPECT_TRUE(SkyMoment(Site{0, 0, 0}, parseMoment("2090-01-01T00:00Z")).dubiousYear());
}

struct AirmassCase {
    double altitude;
    std::optional<double> airmass;
};

class Airmass : public testing::TestWithParam<AirmassCase> {};

TEST_P(Airmass, HardieFromTheTrueZenithDistance)
{
    const auto x = airmassAt(GetParam().altitude);
    ASSERT_EQ(x.has_value(), GetParam().airmass.has_value());
    if (x) {
        EXPECT_NEAR(*x, *GetParam().airmass, 5e-5);
    }
}

// sec z - 0.0018167 (sec z - 1) - 0.002875 (sec z - 1)^2 - 0.0008083 (sec z - 1)^3
INSTANTIATE_TEST_SUITE_P(Formula, Airmass,
                         testing::Values(AirmassCase{90, 1.0}, AirmassCase{30, 1.9945}, AirmassCase{60, 1.15435},
                                         AirmassCase{10, 5.59791}, AirmassCase{5, 10.21060},
                                         AirmassCase{4.99, std::nullopt}, AirmassCase{-10, std::nullopt}));

}  // namespace
}  // namespace yux3
