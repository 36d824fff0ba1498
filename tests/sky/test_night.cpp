// The Sun's and the Moon's events of a night, and a target followed through
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "coordinates.h"
#include "night.h"
#include "observability.h"
#include "skyerror.h"
#include "utctime.h"

namespace yux3 {
namespace {

// Event times are checked to a tolerance in seconds.
void expectNear(const std::optional<UtcTime>& time, const char* expected, double toleranceS)
{
    // A fatal assertion in a helper returns from the helper alone: it keeps the dereference below
    // from reading an empty time, while the calling test runs on to its next check.
    ASSERT_TRUE(time) << "expected " << expected;
    EXPECT_NEAR(secondsBetween(parseMoment(expected), *time), 0, toleranceS)
        << isoText(*time) << " against " << expected;
}

struct TwilightCase {
    Twilight twilight;
    // The altitude of the Sun's centre, in degrees, that counts as sunset for this case: 0 is the
    // true horizon, while kRiseAltitudeDeg allows for the upper limb and refraction.
    double sunsetAltitude;
    const char* sunset;
    const char* evening;
};

class EquatorTwilight : public testing::TestWithParam<TwilightCase> {};

// Published for latitude and longitude 0 on 2000-01-01 with a 2 minute
// tolerance by a widely used planner, whose sunset puts the Sun's centre on
// the true horizon; the almanac's sunset (upper limb, refraction) is 18:07.
TEST_P(EquatorTwilight, SunsetAndTheEndOfTwilight)
{
    NightOptions options;
    options.twilight = GetParam().twilight;
    options.sunsetAltitudeDeg = GetParam().sunsetAltitude;
    const Night night(Site{0, 0, 0}, parseNightDate("2000-01-01"), options);
    const NightFacts& facts = night.facts();
    expectNear(facts.sunset, GetParam().sunset, 120);
    expectNear(facts.darkStart, GetParam().evening, 120);
    // No published sunrise or end of darkness is compared here, so both are only required to exist
    // before the order checks dereference them.
    ASSERT_TRUE(facts.sunrise && facts.darkEnd);
    EXPECT_TRUE(*facts.sunset < *facts.darkStart);
    EXPECT_TRUE(*facts.darkStart < *facts.darkEnd);
    EXPECT_TRUE(*facts.darkEnd < *facts.sunrise);
    EXPECT_NEAR(facts.darkHours, secondsBetween(*facts.darkStart, *facts.darkEnd) / 3600, 1e-9);
    EXPECT_FALSE(facts.sunNeverSets || facts.sunNeverRises || facts.dubiousYear);
    EXPECT_TRUE(night.warnings().empty());
}

// The first two cases share one sunset because only their twilight differs. The third also changes
// the sunset altitude, which moves sunset from 18:03:24 to 18:07:00, 216 seconds and so more than
// the 120 second tolerance.
INSTANTIATE_TEST_SUITE_P(
    Published, EquatorTwilight,
    testing::Values(TwilightCase{Twilight::Civil, 0, "2000-01-01T18:03:24Z", "2000-01-01T18:29:29Z"},
                    TwilightCase{Twilight::Nautical, 0, "2000-01-01T18:03:24Z", "2000-01-01T18:55:38Z"},
                    TwilightCase{Twilight::Astronomical, kRiseAltitudeDeg, "2000-01-01T18:07:00Z",
                                 "2000-01-01T19:21:53Z"}));

TEST(Night, RunsFromLocalNoonToLocalNoon)
{
    const Night night(Site{28.7606, -17.8816, 2396}, parseNightDate("2024-01-10"));
    const NightFacts& facts = night.facts();
    // 12 h plus 17.88 degrees' worth of time (71.5 minutes) west.
    expectNear(facts.start, "2024-01-10T13:11:32Z", 1);
    expectNear(facts.end, "2024-01-11T13:11:32Z", 1);
    // With no step given the row has one moment a minute: 24 hours make 1440 steps, and both ends
    // are included, hence 1441.
    EXPECT_EQ(night.moments().size(), 1441u);
    // The row runs over the whole night, from its first moment to its last.
    EXPECT_TRUE(night.moments().front().time() == facts.start);
    EXPECT_TRUE(night.moments().back().time() == facts.end);
    // New Moon on 2024-01-11: a dark night.
    EXPECT_LT(facts.moon.illuminatedFraction, 0.02);
    // The phase angle is 180 degrees at New Moon and 0 at Full Moon. At 160 degrees the lit part
    // would be (1 + cos 160) / 2, about 0.03, so this bound agrees with the fraction checked
    // above.
    EXPECT_GT(facts.moon.phaseAngleDeg, 160);
    // It sets before sunset and rises after sunrise: down all night.
    EXPECT_FALSE(facts.moon.upAtDusk);
    // The row runs from noon to noon and so covers both of these events by day, yet the facts
    // leave them empty: only a moonset or moonrise between sunset and sunrise is reported.
    EXPECT_FALSE(facts.moon.set || facts.moon.rise);
    double highest = -90;
    // Indices are minutes after the 13:11:32 start, so 400 to 1099 cover 19:51 to 07:30 UTC. The
    // hours around both noons are left out because the Moon may be up then.
    for (std::size_t i = 400; i < 1100; ++i)
        highest = std::max(highest, night.moments()[i].moon().horizontal.altitudeDeg);
    EXPECT_LT(highest, 0);
}

TEST(Night, TheMoonUpAtDuskSetsInTheNight)
{
    // First quarter on 2024-01-18: up at sunset, sets around midnight.
    const Night night(Site{28.7606, -17.8816, 2396}, parseNightDate("2024-01-18"));
    const NightFacts& facts = night.facts();
    // The tolerance is wide because the Moon is a little past first quarter and its lit part
    // changes noticeably from day to day; the check only has to tell this night from a New or Full
    // Moon.
    EXPECT_NEAR(facts.moon.illuminatedFraction, 0.6, 0.15);
    EXPECT_TRUE(facts.moon.upAtDusk);
    EXPECT_FALSE(facts.moon.rise);
    ASSERT_TRUE(facts.moon.set && facts.sunset && facts.sunrise);
    EXPECT_TRUE(*facts.sunset < *facts.moon.set && *facts.moon.set < *facts.sunrise);
    // At the refined moonset the Moon's centre stands at the rise altitude.
    EXPECT_NEAR(night.momentAt(*facts.moon.set).moon().horizontal.altitudeDeg, kRiseAltitudeDeg, 0.01);
}

struct PolarCase {
    const char* name;
    Site site;
    const char* date;
    bool neverSets;
    bool neverRises;
    // Whether the Sun gets low enough for the chosen twilight. It is independent of the two flags
    // above: a polar night has darkness without a sunset, and a white night has a sunset without
    // darkness.
    bool darkness;
    const char* warning;
};

class HighLatitude : public testing::TestWithParam<PolarCase> {};

TEST_P(HighLatitude, NightsWithoutDarknessAreSaidSo)
{
    const PolarCase& c = GetParam();
    const Night night(c.site, parseNightDate(c.date));
    const NightFacts& facts = night.facts();
    EXPECT_EQ(facts.sunNeverSets, c.neverSets);
    EXPECT_EQ(facts.sunNeverRises, c.neverRises);
    EXPECT_EQ(facts.hasDarkness(), c.darkness);
    // A sunset is missing exactly when one of the two flags explains why, so code that finds no
    // sunset can rely on one of them being set.
    EXPECT_EQ(facts.sunset.has_value(), !c.neverSets && !c.neverRises);
    if (!c.darkness) {
        EXPECT_EQ(facts.darkHours, 0);
    }
    const auto warnings = night.warnings();
    ASSERT_FALSE(warnings.empty());
    // Only the first warning is compared, so the order matters: on a polar day, which also lacks
    // darkness, the message about the Sun not setting must come first.
    EXPECT_EQ(warnings.front(), c.warning);
}

// The Sun's declination is about 23.4 degrees at the solstices. At latitude 78.2 its lowest point
// in June is 78.2 + 23.4 - 90 = 11.6 degrees up, and in December its highest is 11.6 degrees down.
// At latitude 55 in June it sinks to about -11.6 degrees: it sets, but never reaches -18.
INSTANTIATE_TEST_SUITE_P(
    Sites, HighLatitude,
    testing::Values(
        PolarCase{"PolarDay", Site{78.2, 15.6, 0}, "2024-06-21", true, false, false,
                  "the Sun does not set on the night of 2024-06-21 at this site (polar day)"},
        PolarCase{"PolarNight", Site{78.2, 15.6, 0}, "2024-12-21", false, true, true,
                  "the Sun does not rise on the night of 2024-12-21 at this site (polar night)"},
        PolarCase{"WhiteNight", Site{55, 10, 0}, "2024-06-21", false, false, false,
                  "the Sun stays above -18 degrees all through the night of 2024-06-21: no astronomical darkness"}),
    [](const testing::TestParamInfo<PolarCase>& p) { return std::string(p.param.name); });

TEST(Night, OnlyForTheYearsTheSkyIsComputedFor)
{
    // The dates are built directly instead of being parsed from text, so it is Night's constructor
    // that has to refuse them. Two lie outside the accepted years, and the third is a day that no
    // calendar has.
    for (const CalendarDate date : {CalendarDate{1900, 1, 1}, CalendarDate{2200, 1, 1}, CalendarDate{2024, 2, 30}}) {
        try {
            Night night(Site{0, 0, 0}, date);
            ADD_FAILURE() << dateText(date) << " accepted";
        } catch (const SkyInputError& e) {
            // The error is given the option's name when it is reported. Only the 14 characters of
            // "--night needs " are compared, as the rest may differ between a bad year and a bad
            // day.
            EXPECT_EQ(e.saidOf("--night").substr(0, 14), "--night needs ");
        }
    }
}

TEST(Night, AYearPastTheLeapSecondTableIsAWarning)
{
    const Night night(Site{28.7606, -17.8816, 2396}, parseNightDate("2090-01-10"));
    EXPECT_TRUE(night.facts().dubiousYear);
    EXPECT_TRUE(night.facts().hasDarkness());
    ASSERT_EQ(night.warnings().size(), 1u);
    EXPECT_EQ(night.warnings().front(), "the leap seconds of the night of 2090-01-10 are not known yet: its times "
                                        "may be off by those still to come");
}

class Observing : public testing::Test {
protected:
    // La Palma in midsummer: Vega passes 10 degrees from the zenith around
    // local midnight.
    Night night{Site{28.7606, -17.8816, 2396}, parseNightDate("2024-07-01")};
    Equatorial vega = parseCoordinates("18:36:56.33635", "+38:47:01.2802").value();
};

TEST_F(Observing, RiseTransitSetAndTheBestMoment)
{
    const Observability o = observe(night, vega);
    EXPECT_FALSE(o.neverUp || o.alwaysUp);
    ASSERT_TRUE(o.rise && o.transit && o.set && o.best);
    EXPECT_TRUE(*o.rise < *o.transit);
    EXPECT_TRUE(*o.transit < *o.set);
    // A target culminates at 90 degrees less the difference between its declination and the
    // latitude: 38.78 - 28.76 = 10.02, so about 79.98 degrees here. The tolerance covers
    // precession since J2000 and the rounding.
    EXPECT_NEAR(o.transitAltitudeDeg, 90 - (38.78 - 28.76), 0.3);
    ASSERT_TRUE(o.transitAirmass);
    EXPECT_NEAR(*o.transitAirmass, hardieAirmass(90 - o.transitAltitudeDeg), 1e-12);
    // At the meridian the altitude is highest, so the best moment of the
    // dark time is the transit.
    EXPECT_NEAR(secondsBetween(*o.transit, *o.best), 0, 1);
    EXPECT_NEAR(o.bestPlace.altitudeDeg, o.transitAltitudeDeg, 1e-6);
    // Vega passes north of the zenith, so its azimuth at transit may come out just above 0 or just
    // below 360. The remainder turns 359.999 into -0.001, and both pass.
    EXPECT_NEAR(std::remainder(o.bestPlace.azimuthDeg, 360), 0, 0.01);
    // Vega is up above 30 degrees through the whole short dark time.
    EXPECT_NEAR(o.darkHoursUp, night.facts().darkHours, 1e-6);
    // The altitude at the refined rise is the minimum altitude.
    EXPECT_NEAR(night.momentAt(*o.rise).place(vega).altitudeDeg, 30, 0.01);
    EXPECT_NEAR(night.momentAt(*o.set).place(vega).altitudeDeg, 30, 0.01);
}

TEST_F(Observing, BestMomentAtTheEdgeOfTheDarkTime)
{
    // Transits in the evening twilight in July: best when it gets dark.
    const Equatorial target = parseCoordinates("12:00:00", "+20:00:00").value();
    const Observability o = observe(night, target, 10);
    ASSERT_TRUE(o.best);
    EXPECT_NEAR(secondsBetween(*night.facts().darkStart, *o.best), 0, 1);
    // The target also sinks below the 10 degree limit before the dark time ends, so it is up for
    // only part of it.
    EXPECT_LT(o.darkHoursUp, night.facts().darkHours);
}

TEST_F(Observing, TheRowPeaksAtTheTransit)
{
    double highest = -90;
    for (const SkyMoment& moment : night.moments())
        highest = std::max(highest, moment.place(vega).altitudeDeg);
    // The nearest moment is at most 30 seconds from the transit, or 0.125 degrees of hour angle.
    // That costs Vega only about 0.0005 degrees of altitude, well inside the tolerance.
    EXPECT_NEAR(highest, observe(night, vega).transitAltitudeDeg, 0.01);
}

TEST(MinAltitude, DegreesFromTheHorizonToTheZenith)
{
    EXPECT_EQ(parseMinAltitude("30"), 30);
    EXPECT_EQ(parseMinAltitude("0"), 0);
    EXPECT_EQ(parseMinAltitude("90"), 90);
    // Besides values out of range, the empty text and "1e1" must be refused, although a general
    // number parser would read the latter as 10.
    for (const char* text : {"-5", "91", "thirty", "", "1e1"}) {
        try {
            parseMinAltitude(text);
            ADD_FAILURE() << text << " accepted";
        } catch (const SkyInputError& e) {
            EXPECT_EQ(e.saidOf("--min-altitude"),
                      "--min-altitude needs an altitude from 0 to 90 degrees, not '" + std::string(text) + "'");
        }
    }
}

TEST_F(Observing, ATargetThatNeverRises)
{
    const Equatorial target = parseCoordinates("12:00:00", "-80:00:00").value();
    const Observability o = observe(night, target);
    EXPECT_TRUE(o.neverUp);
    EXPECT_FALSE(o.rise || o.set || o.best);
    EXPECT_EQ(o.darkHoursUp, 0);
    // A transit is a meridian passage and does not depend on the target being up. This one happens
    // at about 90 - (28.76 + 80) = -18.8 degrees, where no airmass is defined.
    ASSERT_TRUE(o.transit);
    EXPECT_LT(o.transitAltitudeDeg, 0);
    EXPECT_FALSE(o.transitAirmass);
}

TEST_F(Observing, ACircumpolarTarget)
{
    const Equatorial target = parseCoordinates("02:31:49", "+89:15:51").value();
    const Observability o = observe(night, target, 20);
    // The target is less than a degree from the pole, so its altitude stays within a degree of the
    // latitude, 28.76. The limit of 20 is passed explicitly because under the default of 30 it
    // would never be up.
    EXPECT_TRUE(o.alwaysUp);
    EXPECT_FALSE(o.rise || o.set);
    EXPECT_NEAR(o.darkHoursUp, night.facts().darkHours, 1e-6);
}

// observe() places a target at a few of the row's moments and refines its
// crossings on interpolated moments; what it finds must be what placing it
// at every moment and refining on moments of their own finds, to the bit.
struct FullRowCase {
    const char* name;
    Site site;
    const char* night;
    const char* ra;
    const char* dec;
    double minAltitudeDeg;
};

class FullRow : public testing::TestWithParam<FullRowCase> {};

TEST_P(FullRow, CrossingsAndTransitsAreThoseOfEveryMoment)
{
    const FullRowCase& c = GetParam();
    NightOptions options;
    options.weather = Weather{780, 5};
    const Night night(c.site, parseNightDate(c.night), options);
    const Equatorial target = parseCoordinates(c.ra, c.dec).value();
    const auto& moments = night.moments();
    // The limit is subtracted so that a crossing becomes a change of sign, which is what refine()
    // narrows down between moments i and i + 1. The altitude is the one without refraction, so the
    // weather set above must not shift a crossing.
    const auto altitude = [&](const SkyMoment& m) { return m.place(target).altitudeDeg - c.minAltitudeDeg; };
    const auto hourAngle = [&](const SkyMoment& m) { return m.place(target).hourAngleRad; };
    std::vector<UtcTime> rises;
    std::vector<UtcTime> sets;
    std::vector<UtcTime> transits;
    for (std::size_t i = 0; i + 1 < moments.size(); ++i) {
        // An altitude exactly at the limit counts as up, the same convention as in the neverUp and
        // alwaysUp checks at the end.
        if ((altitude(moments[i]) < 0) != (altitude(moments[i + 1]) < 0)) {
            const Crossing crossing = night.refine(i, altitude);
            (crossing.rising ? rises : sets).push_back(crossing.time);
        }
        const double before = hourAngle(moments[i]);
        const double after = hourAngle(moments[i + 1]);
        // A one-minute step adds about 0.0044 radians, so a real transit passes the bound of 1
        // easily. A jump between the two ends of the range, from near -pi to near +pi, is about
        // 6.28 and is not counted.
        if (before < 0 && after >= 0 && after - before < 1)
            transits.push_back(night.refine(i, hourAngle).time);
    }

    const Observability o = observe(night, target, c.minAltitudeDeg);
    ASSERT_EQ(o.rise.has_value(), !rises.empty());
    if (o.rise) {
        EXPECT_EQ(*o.rise, rises.front());
    }
    ASSERT_EQ(o.set.has_value(), !sets.empty());
    if (o.set) {
        EXPECT_EQ(*o.set, sets.front());
    }
    ASSERT_EQ(o.transit.has_value(), !transits.empty());
    if (o.transit) {
        // Any transit in the list is accepted: a sidereal day is about four minutes shorter than
        // the row, so a target that transits right after the first noon transits again before the
        // last.
        EXPECT_TRUE(std::find(transits.begin(), transits.end(), *o.transit) != transits.end());
    }
    // Without a crossing the target stays on one side of the limit all night, so the first moment
    // alone decides between never up and always up.
    EXPECT_EQ(o.neverUp, rises.empty() && sets.empty() && altitude(moments.front()) < 0);
    EXPECT_EQ(o.alwaysUp, rises.empty() && sets.empty() && altitude(moments.front()) >= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FullRow,
    testing::Values(FullRowCase{"Vega", Site{28.7606, -17.8816, 2396}, "2024-07-01", "18:36:56.3", "+38:47:01", 30},
                    FullRowCase{"BelowTheLimit", Site{28.7606, -17.8816, 2396}, "2024-07-01", "12:00:00", "-80:00:00",
                                30},
                    // Culminates 0.05 degrees above the limit: up for minutes only.
                    FullRowCase{"Grazing", Site{28.7606, -17.8816, 2396}, "2025-01-15", "06:00:00", "-31:12:00", 30},
                    FullRowCase{"Zenith", Site{28.7606, -17.8816, 2396}, "2025-01-15", "03:00:00", "+28:45:36", 80},
                    FullRowCase{"Polaris", Site{28.7606, -17.8816, 2396}, "2025-01-15", "02:31:49", "+89:15:51", 28},
                    FullRowCase{"NearThePole", Site{-30.24, -70.74, 2207}, "2025-06-10", "07:00:00", "-89:59:59", 30},
                    FullRowCase{"DateLine", Site{-45, 179.95, 100}, "2031-11-02", "23:59:59", "-10:00:00", 10},
                    FullRowCase{"ArcticSummer", Site{69.5, 19.0, 10}, "2025-06-21", "14:00:00", "+30:00:00", 10},
                    FullRowCase{"Horizon", Site{0, -179.99, 0}, "2095-08-08", "20:00:00", "+00:00:00", 0}),
    [](const testing::TestParamInfo<FullRowCase>& param) { return std::string(param.param.name); });

// A target that cannot rise is one observe() finds never up; one that
// culminates just above the limit, or within the margin below it, is
// followed.
struct RiseCase {
    const char* name;
    Site site;
    const char* night;
    const char* dec;
    double minAltitudeDeg;
    // Also true for a target that falls slightly short of the limit: a true answer promises
    // nothing, while a false one must be certain.
    bool canRise;
};

class CanRise : public testing::TestWithParam<RiseCase> {};

TEST_P(CanRise, OnlyTargetsThatNeverComeUpAreLeftOut)
{
    const RiseCase& c = GetParam();
    const Night night(c.site, parseNightDate(c.night));
    const Equatorial target = parseCoordinates("06:00:00", c.dec).value();
    EXPECT_EQ(canRise(night, target, c.minAltitudeDeg), c.canRise);
    // Only this direction is checked. The WithinTheMargin case may rise according to canRise(),
    // yet culminates near 29.2 degrees, below its limit of 30.
    if (!c.canRise) {
        EXPECT_TRUE(observe(night, target, c.minAltitudeDeg).neverUp);
    }
}

// Culminations follow from 90 degrees less the distance between declination and latitude. For La
// Palma, -33:15 gives 27.99, two degrees short of 30 and refused; -32:00 gives 29.24, kept by the
// margin; -31:12 gives 30.04, just above.
INSTANTIATE_TEST_SUITE_P(
    Targets, CanRise,
    testing::Values(RiseCase{"FarSouth", Site{28.7606, -17.8816, 2396}, "2025-01-15", "-60:00:00", 30, false},
                    RiseCase{"TwoDegreesShort", Site{28.7606, -17.8816, 2396}, "2025-01-15", "-33:15:00", 30, false},
                    RiseCase{"WithinTheMargin", Site{28.7606, -17.8816, 2396}, "2025-01-15", "-32:00:00", 30, true},
                    RiseCase{"JustAbove", Site{28.7606, -17.8816, 2396}, "2025-01-15", "-31:12:00", 30, true},
                    RiseCase{"Zenith", Site{28.7606, -17.8816, 2396}, "2025-01-15", "+28:45:36", 90, true},
                    RiseCase{"SouthernSky", Site{-30.24, -70.74, 2207}, "2025-06-10", "+50:00:00", 20, false},
                    RiseCase{"OldNight", Site{52, -0.5, 0}, "1975-03-03", "-10:00:00", 30, false},
                    RiseCase{"HorizonLimit", Site{0, 0, 0}, "2025-03-03", "-89:00:00", 0, true}),
    [](const testing::TestParamInfo<RiseCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace yux3
