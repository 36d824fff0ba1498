// yux3-plan --schedule: the night's target lists as one schedule, its
// options and list cells, and what each format prints of it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "plannertest.h"
#include "utctime.h"
#include "utf8.h"
#include "workedexample.h"

namespace yux3 {
namespace {

using Json = nlohmann::ordered_json;

// kSample goes on the command line as the settings file, and kNight as the list after --targets.
// The tests read kNight themselves as well, so its layout matters: comment lines begin with #, the
// first other line is the header, and a row begins with its name and a comma.
const std::string kSample = test::workedSettingsPath();
const std::string kNight = YUX3_SAMPLE_NIGHT;
// Latitude and longitude in degrees, west negative, then the height in metres. The latitude
// decides what the tests below can expect to rise: a field at declination d culminates at 90 -
// |28.76 - d| degrees.
const std::string kLaPalma = "28.7606,-17.8816,2396";
// New Moon: the blocks are short enough for most of the sample list.
const std::string kDate = "2025-01-29";

// The result is signed: positive when the second moment is the later one. The checks on order
// depend on this, since an overlap of two blocks shows as a negative number of seconds from the
// end of one to the start of the next.
double secondsFrom(const Json& from, const Json& to)
{
    return secondsBetween(parseMoment(from.get<std::string>()), parseMoment(to.get<std::string>()));
}

// A run through plan() leaves its output in m_out and its messages in m_err, and the next run
// replaces both. A test that needs an earlier output after a later run has to copy or parse it
// first.
class Schedule : public test::PlannerTest {
protected:
    Schedule() : PlannerTest("yux3-plan-schedule") {}

    // The sample night at La Palma, with more options.
    int schedule(const std::string& list, std::vector<std::string> more = {})
    {
        // --schedule is a switch without a value, so kSample after it is the settings file. The
        // site and the night are fixed here; a test for another date has to build its own
        // arguments and call plan() directly.
        std::vector<std::string> args{"--site", kLaPalma, "--night", kDate, "--schedule", kSample, "--targets", list};
        args.insert(args.end(), more.begin(), more.end());
        return plan(args);
    }

    Json scheduleJson(const std::string& list, std::vector<std::string> more = {})
    {
        more.insert(more.end(), {"--format", "json"});
        // A non-void method cannot use ASSERT_EQ, so after a failed run the parse still happens
        // and throws if the output is no JSON. Use this only for runs that exit with 0: a list
        // with a refused row prints its JSON but exits with 1, and those tests call schedule() and
        // parse m_out themselves.
        EXPECT_EQ(schedule(list, more), 0) << m_err;
        return Json::parse(m_out);
    }
};

using test::UsageCase;

class ScheduleUsage : public Schedule, public testing::WithParamInterface<UsageCase> {};

TEST_P(ScheduleUsage, IsRefusedWithItsReason)
{
    // A case's arguments are the whole command line. Nothing is put before them, so each case has
    // to bring its own site, night and settings file where these matter.
    expectRefused(GetParam().args, GetParam().error);
}

// A free function rather than a method of the fixture, because the case table below is built where
// no fixture object exists. The options come last, after a command line that would otherwise be
// complete, so the refusal can only come from what the case adds.
std::vector<std::string> night(std::vector<std::string> more)
{
    std::vector<std::string> args{"--site", kLaPalma, "--night", kDate, "--schedule", kSample, "--targets", kNight};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each case's name becomes part of the test's name, so it has to be unique and made of letters and
// digits. The values sit at the edges of the parsing: 1e300 is a valid double but far out of
// range, and nan compares false with both limits, so a check for "below 0 or above 3600" alone
// would let it pass. In 'V,rc,v' the lower case rc is accepted and v counts as the same band as V,
// which the message then names in its usual spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleUsage,
    testing::Values(
        UsageCase{"WithoutANight",
                  {"--schedule", "--site", kLaPalma, "--at", "2025-01-29T22:00Z", kSample, "--targets", kNight},
                  "--schedule needs --night (and --site)"},
        UsageCase{"AnOverheadWithoutSchedule", {"--readout", "5", kSample}, "--readout goes with --schedule"},
        UsageCase{"ABandOrderWithoutSchedule",
                  {"--site", kLaPalma, "--night", kDate, "--band-order", "V", kSample},
                  "--band-order goes with --schedule"},
        UsageCase{"ANegativeReadout", night({"--readout", "-1"}), "--readout needs seconds from 0 to 3600, not '-1'"},
        UsageCase{"AnAbsurdAcquisition", night({"--acquire", "1e300"}),
                  "--acquire needs seconds from 0 to 3600, not '1e300'"},
        UsageCase{"AFilterChangeThatIsNoNumber", night({"--filter-change", "nan"}),
                  "--filter-change needs seconds from 0 to 3600, not 'nan'"},
        UsageCase{"AnAirmassBelowTheZenith", night({"--max-airmass", "0.9"}),
                  "--max-airmass needs an airmass from 1 to 10, not '0.9'"},
        UsageCase{"AMoonSeparationPastTheSky", night({"--moon-separation", "181"}),
                  "--moon-separation needs degrees from 0 to 180, not '181'"},
        UsageCase{"UnknownBand", night({"--band-order", "B,X"}),
                  "--band-order needs bands from B, V, Rc and Ic separated by commas, not 'B,X'"},
        UsageCase{"UIsNeverPlanned", night({"--band-order", "U"}),
                  "--band-order needs bands from B, V, Rc and Ic separated by commas, not 'U'"},
        UsageCase{"ABandTwice", night({"--band-order", "V,rc,v"}), "--band-order names V twice"},
        UsageCase{"AStarFieldFile", night({test::workedStarFieldPath()}),
                  "--schedule places target lists in the night: give '" + test::workedStarFieldPath() +
                      "' with --targets, with ra and dec columns"},
        UsageCase{"NoList",
                  {"--site", kLaPalma, "--night", kDate, "--schedule", kSample},
                  "--schedule needs a target list (--targets LIST)"},
        UsageCase{"WithAnIntegrationTime", night({"--time", "600"}), "--time cannot be given with --schedule"},
        UsageCase{"WithBothSearches", night({"--snr", "100", "--time", "600"}),
                  "--time cannot be given with --schedule"},
        UsageCase{"AnUnknownRule", night({"--rule", "best"}), "--rule needs optimal or greedy, not 'best'"},
        UsageCase{"ARuleWithoutSchedule", {"--rule", "greedy", kSample}, "--rule goes with --schedule"},
        UsageCase{"WithTheWindowsFields", night({"--format", "fields"}),
                  "--format fields cannot be given with --schedule"}),
    [](const testing::TestParamInfo<UsageCase>& param) { return param.param.name; });

// What a block must be: inside the dark time, its target above the limit
// at both ends, as long as its plan's exposures and overheads, and after
// the block before it.
void expectSoundBlocks(const Json& json, double readoutS, double filterChangeS, double acquireS)
{
    const Json& night = json["night"];
    const Json* previous = nullptr;
    for (const Json& block : json["schedule"]) {
        SCOPED_TRACE(block["name"].get<std::string>());
        // The ends of the dark time get half a second of slack, but two neighbouring blocks get
        // none: they may touch, and any overlap fails. The pointer to the block before stays valid
        // because it points into the caller's JSON, which is not changed here.
        EXPECT_GE(secondsFrom(night["dark_start"], block["start"]), -0.5);
        EXPECT_GE(secondsFrom(block["end"], night["dark_end"]), -0.5);
        if (previous) {
            EXPECT_GE(secondsFrom((*previous)["end"], block["start"]), 0);
        }
        previous = &block;
        // The limit is written into the check, so it suits only runs whose altitude limit is about
        // 30 degrees or higher. A test with a lower --max-airmass limit in altitude would need its
        // own bound.
        EXPECT_GE(block["altitude_start_deg"].get<double>(), 29.995);
        EXPECT_GE(block["altitude_end_deg"].get<double>(), 29.995);
        double exposure = 0;
        // The field is acquired once, the filter changes only between bands, and each exposure is
        // read out. With 10, 15 and 120 seconds, four bands of three exposures cost 120 + 3 * 15 +
        // 12 * 10 = 285 s. The size is unsigned, so a block without bands would wrap to a huge
        // count of changes instead of giving -1.
        double overhead = acquireS + filterChangeS * static_cast<double>(block["bands"].size() - 1);
        for (const Json& band : block["bands"]) {
            const double count = band["exposures"].get<double>();
            exposure += count * band["single_s"].get<double>();
            overhead += count * readoutS;
            // The exposed time is printed in whole seconds, rounded from the exact product: 3
            // exposures of 12.5 s are 37.5 s and must read 38. The block's own sum below is
            // therefore built from count and single time, not from these rounded numbers, which
            // could drift by half a second a band.
            EXPECT_EQ(band["exposed_s"].get<double>(), std::round(count * band["single_s"].get<double>()));
        }
        EXPECT_NEAR(block["exposure_s"].get<double>(), exposure, 0.05);
        EXPECT_NEAR(block["overhead_s"].get<double>(), overhead, 0.05);
        // The start and end are printed moments, so their difference is held to a second, while
        // the two sums above are held to 0.05 s.
        EXPECT_NEAR(secondsFrom(block["start"], block["end"]), exposure + overhead, 1);
        EXPECT_TRUE(block["settled"].get<bool>());
    }
}

TEST_F(Schedule, TheSampleNightKeepsEveryConstraint)
{
    const Json json = scheduleJson(kNight);
    // The checks on the blocks run in loops, which a nearly empty schedule would pass with little
    // tested.
    ASSERT_GE(json["schedule"].size(), 4u) << m_out;
    expectSoundBlocks(json, 10, 15, 120);
    const Json& night = json["night"];
    EXPECT_EQ(night["scheduled"].get<std::size_t>(), json["schedule"].size());
    EXPECT_EQ(night["unscheduled"].get<std::size_t>(), json["unscheduled"].size());
    // The sample list has six rows, and each must turn up exactly once, as a block or as a target
    // left out. A row added to the list changes this number.
    EXPECT_EQ(json["schedule"].size() + json["unscheduled"].size(), 6u);
    EXPECT_NEAR(night["dark_s"].get<double>(), secondsFrom(night["dark_start"], night["dark_end"]), 1);
    // The dark time is fully accounted for: what is neither exposure nor overhead is idle. The
    // slack covers the rounding of the four printed numbers.
    EXPECT_NEAR(night["dark_s"].get<double>(),
                night["exposure_s"].get<double>() + night["overhead_s"].get<double>() + night["idle_s"].get<double>(),
                0.5);
    // M 67 has the list's only priority; it is planned B, V, Rc, Ic.
    const auto m67 = std::ranges::find_if(json["schedule"], [](const Json& b) { return b["name"] == "M 67"; });
    // The iterator is used right below, so a missing M 67 has to stop the test here and not run
    // past the end of the array.
    ASSERT_NE(m67, json["schedule"].end());
    std::vector<std::string> bands;
    for (const Json& band : (*m67)["bands"])
        bands.push_back(band["band"]);
    EXPECT_EQ(bands, (std::vector<std::string>{"B", "V", "Rc", "Ic"}));
    // The key must be there as an empty array even when nothing failed, so a reader of the JSON
    // need not test for it.
    EXPECT_EQ(json["failures"], Json::array());
}

// One row of the sample night, alone in a list.
std::string sampleRow(const std::string& name)
{
    // The first line that is no comment is the header, and once it is set the other lines are
    // compared with the name. The comma belongs to the comparison: without it "M 6" would also
    // match the row of "M 67". A name that is not in the list gives a header and an empty line.
    std::ifstream sample(kNight);
    std::string header, line, row;
    while (std::getline(sample, line))
        if (line.rfind('#', 0) != 0 && header.empty())
            header = line;
        else if (line.rfind(name + ",", 0) == 0)
            row = line;
    return header + "\n" + row + "\n";
}

// Under the full Moon of 2025-01-13, NGC 7789 some 80 degrees from it.
const std::string kFullMoon = "2025-01-13";
// The same number as the "400" given to --snr in the command lines below; the two have to be
// changed together.
constexpr double kSnr = 400;

struct SnrSky {
    std::string name;
    // Options added to both the schedule run and the plain run, so that the two compute under the
    // same sky.
    std::vector<std::string> more;
};

class ScheduleSnr : public Schedule, public testing::WithParamInterface<SnrSky> {};

// With --snr, a visit's counts are the ones --snr finds for a plain plan at
// the block's middle: each band reaches the S/N, and the block is as long
// as those exposures.
TEST_P(ScheduleSnr, AVisitHasTheCountsTheSearchFindsAtItsMiddle)
{
    // Two runs are compared. The first places the field in the night and says in planned_at for
    // which moment its counts were made; the second asks for a plain plan at exactly that moment
    // with the same S/N. The first output is parsed into its own JSON before the second run
    // replaces m_out.
    const std::string list = write("row.csv", sampleRow("NGC 7789"));
    std::vector<std::string> args{"--site", kLaPalma, "--night",   kFullMoon, "--schedule", "--snr",
                                  "400",    kSample,  "--targets", list,      "--format",   "json"};
    args.insert(args.end(), GetParam().more.begin(), GetParam().more.end());
    ASSERT_EQ(plan(args), 0) << m_err;
    const Json json = Json::parse(m_out);
    ASSERT_EQ(json["schedule"].size(), 1u) << m_out;
    expectSoundBlocks(json, 10, 15, 120);
    const Json block = json["schedule"][0];
    std::vector<std::string> at{"--site", kLaPalma,   "--at",  block["planned_at"].get<std::string>(),
                                "--snr",  "400",      kSample, "--targets",
                                list,     "--format", "json"};
    // Without this the dark case would compare a block planned without the Moon to a plain plan
    // made with it, and the counts would differ.
    at.insert(at.end(), GetParam().more.begin(), GetParam().more.end());
    ASSERT_EQ(plan(at), 0) << m_err;
    const Json plain = Json::parse(m_out)["starfields"][0];
    ASSERT_EQ(block["bands"].size(), 4u);
    for (const Json& band : block["bands"]) {
        SCOPED_TRACE(band["band"].get<std::string>());
        EXPECT_GE(band["sn_faint"].get<double>(), kSnr);
        const auto same =
            std::ranges::find_if(plain["bands"], [&](const Json& b) { return b["band"] == band["band"]; });
        ASSERT_NE(same, plain["bands"].end());
        // The two outputs use different keys for the same thing. In a schedule the searched count
        // is simply exposures and its time exposed_s; a plain plan has them as snr_exposures and
        // snr_time_s. The comparison is exact, since both runs should do the same calculation.
        EXPECT_EQ(band["exposures"], (*same)["snr_exposures"]);
        EXPECT_EQ(band["single_s"], (*same)["single_s"]);
        EXPECT_EQ(band["exposed_s"], (*same)["snr_time_s"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Skies, ScheduleSnr, testing::Values(SnrSky{"Moonlit", {}}, SnrSky{"Dark", {"--no-moon"}}),
                         [](const testing::TestParamInfo<SnrSky>& param) { return param.param.name; });

// The Moon costs time where it costs S/N: the same visit under it takes
// more exposures to the same S/N, and without --snr it would take the same.
TEST_F(Schedule, UnderTheMoonTheSnrSearchTakesMoreExposures)
{
    const std::string list = write("row.csv", sampleRow("NGC 7789"));
    // Runs the same night with other options and gives the exposures for each band, summed over
    // all blocks. An empty schedule gives an empty map, which is why the sizes are asserted before
    // the bands are compared.
    const auto exposures = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"--site", kLaPalma,    "--night", kFullMoon,  "--schedule",
                                      kSample,  "--targets", list,      "--format", "json"};
        args.insert(args.end(), more.begin(), more.end());
        EXPECT_EQ(plan(args), 0) << m_err;
        const Json json = Json::parse(m_out);
        std::map<std::string, double> counts;
        for (const Json& block : json["schedule"])
            for (const Json& band : block["bands"])
                counts[band["band"].get<std::string>()] += band["exposures"].get<double>();
        return counts;
    };
    const auto moonlit = exposures({"--snr", "400"});
    const auto dark = exposures({"--snr", "400", "--no-moon"});
    ASSERT_EQ(moonlit.size(), 4u);
    ASSERT_EQ(dark.size(), 4u);
    double moreUnderTheMoon = 0;
    for (const auto& [band, count] : moonlit) {
        SCOPED_TRACE(band);
        // No band may need fewer exposures under the Moon, but one alone may need the same. The
        // sum below asks for at least three more in all, so that equal counts everywhere cannot
        // pass.
        EXPECT_GE(count, dark.at(band));
        moreUnderTheMoon += count - dark.at(band);
    }
    EXPECT_GE(moreUnderTheMoon, 3);
    // The counterpart: without --snr the counts come from the brightness alone and have to stay
    // the same with and without the Moon.
    EXPECT_EQ(exposures({}), exposures({"--no-moon"}));
}

// The plan printed for a block is the plan of its star field at the moment
// of its middle, as --at makes it: the same engine, airmass and sky.
TEST_F(Schedule, ABlocksPlanIsThePlanAtItsMiddle)
{
    // All blocks come from this one run; the loop then makes a run of its own for each block,
    // which overwrites m_out and row.csv every time.
    const Json json = scheduleJson(kNight);
    ASSERT_FALSE(json["schedule"].empty());
    for (const Json& block : json["schedule"]) {
        SCOPED_TRACE(block["name"].get<std::string>());
        // The block's own row, alone in a list.
        std::ifstream sample(kNight);
        std::string header, line, row;
        while (std::getline(sample, line))
            if (line.rfind('#', 0) != 0 && header.empty())
                header = line;
            else if (line.rfind(block["name"].get<std::string>() + ",", 0) == 0)
                row = line;
        const std::string list = write("row.csv", header + "\n" + row + "\n");
        ASSERT_EQ(plan({"--site", kLaPalma, "--at", block["planned_at"].get<std::string>(), kSample, "--targets", list,
                        "--format", "json"}),
                  0)
            << m_err;
        const Json at = Json::parse(m_out)["starfields"][0];
        // Compared without a tolerance. This holds only while planned_at is printed finely enough
        // to give back the moment the block was planned for.
        EXPECT_EQ(at["airmass"], block["airmass"]);
        EXPECT_EQ(at["moon_separation_deg"], block["moon_separation_deg"]);
        for (const Json& band : block["bands"]) {
            const auto same =
                std::ranges::find_if(at["bands"], [&](const Json& b) { return b["band"] == band["band"]; });
            ASSERT_NE(same, at["bands"].end());
            // The whole band object is compared, not chosen keys, and in an ordered JSON the order
            // of the keys counts too. A key added to a band in only one of the two outputs fails
            // here.
            EXPECT_EQ(*same, band);
            EXPECT_EQ(at["sky"][band["band"].get<std::string>()], block["sky"][band["band"].get<std::string>()]);
        }
    }
}

TEST_F(Schedule, TheOverheadsAndTheBandOrderAreOptions)
{
    // 'i' is accepted as a name for Ic. Ic and V are named, so they go first in that order, and B
    // and Rc follow as they stand in B, V, Rc, Ic. Zero is an allowed value for all three
    // overheads and must give blocks as long as their exposures alone.
    const Json json =
        scheduleJson(kNight, {"--readout", "0", "--filter-change", "0", "--acquire", "0", "--band-order", "i,V"});
    ASSERT_FALSE(json["schedule"].empty());
    expectSoundBlocks(json, 0, 0, 0);
    for (const Json& block : json["schedule"]) {
        EXPECT_EQ(block["overhead_s"], 0);
        std::vector<std::string> bands;
        for (const Json& band : block["bands"])
            bands.push_back(band["band"]);
        // The bands not named follow in the window's order.
        EXPECT_EQ(bands, (std::vector<std::string>{"Ic", "V", "B", "Rc"}));
    }
    // Long overheads are checked as well as none, since a schedule that ignored the options in
    // placing its blocks would overlap or overrun the dark time here.
    const Json slow = scheduleJson(kNight, {"--readout", "30", "--filter-change", "60", "--acquire", "600"});
    expectSoundBlocks(slow, 30, 60, 600);
}

// Two fields up together at dusk: the one that sets first goes first,
// unless the other's priority is higher; a field's own lowest altitude
// may keep it out of the night.
const char* const kPair = "name,bright_v,mag_v,ra,dec,priority,min_altitude\n"
                          "west,9.5,12.0,03:30:00,+30:00:00,%1,\n"
                          "east,9.5,12.0,04:30:00,+30:00:00,%2,%3\n";

// Both fields have the same declination and lie one hour apart in right ascension, so west sets
// about an hour before east. An empty string leaves the cell empty, which is a row without that
// setting. Each mark must occur in the text: a find that fails would make replace throw.
std::string pair(const std::string& westPriority, const std::string& eastPriority, const std::string& eastLimit)
{
    std::string text = kPair;
    for (const auto& [mark, value] : {std::pair{"%1", westPriority}, {"%2", eastPriority}, {"%3", eastLimit}})
        text.replace(text.find(mark), 2, value);
    return text;
}

// Either rule: sound blocks, a value no higher than the bound, the ratio of
// the two, and each block's visit and its target's best airmass.
class ScheduleRules : public Schedule, public testing::WithParamInterface<const char*> {};

TEST_P(ScheduleRules, ReportTheValueAgainstTheBound)
{
    const Json json = scheduleJson(kNight, {"--rule", GetParam()});
    expectSoundBlocks(json, 10, 15, 120);
    const Json& night = json["night"];
    const double value = night["schedule_value"].get<double>();
    const double bound = night["schedule_bound"].get<double>();
    EXPECT_GT(value, 0);
    EXPECT_LE(value, bound);
    // The ratio is printed to three decimals, so it may be off by 0.0005 from the quotient of the
    // two printed values.
    EXPECT_NEAR(night["schedule_ratio"].get<double>(), value / bound, 0.0006);
    EXPECT_GE(night["airmass_excess_mean"].get<double>(), 0);
    double excess = 0;
    for (const Json& block : json["schedule"]) {
        EXPECT_EQ(block["visit"], "target");
        EXPECT_LE(block["best_airmass"].get<double>(), block["airmass"].get<double>());
        // The excess of a block is how much its airmass is above the best its target could have;
        // the night's number is the mean over the blocks, not weighted by their length. Both
        // airmasses are rounded in the output, hence the tolerance of 0.01.
        excess += block["airmass"].get<double>() - block["best_airmass"].get<double>();
    }
    EXPECT_NEAR(night["airmass_excess_mean"].get<double>(), excess / static_cast<double>(json["schedule"].size()),
                0.01);
}

INSTANTIATE_TEST_SUITE_P(Rules, ScheduleRules, testing::Values("optimal", "greedy"));

TEST_F(Schedule, TheOptimalRuleIsWorthNoLessThanTheGreedyOne)
{
    const Json greedy = scheduleJson(kNight, {"--rule", "greedy"});
    // No rule is named here: the optimal one is what a schedule gets by default, and the text run
    // below uses it too. Only the total value is compared, because the two rules may choose other
    // blocks in another order.
    const Json optimal = scheduleJson(kNight);
    EXPECT_GE(optimal["night"]["schedule_value"].get<double>(), greedy["night"]["schedule_value"].get<double>());
    ASSERT_EQ(schedule(kNight), 0) << m_err;
    const std::string text = m_out;
    EXPECT_NE(text.find("\nSchedule value "), std::string::npos) << text;
    EXPECT_NE(text.find("\nMean airmass excess "), std::string::npos) << text;
}

TEST_F(Schedule, PriorityComesBeforeSettingFirst)
{
    // The greedy rule is named because this order is its promise. With empty priorities the two
    // fields are equal and west, which sets first, leads; with -1 against +2 east leads although
    // it sets later. The +2 also shows that a plus sign is accepted.
    Json json = scheduleJson(write("pair.csv", pair("", "", "")), {"--rule", "greedy"});
    ASSERT_EQ(json["schedule"].size(), 2u) << m_out;
    EXPECT_EQ(json["schedule"][0]["name"], "west");
    json = scheduleJson(write("pair.csv", pair("-1", "+2", "")), {"--rule", "greedy"});
    ASSERT_EQ(json["schedule"].size(), 2u) << m_out;
    EXPECT_EQ(json["schedule"][0]["name"], "east");
}

TEST_F(Schedule, ARowsOwnLimitAndTheMoonsDistanceKeepItOut)
{
    Json json = scheduleJson(write("pair.csv", pair("", "", "89.5")));
    ASSERT_EQ(json["unscheduled"].size(), 1u) << m_out;
    EXPECT_EQ(json["unscheduled"][0]["name"], "east");
    EXPECT_EQ(json["unscheduled"][0]["reason"], "never above the limit in the dark time");
    EXPECT_EQ(json["unscheduled"][0]["source"], m_dir / "pair.csv" + ":3");
    // Full Moon a few days later, near these fields' declination.
    EXPECT_EQ(plan({"--site", kLaPalma, "--night", "2025-02-10", "--schedule", "--moon-separation", "100", kSample,
                    "--targets", write("pair.csv", pair("", "", "")), "--format", "json"}),
              0);
    json = Json::parse(m_out);
    EXPECT_TRUE(json["schedule"].empty()) << m_out;
    for (const Json& row : json["unscheduled"])
        EXPECT_EQ(row["reason"], "too close to the Moon whenever above the limit");
}

// The two cells go into the csv row as they are, and the error is the text that follows the file,
// the line and "error: ".
struct CellCase {
    const char* name;
    std::string priority, minAltitude;
    std::string error;
};

class ScheduleCells : public Schedule, public testing::WithParamInterface<CellCase> {};

TEST_P(ScheduleCells, ARefusedCellIsThatRowsError)
{
    const std::string list = write("list.csv", "name,bright_v,mag_v,ra,dec,priority,min_altitude\n"
                                               "bad,9.5,12.0,03:30:00,+30:00:00," +
                                                   GetParam().priority + "," + GetParam().minAltitude +
                                                   "\n"
                                                   "good,9.5,12.0,04:30:00,+30:00:00,,\n");
    // The refused row makes the exit code 1, yet the JSON is complete for the rest of the list. A
    // script therefore has to read the code and the output separately.
    EXPECT_EQ(schedule(list, {"--format", "json"}), 1);
    EXPECT_NE(m_err.find(list + ":2: error: " + GetParam().error + "\n"), std::string::npos) << m_err;
    // The other rows are still scheduled.
    EXPECT_EQ(Json::parse(m_out)["schedule"][0]["name"], "good");
}

// The priority has to be read to its last character: 1.5 must not become 1, and a sign without
// digits must not become 0.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleCells,
                         testing::Values(CellCase{"FractionalPriority", "1.5", "",
                                                  "column 'priority': '1.5' is no whole number from "
                                                  "-1000000 to 1000000"},
                                         CellCase{"HugePriority", "99999999", "",
                                                  "column 'priority': '99999999' is no whole number from "
                                                  "-1000000 to 1000000"},
                                         CellCase{"SignAlone", "-", "",
                                                  "column 'priority': '-' is no whole number from -1000000 to 1000000"},
                                         CellCase{"AltitudeAboveTheZenith", "", "95",
                                                  "column 'min_altitude': '95' is no altitude from 0 to 90 degrees"},
                                         CellCase{"AltitudeThatIsNoNumber", "", "high",
                                                  "column 'min_altitude': 'high' is no altitude from 0 to 90 degrees"}),
                         [](const testing::TestParamInfo<CellCase>& param) { return param.param.name; });

// One csv row per block and band, with the block's times; the targets left
// out are said on standard error, which text and json do not need.
TEST_F(Schedule, TheCsvTablesHaveARowPerBlockAndBand)
{
    // The JSON run comes first and gives the beginning of each csv row in the order of blocks and
    // bands. The csv is then read line by line against it, so a missing, additional or misplaced
    // row fails.
    const Json json = scheduleJson(kNight);
    std::vector<std::string> expected;
    for (const Json& block : json["schedule"])
        for (const Json& band : block["bands"])
            expected.push_back(block["name"].get<std::string>() + "," + block["start"].get<std::string>() + "," +
                               block["end"].get<std::string>() + "," + band["band"].get<std::string>() + ",");
    ASSERT_EQ(schedule(kNight, {"--format", "csv"}), 0);
    std::istringstream csv(m_out);
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line.rfind("name,start,end,band,total_s,total_min,single_s,exposures,", 0), 0u) << line;
    for (const std::string& start : expected) {
        ASSERT_TRUE(std::getline(csv, line));
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    }
    EXPECT_FALSE(std::getline(csv, line)) << line;
    // m_err is still that of the csv run, so this has to stay before the ecsv run below.
    for (const Json& row : json["unscheduled"])
        EXPECT_NE(m_err.find(row["source"].get<std::string>() + ": warning: " + row["name"].get<std::string>() +
                             " is not scheduled: " + row["reason"].get<std::string>() + "\n"),
                  std::string::npos)
            << m_err;

    ASSERT_EQ(schedule(kNight, {"--format", "ecsv"}), 0);
    EXPECT_NE(m_out.find("# - {name: start, datatype: string}\n"), std::string::npos);
    EXPECT_NE(m_out.find("# - {name: airmass_start, datatype: float64}\n"), std::string::npos);
    EXPECT_NE(m_out.find("# - {name: altitude_end_deg, unit: deg, datatype: float64}\n"), std::string::npos);
    EXPECT_NE(m_out.find("# - {name: overhead_s, unit: s, datatype: float64}\n"), std::string::npos);
}

// The ecsv header's meta holds the night, its totals and the targets left
// out, as YAML astropy reads into Table.meta: any name is a double-quoted
// scalar with its quotes, backslashes and controls escaped.
TEST_F(Schedule, TheEcsvMetaHoldsTheNightAndTheTargetsLeftOut)
{
    // The csv doubles a quote inside a quoted cell. The name also has a control character, a
    // backslash and the byte 0xff, which is valid nowhere in UTF-8 and has to come out as the
    // replacement character U+FFFD. At -80 degrees the field stays below the horizon at this site,
    // so it is sure to be left out.
    const std::string list = write("list.csv", "name,bright_v,mag_v,ra,dec\n"
                                               "\"say \"\"hi\"\"\x01\\ \xff\",9.5,12.0,08:51:18,-80:00\n"
                                               "M 67,9.7,12.1,08:51:18,+11:48:00\n");
    ASSERT_EQ(schedule(list, {"--format", "ecsv"}), 0) << m_err;
    // The ecsv carries the targets left out in its header, so unlike the csv it prints no
    // warnings.
    EXPECT_EQ(m_err, "");
    const std::string ecsv = m_out;
    const Json json = scheduleJson(list);
    const Json& night = json["night"];
    std::string meta = "# meta: !!omap\n"
                       "# - night: \"" +
                       kDate + "\"\n# - dark_start: \"" + night["dark_start"].get<std::string>() +
                       "\"\n# - dark_end: \"" + night["dark_end"].get<std::string>() + "\"\n";
    // The ratio and the excess keep their decimals in ecsv; json's numbers drop the zeros.
    const auto fixed = [&](const char* key, int decimals) {
        char text[32];
        // A ratio of 0.95 is 0.950 in the ecsv but 0.95 in JSON, so the number is formatted again
        // from its value instead of taken from the JSON text.
        std::snprintf(text, sizeof text, "%.*f", decimals, night[key].get<double>());
        return std::string(text);
    };
    // The expected header is one unbroken text, so the order of these keys is part of the check,
    // and a new total has to be added here at its place.
    for (const char* key : {"schedule_value", "schedule_bound", "schedule_ratio", "airmass_excess_mean", "dark_s",
                            "exposure_s", "overhead_s", "idle_s", "scheduled", "unscheduled"}) {
        const std::string_view k(key);
        const std::string text = k == "schedule_ratio"        ? fixed(key, 3)
                                 : k == "airmass_excess_mean" ? fixed(key, 2)
                                                              : night[key].dump();
        meta += std::string("# - ") + key + ": " + text + "\n";
    }
    meta += "# - unscheduled_targets:\n"
            "#   - {name: \"say \\\"hi\\\"\\x01\\\\ \xef\xbf\xbd\", source: \"" +
            list +
            ":2\", reason: \"never above the limit in the dark time\"}\n"
            "# schema: astropy-2.0\n";
    EXPECT_NE(ecsv.find(meta), std::string::npos) << ecsv << "\n" << meta;
}

// Columns a line takes on a terminal: two for a wide character.
std::size_t columns(const std::string& line)
{
    return displayWidth(line);
}

TEST_F(Schedule, TheTextTimelineFitsEightyColumns)
{
    // The control character is shown as the four characters \x01 and takes their width. The cell
    // has 18 columns: "A field\x01 with " takes 17 of them and the ellipsis the last.
    const std::string name = "A field\x01 with a name far too long for any timeline";
    const std::string list = write("list.csv", "name,bright_b,bright_v,bright_r,bright_i,mag_b,mag_v,mag_r,mag_i,ra,"
                                               "dec\n\"" +
                                                   name +
                                                   "\",10.3,09.7,09.3,09.0,12.8,12.1,11.7,11.3,08:51:18,+11:48:00\n"
                                                   "never,10.3,09.7,09.3,09.0,12.8,12.1,11.7,11.3,08:51:18,-80:00\n");
    ASSERT_EQ(schedule(list), 0) << m_err;
    std::istringstream text(m_out);
    for (std::string line; std::getline(text, line);)
        EXPECT_LE(columns(line), 80u) << line;
    EXPECT_NE(m_out.find("Start  End    Target              Airmass           Moon  Bands\n"), std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("  A field\\x01 with \u2026  "), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("\nNot scheduled\n  never               never above the limit in the dark time\n"),
              std::string::npos)
        << m_out;
    // Durations that no one takes for a time of day.
    EXPECT_TRUE(std::regex_search(m_out, std::regex("\nDark time [0-9]+h[0-5][0-9]m, exposure [0-9]+h[0-5][0-9]m, "
                                                    "overheads 0h[0-5][0-9]m, idle [0-9]+h[0-5][0-9]m\n1 target "
                                                    "scheduled, 1 not scheduled\nSchedule value [0-9]+ of at most "
                                                    "[0-9]+ \\([0-9]+\\.[0-9] %\\)\nMean airmass excess "
                                                    "[0-9]+\\.[0-9][0-9]\n$")))
        << m_out;
    // The other formats keep the name whole.
    const Json json = scheduleJson(list);
    EXPECT_EQ(json["schedule"][0]["name"], name);
}

// Names of wide characters are cut by the columns they take, not by their
// characters: the timeline still fits 80 columns, and its columns align.
struct WideName {
    // The test's name is taken from the label, as the names themselves have characters a test name
    // cannot hold.
    const char* label;
    std::string name;
    std::string shown;  // the name's cell in the timeline
};

class WideNames : public Schedule, public testing::WithParamInterface<WideName> {};

TEST_P(WideNames, AreCutByTheColumnsTheyTake)
{
    const std::string list =
        write("list.csv", "name,bright_b,bright_v,bright_r,bright_i,mag_b,mag_v,mag_r,mag_i,ra,"
                          "dec\n\"" +
                              GetParam().name + "\",10.3,09.7,09.3,09.0,12.8,12.1,11.7,11.3,08:51:18,+11:48:00\n");
    ASSERT_EQ(schedule(list), 0) << m_err;
    std::istringstream text(m_out);
    for (std::string line; std::getline(text, line);)
        EXPECT_LE(columns(line), 80u) << line;
    // The cell is searched with the two blanks on either side that separate the columns, so a name
    // cut too late or padded too little is not found.
    const std::size_t at = m_out.find("  " + GetParam().shown + "  ");
    ASSERT_NE(at, std::string::npos) << m_out;
    const std::size_t header = m_out.find("Start  End    Target");
    ASSERT_NE(header, std::string::npos) << m_out;
    // The airmass starts in the same column as its heading.
    const std::size_t lineStart = m_out.rfind('\n', at) + 1;
    // The four added bytes are those blanks, two before and two after the cell, so the piece runs
    // from the start of the line to where the airmass begins. Widths are compared and not lengths,
    // because the characters take more bytes than columns. For the first case that is 14 for the
    // times and blanks, 18 for the cell and 2 more, the same 34 as in the heading.
    EXPECT_EQ(columns(m_out.substr(lineStart, at + GetParam().shown.size() + 4 - lineStart)),
              columns(m_out.substr(header, m_out.find("Airmass", header) - header)))
        << m_out;
}

// The cell is 18 columns wide. An M and eight wide characters take 17, so the ellipsis fills it
// without a blank; without the M they take 16 and one blank is left. The accented name has two
// words of 6 columns, two spaces and 3 more letters, 17 in all, before its ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Names, WideNames,
    testing::Values(
        // 24 characters, 48 columns: 8 fit before the ellipsis, a blank pads
        WideName{"Cjk",
                 "\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3"
                 "\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3",
                 "\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3\u2026 "},
        WideName{"Emoji",
                 "\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D"
                 "\U0001F52D\U0001F52D",
                 "\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D\U0001F52D\u2026 "},
        WideName{"NarrowThenWide", "M\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3",
                 "M\u661f\u56e3\u661f\u56e3\u661f\u56e3\u661f\u56e3\u2026"},
        // A combining accent takes no column of its own.
        WideName{"Combining", "Ce\u0301phe\u0301e\u0301 Ce\u0301phe\u0301e\u0301 Ce\u0301phe\u0301e\u0301",
                 "Ce\u0301phe\u0301e\u0301 Ce\u0301phe\u0301e\u0301 Ce\u0301p\u2026"},
        WideName{"ShortCjk", "\u661f\u56e3", "\u661f\u56e3  "}),
    [](const testing::TestParamInfo<WideName>& param) { return std::string(param.param.label); });

TEST_F(Schedule, RowsWithoutCoordinatesAreLeftOutWithAWarning)
{
    const std::string list = write("list.csv", "name,bright_v,mag_v,ra,dec\n"
                                               "placed,9.5,12.0,03:30:00,+30:00:00\n"
                                               "nowhere,9.5,12.0,,\n");
    // A row without coordinates does not fail the run: the exit code stays 0 and a warning names
    // the line. In the JSON it is counted among the failures.
    const Json json = scheduleJson(list);
    EXPECT_EQ(json["schedule"].size(), 1u);
    EXPECT_NE(m_err.find(list + ":3: warning: nowhere has no coordinates (ra, dec): it cannot be scheduled\n"),
              std::string::npos)
        << m_err;
    EXPECT_EQ(json["failures"].size(), 1u);
}

// A list of any length: the schedule takes its first 10,000 targets, and
// says once where it stopped.
TEST_F(Schedule, AListTooLongStopsWhereTheScheduleIsFull)
{
    std::string rows = "name,bright_v,mag_v,ra,dec\n";
    // At -89 degrees none of these fields rises at this site, so all that are taken end as
    // unscheduled and can be counted there.
    for (int i = 0; i < 10003; ++i)
        rows += "south " + std::to_string(i) + ",9.5,12.0,00:00:00,-89:00:00\n";
    const std::string list = write("long.csv", rows);
    EXPECT_EQ(schedule(list, {"--format", "json"}), 1);
    EXPECT_EQ(m_err, list + ":10002: error: a schedule takes at most 10000 targets: this row and the rest are left "
                            "out\n");
    const Json json = Json::parse(m_out);
    EXPECT_EQ(json["unscheduled"].size(), 10000u);
    EXPECT_EQ(json["unscheduled"][9999]["reason"], "never above the limit in the dark time");
}

}  // namespace
}  // namespace yux3
