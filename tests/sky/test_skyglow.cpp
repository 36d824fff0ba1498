// The sky's brightness with the Moon up.
#include <gtest/gtest.h>

#include <cmath>

#include "coordinates.h"
#include "night.h"
#include "skyglow.h"
#include "targetsky.h"
#include "utctime.h"

namespace yux3 {
namespace {

// The worked example of Krisciunas & Schaefer (1991): target at z = 20,
// Moon at Z = 70, 50 degrees apart, phase angle 45, k = 0.15.
const MoonGeometry kWorkedMoon{50, 70, 45, 0};

TEST(Moonlight, TheWorkedExample)
{
    const double b = moonlight(kWorkedMoon, 0.15, 20);
    EXPECT_NEAR(b, 389.5, 0.05);
    EXPECT_NEAR(skyMagnitude(b), 19.855, 0.0005);
    // At the mean distance the scale is 1; nearer, it grows as 1/d^2.
    EXPECT_NEAR(moonlight(MoonGeometry{50, 70, 45, kMeanMoonDistanceKm}, 0.15, 20), b, 1e-9);
    EXPECT_NEAR(moonlight(MoonGeometry{50, 70, 45, kMeanMoonDistanceKm / 2}, 0.15, 20), 4 * b, 1e-9);
}

struct HorizonCase {
    double moonZenithDistanceDeg;
    bool lights;
};

class MoonHorizon : public testing::TestWithParam<HorizonCase> {};

// The Moon lights the sky from the altitude its rise is found at, -0.8333
// degrees, not from 0: the printed moonrise and the moonlight agree.
TEST_P(MoonHorizon, LightsFromMoonriseToMoonset)
{
    const double light = moonlight(MoonGeometry{50, GetParam().moonZenithDistanceDeg, 45, 0}, 0.15, 20);
    EXPECT_EQ(light > 0, GetParam().lights) << light;
    EXPECT_EQ(GetParam().moonZenithDistanceDeg <= 90 - kRiseAltitudeDeg, GetParam().lights);
}

INSTANTIATE_TEST_SUITE_P(Altitudes, MoonHorizon,
                         testing::Values(HorizonCase{89.9, true}, HorizonCase{90, true}, HorizonCase{90.5, true},
                                         HorizonCase{90.83, true}, HorizonCase{90.84, false}, HorizonCase{91, false},
                                         HorizonCase{95, false}));

TEST(Moonlight, TheAureoleCloseToTheMoon)
{
    // Within 10 degrees the aerosol term follows 6.2e7 / rho^2 while the air's
    // Rayleigh term (4.7e5 near the Moon) stays: from 8 to 4 degrees the
    // light grows 3.03 times, not the 4 of the aureole alone.
    const double at8 = moonlight(MoonGeometry{8, 70, 45, 0}, 0.15, 20);
    const double at4 = moonlight(MoonGeometry{4, 70, 45, 0}, 0.15, 20);
    EXPECT_NEAR(at4 / at8, 3.02584, 1e-4);
    EXPECT_GT(at8, moonlight(kWorkedMoon, 0.15, 20));
}

struct AureoleEdgeCase {
    double separationDeg;
    double sky;  // V on a 21.0 sky at z = 20, the worked example's Moon
};

class AureoleEdge : public testing::TestWithParam<AureoleEdgeCase> {};

// Where the aureole's law meets the exponential the sky steps by the model's
// own 0.14 mag, not by the 0.66 of a law that also drops the Rayleigh term.
TEST_P(AureoleEdge, TheSkyHardlyStepsAtTenDegrees)
{
    const AureoleEdgeCase& c = GetParam();
    const double sky = bandSkyMagnitude(Band::V, 21.0, 0.15, 20, MoonGeometry{c.separationDeg, 70, 45, 0});
    EXPECT_NEAR(sky, c.sky, 0.001);
    const double inside = bandSkyMagnitude(Band::V, 21.0, 0.15, 20, MoonGeometry{9.99, 70, 45, 0});
    const double outside = bandSkyMagnitude(Band::V, 21.0, 0.15, 20, MoonGeometry{10.01, 70, 45, 0});
    EXPECT_LT(std::fabs(inside - outside), 0.15);
}

INSTANTIATE_TEST_SUITE_P(EitherSide, AureoleEdge,
                         testing::Values(AureoleEdgeCase{9.99, 18.6722}, AureoleEdgeCase{10.01, 18.5306},
                                         AureoleEdgeCase{9, 18.5517}));

TEST(SkyUnits, MagnitudesAndNanolamberts)
{
    EXPECT_NEAR(skyMagnitude(nanolamberts(21.3)), 21.3, 1e-12);
    // 34.08 nL is 20.7233 / 0.92104 magnitudes.
    EXPECT_NEAR(skyMagnitude(34.08), 22.499891, 1e-6);
    EXPECT_NEAR(scatteringAirmass(0), 1, 1e-15);
    EXPECT_NEAR(scatteringAirmass(70), 2.562430, 1e-6);
}

TEST(DarkSky, BrightensWithTheAirmass)
{
    EXPECT_NEAR(darkSky(100, 0.15, 0), 100, 1e-12);
    // X = (1 - 0.96 sin^2 60)^-1/2 = 1.889822; 100 x 10^(-0.06 (X - 1)) x X.
    EXPECT_NEAR(darkSky(100, 0.15, 60), 167.121237, 1e-6);
    EXPECT_GT(darkSky(100, 0.15, 60), 100);
}

struct BandCase {
    Band band;
    double colour;
    double extinction;
    double sky;  // on a 21.0 sky at z = 20 with the worked example's Moon
};

class BandSky : public testing::TestWithParam<BandCase> {};

TEST_P(BandSky, DarkSkyPlusTheMoonInTheBandsColour)
{
    const BandCase& c = GetParam();
    EXPECT_EQ(moonColour(c.band), c.colour);
    const double dark = 21.0;
    EXPECT_NEAR(bandSkyMagnitude(c.band, dark, c.extinction, 20, kWorkedMoon), c.sky, 1e-5);
    // Without the Moon only the airmass brightens the zenith's dark sky.
    EXPECT_NEAR(bandSkyMagnitude(c.band, dark, c.extinction, 0, std::nullopt), dark, 1e-12);
    EXPECT_LT(bandSkyMagnitude(c.band, dark, c.extinction, 20, kWorkedMoon),
              bandSkyMagnitude(c.band, dark, c.extinction, 20, std::nullopt));
}

INSTANTIATE_TEST_SUITE_P(Schaefer1998, BandSky,
                         testing::Values(BandCase{Band::U, 1.36, 0.404, 20.186640},
                                         BandCase{Band::B, 0.91, 0.265, 19.950278},
                                         BandCase{Band::V, 0, 0.15, 19.515792},
                                         BandCase{Band::Rc, -0.76, 0.084, 19.260967},
                                         BandCase{Band::Ic, -1.17, 0.053, 19.256079}));

TEST(BandSky, TheWorkedExampleInVOnADarkSky)
{
    // Moonlight of 389.5 nL on a 21.0 V sky at z = 20.
    const double sky = bandSkyMagnitude(Band::V, 21.0, 0.15, 20, kWorkedMoon);
    EXPECT_NEAR(sky, 19.5158, 0.0005);
}

}  // namespace
}  // namespace yux3

namespace yux3 {
namespace {
TEST(TargetSky, AtAMomentOfTheNight)
{
    const SkyMoment moment(Site{0, 0, 0}, parseMoment("2000-01-01T12:00:00Z"));
    const Equatorial vega = parseCoordinates("18:36:56.33635", "+38:47:01.2802").value();
    const TargetSky sky = targetSky(moment, vega);
    EXPECT_NEAR(sky.place.altitudeDeg, 51.1988, 0.003);
    ASSERT_TRUE(sky.airmass);
    EXPECT_NEAR(*sky.airmass, hardieAirmass(90 - sky.place.altitudeDeg), 1e-12);
    EXPECT_NEAR(sky.moonSeparationDeg, sky.moon.separationDeg(sky.place), 1e-12);
    EXPECT_GT(sky.moonSeparationDeg, 0);
    EXPECT_LT(sky.moonSeparationDeg, 180);
    // Below the lowest altitude there is no airmass: the target is down.
    EXPECT_TRUE(targetSky(moment, vega, 60).isDown());
}

}  // namespace
}  // namespace yux3
