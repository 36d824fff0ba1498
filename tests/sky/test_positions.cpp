// Places of stars, the Sun and the Moon at one moment, against ERFA's own
// routines and published values.
#include <gtest/gtest.h>

#include <cmath>
#include <erfa.h>
#include <erfam.h>

#include "airmass.h"
#include "coordinates.h"
#include "night.h"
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

// A moment's astrometry is worked out step by step so that the Earth's
// ephemeris serves the Moon too: it must be eraApco13's to the bit.
struct ContextCase {
    const char* name;
    Site site;
    const char* time;
    Weather weather;
};

class ApcoSteps : public testing::TestWithParam<ContextCase> {};

TEST_P(ApcoSteps, PlacesAreThoseOfEraApco13)
{
    const ContextCase& c = GetParam();
    const UtcTime utc = parseMoment(c.time);
    const SkyMoment moment(c.site, utc, c.weather);
    eraASTROM refracted{};
    double eo = 0;
    ASSERT_GE(eraApco13(utc.day, utc.fraction, 0, c.site.longitudeDeg * ERFA_DD2R, c.site.latitudeDeg * ERFA_DD2R,
                        c.site.heightM, 0, 0, c.weather.pressureHpa, c.weather.temperatureC, 0, 0.55, &refracted, &eo),
              0);
    eraASTROM plain = refracted;
    plain.refa = 0;
    plain.refb = 0;
    for (double dec : {-1.2, -0.3, 0.0, 0.7, 1.5}) {
        for (double ra : {0.1, 2.0, 4.5}) {
            double ri = 0;
            double di = 0;
            double azimuth = 0;
            double zenithDistance = 0;
            double hourAngle = 0;
            double d = 0;
            double r = 0;
            eraAtciqz(ra, dec, &plain, &ri, &di);
            eraAtioq(ri, di, &plain, &azimuth, &zenithDistance, &hourAngle, &d, &r);
            const Horizontal h = moment.place(Equatorial{ra, dec});
            EXPECT_EQ(h.altitudeDeg, 90 - zenithDistance * ERFA_DR2D);
            EXPECT_EQ(h.azimuthDeg, azimuth * ERFA_DR2D);
            EXPECT_EQ(h.hourAngleRad, hourAngle);
            eraAtioq(ri, di, &refracted, &azimuth, &zenithDistance, &hourAngle, &d, &r);
            EXPECT_EQ(h.apparentAltitudeDeg,
                      c.weather.pressureHpa > 0 ? 90 - zenithDistance * ERFA_DR2D : h.altitudeDeg);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ApcoSteps,
    testing::Values(ContextCase{"LaPalma", Site{28.7606, -17.8816, 2396}, "2024-01-20T23:38:24Z", Weather{}},
                    ContextCase{"Andes", Site{-30.24, -70.74, 2207}, "2025-06-10T04:00:00Z", Weather{780, 5}},
                    ContextCase{"DateLine", Site{-45, 179.95, 100}, "1975-03-03T11:59:59.5Z", Weather{1013, 20}},
                    ContextCase{"Arctic", Site{78.2, 15.6, 0}, "2095-12-21T00:00:00Z", Weather{}}),
    [](const testing::TestParamInfo<ContextCase>& param) { return std::string(param.param.name); });

// A moment between two of a night's row, from Night::momentBetween, against
// a moment of its own: the places to 1e-7 degrees (0.36
// milliarcseconds; what is printed is a hundredth of a degree), the Moon's
// distance to a metre.
struct BetweenCase {
    const char* name;
    Site site;
    const char* night;
    Weather weather;
};

class MomentBetween : public testing::TestWithParam<BetweenCase> {};

TEST_P(MomentBetween, AgreesWithAMomentOfItsOwn)
{
    const BetweenCase& c = GetParam();
    NightOptions options;
    options.weather = c.weather;
    const Night night(c.site, parseNightDate(c.night), options);
    // Times off the row's minutes, its first and last steps included.
    for (double offset : {0.0, 17.3, 59.9, 600.5, 21601.25, 43210.7, 86370.0, 86399.9, 86400.0}) {
        const UtcTime time = addSeconds(night.facts().start, offset);
        const SkyMoment exact = night.momentAt(time);
        const SkyMoment between = night.momentBetween(time);
        EXPECT_EQ(between.time(), time);
        const MoonPlace moon = exact.moon();
        const MoonPlace moonBetween = between.moon();
        EXPECT_NEAR(moonBetween.horizontal.altitudeDeg, moon.horizontal.altitudeDeg, 1e-7) << offset;
        EXPECT_NEAR(moonBetween.horizontal.apparentAltitudeDeg, moon.horizontal.apparentAltitudeDeg, 1e-7);
        EXPECT_NEAR(moonBetween.distanceKm, moon.distanceKm, 1e-3);
        EXPECT_NEAR(moonBetween.phaseAngleDeg, moon.phaseAngleDeg, 1e-7);
        EXPECT_NEAR(between.sun().altitudeDeg, exact.sun().altitudeDeg, 1e-7);
        for (double dec : {-1.5, -0.6, 0.0, 0.5, 1.2, 1.5707}) {
            for (double ra : {0.3, 3.3, 6.0}) {
                const Horizontal a = exact.place(Equatorial{ra, dec});
                const Horizontal b = between.place(Equatorial{ra, dec});
                EXPECT_NEAR(b.altitudeDeg, a.altitudeDeg, 1e-7) << offset << " " << ra << " " << dec;
                EXPECT_NEAR(b.apparentAltitudeDeg, a.apparentAltitudeDeg, 1e-7);
                EXPECT_NEAR(std::remainder(b.azimuthDeg - a.azimuthDeg, 360) * std::cos(a.altitudeDeg * ERFA_DD2R), 0,
                            1e-7);
                EXPECT_NEAR(moonBetween.separationDeg(b), moon.separationDeg(a), 1e-7);
                if (std::fabs(dec) < 1.5) {
                    EXPECT_NEAR(std::remainder(b.hourAngleRad - a.hourAngleRad, 2 * ERFA_DPI), 0, 1e-9);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nights, MomentBetween,
    testing::Values(BetweenCase{"LaPalma", Site{28.7606, -17.8816, 2396}, "2025-01-15", Weather{}},
                    BetweenCase{"AndesWithAir", Site{-30.24, -70.74, 2207}, "2025-06-10", Weather{780, 5}},
                    BetweenCase{"DateLine", Site{-45, 179.95, 100}, "2031-11-02", Weather{}},
                    BetweenCase{"Arctic", Site{78.2, 15.6, 0}, "1975-12-21", Weather{1013, -20}}),
    [](const testing::TestParamInfo<BetweenCase>& param) { return std::string(param.param.name); });

// Over a row of five-minute steps the interpolation would bend by more
// than the margins that keep crossings exact: such a row's moments between
// are moments of their own.
TEST(Positions, ACoarseRowInterpolatesNothing)
{
    NightOptions options;
    options.stepS = 300;
    const Night night(Site{28.7606, -17.8816, 2396}, parseNightDate("2025-01-15"), options);
    const UtcTime time = addSeconds(night.facts().start, 43210.7);
    const Equatorial target{1.0, 0.3};
    EXPECT_EQ(night.momentBetween(time).place(target).altitudeDeg, night.momentAt(time).place(target).altitudeDeg);
    EXPECT_EQ(night.momentBetween(time).moon().distanceKm, night.momentAt(time).moon().distanceKm);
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
