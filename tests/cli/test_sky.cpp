// yux3-plan with a site: targets planned at a moment or through a night, the
// sky options' usage errors, and what each format adds.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "plannertest.h"
#include "utctime.h"
#include "workedexample.h"

namespace yux3 {
namespace {

using Json = nlohmann::ordered_json;

// Runs the planner on a worked settings file with an observing site added, and checks the exit
// status, the messages and the text, csv, ecsv and json output. Tests build an argument list,
// write a target list where they need their own, and call plan from the base fixture, which leaves
// the two output streams in m_out and m_err. Each call replaces those texts, so a result to be
// compared with a later run is copied out first. The parameterised suites cover refused options,
// unusable lists and the exit status, while the others follow a few targets through the formats.
const std::string kSample = test::workedSettingsPath();
const std::string kTargets = YUX3_SAMPLE_TARGETS;
// Latitude, longitude and height in the order --site takes them: degrees, with west of Greenwich
// negative, then metres. Times and altitudes expected below depend on this place, so changing it
// changes them too.
const std::string kLaPalma = "28.7606,-17.8816,2396";

// The common base of the suites here. The plan, write and expectRefused calls and the captured
// m_out and m_err are inherited from PlannerTest.
class Sky : public test::PlannerTest {
protected:
    Sky() : PlannerTest("yux3-plan-sky") {}
};

using test::UsageCase;

// Sky is already a test fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second testing::Test base.
class SkyUsage : public Sky, public testing::WithParamInterface<UsageCase> {};

TEST_P(SkyUsage, IsRefusedWithItsReason)
{
    // The settings path goes first and the case's options last. SiteNeedsAValue depends on this:
    // its --site must end the command line, or the path would be taken as the option's value.
    std::vector<std::string> args{kSample};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    expectRefused(args, GetParam().error);
}

// The cases pin the exact wording, which separates a value of the wrong form from one out of
// range. 2025-02-30 has the right shape but is no day of the calendar, so it gets the YYYY-MM-DD
// message, while 1900-01-01 is a real date and gets the message about the years. The name of a
// case becomes part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkyUsage,
    testing::Values(UsageCase{"SiteAtThePole",
                              {"--site", "90,0", "--night", "2025-01-15"},
                              "--site needs a latitude between -90 and 90 degrees, the poles excluded, not '90,0'"},
                    UsageCase{"SiteWithoutLongitude",
                              {"--site", "28.7", "--night", "2025-01-15"},
                              "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '28.7'"},
                    UsageCase{"NightIn1900",
                              {"--site", kLaPalma, "--night", "1900-01-01"},
                              "--night needs a date from 1960 to 2099, not '1900-01-01'"},
                    UsageCase{"NightIn2200",
                              {"--site", kLaPalma, "--night", "2200-01-01"},
                              "--night needs a date from 1960 to 2099, not '2200-01-01'"},
                    // Printed to the second, the moment would be in 2100.
                    UsageCase{"AtRoundingIntoThe22ndCentury",
                              {"--site", kLaPalma, "--at", "2099-12-31T23:59:59.9999999Z"},
                              "--at needs a time from 1960 to 2099, not '2099-12-31T23:59:59.9999999Z'"},
                    UsageCase{"NightNotADate",
                              {"--site", kLaPalma, "--night", "2025-02-30"},
                              "--night needs a date YYYY-MM-DD, not '2025-02-30'"},
                    UsageCase{"AtWithoutZ",
                              {"--site", kLaPalma, "--at", "2025-01-16T02:00"},
                              "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not '2025-01-16T02:00'"},
                    UsageCase{"AtAndNight",
                              {"--site", kLaPalma, "--at", "2025-01-16T02:00Z", "--night", "2025-01-15"},
                              "--at and --night cannot be given together"},
                    UsageCase{"AtWithoutSite", {"--at", "2025-01-16T02:00Z"}, "--at needs --site"},
                    UsageCase{"SiteAlone", {"--site", kLaPalma}, "--site goes with --at or --night"},
                    UsageCase{"NoMoonAlone", {"--no-moon"}, "--no-moon goes with --at or --night"},
                    UsageCase{"TwilightWithAt",
                              {"--site", kLaPalma, "--at", "2025-01-16T02:00Z", "--twilight", "civil"},
                              "--twilight goes with --night"},
                    UsageCase{"UnknownTwilight",
                              {"--site", kLaPalma, "--night", "2025-01-15", "--twilight", "dusk"},
                              "--twilight needs astronomical, nautical or civil, not 'dusk'"},
                    UsageCase{"MinAltitudeAboveTheZenith",
                              {"--site", kLaPalma, "--night", "2025-01-15", "--min-altitude", "95"},
                              "--min-altitude needs an altitude from 0 to 90 degrees, not '95'"},
                    UsageCase{"PressureAlone",
                              {"--site", kLaPalma, "--night", "2025-01-15", "--pressure", "780"},
                              "--pressure needs --temperature"},
                    UsageCase{"SiteNeedsAValue", {"--night", "2025-01-15", "--site"}, "--site needs a value"}),
    [](const testing::TestParamInfo<UsageCase>& param) { return param.param.name; });

// A small list: M 67 up, a field that never rises at La Palma, and a row
// without coordinates.
const char* const kList =
    "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i,airmass,ra,dec\n"
    "M 67,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3,,08:51:18,+11:48:00\n"
    "south,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3,,08:51:18,-75:00:00\n"
    "nowhere,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3,,,\n";

// One moment is planned in json, csv, ecsv and text in turn. The three rows of the list take three
// paths: M 67 is placed, south is left out with a warning, and nowhere is planned without a place.
TEST_F(Sky, AtAMomentEachFormatShowsThePlace)
{
    const std::string list = write("list.csv", kList);
    // These arguments carry no --format, so each run below starts from a copy and adds its own.
    // Used as they are, at the end of the test, they give the text output.
    const std::vector<std::string> at{"--site", kLaPalma, "--at", "2025-01-16T02:21:06Z", kSample, "--targets", list};
    std::vector<std::string> args = at;
    args.insert(args.end(), {"--format", "json"});
    EXPECT_EQ(plan(args), 0);
    EXPECT_EQ(m_err, list + ":3: warning: south is below the horizon at 2025-01-16T02:21:06Z\n" + list +
                         ":4: warning: nowhere has no coordinates (ra, dec): planned with the settings' airmass and "
                         "sky\n");
    const Json json = Json::parse(m_out);
    // Only south is missing from the star fields: M 67 is entry 0 and nowhere is entry 1. The size
    // is asserted because both are indexed below.
    ASSERT_EQ(json["starfields"].size(), 2u);
    const Json& m67 = json["starfields"][0];
    EXPECT_EQ(m67["time"], "2025-01-16T02:21:06Z");
    // On the meridian: azimuth 180, altitude 90 - (28.76 - 11.80).
    EXPECT_NEAR(m67["altitude_deg"].get<double>(), 72.94, 0.02);
    // The tolerance of 0.02 degree is tight for the altitude as well: the plain sum above comes to
    // 73.04, so a planner that did nothing more than that sum would miss 72.94.
    EXPECT_NEAR(m67["azimuth_deg"].get<double>(), 180, 0.02);
    // 1 / sin(72.94 degrees) is about 1.046, which is 1.05 to two decimals. The json carries the
    // rounded figure, so it can be compared exactly.
    EXPECT_EQ(m67["airmass"], 1.05);
    // The airmass cell of M 67 is empty in this list, so the value comes from the altitude. A
    // filled cell would make this "list".
    EXPECT_EQ(m67["airmass_from"], "position");
    EXPECT_TRUE(m67["moon_separation_deg"].is_number());
    EXPECT_TRUE(m67["moon_altitude_deg"].is_number());
    for (const char* band : {"B", "V", "Rc", "Ic"})
        EXPECT_TRUE(m67["sky"][band].is_number()) << band;
    // The row without coordinates has no time key at all, rather than a null. It is tested with
    // contains because [] on a const json object must not be given a key that is absent.
    EXPECT_FALSE(json["starfields"][1].contains("time"));
    EXPECT_EQ(json["failures"][0]["source"], list + ":3");
    EXPECT_EQ(json["failures"][0]["warnings"][0], "south is below the horizon at 2025-01-16T02:21:06Z");
    // Only south counts as failed. The row without coordinates got a plan from the settings, so it
    // is a warning and no more.
    EXPECT_EQ(json["night"]["failed"], 1);

    // The same numbers in csv and text.
    args = at;
    args.insert(args.end(), {"--format", "csv"});
    EXPECT_EQ(plan(args), 0);
    std::istringstream csv(m_out);
    std::string header, first;
    std::getline(csv, header);
    std::getline(csv, first);
    // A site adds seven columns, all at the end of the header. The empty cells of the nowhere row
    // are checked against that number below.
    EXPECT_TRUE(header.ends_with(",time,altitude_deg,azimuth_deg,airmass,moon_separation_deg,moon_altitude_deg,"
                                 "sky_mag"))
        << header;
    // rfind with position 0 can match only at the start, so this asks whether the row begins with
    // the text. B comes first because the list leaves the U cells empty.
    EXPECT_EQ(first.rfind("M 67,B,", 0), 0u);
    EXPECT_NE(first.find(",2025-01-16T02:21:06Z,72.9"), std::string::npos) << first;
    // A row planned without a place has its sky cells empty.
    const std::size_t nowhere = m_out.find("\nnowhere,B,");
    ASSERT_NE(nowhere, std::string::npos) << m_out;
    // The search text begins with the newline before the row, so the row starts at nowhere + 1.
    // Its length is the position of the next newline less that start.
    const std::string row = m_out.substr(nowhere + 1, m_out.find('\n', nowhere + 1) - nowhere - 1);
    // Seven empty cells at the end of a row show as seven commas in a row, one before each cell.
    // The airmass cell is among them, although the row was planned with the settings' airmass.
    EXPECT_EQ(row.substr(row.size() - 7), ",,,,,,,") << row;
    // Equal comma counts mean equal cell counts, as long as no cell holds a quoted comma. None
    // does in this list.
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','));
    args = at;
    args.insert(args.end(), {"--format", "ecsv"});
    EXPECT_EQ(plan(args), 0);
    // Unlike csv, ecsv declares each column with its type, and with its unit where it has one. A
    // time is a string and has no unit.
    EXPECT_NE(m_out.find("# - {name: time, datatype: string}\n"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("# - {name: altitude_deg, unit: deg, datatype: float64}\n"), std::string::npos);
    EXPECT_NE(m_out.find("# - {name: sky_mag, unit: mag / arcsec2, datatype: float64}\n"), std::string::npos);
    EXPECT_NE(m_out.find("\nM 67,V,"), std::string::npos);
    EXPECT_NE(m_out.find(",2025-01-16T02:21:06Z,72.9"), std::string::npos);
    EXPECT_EQ(plan(at), 0);
    EXPECT_NE(m_out.find("Star field: M 67\nAirmass 1.05 (from the position)\nAt 2025-01-16T02:21:06Z: altitude 72.9"),
              std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("Sky (mag/arcsec2)"), std::string::npos);
}

// The last moment that prints within the years is planned, at the time
// it prints.
TEST_F(Sky, TheLastSecondOfTheYearsIsPlannedAsPrinted)
{
    // South does not rise and nowhere has no place, so M 67 is the only row of this list that can
    // give the time expected in entry 0.
    const std::string list = write("list.csv", kList);
    // 59.4999 s rounds down to 59, which keeps the printed time in 2099. The usage case with
    // 59.9999999 s rounds up into 2100 and is refused.
    EXPECT_EQ(
        plan({"--site", kLaPalma, "--at", "2099-12-31T23:59:59.4999Z", kSample, "--targets", list, "--format", "json"}),
        0)
        << m_err;
    const Json json = Json::parse(m_out);
    ASSERT_FALSE(json["starfields"].empty());
    EXPECT_EQ(json["starfields"][0]["time"], "2099-12-31T23:59:59Z");
}

// A list that writes magnitudes with a decimal comma writes its decimal
// degrees so too: both are read, and the target stands where the same list
// with points puts it.
TEST_F(Sky, ASemicolonListReadsDecimalCommasInDegrees)
{
    const std::vector<std::string> at{"--site", kLaPalma, "--at", "2025-01-16T02:21:06Z", kSample, "--format", "json"};
    std::vector<std::string> args = at;
    // The degrees name the same place as the sexagesimal lists: 08:51:18 is 8.855 hours, times 15
    // is 132.825, and +11:48:00 is 11.8. The list path goes in last so that args.back() can
    // replace it further down.
    args.insert(args.end(), {"--targets", write("points.csv", "name,bright_v,mag_v,ra,dec\n"
                                                              "M 67,10.7,14.1,132.825,11.8\n")});
    ASSERT_EQ(plan(args), 0) << m_err;
    // The entry is copied out of the temporary document, since the next plan call overwrites
    // m_out.
    const Json points = Json::parse(m_out)["starfields"][0];
    args = at;
    // The semicolon separates cells here, which frees the comma to be the decimal sign in the
    // magnitudes and the degrees alike.
    args.insert(args.end(), {"--targets", write("commas.csv", "name;bright_v;mag_v;ra;dec\n"
                                                              "M 67;10,7;14,1;132,825;11,8\n")});
    ASSERT_EQ(plan(args), 0) << m_err;
    EXPECT_EQ(m_err, "");
    const Json commas = Json::parse(m_out)["starfields"][0];
    // Exact equality is meant: 132,825 and 132.825 must be read as the same number, so everything
    // worked out from them agrees to the last digit.
    EXPECT_EQ(commas["altitude_deg"], points["altitude_deg"]);
    EXPECT_EQ(commas["azimuth_deg"], points["azimuth_deg"]);
    EXPECT_EQ(commas["bands"], points["bands"]);
    // A cell that is no number with a point either still quotes itself.
    args.back() = write("bad.csv", "name;bright_v;mag_v;ra;dec\nM 67;10,7;14,1;132,8,25;11,8\n");
    // With points for its commas the cell would be 132.8.25, still no number. The message quotes
    // the cell as the list has it, not in a converted form.
    EXPECT_EQ(plan(args), 1);
    EXPECT_NE(m_err.find("ra '132,8,25' is not"), std::string::npos) << m_err;
}

// A run whose every target is left out planned nothing: status 1, though
// each was only a warning; with one planned, the others stay warnings.
struct LeftOutCase {
    const char* name;
    // The option that sets the time, either --at with a moment or --night with a date. The two
    // give different warnings for the same target.
    std::vector<std::string> when;
    std::string list;
    int status;
};

class LeftOut : public Sky, public testing::WithParamInterface<LeftOutCase> {};

TEST_P(LeftOut, TheStatusFollowsWhatWasPlanned)
{
    std::vector<std::string> args{"--site", kLaPalma};
    args.insert(args.end(), GetParam().when.begin(), GetParam().when.end());
    args.insert(args.end(), {kSample, "--targets", write("list.csv", GetParam().list)});
    EXPECT_EQ(plan(args), GetParam().status) << m_err;
    // Every case's list holds south, so the warning is expected with status 0 as well as 1. The
    // text stops after the name because --at and --night word the rest differently.
    EXPECT_NE(m_err.find(": warning: south "), std::string::npos) << m_err;
}

// At latitude 28.76 a declination of -75 culminates at 90 - (28.76 + 75) = -13.76 degrees, so this
// target stays below the horizon at any hour.
const std::string kSouth = "south,10.7,14.1,08:51:18,-75:00:00\n";
const std::string kM67 = "M 67,10.7,14.1,08:51:18,+11:48:00\n";

// Moment and night are each run with south alone, which plans nothing and gives 1, and with M 67
// beside it, which plans one target and gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, LeftOut,
                         testing::Values(LeftOutCase{"EveryTargetDownAtAMoment",
                                                     {"--at", "2025-01-16T02:21:06Z"},
                                                     "name,bright_v,mag_v,ra,dec\n" + kSouth,
                                                     1},
                                         LeftOutCase{"OneTargetDownAtAMoment",
                                                     {"--at", "2025-01-16T02:21:06Z"},
                                                     "name,bright_v,mag_v,ra,dec\n" + kM67 + kSouth,
                                                     0},
                                         LeftOutCase{"EveryTargetNeverUpInTheNight",
                                                     {"--night", "2025-01-15"},
                                                     "name,bright_v,mag_v,ra,dec\n" + kSouth,
                                                     1},
                                         LeftOutCase{"OneTargetNeverUpInTheNight",
                                                     {"--night", "2025-01-15"},
                                                     "name,bright_v,mag_v,ra,dec\n" + kM67 + kSouth,
                                                     0}),
                         [](const testing::TestParamInfo<LeftOutCase>& param) { return param.param.name; });

TEST_F(Sky, ARowsAirmassWinsOverItsPosition)
{
    // The airmass cell says 2, while the position at this moment would give 1.05, so the two
    // sources cannot be confused.
    const std::string list = write("list.csv", "name,bright_b,bright_v,mag_b,mag_v,airmass,ra,dec\n"
                                               "M 67,11.3,10.7,14.8,14.1,2,08:51:18,+11:48:00\n");
    EXPECT_EQ(
        plan({"--site", kLaPalma, "--at", "2025-01-16T02:21:06Z", kSample, "--targets", list, "--format", "json"}), 0);
    const Json m67 = Json::parse(m_out)["starfields"][0];
    EXPECT_EQ(m67["airmass"], 2);
    EXPECT_EQ(m67["airmass_from"], "list");
    // The sky is still that of its place.
    EXPECT_EQ(m67["time"], "2025-01-16T02:21:06Z");
    EXPECT_TRUE(m67["sky"]["V"].is_number());
}

TEST_F(Sky, TheMoonBrightensTheSkyUnlessLeftOut)
{
    const std::string list = write("list.csv", kList);
    // --no-moon is appended to this same list for the second run, so the Moon is the only
    // difference between the two.
    std::vector<std::string> args{"--site", kLaPalma,   "--at", "2025-01-16T02:21:06Z", kSample, "--targets",
                                  list,     "--format", "json"};
    EXPECT_EQ(plan(args), 0);
    const Json moonlit = Json::parse(m_out)["starfields"][0];
    args.push_back("--no-moon");
    EXPECT_EQ(plan(args), 0);
    const Json dark = Json::parse(m_out)["starfields"][0];
    // A Moon 95 % full 13 degrees away: several magnitudes brighter.
    for (const char* band : {"B", "V", "Rc", "Ic"})
        EXPECT_GT(dark["sky"][band].get<double>() - moonlit["sky"][band].get<double>(), 1) << band;
    // The Moon changes the sky, not the place of the target, so the airmass must agree. The bands
    // must differ, which shows that the sky brightness goes into the plan and is not merely
    // printed.
    EXPECT_EQ(dark["airmass"], moonlit["airmass"]);
    EXPECT_NE(dark["bands"], moonlit["bands"]);
}

TEST_F(Sky, ANightsFactsAndEachTargetsBestMoment)
{
    const std::string list = write("list.csv", kList);
    EXPECT_EQ(plan({"--site", kLaPalma, "--night", "2025-01-15", kSample, "--targets", list, "--format", "json"}), 0);
    // The 30 degrees are the limit used when no --min-altitude is given. The message is searched
    // for, not compared whole, because the row without coordinates adds a warning of its own.
    EXPECT_NE(m_err.find(list + ":3: warning: south is not above 30 degrees in the dark time of the night of "
                                "2025-01-15\n"),
              std::string::npos)
        << m_err;
    const Json json = Json::parse(m_out);
    const Json& night = json["night"];
    // Asserted, not just expected: the four values are turned into moments next, which needs text
    // under each key.
    for (const char* key : {"sunset", "dark_start", "dark_end", "sunrise"})
        ASSERT_TRUE(night[key].is_string()) << key;
    const UtcTime sunset = parseMoment(night["sunset"].get<std::string>());
    const UtcTime darkStart = parseMoment(night["dark_start"].get<std::string>());
    const UtcTime darkEnd = parseMoment(night["dark_end"].get<std::string>());
    const UtcTime sunrise = parseMoment(night["sunrise"].get<std::string>());
    EXPECT_TRUE(sunset < darkStart && darkStart < darkEnd && darkEnd < sunrise);
    // The hours are rounded in the output, so they are compared with the difference of the two
    // times to within 0.05 hour, or 3 minutes.
    EXPECT_NEAR(night["dark_hours"].get<double>(), secondsBetween(darkStart, darkEnd) / 3600, 0.05);
    // The illumination is a fraction from 0 to 1, not a percentage.
    EXPECT_NEAR(night["moon"]["illumination"].get<double>(), 0.95, 0.02);
    EXPECT_TRUE(night["moon"]["rise"].is_string());
    // A Moon event with no time to report is null under its key, so rise and set can be told apart
    // even when only one of them has a moment.
    EXPECT_TRUE(night["moon"]["set"].is_null());

    const Json& m67 = json["starfields"][0];
    EXPECT_EQ(m67["starfield"], "M 67");
    // Its meridian passage falls in the dark time: the best moment.
    EXPECT_EQ(m67["time"], m67["transit"]);
    EXPECT_EQ(m67["airmass"], m67["transit_airmass"]);
    const UtcTime best = parseMoment(m67["time"].get<std::string>());
    const UtcTime rise = parseMoment(m67["rise"].get<std::string>());
    const UtcTime set = parseMoment(m67["set"].get<std::string>());
    EXPECT_TRUE(rise < best && best < set);
    // M 67 comes up after dark has begun, so its usable time runs from its rise to its set or to
    // the end of the dark, whichever is earlier. For a target up before dark the count would have
    // to start at dark_start.
    EXPECT_NEAR(m67["dark_hours_up"].get<double>(), secondsBetween(rise, std::min(set, darkEnd)) / 3600, 0.05);
}

TEST_F(Sky, TheNightComesFirstInText)
{
    const std::string list = write("list.csv", kList);
    // The site has no height, which --site allows. At longitude 0 on the equator UTC is close to
    // local solar time, so sunset falls shortly after 18:00.
    EXPECT_EQ(plan({"--site", "0,0", "--night", "2000-01-01", "--twilight", "civil", kSample, "--targets", list}), 0);
    // The night must open the output, hence the search at position 0. The time is cut off after
    // the tens of minutes, so any minute from 18:00 to 18:09 passes.
    EXPECT_EQ(m_out.rfind("Night of                   2000-01-01\nSunset                     2000-01-01T18:0", 0), 0u)
        << m_out;
    EXPECT_NE(m_out.find("\nEnd of evening twilight    2000-01-01T18:2"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("\nStar field: M 67\nAirmass "), std::string::npos) << m_out;
    EXPECT_NE(m_out.find(" (from the position)\nRises "), std::string::npos) << m_out;
}

struct ListCase {
    const char* name;
    std::string list;
    std::string err;  // "{list}" is the list's path
};

class SkyLists : public Sky, public testing::WithParamInterface<ListCase> {};

TEST_P(SkyLists, ThatCannotBePlacedAreErrors)
{
    const std::string list = write("list.csv", GetParam().list);
    EXPECT_EQ(plan({"--site", kLaPalma, "--night", "2025-01-15", kSample, "--targets", list}), 1);
    std::string err = GetParam().err;
    // The path is known only once the list is written, so it is put in here; 6 is the length of
    // {list}. Each case needs the placeholder, because without it find gives npos and replace
    // throws.
    err.replace(err.find("{list}"), 6, list);
    EXPECT_NE(m_err.find(err), std::string::npos) << m_err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkyLists,
    testing::Values(ListCase{"NoCoordinateColumns",
                             "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i\n"
                             "a,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3\n",
                             "{list}:1: error: the list has no columns ra and dec, which --night needs\n"},
                    ListCase{"NoRowWithCoordinates",
                             "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i,ra,dec\n"
                             "a,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3,,\n",
                             "{list}: error: no row of the list has coordinates (ra, dec), which --night needs\n"},
                    ListCase{"BadRightAscension",
                             "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i,ra,dec\n"
                             "a,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3,25:00:00,+11:48:00\n"
                             "b,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3,08:51:18,+11:48:00\n",
                             "{list}:2: error: ra '25:00:00' is out of range (0 to 24 hours)\n"},
                    ListCase{"BadDeclination",
                             "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i,ra,dec\n"
                             "a,,11.3,10.7,10.3,10.0,,14.8,14.1,13.7,13.3,08:51:18,+91:00:00\n",
                             "{list}:2: error: dec"}),
    [](const testing::TestParamInfo<ListCase>& param) { return param.param.name; });

TEST_F(Sky, TheSampleListHasItsRealFieldsPlaced)
{
    EXPECT_EQ(plan({"--site", kLaPalma, "--night", "2025-01-15", kSample, "--targets", kTargets, "--format", "json"}),
              0);
    const Json json = Json::parse(m_out);
    std::vector<std::string> placed;
    // Fields planned without a place are in the output too. The time key is what sets the placed
    // ones apart, as in the test of a single moment.
    for (const Json& field : json["starfields"])
        if (field.contains("time"))
            placed.push_back(field["starfield"].get<std::string>());
    EXPECT_EQ(placed, (std::vector<std::string>{"NGC 7789", "M 67", "SA 98"}));
}

// A target already up when the night begins sets first and rises again the
// next day: the text tells the two in the order they happen.
TEST_F(Sky, RiseAndSetAreToldInTheOrderTheyHappen)
{
    EXPECT_EQ(plan({"--site", kLaPalma, "--night", "2025-01-15", kSample, "--targets", kTargets}), 0);
    // The capital in Sets and the small letter in rises, checked next, show which event opens the
    // sentence. Each time is cut after the tens of minutes, which leaves room for small changes in
    // the computed moment.
    EXPECT_NE(m_out.find("Star field: NGC 7789\nAirmass 1.28 (from the position)\nSets 2025-01-15T22:4"),
              std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find(", rises 2025-01-16T12:1"), std::string::npos) << m_out;
    // Rising here means passing the minimum altitude of 30 degrees. M 67 does that about 4.1 hours
    // before its meridian passage near 02:21, hence 22:1x; it clears the horizon itself more than
    // two hours earlier.
    EXPECT_NE(m_out.find("Star field: M 67\nAirmass 1.05 (from the position)\nRises 2025-01-15T22:1"),
              std::string::npos)
        << m_out;
}

}  // namespace
}  // namespace yux3
