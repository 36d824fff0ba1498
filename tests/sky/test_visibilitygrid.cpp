// The dark time cut into steps, and where each target stands at each.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "airmass.h"
#include "night.h"
#include "observability.h"
#include "utctime.h"
#include "visibilitygrid.h"

namespace yux3 {
namespace {

constexpr double kPi = 3.14159265358979323846;

Equatorial equatorial(double raHours, double decDeg)
{
    return Equatorial{raHours * kPi / 12, decDeg * kPi / 180};
}

VisibilityLimits limitsAt(double raHours, double decDeg)
{
    VisibilityLimits limits;
    limits.place = equatorial(raHours, decDeg);
    return limits;
}

struct GridCase {
    const char* name;
    Site site;
    const char* date;
    std::optional<double> moonSeparationDeg;
    std::optional<double> maxAirmass;
    int stepS;
};

class VisibilityGridSteps : public testing::TestWithParam<GridCase> {};

// The grid places targets every ten minutes and between only near a limit,
// and targets that never come up nowhere; what it says of every step (the
// altitude, whether observable, the airmass) must be what placing the
// target there says.
TEST_P(VisibilityGridSteps, EveryStepAsIfPlacedOneByOne)
{
    const GridCase& c = GetParam();
    const Night night(c.site, parseNightDate(c.date));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<VisibilityLimits> targets(60);
    for (VisibilityLimits& target : targets) {
        target.place = Equatorial{unit(random) * 2 * kPi, std::asin(2 * unit(random) - 1)};
        target.moonSeparationDeg = c.moonSeparationDeg;
        target.maxAirmass = c.maxAirmass;
    }
    // Near the Moon's path: 2h to 6h, +10 to +25.
    for (std::size_t i = 0; i < 20; ++i)
        targets[i].place = equatorial(2 + 0.2 * static_cast<double>(i), 10 + 0.75 * static_cast<double>(i));
    const VisibilityGrid grid(night, targets, c.stepS);
    ASSERT_GT(grid.size(), 300u);
    EXPECT_EQ(grid.time(0), *night.facts().darkStart);
    EXPECT_EQ(grid.time(grid.size() - 1), *night.facts().darkEnd);
    EXPECT_EQ(std::stoi(isoText(grid.time(1)).substr(17, 2)) % c.stepS, 0);

    std::size_t placed = 0;
    std::size_t wrong = 0;
    std::size_t nearMoon = 0;
    std::size_t neverUp = 0;
    for (std::size_t t = 0; t < targets.size(); ++t)
        neverUp += !canRise(night, targets[t].place, targets[t].minAltitudeDeg);
    for (std::size_t s = 0; s < grid.size(); ++s) {
        const SkyMoment& moment = grid.moment(s);
        const MoonPlace moon = moment.moon();
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const Horizontal place = moment.place(targets[t].place);
            const bool close = c.moonSeparationDeg && moon.horizontal.altitudeDeg >= kRiseAltitudeDeg &&
                               moon.separationDeg(place) < *c.moonSeparationDeg;
            const bool observable = place.altitudeDeg >= grid.limitDeg(t) && !close;
            nearMoon += place.altitudeDeg >= grid.limitDeg(t) && close;
            placed += grid.placed(t, s);
            // The airmass alone is the one the whole sky of the step gives.
            if (observable != (grid.observableUntil(t, s) > s) || place.altitudeDeg != grid.altitudeDeg(t, s) ||
                grid.airmass(t, s) != grid.skyAt(t, s).airmass) {
                ++wrong;
                ADD_FAILURE() << "target " << t << " at " << isoText(grid.time(s));
            }
            if (wrong > 10)
                return;
        }
    }
    if (c.moonSeparationDeg) {
        EXPECT_GT(nearMoon, 0u);
    }
    // Most steps are left to their stretch.
    EXPECT_LT(placed, grid.size() * (targets.size() - neverUp) / 2);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const double lowest = c.maxAirmass ? altitudeOfAirmass(*c.maxAirmass) : 0;
        EXPECT_EQ(grid.limitDeg(t), std::max({targets[t].minAltitudeDeg, lowest, kDefaultLowestAltitudeDeg}));
    }
    if (c.maxAirmass) {
        EXPECT_NEAR(grid.limitDeg(0), 90 - std::acos(1 / *c.maxAirmass) * 180 / kPi, 0.5);
        EXPECT_LE(hardieAirmass(90 - grid.limitDeg(0)), *c.maxAirmass);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nights, VisibilityGridSteps,
    testing::Values(
        // The Moon up until about 03:00.
        GridCase{"LaPalmaMoonAndAirmass", Site{28.7606, -17.8816, 2396}, "2024-01-20", 30, 1.8, 60},
        GridCase{"LaPalmaHalfMinutes", Site{28.7606, -17.8816, 2396}, "2024-01-20", 10, std::nullopt, 30},
        // Ten minutes are fifty steps: the stretches of placed steps begin
        // and end anywhere in the grid's blocks of steps.
        GridCase{"LaPalmaTwelveSeconds", Site{28.7606, -17.8816, 2396}, "2024-01-20", 30, std::nullopt, 12},
        // Far north in winter: a third of the sky never comes up.
        GridCase{"FarNorth", Site{64.1, -21.9, 50}, "2024-12-01", std::nullopt, std::nullopt, 60},
        GridCase{"FarSouthWithTheMoon", Site{-53.2, -70.9, 30}, "2024-06-20", 20, 2.0, 60}),
    [](const testing::TestParamInfo<GridCase>& param) { return std::string(param.param.name); });

// A target below the pole's horizon is never observable and costs nothing,
// yet its altitude is still told at every step.
TEST(VisibilityGrid, TargetsThatNeverRiseArePlacedNowhere)
{
    const Night night(Site{64.1, -21.9, 50}, parseNightDate("2024-12-01"));
    const std::vector<VisibilityLimits> targets{limitsAt(6, -40), limitsAt(6, 60)};
    const VisibilityGrid grid(night, targets, 60);
    ASSERT_GT(grid.size(), 0u);
    for (std::size_t s = 0; s < grid.size(); ++s) {
        EXPECT_FALSE(grid.placed(0, s));
        EXPECT_EQ(grid.observableUntil(0, s), s);
        EXPECT_LT(grid.altitudeDeg(0, s), 0);
    }
    EXPECT_TRUE(grid.placed(1, 0));
    EXPECT_GT(grid.observableUntil(1, 0), 0u);
}

TEST(VisibilityGrid, StepsOutsideOneToSixtySecondsTakeAMinute)
{
    const Night night(Site{28.7606, -17.8816, 2396}, parseNightDate("2024-01-20"));
    for (int step : {0, -5, 61, 3600})
        EXPECT_EQ(VisibilityGrid(night, {}, step).stepS(), 60) << step;
    EXPECT_EQ(VisibilityGrid(night, {}, 1).stepS(), 1);
}

}  // namespace
}  // namespace yux3
