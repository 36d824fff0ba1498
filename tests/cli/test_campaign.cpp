// yux3-plan --schedule --nights: a campaign of consecutive nights, what each
// format prints of it, and its option errors.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "csvcells.h"
#include "plannertest.h"
#include "plotfiles.h"
#include "utctime.h"
#include "workedexample.h"

namespace yux3 {
namespace {

using Json = nlohmann::ordered_json;

const std::string kSample = test::workedSettingsPath();
const std::string kNight = YUX3_SAMPLE_NIGHT;
const std::string kLaPalma = "28.7606,-17.8816,2396";
// New Moon: NGC 7789, low in the west at dusk, needs more than one night.
const std::string kDate = "2025-01-29";

// The command line the tests share, with the caller's options appended last. It holds --night and
// --schedule but no --nights, so without extra options it plans a single plain night.
std::vector<std::string> campaign(std::vector<std::string> more)
{
    std::vector<std::string> args{"--site", kLaPalma, "--night", kDate, "--schedule", kSample, "--targets", kNight};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each plan() call replaces m_out and m_err, so a test that needs two runs must parse or copy the
// first output before starting the second.
class Campaign : public test::PlannerTest {
protected:
    Campaign() : PlannerTest("yux3-plan-campaign") {}

    // Runs the shared command line with json output and returns it parsed, a copy that later runs
    // leave alone. A wrong exit status is only recorded, since a function that returns a value
    // cannot use ASSERT; parsing then still goes ahead and throws if the output is not json.
    Json json(std::vector<std::string> more)
    {
        more.insert(more.end(), {"--format", "json"});
        EXPECT_EQ(plan(campaign(more)), 0) << m_err;
        return Json::parse(m_out);
    }
};

using test::UsageCase;

class CampaignUsage : public Campaign, public testing::WithParamInterface<UsageCase> {};

TEST_P(CampaignUsage, IsRefusedWithItsReason)
{
    expectRefused(GetParam().args, GetParam().error);
}

// The first two cases and the last spell out their whole command line, because campaign() would
// add the --schedule, --night or date they must do without. 0 and 32 lie just outside the accepted
// 1 to 31. Three nights from 2099-12-30 would be the 30th, the 31st and 2100-01-01, one past the
// last night allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CampaignUsage,
    testing::Values(
        UsageCase{"WithoutASchedule",
                  {"--site", kLaPalma, "--night", kDate, "--nights", "3", kSample, "--targets", kNight},
                  "--nights goes with --schedule"},
        UsageCase{"WithoutANight",
                  {"--site", kLaPalma, "--at", "2025-01-29T22:00Z", "--schedule", "--nights", "3", kSample, "--targets",
                   kNight},
                  "--schedule needs --night (and --site)"},
        UsageCase{"NoNight", campaign({"--nights", "0"}), "--nights needs a whole number from 1 to 31, not '0'"},
        UsageCase{"TooMany", campaign({"--nights", "32"}), "--nights needs a whole number from 1 to 31, not '32'"},
        UsageCase{"NotANumber", campaign({"--nights", "three"}),
                  "--nights needs a whole number from 1 to 31, not 'three'"},
        UsageCase{
            "PastTheSkysYears",
            {"--site", kLaPalma, "--night", "2099-12-30", "--schedule", "--nights", "3", kSample, "--targets", kNight},
            "--nights 3 runs past the last night the sky is computed for (2099-12-31)"}),
    [](const testing::TestParamInfo<UsageCase>& tested) { return tested.param.name; });

// (night, name, band) of every science visit of the json's nights.
std::multiset<std::string> visitsOf(const Json& output)
{
    // An entry is the target's name and the band, such as "NGC 7789 B". A multiset keeps repeats,
    // so a band observed on two nights counts 2 where a set would hide it.
    std::multiset<std::string> visits;
    for (const Json& night : output["nights"])
        for (const Json& block : night["schedule"])
            if (block["kind"] == "target")
                for (const Json& band : block["bands"])
                    visits.insert(block["name"].get<std::string>() + " " + band["band"].get<std::string>());
    return visits;
}

TEST_F(Campaign, ContinuesATargetOverTheNightsInBandVisits)
{
    const Json output = json({"--visits", "band", "--nights", "3"});
    ASSERT_EQ(output["nights"].size(), 3U);
    std::set<std::string> dates;
    // Holds the indices of the nights on which a name has a block. Several blocks in one night
    // count once, so a size above 1 means the target really was continued on another night.
    std::map<std::string, std::set<std::size_t>> nightsOf;
    for (std::size_t n = 0; n < 3; ++n) {
        const Json& night = output["nights"][n];
        dates.insert(night["night"]["date"].get<std::string>());
        // The value a schedule reaches may equal its bound but not exceed it.
        EXPECT_LE(night["night"]["schedule_value"].get<double>(), night["night"]["schedule_bound"].get<double>());
        for (const Json& block : night["schedule"])
            nightsOf[block["name"].get<std::string>()].insert(n);
    }
    EXPECT_EQ(dates, (std::set<std::string>{"2025-01-29", "2025-01-30", "2025-01-31"}));
    // NGC 7789 sets early: its bands take the first hour of three nights.
    EXPECT_GT(nightsOf["NGC 7789"].size(), 1U);
    const std::multiset<std::string> visits = visitsOf(output);
    // Asks that the four bands are there, each once; the loop after it asks of all targets that no
    // band is observed twice in the campaign.
    for (const std::string band : {"B", "V", "Rc", "Ic"})
        EXPECT_EQ(visits.count("NGC 7789 " + band), 1U) << band;
    for (const std::string& visit : visits)
        EXPECT_EQ(visits.count(visit), 1U) << visit;
    const Json& sums = output["campaign"];
    EXPECT_EQ(sums["nights"], 3);
    // Nothing is left after three nights, which fits the four bands of NGC 7789 found above.
    EXPECT_EQ(sums["remaining"], Json::array());
    double value = 0;
    double bound = 0;
    for (const Json& night : output["nights"]) {
        value += night["night"]["schedule_value"].get<double>();
        bound += night["night"]["schedule_bound"].get<double>();
    }
    // The campaign's sums are compared with the totals of the figures printed per night, with a
    // slack of 1.5 instead of exact equality.
    EXPECT_NEAR(sums["value"].get<double>(), value, 1.5);
    EXPECT_NEAR(sums["bound"].get<double>(), bound, 1.5);
    // In a campaign the night's data stand inside the entries of "nights"; the top-level "night"
    // key belongs to the output of a run without --nights.
    EXPECT_FALSE(output.contains("night"));
}

// Without --visits a target is observed whole in one block. A target done on the first night must
// therefore not come back on the second, and one still remaining must have no block and no
// observed band.
TEST_F(Campaign, LeavesATargetScheduledWholeToItsNight)
{
    const Json output = json({"--nights", "2"});
    const std::multiset<std::string> visits = visitsOf(output);
    std::map<std::string, std::size_t> blocks;
    for (const Json& night : output["nights"])
        for (const Json& block : night["schedule"]) {
            EXPECT_EQ(block["visit"], "target");
            // Counted over both nights together, so a target taken once on each night would reach
            // 2 and fail below.
            ++blocks[block["name"].get<std::string>()];
        }
    for (const auto& [name, count] : blocks)
        EXPECT_EQ(count, 1U) << name;
    for (const Json& left : output["campaign"]["remaining"]) {
        EXPECT_FALSE(blocks.contains(left["name"].get<std::string>()));
        EXPECT_EQ(left["observed"], Json::array());
    }
}

// Compares --nights 1 with the same command line without --nights: the schedule must be the same,
// only wrapped in a list of one night and a campaign summary.
TEST_F(Campaign, OfOneNightSchedulesThePlainNight)
{
    const Json one = json({"--nights", "1", "--visits", "band"});
    ASSERT_EQ(plan(campaign({"--visits", "band", "--format", "json"})), 0) << m_err;
    const Json alone = Json::parse(m_out);
    ASSERT_EQ(one["nights"].size(), 1U);
    const Json& night = one["nights"][0];
    // The ordered json type keeps keys in the order they were printed and compares them in it, so
    // the blocks must agree in key order as well as in values.
    EXPECT_EQ(night["schedule"], alone["schedule"]);
    EXPECT_EQ(night["unscheduled"], alone["unscheduled"]);
    // Walks the keys of the campaign's night, so the plain night may hold further ones.
    for (const auto& [key, value] : night["night"].items())
        EXPECT_EQ(alone["night"][key], value) << key;
    // With one night there is nothing to add up, so the sums must match exactly, unlike the slack
    // given to three nights.
    EXPECT_EQ(one["campaign"]["value"], alone["night"]["schedule_value"]);
    EXPECT_EQ(one["campaign"]["bound"], alone["night"]["schedule_bound"]);
    EXPECT_EQ(one["campaign"]["remaining"].size(), alone["unscheduled"].size());
}

// Every format names each row's night: csv and ECSV in a column of the
// rows, text in a heading per night. Below airmass 1.6 NGC 7789 is up too
// briefly to be observed whole in two nights, so that what is left is
// named too.
TEST_F(Campaign, NamesTheNightOfEachRowInEveryFormat)
{
    const std::vector<std::string> twoNights{"--visits", "band", "--nights", "2", "--max-airmass", "1.6"};
    const Json output = json(twoNights);
    // The json run is the reference for the table formats. A visit of two bands puts the same
    // night and start in twice, because the tables have one row per band.
    std::multiset<std::string> rows;  // night and start of each band of a visit
    for (const Json& night : output["nights"])
        for (const Json& block : night["schedule"])
            for (std::size_t band = 0; band < block["bands"].size(); ++band)
                rows.insert(night["night"]["date"].get<std::string>() + " " + block["start"].get<std::string>());
    for (const std::string format : {"csv", "ecsv"}) {
        std::vector<std::string> more = twoNights;
        more.insert(more.end(), {"--format", format});
        ASSERT_EQ(plan(campaign(more)), 0) << m_err;
        std::vector<std::string> lines;
        std::istringstream text(m_out);
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        // Skips the leading comment lines in which ECSV carries its header; plain csv has none,
        // and next stays 0.
        std::size_t next = 0;
        while (next < lines.size() && lines[next].starts_with('#'))
            ++next;
        // csvCells reads lines[next] without a check of its own, so a missing header row has to
        // stop the test here.
        ASSERT_LT(next, lines.size());
        const std::vector<std::string> header = test::csvCells(lines, next);
        ASSERT_GE(header.size(), 3U);
        EXPECT_EQ(header[0], "night");
        EXPECT_EQ(header[2], "start");
        std::multiset<std::string> seen;
        // csvCells moves next past the whole row, including quoted cells that run over several
        // lines, so next counts lines and not rows.
        while (next < lines.size()) {
            const std::vector<std::string> cells = test::csvCells(lines, next);
            seen.insert(cells[0] + " " + cells[2]);
        }
        // Equal multisets mean the same rows the same number of times; their order in the file is
        // not compared.
        EXPECT_EQ(seen, rows) << format;
        // csv says on standard error what each night left out, naming it.
        if (std::string(format) == "csv") {
            EXPECT_NE(m_err.find("NGC 7789 is not scheduled in Ic on the night of 2025-01-30: "), std::string::npos)
                << m_err;
        }
        if (std::string(format) == "ecsv") {
            EXPECT_NE(m_out.find("# - {name: night, datatype: string}\n"), std::string::npos);
            // The number is searched for as the json run printed it, so both formats must write
            // the same digits.
            EXPECT_NE(m_out.find("# - campaign_value: " + output["campaign"]["value"].dump() + "\n"),
                      std::string::npos);
            EXPECT_NE(m_out.find("# - remaining_targets:\n#   - {name: \"NGC 7789\""), std::string::npos);
        }
    }
    // With no --format the output is the text form: a heading per night, a blank line between
    // nights, then the campaign's sums and what is left.
    ASSERT_EQ(plan(campaign(twoNights)), 0) << m_err;
    EXPECT_TRUE(m_out.starts_with("Night 1 of 2\nNight of                   2025-01-29\n")) << m_out;
    EXPECT_NE(m_out.find("\n\nNight 2 of 2\nNight of                   2025-01-30\n"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("\nCampaign of 2 nights: value " + output["campaign"]["value"].dump() + " of at most " +
                         output["campaign"]["bound"].dump()),
              std::string::npos)
        << m_out;
    // V and Rc were observed within the two nights, while Ic and B are left for different reasons,
    // so the target gets one line for each reason.
    EXPECT_TRUE(m_out.ends_with("Still to observe\n"
                                "  NGC 7789  Ic: left out for targets of higher value (observed V, Rc)\n"
                                "  NGC 7789  B: block longer than the time it is up (observed V, Rc)\n"))
        << m_out;
}

struct PlotCase {
    const char* name;
    std::string file;
    bool campaign;
    std::vector<std::string> files;  // of nights 1 and 2 (of a night alone: one)
};

// Needs no planner run: nightPlotFile is called directly, and the parameter says which paths its
// hook should choose.
class CampaignPlots : public testing::TestWithParam<PlotCase> {};

TEST_P(CampaignPlots, GoToAFileEachNamedByTheNight)
{
    std::vector<std::string> written;
    // The callback draws nothing and only records the path it is handed, in the order of the
    // calls.
    const NightPlotHook hook =
        nightPlotFile(GetParam().file, GetParam().campaign, [&](const NightPlotData&, const std::string& path) {
            written.push_back(path);
            return std::string();
        });
    // The second night falls in the next month, so the dates in the file names must follow the
    // date passed to the hook.
    const CalendarDate first{2025, 1, 31};
    if (GetParam().campaign) {
        EXPECT_EQ(hook({}, 1, first), "");
        EXPECT_EQ(hook({}, 2, CalendarDate{2025, 2, 1}), "");
    } else {
        EXPECT_EQ(hook({}, 0, first), "");
    }
    EXPECT_EQ(written, GetParam().files);
}

// A night alone keeps its path untouched, even with %n in it. In a campaign "out/night.png" gets
// the date before its extension, while "n%n/c%n.svg" has %n replaced in folder and file name
// alike, giving "n2/c2.svg" for night 2, and no date is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, CampaignPlots,
    testing::Values(PlotCase{"ANightAloneIsFileItself", "out/%n.svg", false, {"out/%n.svg"}},
                    PlotCase{"DateBeforeTheExtension",
                             "out/night.png",
                             true,
                             {"out/night-2025-01-31.png", "out/night-2025-02-01.png"}},
                    PlotCase{"NumberForEveryPercentN", "n%n/c%n.svg", true, {"n1/c1.svg", "n2/c2.svg"}}),
    [](const testing::TestParamInfo<PlotCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace yux3
