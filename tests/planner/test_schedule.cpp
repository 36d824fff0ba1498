// The schedule of a night: block lengths, the scheduler's rule, and the
// constraints every schedule keeps.
#include <gtest/gtest.h>

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "airmass.h"
#include "blocklength.h"
#include "catalogue.h"
#include "engineplan.h"
#include "form.h"
#include "night.h"
#include "observability.h"
#include "schedule.h"
#include "skytexts.h"
#include "targetsky.h"
#include "utctime.h"
#include "workedexample.h"

namespace yux3 {
namespace {

constexpr double kPi = 3.14159265358979323846;

Equatorial equatorial(double raHours, double decDeg)
{
    return Equatorial{raHours * kPi / 12, decDeg * kPi / 180};
}

std::string hhmmss(const UtcTime& time)
{
    return isoText(time).substr(11, 8);
}

// --- block length -------------------------------------------------------------

struct LengthCase {
    const char* name;
    std::vector<BandExposures> bands;
    Overheads overheads;
    double exposureS;
    double overheadS;
};

class BlockLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(BlockLengths, AcquisitionExposuresReadoutsAndFilterChanges)
{
    const LengthCase& c = GetParam();
    const BlockLength length = blockLength(c.bands, c.overheads);
    EXPECT_DOUBLE_EQ(length.exposureS, c.exposureS);
    EXPECT_DOUBLE_EQ(length.overheadS, c.overheadS);
    EXPECT_DOUBLE_EQ(length.totalS(), c.exposureS + c.overheadS);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, BlockLengths,
    testing::Values(
        // 120 + 5 x (60 + 10)
        LengthCase{"OneBand", {{Band::V, 5, 60}}, {}, 300, 170},
        // 120 + 3 x (100 + 10) + 15 + 2 x (30 + 10)
        LengthCase{"TwoBands", {{Band::B, 3, 100}, {Band::V, 2, 30}}, {}, 360, 120 + 30 + 15 + 20},
        LengthCase{"NoOverheads", {{Band::B, 3, 100}, {Band::Ic, 4, 12.5}}, {0, 0, 0}, 350, 0},
        LengthCase{"OwnOverheads",
                   {{Band::B, 1, 1}, {Band::V, 1, 1}, {Band::Rc, 1, 1}, {Band::Ic, 1, 1}},
                   {2, 7, 30},
                   4,
                   30 + 4 * 2 + 3 * 7},
        // A band without an exposure is not planned: no filter change to it.
        LengthCase{"UnplannedBandsLeftOut", {{Band::B, 0, 100}, {Band::V, 2, 30}, {Band::Rc, 3, 0}}, {}, 60, 140},
        LengthCase{"NoBandNoBlock", {}, {}, 0, 0}),
    [](const testing::TestParamInfo<LengthCase>& p) { return std::string(p.param.name); });

TEST(ObservingOrder, GivenBandsFirstThenTheWindowsOrder)
{
    const std::vector<BandExposures> plan{{Band::B, 1, 10}, {Band::V, 2, 20}, {Band::Rc, 0, 5}, {Band::Ic, 3, 30}};
    EXPECT_EQ(observingOrder(plan, defaultBandOrder()),
              (std::vector<BandExposures>{{Band::B, 1, 10}, {Band::V, 2, 20}, {Band::Ic, 3, 30}}));
    EXPECT_EQ(observingOrder(plan, {Band::Ic, Band::V}),
              (std::vector<BandExposures>{{Band::Ic, 3, 30}, {Band::V, 2, 20}, {Band::B, 1, 10}}));
}

// --- the texts a plan is made with ---------------------------------------------

TEST(SkyTexts, AreWhatTheFormWouldHold)
{
    Form settings;
    test::loadWorkedExample(settings);
    const Site site{28.7606, -17.8816, 2396};
    const Equatorial target = equatorial(5.5, 20);
    // The Moon up (2024-01-20, waxing) and set (2024-01-10, new).
    for (const auto& [time, moonUp] :
         {std::pair{"2024-01-20T22:00:00Z", true}, std::pair{"2024-01-10T22:00:00Z", false}}) {
        for (bool withMoon : {true, false}) {
            SCOPED_TRACE(std::string(time) + (withMoon ? " with the Moon" : " without"));
            const TargetSky sky = targetSky(SkyMoment(site, parseMoment(time)), target);
            ASSERT_FALSE(sky.isDown());
            EXPECT_EQ(sky.moon.horizontal.altitudeDeg > 0, moonUp);
            Form applied = settings;
            applyTargetSky(applied, sky, withMoon);
            const SkyTexts texts = skyTexts(sky, skySettings(settings, withMoon));
            EXPECT_EQ(texts.airmass, applied.text(kAirmass));
            for (Band band : kComputedBands) {
                const auto& text = texts.sky[static_cast<std::size_t>(bandIndex(band))];
                ASSERT_TRUE(text);
                EXPECT_EQ(*text, applied.text(bandInputs(band).skyMagnitude));
            }
            Form typed = settings;
            applySkyTexts(typed, texts);
            for (int field = 0; field < static_cast<int>(fieldCatalogue().size()); ++field)
                EXPECT_EQ(typed.text(field), applied.text(field)) << fieldCatalogue()[field].name;
        }
    }
}

TEST(SkyTexts, ABandWithoutNumbersIsLeftAlone)
{
    Form settings;
    test::loadWorkedExample(settings);
    // A blank inside the number: no sky magnitude.
    settings.set(bandInputs(Band::Rc).skyMagnitude, "2 .5");
    const SkySettings sky = skySettings(settings, true);
    EXPECT_FALSE(sky.darkZenithMagnitude[static_cast<std::size_t>(bandIndex(Band::Rc))]);
    const TargetSky at = targetSky(SkyMoment(Site{0, 0, 0}, parseMoment("2000-01-01T23:00:00Z")), equatorial(3, 0));
    const SkyTexts texts = skyTexts(at, sky);
    EXPECT_FALSE(texts.sky[static_cast<std::size_t>(bandIndex(Band::Rc))]);
    EXPECT_FALSE(texts.sky[static_cast<std::size_t>(bandIndex(Band::U))]);
    EXPECT_TRUE(texts.sky[static_cast<std::size_t>(bandIndex(Band::V))]);
}

// --- the scheduler ---------------------------------------------------------------

// A plan of one band whatever the sky: count exposures of singleS.
PlanFunction fixedPlan(long count, double singleS)
{
    return [=](std::size_t, const SkyTexts&) { return std::vector<BandExposures>{{Band::V, count, singleS}}; };
}

// A plan that grows with the airmass, as a real one does: 4 exposures at
// airmass 1 and one more per 0.25.
std::vector<BandExposures> airmassPlan(const SkyTexts& texts)
{
    const double airmass = std::stod(texts.airmass);
    const auto count = static_cast<long>(4 + std::floor((airmass - 1) / 0.25));
    return {{Band::B, count, 90}, {Band::V, count, 60}};
}

std::vector<std::string> names(const Schedule& schedule, const std::vector<std::string>& targetNames)
{
    std::vector<std::string> list;
    for (const Block& block : schedule.blocks)
        list.push_back(targetNames[block.target]);
    return list;
}

// At the equator on 2000-01-01 the dark time runs from 19:22 to 04:45 UTC,
// and a target on the celestial equator stands above 30 degrees for the
// four hours either side of its meridian passage. The sidereal time at
// 19:22 is about 2.08 h, so targets at 0.75, 2.75 and 4.75 h set below 30
// degrees at 22:01, 00:01 and 02:01, all three up at dusk.
// These nights show the greedy rule's own choices.
class HandNight : public testing::Test {
protected:
    HandNight() : night(Site{0, 0, 0}, parseNightDate("2000-01-01"))
    {
        options.rule = ScheduleRule::Greedy;
        targets.resize(3);
        targets[0].place = equatorial(0.75, 0);
        targets[1].place = equatorial(2.75, 0);
        targets[2].place = equatorial(4.75, 0);
    }

    Night night;
    std::vector<ScheduleTarget> targets;
    const std::vector<std::string> targetNames{"first to set", "second", "last"};
    ScheduleOptions options;
};

TEST_F(HandNight, TheTargetThatSetsFirstGoesFirst)
{
    // 100 x (60 + 10) + 120 = 7120 s: 1 h 58 min 40 s a block.
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, options), fixedPlan(100, 60));
    ASSERT_EQ(names(schedule, targetNames), (std::vector<std::string>{"first to set", "second", "last"}));
    const auto& b = schedule.blocks;
    // The first block starts as the twilight ends; each next one at the
    // first whole minute after the one before.
    EXPECT_EQ(b[0].start, *night.facts().darkStart);
    EXPECT_NEAR(secondsBetween(parseMoment("2000-01-01T19:21:55Z"), b[0].start), 0, 2);
    EXPECT_NEAR(secondsBetween(b[0].start, b[0].end), 7120, 1e-3);
    const double firstEnd = secondsBetween(startOfDay(parseNightDate("2000-01-01")), b[0].end);
    const double secondStart = std::ceil(firstEnd / 60) * 60;
    EXPECT_NEAR(secondsBetween(startOfDay(parseNightDate("2000-01-01")), b[1].start), secondStart, 1e-3);
    EXPECT_EQ(hhmmss(b[1].start).substr(6), "00");
    EXPECT_EQ(hhmmss(b[2].start), hhmmss(addSeconds(b[1].start, 7140)));
    const std::vector<const char*> sets{"2000-01-01T22:01:31Z", "2000-01-02T00:01:11Z", "2000-01-02T02:00:53Z"};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const Block& block = b[i];
        const Observability seen = observe(night, targets[i].place);
        ASSERT_TRUE(seen.set);
        EXPECT_NEAR(secondsBetween(parseMoment(sets[i]), *seen.set), 0, 2);
        EXPECT_TRUE(block.end < *seen.set);
        EXPECT_GE(block.atEnd.place.altitudeDeg, 30);
        EXPECT_DOUBLE_EQ(block.length.exposureS, 6000);
        EXPECT_DOUBLE_EQ(block.length.overheadS, 1120);
    }
    // The blocks start at 19:22, 21:21 and 23:20, each ending before its
    // target sets.
    EXPECT_EQ(hhmmss(b[1].start).substr(0, 5), "21:21");
    EXPECT_EQ(hhmmss(b[2].start).substr(0, 5), "23:20");
    EXPECT_TRUE(schedule.unscheduled.empty());
    const ScheduleTotals& totals = schedule.totals;
    EXPECT_NEAR(totals.darkS, night.facts().darkHours * 3600, 1e-3);
    EXPECT_DOUBLE_EQ(totals.exposureS, 18000);
    EXPECT_DOUBLE_EQ(totals.overheadS, 3360);
    EXPECT_NEAR(totals.idleS, totals.darkS - 3 * 7120, 1e-3);
    EXPECT_EQ(totals.scheduled, 3u);
    EXPECT_EQ(totals.unscheduled, 0u);
}

TEST_F(HandNight, PriorityComesBeforeSetting)
{
    targets[2].priority = 1;
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, options), fixedPlan(100, 60));
    // The last to set goes first, until 21:20. A block from 21:21 would
    // outlast the first to set (down at 22:00) but not the second (00:00),
    // which takes it; the first had time at dusk only, and that is gone.
    EXPECT_EQ(names(schedule, targetNames), (std::vector<std::string>{"last", "second"}));
    ASSERT_EQ(schedule.unscheduled.size(), 1u);
    EXPECT_EQ(schedule.unscheduled[0].target, 0u);
    EXPECT_EQ(schedule.unscheduled[0].reason, Unscheduled::NoTimeLeft);
}

// Time reserved over the whole of a target's night takes it as other
// blocks would: no time left, not a block too long.
TEST_F(HandNight, ReservedTimeLeavesNoTime)
{
    const UtcTime dusk = SkyGrid(night, targets, options).time(0);
    options.reserved.push_back(ReservedTime{dusk, addSeconds(dusk, 3 * 3600)});
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, options), fixedPlan(20, 60));
    EXPECT_EQ(names(schedule, targetNames), (std::vector<std::string>{"second", "last"}));
    ASSERT_EQ(schedule.unscheduled.size(), 1u);
    EXPECT_EQ(schedule.unscheduled[0].target, 0u);
    EXPECT_EQ(schedule.unscheduled[0].reason, Unscheduled::NoTimeLeft);
    for (const Block& block : schedule.blocks)
        EXPECT_FALSE(block.start < addSeconds(dusk, 3 * 3600)) << isoText(block.start);
}

TEST_F(HandNight, ABlockEndingOnAStepIsFollowedThere)
{
    options.overheads = Overheads{0, 0, 0};
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, options), fixedPlan(1, 60));
    ASSERT_EQ(schedule.blocks.size(), 3u);
    // The first ends a minute after dusk, between steps; the second starts
    // at the next whole minute and the third as the second ends.
    const auto& b = schedule.blocks;
    EXPECT_EQ(hhmmss(b[1].start).substr(6), "00");
    EXPECT_EQ(hhmmss(b[2].start), hhmmss(addSeconds(b[1].start, 60)));
    EXPECT_FALSE(b[2].start < b[1].end);
    EXPECT_NEAR(secondsBetween(b[1].end, b[2].start), 0, 1e-3);
}

// With band visits, a target observed in part is listed with the bands left
// out and why: too long for the time it is up, or the time taken.
struct PartCase {
    const char* name;
    long bCount;  // of 60 s exposures
    long vCount;
    ScheduleRule rule;
    Band observed;
    Band leftOut;
    Unscheduled reason;
};

class PartlyScheduled : public HandNight, public testing::WithParamInterface<PartCase> {};

TEST_P(PartlyScheduled, ListsTheBandsLeftOut)
{
    const PartCase& c = GetParam();
    // Up from dusk for 2 h 39 min.
    const std::vector<ScheduleTarget> alone{targets[0]};
    options.rule = c.rule;
    options.visits = ScheduleVisits::Band;
    const Schedule schedule = scheduleNight(SkyGrid(night, alone, options), [&](std::size_t, const SkyTexts&) {
        return std::vector<BandExposures>{{Band::B, c.bCount, 60}, {Band::V, c.vCount, 60}};
    });
    ASSERT_EQ(schedule.blocks.size(), 1u);
    EXPECT_EQ(schedule.blocks[0].visitBand, c.observed);
    ASSERT_EQ(schedule.unscheduled.size(), 1u);
    EXPECT_EQ(schedule.unscheduled[0].target, 0u);
    EXPECT_EQ(schedule.unscheduled[0].bands, std::vector<Band>{c.leftOut});
    EXPECT_EQ(schedule.unscheduled[0].reason, c.reason);
    EXPECT_EQ(schedule.totals.unscheduled, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EquatorNight, PartlyScheduled,
    testing::Values(
        // B needs 3 h 53 min.
        PartCase{"TooLong", 200, 10, ScheduleRule::Optimal, Band::V, Band::B, Unscheduled::TooLong},
        // B (1 h 59 min) and V (1 h 12 min) do not both fit: B is worth more.
        PartCase{"OutValued", 100, 60, ScheduleRule::Optimal, Band::B, Band::V, Unscheduled::OutValued},
        PartCase{"NoTimeLeft", 100, 60, ScheduleRule::Greedy, Band::B, Band::V, Unscheduled::NoTimeLeft}),
    [](const testing::TestParamInfo<PartCase>& row) { return std::string(row.param.name); });

// A plan that is long above airmass 1.5 and short below: for a rising
// target whose short block's middle is still above 1.5 and whose long
// block's middle is already below it, no length holds at its own middle.
TEST_F(HandNight, ABlockThatDoesNotSettleTakesTheLongestLength)
{
    // Up through 30 degrees at 21:16, rising 15 degrees an hour.
    targets = {targets[0]};
    targets[0].place = equatorial(8, 0);
    const auto plan = [](std::size_t, const SkyTexts& texts) {
        const long count = std::stod(texts.airmass) > 1.5 ? 128 : 24;  // 9080 s or 1800 s
        return std::vector<BandExposures>{{Band::V, count, 60}};
    };
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, options), plan);
    ASSERT_EQ(schedule.blocks.size(), 1u);
    const Block& block = schedule.blocks[0];
    EXPECT_FALSE(block.settled);
    EXPECT_DOUBLE_EQ(block.length.totalS(), 9080);
    EXPECT_EQ(block.bands, plan(0, block.texts));
    // It starts as the target comes up and is planned a quarter of an hour
    // later, the middle of the short block, where the plan was long.
    const Observability seen = observe(night, targets[0].place);
    ASSERT_TRUE(seen.rise);
    EXPECT_EQ(hhmmss(*seen.rise).substr(0, 5), "21:16");
    EXPECT_FALSE(block.start < *seen.rise);
    EXPECT_LT(secondsBetween(*seen.rise, block.start), 60);
    EXPECT_NEAR(secondsBetween(block.start, block.planTime), 900, 30);
    EXPECT_GT(*block.atPlan.airmass, 1.5);
    EXPECT_LT(*targetSky(night.momentAt(addSeconds(block.start, 4540)), targets[0].place).airmass, 1.5);
}

struct ReasonCase {
    const char* name;
    const char* date;
    double raHours;
    double decDeg;
    long count;  // of the fixed plan; 0 plans no band
    int copies;  // of the target in the list; the last one's reason is checked
    std::optional<double> moonSeparationDeg;
    Unscheduled reason;
    const char* text;
    std::optional<double> maxAirmass = std::nullopt;
    ScheduleRule rule = ScheduleRule::Greedy;
};

class UnscheduledReasons : public testing::TestWithParam<ReasonCase> {};

// Each case is a night at the equator with blocks of 2 hours (100 x 60 s).
TEST_P(UnscheduledReasons, AreTold)
{
    const ReasonCase& c = GetParam();
    const Night night(Site{0, 0, 0}, parseNightDate(c.date));
    std::vector<ScheduleTarget> targets(static_cast<std::size_t>(c.copies));
    for (ScheduleTarget& target : targets)
        target.place = equatorial(c.raHours, c.decDeg);
    ScheduleOptions options;
    options.moonSeparationDeg = c.moonSeparationDeg;
    options.maxAirmass = c.maxAirmass;
    options.rule = c.rule;
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, options), [&](std::size_t, const SkyTexts&) {
        return c.count == 0 ? std::vector<BandExposures>{} : std::vector<BandExposures>{{Band::V, c.count, 60}};
    });
    ASSERT_FALSE(schedule.unscheduled.empty());
    const UnscheduledTarget& last = schedule.unscheduled.back();
    EXPECT_EQ(last.target, targets.size() - 1);
    EXPECT_EQ(last.reason, c.reason);
    EXPECT_EQ(unscheduledText(last.reason), c.text);
    EXPECT_EQ(schedule.blocks.size() + schedule.unscheduled.size(), targets.size());
}

INSTANTIATE_TEST_SUITE_P(
    EquatorNights, UnscheduledReasons,
    testing::Values(
        // It culminates 15 degrees high.
        ReasonCase{"NeverUp", "2000-01-01", 3, -75, 100, 1, std::nullopt, Unscheduled::NeverUp,
                   "never above the limit in the dark time"},
        // It culminates 32 degrees high: above its 30 degrees, but airmass
        // 1.8 lies at 33.6 degrees.
        ReasonCase{"AirmassLimit", "2000-01-01", 3, -58, 10, 1, std::nullopt, Unscheduled::AboveAirmass,
                   "never at or below the airmass limit in the dark time", 1.8},
        // Below 30 degrees whatever the airmass limit: the altitude stops it.
        ReasonCase{"AltitudeBeforeAirmass", "2000-01-01", 3, -75, 10, 1, std::nullopt, Unscheduled::NeverUp,
                   "never above the limit in the dark time", 1.8},
        // Below 30 degrees about 20 minutes after dusk, until the next day.
        ReasonCase{"TooLong", "2000-01-01", 22.4, 0, 100, 1, std::nullopt, Unscheduled::TooLong,
                   "block longer than the time it is up"},
        // The same target alone fits a short block.
        ReasonCase{"ShortBlockFits", "2000-01-01", 22.4, 0, 10, 2, std::nullopt, Unscheduled::NoTimeLeft,
                   "no time left"},
        ReasonCase{"NoBand", "2000-01-01", 2.75, 0, 0, 1, std::nullopt, Unscheduled::NoBandPlanned, "no band planned"},
        // Up from dusk to midnight: two blocks of 2 hours, not three.
        ReasonCase{"NoTimeLeft", "2000-01-01", 2.75, 0, 100, 3, std::nullopt, Unscheduled::NoTimeLeft, "no time left"},
        // The same night, shared out for the most value: the third of
        // three equal targets is the one left out.
        ReasonCase{"OutValued", "2000-01-01", 2.75, 0, 100, 3, std::nullopt, Unscheduled::OutValued,
                   "left out for targets of higher value", std::nullopt, ScheduleRule::Optimal},
        // The night of the total eclipse of 2000-01-21: the full Moon at
        // about 8h09m +20 all night, the target beside it.
        ReasonCase{"NearMoon", "2000-01-20", 8.15, 20, 10, 1, 15.0, Unscheduled::NearMoon,
                   "too close to the Moon whenever above the limit"}),
    [](const testing::TestParamInfo<ReasonCase>& p) { return std::string(p.param.name); });

// The ICRS place of a star that stands where the Moon does at a moment, as
// the site sees it: the Moon's observed place taken back through the
// moment's astrometry.
Equatorial onTheMoon(const Site& site, const SkyMoment& moment)
{
    eraASTROM astrom{};
    double eo = 0;
    eraApco13(moment.time().day, moment.time().fraction, 0, site.longitudeDeg * kPi / 180, site.latitudeDeg * kPi / 180,
              site.heightM, 0, 0, 0, 0, 0, 0.55, &astrom, &eo);
    const Horizontal moon = moment.moon().horizontal;
    double ri = 0;
    double di = 0;
    eraAtoiq("A", moon.azimuthDeg * kPi / 180, (90 - moon.altitudeDeg) * kPi / 180, &astrom, &ri, &di);
    Equatorial place;
    eraAticq(ri, di, &astrom, &place.raRad, &place.decRad);
    return place;
}

// A target behind the full Moon for a moment of the night: where the Moon
// lights its sky beyond what a sky field holds nothing is planned, so no
// plan is ever made with the dark sky the form would otherwise keep. The
// moment is the one of the night's tenth-minute steps where the Moon
// passes the meridian, where the target (there with it) stands highest: the
// scheduler plans there first, for the target's usual block length.
TEST(Schedule, NoPlanWhereTheMoonOutshinesTheSkyField)
{
    const Site site{0, 0, 0};
    const Night night(site, parseNightDate("2000-01-20"));
    Form settings;
    test::loadWorkedExample(settings);
    std::vector<ScheduleTarget> targets(1);
    targets[0].place = equatorial(8.15, 20);
    targets[0].sky = skySettings(settings, true);
    const SkyGrid probe(night, targets, {});
    std::size_t meridian = 0;
    for (std::size_t s = 0; s < probe.size(); s += 10)
        if (std::fabs(probe.moment(s).moon().horizontal.hourAngleRad) <
            std::fabs(probe.moment(meridian).moon().horizontal.hourAngleRad))
            meridian = s;
    targets[0].place = onTheMoon(site, probe.moment(meridian));

    const SkyGrid grid(night, targets, {});
    const SkyTexts behind = skyTexts(grid.skyAt(0, meridian), targets[0].sky);
    ASSERT_LT(grid.skyAt(0, meridian).moonSeparationDeg, 1e-3);
    EXPECT_TRUE(behind.nearMoon);
    EXPECT_EQ(behind.key().substr(behind.key().size() - 5), "|moon");

    std::vector<SkyTexts> planned;
    const Schedule schedule = scheduleNight(grid, [&](std::size_t, const SkyTexts& texts) {
        planned.push_back(texts);
        return std::vector<BandExposures>{{Band::V, 10, 60}};
    });
    ASSERT_FALSE(planned.empty());
    for (const SkyTexts& texts : planned) {
        EXPECT_FALSE(texts.nearMoon);
        for (Band band : kComputedBands)
            EXPECT_TRUE(texts.sky[static_cast<std::size_t>(bandIndex(band))]) << texts.key();
    }
    // A minute away the sky fits again: the target gets its block.
    ASSERT_EQ(schedule.blocks.size(), 1u);
    EXPECT_FALSE(schedule.blocks[0].texts.nearMoon);
}

TEST(Schedule, ANightWithoutDarknessHasNoBlocks)
{
    const Night night(Site{55, 10, 0}, parseNightDate("2024-06-21"));
    std::vector<ScheduleTarget> targets(1);
    targets[0].place = equatorial(18, 60);  // circumpolar there
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, {}), fixedPlan(1, 1));
    EXPECT_TRUE(schedule.blocks.empty());
    ASSERT_EQ(schedule.unscheduled.size(), 1u);
    EXPECT_EQ(schedule.unscheduled[0].reason, Unscheduled::NoDarkTime);
    EXPECT_EQ(unscheduledText(schedule.unscheduled[0].reason), "no dark time in the night");
    EXPECT_EQ(schedule.totals.darkS, 0);
    EXPECT_EQ(schedule.totals.idleS, 0);
}

// --- properties over random nights ------------------------------------------------

std::vector<BandExposures> randomNightPlan(std::size_t target, const SkyTexts& texts)
{
    // Some star fields plan nothing; the others plan more the higher the
    // airmass, and longer in a brighter V sky.
    if (target % 11 == 5)
        return {};
    std::vector<BandExposures> plan = airmassPlan(texts);
    const auto& v = texts.sky[static_cast<std::size_t>(bandIndex(Band::V))];
    if (v && std::stod(*v) < 20)
        plan.push_back({Band::Ic, static_cast<long>(1 + target % 4), 45});
    for (BandExposures& band : plan)
        band.count *= static_cast<long>(1 + target % 3);
    return plan;
}

struct RandomNight {
    Site site;
    CalendarDate date;
    std::vector<ScheduleTarget> targets;
    ScheduleOptions options;
};

RandomNight randomNight(unsigned seed, const SkySettings& sky)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    RandomNight n;
    n.site = Site{uniform(-65, 65), uniform(-180, 180), uniform(0, 3000)};
    n.date = CalendarDate{std::uniform_int_distribution<int>(1990, 2040)(random),
                          std::uniform_int_distribution<int>(1, 12)(random),
                          std::uniform_int_distribution<int>(1, 28)(random)};
    n.options.minAltitudeDeg = uniform(15, 45);
    if (chance(0.3))
        n.options.maxAirmass = uniform(1.3, 2.5);
    if (chance(0.5))
        n.options.moonSeparationDeg = uniform(10, 60);
    n.options.overheads = Overheads{uniform(0, 20), uniform(0, 30), chance(0.2) ? 0 : uniform(30, 300)};
    n.options.stepS = chance(0.3) ? 20 : 60;
    if (chance(0.5))
        n.options.bandOrder = {Band::Ic, Band::V, Band::B};
    for (int i = 0; i < 40; ++i) {
        ScheduleTarget target;
        target.place = Equatorial{uniform(0, 2 * kPi), std::asin(uniform(-1, 1))};
        target.priority = chance(0.2) ? std::uniform_int_distribution<int>(1, 2)(random) : 0;
        if (chance(0.25))
            target.minAltitudeDeg = uniform(20, 60);
        target.sky = sky;
        n.targets.push_back(target);
    }
    return n;
}

// A seed, the rule the night is shared out by, and what a block observes.
class RandomNights : public testing::TestWithParam<std::tuple<unsigned, ScheduleRule, ScheduleVisits>> {};

TEST_P(RandomNights, NoBlockBreaksAConstraint)
{
    Form settings;
    test::loadWorkedExample(settings);
    const auto [seed, rule, visits] = GetParam();
    RandomNight n = randomNight(seed, skySettings(settings, seed % 2 == 0));
    n.options.rule = rule;
    n.options.visits = visits;
    // Where each band comes in a target's blocks.
    std::vector<BandExposures> every;
    for (Band band : kAllBands)
        every.push_back({band, 1, 1});
    const std::vector<BandExposures> sequence = observingOrder(every, n.options.bandOrder);
    const auto rankOf = [&](Band band) {
        return std::find_if(sequence.begin(), sequence.end(), [&](const BandExposures& b) { return b.band == band; }) -
               sequence.begin();
    };
    std::vector<std::optional<std::ptrdiff_t>> lastRank(n.targets.size());
    SCOPED_TRACE("site " + std::to_string(n.site.latitudeDeg) + "," + std::to_string(n.site.longitudeDeg) + " night " +
                 dateText(n.date));
    const Night night(n.site, n.date);
    const NightFacts& facts = night.facts();
    const Schedule schedule = scheduleNight(SkyGrid(night, n.targets, n.options), randomNightPlan);

    const auto limit = [&](std::size_t t) { return n.targets[t].minAltitudeDeg.value_or(n.options.minAltitudeDeg); };
    // Whether a true altitude keeps the altitude and airmass limits, with a
    // margin for what the steps cannot see (see the end of a block below).
    const auto keeps = [&](std::size_t t, double altitude, double marginDeg) {
        if (altitude < std::max(limit(t), kDefaultLowestAltitudeDeg) - marginDeg)
            return false;
        return !n.options.maxAirmass || hardieAirmass(90 - altitude - marginDeg) <= *n.options.maxAirmass + 1e-9;
    };
    const auto nearMoon = [&](const SkyMoment& moment, const Horizontal& place) {
        const MoonPlace moon = moment.moon();
        return n.options.moonSeparationDeg && moon.horizontal.altitudeDeg >= kRiseAltitudeDeg &&
               moon.separationDeg(place) < *n.options.moonSeparationDeg - 1e-3;
    };

    std::vector<int> seen(n.targets.size(), 0);
    for (std::size_t i = 0; i < schedule.blocks.size(); ++i) {
        const Block& b = schedule.blocks[i];
        const std::size_t t = b.target;
        SCOPED_TRACE("block " + std::to_string(i) + " from " + isoText(b.start));
        // A target's band visits count once: it is observed, or it is not.
        if (!lastRank[t])
            ++seen[t];
        ASSERT_TRUE(facts.hasDarkness());
        // No overlap, all in the dark time.
        if (i > 0) {
            EXPECT_FALSE(b.start < schedule.blocks[i - 1].end);
        }
        EXPECT_FALSE(b.start < *facts.darkStart);
        EXPECT_FALSE(*facts.darkEnd < b.end);
        // Its length is the sum for the plan it shows, made with the sky of
        // the step nearest its middle.
        const BlockLength length = blockLength(b.bands, n.options.overheads);
        EXPECT_DOUBLE_EQ(b.length.exposureS, length.exposureS);
        EXPECT_DOUBLE_EQ(b.length.overheadS, length.overheadS);
        EXPECT_NEAR(secondsBetween(b.start, b.end), length.totalS(), 1e-3);
        // A band visit observes its band alone, after the target's earlier
        // bands and before its later ones.
        std::vector<BandExposures> bands = observingOrder(randomNightPlan(t, b.texts), n.options.bandOrder);
        EXPECT_EQ(b.visitBand.has_value(), visits == ScheduleVisits::Band);
        if (b.visitBand) {
            std::erase_if(bands, [&](const BandExposures& e) { return e.band != *b.visitBand; });
            ASSERT_EQ(bands.size(), 1u);
            if (lastRank[t]) {
                EXPECT_LT(*lastRank[t], rankOf(*b.visitBand)) << "target " << t;
            }
            lastRank[t] = rankOf(*b.visitBand);
        }
        EXPECT_EQ(b.bands, bands);
        const SkyMoment planMoment(n.site, b.planTime);
        EXPECT_EQ(b.texts, skyTexts(targetSky(planMoment, n.targets[t].place), n.targets[t].sky));
        EXPECT_NEAR(std::remainder(b.planTime.fraction * 86400, 1), 0, 1e-4) << "not a whole second";
        if (b.settled) {
            EXPECT_LE(std::fabs(secondsBetween(addSeconds(b.start, length.totalS() / 2), b.planTime)),
                      n.options.stepS / 2.0 + 1e-3);
        }
        // Its target keeps the limits at the start and the end. Between two
        // steps the altitude can dip below both only at the lowest
        // culmination of a circumpolar target, and by far less than 1e-4
        // degrees: the margin of the end, which falls between steps.
        const SkyMoment startMoment(n.site, b.start);
        const SkyMoment endMoment(n.site, b.end);
        const Horizontal start = startMoment.place(n.targets[t].place);
        const Horizontal end = endMoment.place(n.targets[t].place);
        EXPECT_TRUE(keeps(t, start.altitudeDeg, 0)) << start.altitudeDeg;
        EXPECT_TRUE(keeps(t, end.altitudeDeg, 1e-4)) << end.altitudeDeg;
        EXPECT_FALSE(nearMoon(startMoment, start));
        EXPECT_FALSE(nearMoon(endMoment, end));
        EXPECT_DOUBLE_EQ(b.atStart.place.altitudeDeg, start.altitudeDeg);
        EXPECT_DOUBLE_EQ(b.atEnd.place.altitudeDeg, end.altitudeDeg);
    }

    // "Never above the limit" holds at every 30 s of the dark time.
    std::vector<std::size_t> neverUp;
    for (const UnscheduledTarget& u : schedule.unscheduled) {
        if (!u.bands.empty()) {
            // A target observed in part: the bands left out are planned
            // ones, none of them observed.
            EXPECT_EQ(visits, ScheduleVisits::Band);
            EXPECT_TRUE(lastRank[u.target]) << "target " << u.target;
            for (const Band band : u.bands)
                for (const Block& b : schedule.blocks)
                    EXPECT_FALSE(b.target == u.target && b.visitBand == band) << "target " << u.target;
            EXPECT_TRUE(u.reason == Unscheduled::TooLong || u.reason == Unscheduled::NoTimeLeft ||
                        u.reason == Unscheduled::OutValued);
            continue;
        }
        ++seen[u.target];
        if (u.reason == Unscheduled::NeverUp || u.reason == Unscheduled::AboveAirmass)
            neverUp.push_back(u.target);
        if (u.reason == Unscheduled::NoBandPlanned) {
            EXPECT_EQ(u.target % 11, 5u);
        }
    }
    // The limit named is the one that stops it: the altitude limit is never
    // reached by a target "never above" it, and is by one the airmass stops.
    std::vector<double> highest(n.targets.size(), -90);
    if (facts.hasDarkness() && !neverUp.empty())
        for (double s = 0; s <= facts.darkHours * 3600; s += 30) {
            const SkyMoment moment(n.site, addSeconds(*facts.darkStart, s));
            for (std::size_t t : neverUp) {
                const double altitude = moment.place(n.targets[t].place).altitudeDeg;
                highest[t] = std::max(highest[t], altitude);
                EXPECT_FALSE(keeps(t, altitude, 0)) << "target " << t << " is up at " << isoText(moment.time());
            }
        }
    for (const UnscheduledTarget& u : schedule.unscheduled) {
        const double altitudeLimit = std::max(limit(u.target), kDefaultLowestAltitudeDeg);
        if (u.reason == Unscheduled::NeverUp) {
            EXPECT_LT(highest[u.target], altitudeLimit + 0.01) << "target " << u.target;
        }
        if (u.reason == Unscheduled::AboveAirmass) {
            EXPECT_TRUE(n.options.maxAirmass);
            EXPECT_GE(highest[u.target], altitudeLimit - 0.01) << "target " << u.target;
        }
    }
    for (std::size_t t = 0; t < seen.size(); ++t)
        EXPECT_EQ(seen[t], 1) << "target " << t;
    EXPECT_EQ(schedule.totals.scheduled, schedule.blocks.size());
    EXPECT_EQ(schedule.totals.unscheduled,
              static_cast<std::size_t>(std::count_if(schedule.unscheduled.begin(), schedule.unscheduled.end(),
                                                     [](const UnscheduledTarget& u) { return u.bands.empty(); })));

    // The same input, the same schedule.
    const Schedule again = scheduleNight(SkyGrid(night, n.targets, n.options), randomNightPlan);
    ASSERT_EQ(again.blocks.size(), schedule.blocks.size());
    for (std::size_t i = 0; i < again.blocks.size(); ++i) {
        EXPECT_EQ(again.blocks[i].target, schedule.blocks[i].target);
        EXPECT_EQ(again.blocks[i].start, schedule.blocks[i].start);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomNights,
                         testing::Combine(testing::Range(1u, 9u),
                                          testing::Values(ScheduleRule::Optimal, ScheduleRule::Greedy),
                                          testing::Values(ScheduleVisits::Target, ScheduleVisits::Band)));

// The value against the bound and against the other rule, on random nights:
// the bound is never below a schedule's value, the optimal rule never worth
// less than the greedy one, and the value is the sum of the blocks' worth.
class RandomValues : public testing::TestWithParam<std::tuple<unsigned, ScheduleVisits>> {};

TEST_P(RandomValues, NeverAboveTheBoundNorBelowTheGreedyRule)
{
    Form settings;
    test::loadWorkedExample(settings);
    const auto [seed, visits] = GetParam();
    RandomNight n = randomNight(seed, skySettings(settings, seed % 2 == 0));
    n.options.visits = visits;
    const Night night(n.site, n.date);
    n.options.rule = ScheduleRule::Greedy;
    const Schedule greedy = scheduleNight(SkyGrid(night, n.targets, n.options), randomNightPlan);
    n.options.rule = ScheduleRule::Optimal;
    const Schedule optimal = scheduleNight(SkyGrid(night, n.targets, n.options), randomNightPlan);
    for (const Schedule* schedule : {&greedy, &optimal}) {
        EXPECT_LE(schedule->totals.value, schedule->totals.bound * (1 + 1e-9));
        EXPECT_EQ(schedule->totals.excessMean.has_value(), !schedule->blocks.empty());
        if (schedule->totals.excessMean) {
            EXPECT_GE(*schedule->totals.excessMean, 0);
        }
        for (const Block& block : schedule->blocks) {
            ASSERT_TRUE(block.bestAirmass);
            ASSERT_TRUE(block.atPlan.airmass);
            // The best is found at the steps the target was placed at, ten
            // minutes apart near its culmination, where the airmass is flat.
            EXPECT_GE(*block.atPlan.airmass, *block.bestAirmass - 0.01);
        }
    }
    EXPECT_GE(optimal.totals.value, greedy.totals.value * (1 - 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomValues,
                         testing::Combine(testing::Range(1u, 9u),
                                          testing::Values(ScheduleVisits::Target, ScheduleVisits::Band)));

// Time given to something else before the targets: no block overlaps it,
// and the bound, over the same night without it, still holds.
class ReservedNights : public testing::TestWithParam<std::tuple<unsigned, ScheduleRule, ScheduleVisits>> {};

TEST_P(ReservedNights, NoBlockInReservedTimeAndTheBoundHolds)
{
    Form settings;
    test::loadWorkedExample(settings);
    const auto [seed, rule, visits] = GetParam();
    RandomNight n = randomNight(seed, skySettings(settings, seed % 2 == 0));
    n.options.rule = rule;
    n.options.visits = visits;
    const Night night(n.site, n.date);
    const std::vector<ScheduleTarget> targets = n.targets;
    const SkyGrid open(night, targets, n.options);
    if (open.size() < 2)
        GTEST_SKIP() << "no dark time";
    // Three stretches of 40 minutes, early, middle and late.
    const double darkS = open.seconds(open.size() - 1);
    for (const double at : {0.1, 0.45, 0.8})
        n.options.reserved.push_back(
            ReservedTime{addSeconds(open.time(0), at * darkS), addSeconds(open.time(0), at * darkS + 2400)});
    const Schedule schedule = scheduleNight(SkyGrid(night, targets, n.options), randomNightPlan);
    EXPECT_FALSE(schedule.blocks.empty());
    for (const Block& block : schedule.blocks)
        for (const ReservedTime& reserved : n.options.reserved)
            EXPECT_FALSE(block.start < reserved.end && reserved.start < block.end)
                << isoText(block.start) << " to " << isoText(block.end) << " overlaps " << isoText(reserved.start);
    EXPECT_LE(schedule.totals.value, schedule.totals.bound * (1 + 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReservedNights,
                         testing::Combine(testing::Range(1u, 3u),
                                          testing::Values(ScheduleRule::Optimal, ScheduleRule::Greedy),
                                          testing::Values(ScheduleVisits::Target, ScheduleVisits::Band)));

// --- through the window's Compute run -----------------------------------------------

class PlannedBlocks : public testing::TestWithParam<ScheduleRule> {};

TEST_P(PlannedBlocks, ABlocksPlanIsTheWindowsPlanAtItsMiddle)
{
    Form settings;
    test::loadWorkedExample(settings);
    const Site site{28.7606, -17.8816, 2396};
    const Night night(site, parseNightDate("2024-01-20"));  // the Moon at first quarter
    std::vector<ScheduleTarget> targets;
    for (double ra : {2.0, 5.5, 9.0}) {
        ScheduleTarget target;
        target.place = equatorial(ra, 25);
        target.sky = skySettings(settings, true);
        targets.push_back(target);
    }
    int plans = 0;
    std::set<std::pair<std::size_t, std::string>> texts;
    ScheduleOptions options;
    options.rule = GetParam();
    const Schedule schedule =
        scheduleNight(SkyGrid(night, targets, options), [&](std::size_t target, const SkyTexts& planned) {
            ++plans;
            texts.emplace(target, planned.key());
            return test::enginePlan(settings, planned);
        });
    ASSERT_EQ(schedule.blocks.size(), 3u);
    for (const Block& block : schedule.blocks) {
        SCOPED_TRACE(isoText(block.planTime));
        // What the window plans with the target's airmass and sky at that
        // moment typed in.
        Form form = settings;
        applyTargetSky(form, targetSky(SkyMoment(site, block.planTime), targets[block.target].place), true);
        test::ScriptedQuestions questions;
        runCompute(form, questions);
        EXPECT_EQ(block.bands, test::plannedBands(form));
        EXPECT_EQ(block.texts.airmass, form.text(kAirmass));
        EXPECT_EQ(block.bands.size(), 4u);
        EXPECT_EQ(block.atPlan.airmass,
                  targetSky(SkyMoment(site, block.planTime), targets[block.target].place).airmass);
    }
    // A plan per target and set of texts, not per step tried.
    EXPECT_EQ(static_cast<std::size_t>(plans), texts.size());
}

INSTANTIATE_TEST_SUITE_P(Rules, PlannedBlocks, testing::Values(ScheduleRule::Optimal, ScheduleRule::Greedy));

}  // namespace
}  // namespace yux3
