// The chart of a night: its samples lie in the night, each altitude is the
// sky's own at that moment, and the airmass scale sits where Hardie's
// formula puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "airmass.h"
#include "coordinates.h"
#include "night.h"
#include "nightchart.h"
#include "skymoment.h"
#include "utctime.h"

namespace yux3 {
namespace {

// Latitude and longitude in degrees, with west negative, and the height in metres.
const Site kLaPalma{28.7606, -17.8816, 2396};

// The order matters to the tests below: M 67 is target 0, whose highest altitude is checked, and
// NGC 7789 is target 1, which is given the blocks. The parsed coordinates are dereferenced
// unchecked, so the texts have to be valid.
std::vector<ChartTarget> sampleTargets()
{
    return {{"M 67", *parseCoordinates("08:51:18", "+11:48:00")},
            {"NGC 7789", *parseCoordinates("23:57:24", "+56:42:30")}};
}

// Puts a moment on the chart's time axis, which counts seconds from 0h UTC of the night's date.
// Moments after midnight go on past 86400 and do not start again at zero.
double secondsOfDate(const Night& night, const UtcTime& time)
{
    return secondsBetween(startOfDay(night.facts().date), time);
}

TEST(NightChart, SamplesRunFromBeforeSunsetToAfterSunriseWithinTheNight)
{
    const Night night(kLaPalma, parseNightDate("2025-01-15"));
    const NightFacts& facts = night.facts();
    const NightPlotData data = nightChart(night, sampleTargets(), 30);

    // At 300 s a step, 100 steps are 8 hours 20 minutes, which a January night at this latitude
    // exceeds. The assertion also keeps front() and back() from being called on an empty list.
    ASSERT_GT(data.times.size(), 100u);
    EXPECT_NEAR(data.times.front(), secondsOfDate(night, *facts.sunset) - 1800, 1e-6);
    EXPECT_LE(data.times.back(), secondsOfDate(night, *facts.sunrise) + 1800);
    // The samples are counted from the first one, half an hour before sunset, so the last need not
    // fall exactly half an hour after sunrise. It must lie less than one step before that moment.
    EXPECT_GT(data.times.back(), secondsOfDate(night, *facts.sunrise) + 1800 - 300);
    for (std::size_t i = 1; i < data.times.size(); ++i)
        EXPECT_NEAR(data.times[i] - data.times[i - 1], 300, 1e-6);
    EXPECT_GE(data.times.front(), secondsOfDate(night, facts.start));
    EXPECT_LE(data.times.back(), secondsOfDate(night, facts.end));

    // At this latitude the sun sets, the sky gets dark and the sun rises again, so the four
    // optionals hold a value. The polar night below is the case where they do not.
    EXPECT_NEAR(*data.sunset, secondsOfDate(night, *facts.sunset), 1e-6);
    EXPECT_NEAR(*data.darkStart, secondsOfDate(night, *facts.darkStart), 1e-6);
    EXPECT_NEAR(*data.darkEnd, secondsOfDate(night, *facts.darkEnd), 1e-6);
    EXPECT_NEAR(*data.sunrise, secondsOfDate(night, *facts.sunrise), 1e-6);
    EXPECT_EQ(data.minAltitudeDeg, 30);
    EXPECT_EQ(data.title, "Night of 2025-01-15");

    ASSERT_EQ(data.targets.size(), 2u);
    EXPECT_EQ(data.targets[0].name, "M 67");
    EXPECT_EQ(data.targets[1].name, "NGC 7789");
    // Times and altitudes are matched by index, so each track needs one altitude for each time.
    for (const AltitudeTrack& track : data.targets)
        EXPECT_EQ(track.altitudesDeg.size(), data.times.size());
    EXPECT_EQ(data.moonAltitudesDeg.size(), data.times.size());
}

TEST(NightChart, EachAltitudeIsTheSkysAltitudeAtThatMoment)
{
    const Night night(kLaPalma, parseNightDate("2025-01-15"));
    const std::vector<ChartTarget> targets = sampleTargets();
    const NightPlotData data = nightChart(night, targets, 30);
    const UtcTime midnight = startOfDay(night.facts().date);
    // The first, middle and last samples are enough to catch a track shifted in time or counted
    // from another zero.
    for (std::size_t i : {std::size_t{0}, data.times.size() / 2, data.times.size() - 1}) {
        // The expected altitudes come from a SkyMoment built anew for the sample's time, not from
        // the chart's own data.
        const SkyMoment moment(kLaPalma, addSeconds(midnight, data.times[i]));
        for (std::size_t t = 0; t < targets.size(); ++t)
            EXPECT_NEAR(data.targets[t].altitudesDeg[i], moment.place(targets[t].place).altitudeDeg, 1e-9);
        EXPECT_NEAR(data.moonAltitudesDeg[i], moment.moon().horizontal.altitudeDeg, 1e-9);
    }
    // M 67 culminates near 02:21 UTC at about 73 degrees.
    double highest = -90;
    for (double altitude : data.targets[0].altitudesDeg)
        highest = std::max(highest, altitude);
    // From the declination of 11.80 and the latitude of 28.76 degrees the culmination is 90 -
    // (28.76 - 11.80) = 73.04 degrees. The tolerance leaves room for precession and for the sample
    // nearest the culmination falling up to 150 s beside it.
    EXPECT_NEAR(highest, 72.9, 0.2);
}

TEST(NightChart, AWholePolarNightIsCharted)
{
    const Night night(Site{78.2, 15.6, 0}, parseNightDate("2024-12-21"));
    // The sun stays below the horizon all day here in December, so there is no sunset to start the
    // chart from, and the night's own start and end take its place.
    ASSERT_FALSE(night.facts().sunset);
    const NightPlotData data = nightChart(night, sampleTargets(), 30);
    EXPECT_NEAR(data.times.front(), secondsOfDate(night, night.facts().start), 1e-6);
    EXPECT_GT(data.times.back(), secondsOfDate(night, night.facts().end) - 300);
    EXPECT_FALSE(data.sunset);
    EXPECT_FALSE(data.sunrise);
}

TEST(NightChart, TheAirmassScaleSitsWhereHardiesFormulaPutsIt)
{
    // The scale does not depend on the targets, so none are given.
    const NightPlotData data = nightChart(Night(kLaPalma, parseNightDate("2025-01-15")), {}, 30);
    ASSERT_EQ(data.airmassScale.size(), std::size(kChartAirmasses));
    for (std::size_t i = 0; i < data.airmassScale.size(); ++i) {
        const AirmassTick& tick = data.airmassScale[i];
        EXPECT_EQ(tick.airmass, kChartAirmasses[i]);
        // The formula takes the zenith distance, hence 90 minus the altitude. Feeding the tick's
        // altitude back into it must return the tick's airmass.
        EXPECT_NEAR(hardieAirmass(90 - tick.altitudeDeg), tick.airmass, 1e-9);
    }
    // The airmass is flat at the zenith: a thousandth of a degree is far below a pixel.
    EXPECT_NEAR(data.airmassScale.front().altitudeDeg, 90, 1e-3);
    // sec z = 2 at 30 degrees, which Hardie's terms lower a little.
    EXPECT_NEAR(altitudeOfAirmass(2), 30, 0.1);
}

// Either both optionals are set or neither is: a target without a block must get no times on its
// track.
struct BlockCase {
    const char* name;
    std::optional<std::pair<const char*, const char*>> block;  // --at texts
    std::optional<std::pair<double, double>> seconds;          // on the chart's axis
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class NightChartBlocks : public ::testing::TestWithParam<BlockCase> {};

// A scheduled block reaches its own target's track in the chart's seconds,
// counted from 0h UTC of the night's date, past 86400 after midnight.
TEST_P(NightChartBlocks, LandOnTheirTargetInTheChartsSeconds)
{
    const BlockCase& c = GetParam();
    std::vector<ChartTarget> targets = sampleTargets();
    // Only the second target gets a block, so that one landing on the wrong track is noticed on
    // the first.
    if (c.block)
        targets[1].block = ChartBlock{parseMoment(c.block->first), parseMoment(c.block->second)};
    const NightPlotData data = nightChart(Night(kLaPalma, parseNightDate("2025-01-15")), targets, 30);
    ASSERT_EQ(data.targets.size(), 2u);
    EXPECT_FALSE(data.targets[0].blockStart);
    EXPECT_FALSE(data.targets[0].blockEnd);
    const AltitudeTrack& track = data.targets[1];
    // Asserted before the values are dereferenced below; in the case without a block both must be
    // empty.
    ASSERT_EQ(track.blockStart.has_value(), c.seconds.has_value());
    ASSERT_EQ(track.blockEnd.has_value(), c.seconds.has_value());
    if (c.seconds) {
        EXPECT_NEAR(*track.blockStart, c.seconds->first, 1e-3);
        EXPECT_NEAR(*track.blockEnd, c.seconds->second, 1e-3);
    }
}

// A standard field's visit stays marked as one on its track.
TEST(NightChart, AStandardVisitIsMarked)
{
    std::vector<ChartTarget> targets = sampleTargets();
    // The visit has a block as well, to show that the mark and the times reach the track together.
    targets[1].block = ChartBlock{parseMoment("2025-01-15T21:00Z"), parseMoment("2025-01-15T22:30Z")};
    targets[1].standard = true;
    const NightPlotData data = nightChart(Night(kLaPalma, parseNightDate("2025-01-15")), targets, 30);
    ASSERT_EQ(data.targets.size(), 2u);
    EXPECT_FALSE(data.targets[0].standard);
    EXPECT_TRUE(data.targets[1].standard);
    EXPECT_TRUE(data.targets[1].blockStart);
}

// The seconds follow from the clock times: 21:00 is 21 x 3600 = 75600. Across midnight a whole day
// is added, so 00:20:30 becomes 86400 + 1230 = 87630 and 05:10 becomes 86400 + 18600 = 105000.
INSTANTIATE_TEST_SUITE_P(Cases, NightChartBlocks,
                         ::testing::Values(BlockCase{"None", std::nullopt, std::nullopt},
                                           BlockCase{"Evening", std::pair{"2025-01-15T21:00Z", "2025-01-15T22:30Z"},
                                                     std::pair{75600.0, 81000.0}},
                                           BlockCase{"AcrossMidnight",
                                                     std::pair{"2025-01-15T23:45Z", "2025-01-16T00:20:30Z"},
                                                     std::pair{85500.0, 87630.0}},
                                           BlockCase{"Morning", std::pair{"2025-01-16T05:10Z", "2025-01-16T06:00Z"},
                                                     std::pair{105000.0, 108000.0}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace yux3
