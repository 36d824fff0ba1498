// Target list rows placed in the sky: their coordinates, the moment or night
// they are planned at, and the plan made with their airmass and sky.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "catalogue.h"
#include "form.h"
#include "skyplan.h"
#include "starfieldplan.h"
#include "targetlist.h"
#include "workedexample.h"

namespace yux3 {
namespace {

// The cells of row() stand in this order, so a column added here needs a cell there too. The
// coordinates must stay last: ThePlaceOfARow expects them at 11 and 12, and ComeTogether drops dec
// and then ra by popping the end.
const std::vector<std::string> kHeader{"name",  "bright_u", "bright_b", "bright_v", "bright_r", "bright_i", "mag_u",
                                       "mag_b", "mag_v",    "mag_r",    "mag_i",    "ra",       "dec"};

// A row that differs from the others in its two coordinates only. U is empty for both stars and
// the other magnitudes are plain numbers, so whatever a case reports comes from ra or dec.
CsvRecord row(const std::string& ra, const std::string& dec)
{
    CsvRecord record;
    // The line number shows in none of the errors expected below: targetCoordinates names the cell
    // and its value, not the row.
    record.line = 7;
    record.cells = {"M 67", "", "11.3", "10.7", "10.3", "10.0", "", "14.8", "14.1", "13.7", "13.3", ra, dec};
    return record;
}

struct CellCase {
    const char* ra;
    const char* dec;
    const char* error;  // "" when the row is read
};

class CoordinateCells : public testing::TestWithParam<CellCase> {};

TEST_P(CoordinateCells, AreReadOrNamed)
{
    // If the header were refused, this get would throw std::bad_variant_access and the test would
    // end before a row is read.
    const auto columns = std::get<TargetColumns>(targetColumns(kHeader));
    const auto read = targetCoordinates(columns, row(GetParam().ra, GetParam().dec));
    // A non-empty expected text picks the branch: the result is then the error itself. Otherwise
    // it is an optional place.
    if (*GetParam().error) {
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(std::get<std::string>(read), GetParam().error);
    } else {
        // The streamed get is evaluated only when the assertion fails, when the variant holds the
        // error text. Evaluated on success it would throw.
        ASSERT_TRUE(std::holds_alternative<std::optional<Equatorial>>(read)) << std::get<std::string>(read);
        // Two empty cells are no error: the row is read and has no place, so the optional is empty
        // exactly when the case gives no ra.
        EXPECT_EQ(std::get<std::optional<Equatorial>>(read).has_value(), *GetParam().ra != 0);
    }
    // Without a sky to place it in, the row is read whatever its place.
    EXPECT_TRUE(std::holds_alternative<TargetRow>(targetRow(columns, row(GetParam().ra, GetParam().dec))));
}

// The colon form of ra is in hours and the plain number in degrees, since 132.825 would be far
// outside 0 to 24 hours. One cell filled and the other empty is an error, unlike both empty.
INSTANTIATE_TEST_SUITE_P(
    Cells, CoordinateCells,
    testing::Values(CellCase{"08:51:18", "+11:48:00", ""}, CellCase{"132.825", "11.8", ""}, CellCase{"", "", ""},
                    CellCase{"08:51:18", "", "dec is empty while ra is given"},
                    CellCase{"25:00:00", "+11:48:00", "ra '25:00:00' is out of range (0 to 24 hours)"}));

TEST(CoordinateColumns, ThePlaceOfARow)
{
    const auto columns = std::get<TargetColumns>(targetColumns(kHeader));
    EXPECT_EQ(columns.ra, 11u);
    EXPECT_EQ(columns.dec, 12u);
    EXPECT_FALSE(coordinateColumnsProblem(columns, "--at"));
    const auto place = std::get<std::optional<Equatorial>>(targetCoordinates(columns, row("08:51:18", "+11:48:00")));
    ASSERT_TRUE(place);
    // The place is kept in radians. By hand, 8 h 51 min 18 s is 8 + 0.85 + 0.005 = 8.855 hours,
    // times 15 is 132.825 degrees; 11 degrees 48' is 11.8.
    EXPECT_NEAR(place->raRad * 180 / 3.14159265358979323846, 132.825, 1e-9);
    EXPECT_NEAR(place->decRad * 180 / 3.14159265358979323846, 11.8, 1e-9);
}

TEST(CoordinateColumns, ComeTogether)
{
    std::vector<std::string> header = kHeader;
    header.pop_back();
    // A header with ra alone is still accepted by targetColumns; only coordinateColumnsProblem
    // objects, once an option needs a place.
    const auto raOnly = std::get<TargetColumns>(targetColumns(header));
    EXPECT_EQ(coordinateColumnsProblem(raOnly, "--at"), "the header has the column 'ra' but no column 'dec'");
    header.pop_back();
    const auto neither = std::get<TargetColumns>(targetColumns(header));
    EXPECT_EQ(coordinateColumnsProblem(neither, "--night"), "the list has no columns ra and dec, which --night needs");
    // Both coordinate columns are gone by now, so these two are the only ra columns. They differ
    // in case alone and still count as the same column.
    header.push_back("RA");
    header.push_back("ra");
    EXPECT_EQ(std::get<std::string>(targetColumns(header)), "the column 'ra' is given twice");
}

// The same place as the cells "08:51:18" and "+11:48:00", already in radians as Equatorial takes
// it.
const Equatorial kM67{132.825 * 3.14159265358979323846 / 180, 11.8 * 3.14159265358979323846 / 180};
// Latitude and longitude in degrees, west being negative, then the height in metres.
const Site kLaPalma{28.7606, -17.8816, 2396};

TEST(RunSky, ATargetBelowTheHorizonIsNotPlanned)
{
    // A moment is set and the night left empty. M 67 is then more than nine hours past the
    // meridian and sets at about 6.4 hours, so the reason given is the horizon and not the limit
    // of 30 degrees.
    SkyRequest request{kLaPalma, parseMoment("2025-01-15T12:00:00Z"), {}, {}, 30, true};
    const Placement placement = RunSky(request).place("M 67", kM67);
    EXPECT_FALSE(placement.sky);
    EXPECT_EQ(placement.notPlanned, "M 67 is below the horizon at 2025-01-15T12:00:00Z");
}

TEST(RunSky, AtAMomentEveryTargetSharesItsMoon)
{
    // Fourteen hours later M 67 is close to the meridian and over 70 degrees high, so it is
    // planned.
    SkyRequest request{kLaPalma, parseMoment("2025-01-16T02:00:00Z"), {}, {}, 30, true};
    const RunSky sky(request);
    const Placement placement = sky.place("M 67", kM67);
    ASSERT_TRUE(placement.sky);
    EXPECT_FALSE(placement.notPlanned);
    // Observability belongs to the search through a night; at a given moment there is nothing to
    // search and it stays empty.
    EXPECT_FALSE(placement.observability);
    // The same sky worked out without RunSky: sharing one SkyMoment among targets must not change
    // the numbers of any of them.
    const TargetSky direct = targetSky(SkyMoment(kLaPalma, *request.at), kM67);
    EXPECT_DOUBLE_EQ(placement.sky->place.altitudeDeg, direct.place.altitudeDeg);
    EXPECT_DOUBLE_EQ(placement.sky->moonSeparationDeg, direct.moonSeparationDeg);
    EXPECT_TRUE(sky.warnings().empty());
}

struct DaylightCase {
    const char* at;
    const char* warning;  // "" when the moment is dark
};

class AtInDaylight : public testing::TestWithParam<DaylightCase> {};

// The sky model has no Sun: a moment in daylight or twilight is planned with
// a dark sky, and the observer is told so.
TEST_P(AtInDaylight, IsAWarning)
{
    SkyRequest request{kLaPalma, parseMoment(GetParam().at), {}, {}, 30, true};
    // The texts are kept by value, as the RunSky is a temporary that is gone after this statement.
    const std::vector<std::string> warnings = RunSky(request).warnings();
    if (*GetParam().warning == 0) {
        EXPECT_TRUE(warnings.empty());
        return;
    }
    // This must stop the test on a wrong count, since front() of an empty vector is undefined.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front(), GetParam().warning);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, AtInDaylight,
    testing::Values(DaylightCase{"2025-01-16T02:00:00Z", ""},
                    DaylightCase{"2025-01-15T14:00:00Z",
                                 "the Sun stands at 39.4 degrees at 2025-01-15T14:00:00Z, above the -18 where "
                                 "astronomical twilight ends: the sky model has no daylight or twilight, so the sky "
                                 "is planned as dark"},
                    // Half an hour after sunset: below the horizon, still in twilight.
                    DaylightCase{"2025-01-15T19:06:42Z",
                                 "the Sun stands at -6.9 degrees at 2025-01-15T19:06:42Z, above the -18 where "
                                 "astronomical twilight ends: the sky model has no daylight or twilight, so the sky "
                                 "is planned as dark"}));

TEST(RunSky, ANightPlansAtTheBestMoment)
{
    // The moment is empty and the night is set, which makes place() look for the best moment
    // itself.
    SkyRequest request{kLaPalma, {}, parseNightDate("2025-01-15"), {}, 30, true};
    const RunSky sky(request);
    const Placement placement = sky.place("M 67", kM67);
    // Each optional is tested before the next is reached through it, and the lines below
    // dereference all of them.
    ASSERT_TRUE(placement.sky && placement.observability && placement.observability->best);
    EXPECT_EQ(placement.sky->time, *placement.observability->best);
    EXPECT_NEAR(*placement.sky->airmass, *placement.observability->bestAirmass, 1e-9);
    // Far south of the site's sky it never climbs above 30 degrees.
    const Placement low = sky.place("south", Equatorial{kM67.raRad, -50 * 3.14159265358979323846 / 180});
    // Its greatest height is 90 - (28.76 + 50) = 11.2 degrees: above the horizon but under the 30
    // asked for, so the reason names the limit.
    EXPECT_FALSE(low.sky);
    EXPECT_EQ(low.notPlanned, "south is not above 30 degrees in the dark time of the night of 2025-01-15");
}

TEST(RunSky, ANightWithoutDarknessPlansNothing)
{
    // At latitude 70 on the June solstice the Sun's lowest point is about 70 + 23.4 - 90 = 3.4
    // degrees above the horizon, so the night has no dark time at all.
    SkyRequest request{Site{70, 20, 0}, {}, parseNightDate("2025-06-21"), {}, 30, true};
    const RunSky sky(request);
    // A night without darkness is told as a warning and does not throw; each target placed in it
    // then gets a reason of its own.
    EXPECT_FALSE(sky.warnings().empty());
    const Placement placement = sky.place("M 67", kM67);
    EXPECT_FALSE(placement.sky);
    EXPECT_EQ(placement.notPlanned, "M 67 has no dark time to be planned in on the night of 2025-06-21");
}

// Placing a target is typing its airmass and each band's sky: the plan is
// the one of the settings with those texts, and a row's airmass cell wins.
class PlacedPlan : public testing::Test {
protected:
    void SetUp() override
    {
        // The example has to be loaded first, because the magnitudes are copied out of the form's
        // texts.
        test::loadWorkedExample(settings);
        for (std::size_t i = 0; i < magnitudes.size(); ++i)
            magnitudes[i] = settings.text(starFieldOrder()[i]);
        sky.time = parseMoment("2025-01-16T02:00:00Z");
        // 70 degrees of altitude is 20 from the zenith, the angle given to hardieAirmass below;
        // the two must be changed together. The result is written "1.06", the text the tests type.
        sky.place.altitudeDeg = sky.place.apparentAltitudeDeg = 70;
        sky.airmass = hardieAirmass(20);
        sky.moon.horizontal.altitudeDeg = 20;
        sky.moon.phaseAngleDeg = 45;
        sky.moonSeparationDeg = 50;
    }

    // The settings with the airmass and sky texts a user would type.
    StarFieldPlan typed(const std::string& airmass, bool withMoon)
    {
        // Typed into a copy, so the fixture's settings stay as loaded for the next call.
        Form form = settings;
        form.set(kAirmass, airmass);
        form.focalRatioRule();
        for (Band band : kComputedBands) {
            const BandInputs& inputs = bandInputs(band);
            // The dark sky and the extinction come from the untouched settings. stod throws on a
            // text that is no number, so the worked example must hold numbers in these fields.
            const double dark = std::stod(settings.text(inputs.skyMagnitude));
            const double k = std::stod(settings.text(inputs.extinction));
            // skyFieldText gives nothing for a sky that does not fit its field, so the dereference
            // needs one that fits, as it does with the Moon 50 degrees away.
            form.set(inputs.skyMagnitude, *skyFieldText(band, skyMagnitudeAt(sky, band, dark, k, withMoon)));
        }
        return planStarField(form, magnitudes, Overrides{}, PlanRequest{});
    }

    Form settings;
    Magnitudes magnitudes;
    TargetSky sky;
};

TEST_F(PlacedPlan, IsThePlanOfTheTypedAirmassAndSky)
{
    for (bool withMoon : {true, false}) {
        for (const char* rowAirmass : {"", "2"}) {
            Overrides overrides;
            if (*rowAirmass)
                overrides.airmass = rowAirmass;
            const PlacedSky where{sky, withMoon};
            const StarFieldPlan placed = planStarField(settings, magnitudes, overrides, PlanRequest{}, &where);
            // A row airmass of 2 replaces only the airmass typed into the form: typed() still
            // works out the sky from the target's own place.
            const StarFieldPlan expected = typed(*rowAirmass ? rowAirmass : "1.06", withMoon);
            ASSERT_EQ(placed.outcome, PlanOutcome::Planned);
            EXPECT_EQ(placed.table.bands.size(), expected.table.bands.size());
            for (std::size_t i = 0; i < placed.table.bands.size(); ++i)
                EXPECT_EQ(placed.table.bands[i].texts, expected.table.bands[i].texts) << withMoon << rowAirmass;
            EXPECT_EQ(placed.table.totalSeconds, expected.table.totalSeconds);
            ASSERT_TRUE(placed.table.position);
            EXPECT_EQ(placed.table.position->time, sky.time);
            // The position reports the target's own airmass even when the row's cell gave 2 to the
            // plan.
            EXPECT_NEAR(placed.table.position->airmass, *sky.airmass, 1e-12);
            ASSERT_TRUE(placed.table.position->sky[static_cast<std::size_t>(bandIndex(Band::V))]);
            // The skies are indexed by bandIndex, so a band without one, as U here, is an empty
            // entry and not a missing one.
            EXPECT_FALSE(placed.table.position->sky[static_cast<std::size_t>(bandIndex(Band::U))]);
        }
    }
    // The Moon makes a difference the plan shows.
    const std::size_t v = static_cast<std::size_t>(bandIndex(Band::V));
    EXPECT_NE(typed("1.06", true).table.bands[v].texts, typed("1.06", false).table.bands[v].texts);
}

// On the full Moon the sky is brighter than any sky field holds: the target
// is an error of its own, never planned with the dark sky the form would
// keep. Without the Moon's light (--no-moon) it is planned.
TEST_F(PlacedPlan, TooCloseToTheMoonIsAnError)
{
    // Each test gets a fresh fixture, so changing the sky here does not reach the other tests.
    sky.moonSeparationDeg = 0.001;
    sky.moon.phaseAngleDeg = 0;
    const PlacedSky onTheMoon{sky, true};
    const StarFieldPlan placed = planStarField(settings, magnitudes, Overrides{}, PlanRequest{}, &onTheMoon);
    EXPECT_NE(placed.outcome, PlanOutcome::Planned);
    EXPECT_FALSE(placed.table.position);
    ASSERT_EQ(placed.lines.size(), 1u);
    EXPECT_EQ(placed.lines[0].kind, "error");
    const std::string& text = placed.lines[0].text;
    // rfind from position 0 tests the start of the text. Of the magnitude only its minus sign is
    // fixed here; the separation of 0.001 degrees is written as 0.00.
    EXPECT_EQ(text.rfind("too close to the Moon to plan: 0.00 degrees from it, the B sky (-", 0), 0u) << text;
    const std::string end = " mag/arcsec2) is brighter than the brightest sky the field holds (00.00)";
    // With a shorter text the unsigned subtraction below would wrap round and substr would throw.
    ASSERT_GT(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);

    // The separation and phase are unchanged: it is the Moon's light that stops the plan, not the
    // distance itself.
    const PlacedSky dark{sky, false};
    EXPECT_EQ(planStarField(settings, magnitudes, Overrides{}, PlanRequest{}, &dark).outcome, PlanOutcome::Planned);
}

}  // namespace
}  // namespace yux3
