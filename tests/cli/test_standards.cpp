// yux3-plan --standards: standard fields placed for the night's extinction
// fit before the targets, and what the formats print of them.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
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

const std::string kSample = test::workedSettingsPath();
const std::string kNight = YUX3_SAMPLE_NIGHT;
const std::string kStandards = YUX3_SAMPLE_STANDARDS;
const std::string kLaPalma = "28.7606,-17.8816,2396";
const std::string kDate = "2025-01-29";

double secondsFrom(const Json& from, const Json& to)
{
    return secondsBetween(parseMoment(from.get<std::string>()), parseMoment(to.get<std::string>()));
}

std::vector<std::string> night(std::vector<std::string> more)
{
    std::vector<std::string> args{"--site", kLaPalma,    "--night", kDate,         "--schedule",
                                  kSample,  "--targets", kNight,    "--standards", kStandards};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class Standards : public test::PlannerTest {
protected:
    Standards() : PlannerTest("yux3-plan-standards") {}

    Json nightJson(std::vector<std::string> more = {})
    {
        more.insert(more.end(), {"--format", "json"});
        EXPECT_EQ(plan(night(more)), 0) << m_err;
        return Json::parse(m_out);
    }
};

using test::UsageCase;

class StandardsUsage : public Standards, public testing::WithParamInterface<UsageCase> {};

TEST_P(StandardsUsage, IsRefusedWithItsReason)
{
    expectRefused(GetParam().args, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardsUsage,
    testing::Values(
        UsageCase{"AListWithoutSchedule",
                  {"--site", kLaPalma, "--night", kDate, kSample, "--standards", kStandards},
                  "--standards goes with --schedule"},
        UsageCase{
            "VisitsWithoutSchedule", {"--standard-visits", "4", kSample}, "--standard-visits goes with --schedule"},
        UsageCase{"OneVisitMeasuresNoSlope", night({"--standard-visits", "1"}),
                  "--standard-visits needs a whole number from 2 to 24, not '1'"},
        UsageCase{"HalfAVisit", night({"--standard-visits", "2.5"}),
                  "--standard-visits needs a whole number from 2 to 24, not '2.5'"},
        UsageCase{"ANegativeSpan", night({"--standard-span", "-0.1"}),
                  "--standard-span needs an airmass span from 0 to 9, not '-0.1'"},
        UsageCase{"AnAirmassBelowTheZenith", night({"--standard-max-airmass", "0.9"}),
                  "--standard-max-airmass needs an airmass from 1 to 10, not '0.9'"},
        UsageCase{"SnrWithoutSchedule", {"--standard-snr", "100", kSample}, "--standard-snr goes with --schedule"},
        UsageCase{"ANoughtSnr", night({"--standard-snr", "0"}), "--standard-snr needs a positive number, not '0'"},
        UsageCase{"ASnrThatIsNoNumber", night({"--standard-snr", "high"}),
                  "--standard-snr needs a positive number, not 'high'"}),
    [](const testing::TestParamInfo<UsageCase>& param) { return param.param.name; });

// Per band, the highest airmass of the standard visits minus the lowest.
std::map<std::string, double> spans(const Json& json)
{
    std::map<std::string, std::pair<double, double>> range;
    for (const Json& block : json["schedule"])
        if (block["kind"] == "standard")
            for (const Json& band : block["bands"]) {
                const double airmass = block["airmass"].get<double>();
                const auto [it, added] = range.try_emplace(band["band"].get<std::string>(), airmass, airmass);
                it->second = {std::min(it->second.first, airmass), std::max(it->second.second, airmass)};
            }
    std::map<std::string, double> result;
    for (const auto& [band, ends] : range)
        result[band] = ends.second - ends.first;
    return result;
}

// What the spans asked give on the sample night: the night reaches 0.6,
// not 0.8, and never 1.5; each visit in its part of the dark time, below
// its airmass limit, no visit overlapping another, the value within the
// bound.
struct SpanCase {
    const char* name;
    std::vector<std::string> more;
    int visits;
    double asked;
    bool reached;
};

class StandardSpans : public Standards, public testing::WithParamInterface<SpanCase> {};

TEST_P(StandardSpans, SpreadOverTheNightAsWideAsItAllows)
{
    const SpanCase& c = GetParam();
    const Json json = nightJson(c.more);
    const Json& totals = json["night"];
    const double darkS = totals["dark_s"].get<double>();
    std::vector<int> perPart(static_cast<std::size_t>(c.visits), 0);
    const Json* previous = nullptr;
    for (const Json& block : json["schedule"]) {
        SCOPED_TRACE(block["name"].get<std::string>());
        if (previous) {
            EXPECT_GE(secondsFrom((*previous)["end"], block["start"]), 0);
        }
        previous = &block;
        if (block["kind"] != "standard") {
            EXPECT_EQ(block["kind"], "target");
            continue;
        }
        const double from = secondsFrom(totals["dark_start"], block["start"]);
        const double to = secondsFrom(totals["dark_start"], block["end"]);
        const auto part = static_cast<std::size_t>(from / darkS * c.visits);
        ASSERT_LT(part, perPart.size());
        ++perPart[part];
        EXPECT_LE(to, darkS * static_cast<double>(part + 1) / c.visits + 1);
        EXPECT_LE(block["airmass_start"].get<double>(), 2.5);
        EXPECT_LE(block["airmass_end"].get<double>(), 2.5);
    }
    EXPECT_EQ(perPart, std::vector<int>(perPart.size(), 1));
    double narrowest = 99;
    for (const auto& [band, span] : spans(json))
        narrowest = std::min(narrowest, span);
    EXPECT_EQ(narrowest >= c.asked - 1e-9, c.reached) << narrowest;
    const std::regex warning("warning: standard airmasses span only ([0-9.]+) \\(asked ([0-9.]+)\\)");
    std::smatch said;
    ASSERT_EQ(std::regex_search(m_err, said, warning), !c.reached) << m_err;
    if (!c.reached) {
        // Both from airmasses to a hundredth.
        EXPECT_NEAR(std::stod(said[1]), narrowest, 0.0101);
        EXPECT_NEAR(std::stod(said[2]), c.asked, 1e-9);
    }
    // Every band the visits plan has its error; the time adds up, and the
    // standards' time is no value.
    ASSERT_EQ(totals["extinction_error"].size(), 4u);
    for (const auto& [band, error] : totals["extinction_error"].items()) {
        EXPECT_GT(error.get<double>(), 0) << band;
        EXPECT_LT(error.get<double>(), 0.01) << band;
    }
    EXPECT_NEAR(
        darkS, totals["exposure_s"].get<double>() + totals["overhead_s"].get<double>() + totals["idle_s"].get<double>(),
        0.5);
    EXPECT_LE(totals["schedule_value"].get<double>(), totals["schedule_bound"].get<double>());
}

INSTANTIATE_TEST_SUITE_P(
    Nights, StandardSpans,
    testing::Values(SpanCase{"Reached", {"--standard-span", "0.6"}, 3, 0.6, true},
                    SpanCase{"TheDefault", {}, 3, 0.8, true},
                    SpanCase{"AtAHalfOfTheDefaultSnr", {"--standard-snr", "100"}, 3, 0.8, true},
                    SpanCase{"FourVisits", {"--standard-visits", "4", "--standard-span", "0.5"}, 4, 0.5, true},
                    SpanCase{"FarBeyond", {"--standard-span", "1.5"}, 3, 1.5, false}),
    [](const testing::TestParamInfo<SpanCase>& param) { return param.param.name; });

// The standard field's row of the sample list, alone under its header.
std::string sampleRow(const std::string& name)
{
    std::ifstream file(kStandards, std::ios::binary);
    const std::string list{std::istreambuf_iterator<char>(file), {}};
    const std::size_t header = list.find("\nname,") + 1;
    const std::size_t row = list.find("\n" + name + ",") + 1;
    EXPECT_GT(row, 0u) << name;
    return list.substr(header, list.find('\n', header) + 1 - header) + list.substr(row, list.find('\n', row) + 1 - row);
}

// Each standard visit takes the exposures the S/N search finds for its
// fainter star at the visit's planned moment, to the standards' own S/N
// whatever --snr asks of the targets; the extinction errors are those of
// the S/N the visits reach.
struct StandardSnrCase {
    const char* name;
    std::vector<std::string> more;
    std::string snr;
};

class StandardSnr : public Standards, public testing::WithParamInterface<StandardSnrCase> {};

TEST_P(StandardSnr, EachVisitIsTheSearchAtItsMoment)
{
    const StandardSnrCase& c = GetParam();
    const Json json = nightJson(c.more);
    std::map<std::string, double> weights, weighted, weightedSquares;
    int visits = 0;
    for (const Json& block : json["schedule"]) {
        if (block["kind"] != "standard")
            continue;
        ++visits;
        const std::string name = block["name"].get<std::string>();
        SCOPED_TRACE(name);
        const std::string list = write("field.csv", sampleRow(name));
        ASSERT_EQ(plan({"--site", kLaPalma, "--at", block["planned_at"].get<std::string>(), "--snr", c.snr, kSample,
                        "--targets", list, "--format", "json"}),
                  0)
            << m_err;
        const Json plain = Json::parse(m_out)["starfields"][0];
        ASSERT_EQ(plain["bands"].size(), block["bands"].size());
        for (std::size_t b = 0; b < block["bands"].size(); ++b) {
            const Json& visit = block["bands"][b];
            const Json& searched = plain["bands"][b];
            SCOPED_TRACE(visit["band"].get<std::string>());
            EXPECT_EQ(visit["band"], searched["band"]);
            EXPECT_EQ(visit["single_s"], searched["single_s"]);
            EXPECT_EQ(visit["exposures"], searched["snr_exposures"]);
            EXPECT_GE(visit["sn_faint"].get<double>(), std::stod(c.snr));
            const double sigma = 1.0857 / visit["sn_faint"].get<double>();
            const double w = 1 / (sigma * sigma);
            const double x = block["airmass"].get<double>();
            weights[visit["band"]] += w;
            weighted[visit["band"]] += w * x;
            weightedSquares[visit["band"]] += w * x * x;
        }
    }
    EXPECT_EQ(visits, 3);
    // σ_k² = 1 / Σ w (X − X̄)², from the printed airmasses and S/N.
    ASSERT_EQ(json["night"]["extinction_error"].size(), weights.size());
    for (const auto& [band, error] : json["night"]["extinction_error"].items()) {
        const double spread = weightedSquares[band] - weighted[band] * weighted[band] / weights[band];
        EXPECT_NEAR(error.get<double>(), 1 / std::sqrt(spread), 0.0006) << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Goals, StandardSnr,
                         testing::Values(StandardSnrCase{"TheDefault", {}, "200"},
                                         StandardSnrCase{"SeveralExposuresABand", {"--standard-snr", "400"}, "400"},
                                         StandardSnrCase{
                                             "NotTheTargetsGoal", {"--snr", "40", "--standard-snr", "600"}, "600"}),
                         [](const testing::TestParamInfo<StandardSnrCase>& param) { return param.param.name; });

// A goal no standard field reaches leaves every field out, each with its
// reasons, and the night goes on with the targets alone; an S/N beyond any
// double is still that S/N.
struct UnreachedCase {
    const char* name;
    std::string snr;
    std::string said;
};

class UnreachedGoal : public Standards, public testing::WithParamInterface<UnreachedCase> {};

TEST_P(UnreachedGoal, LeavesThemOut)
{
    const Json json = nightJson({"--standard-snr", GetParam().snr});
    for (const Json& block : json["schedule"])
        EXPECT_EQ(block["kind"], "target");
    EXPECT_TRUE(std::regex_search(m_err, std::regex("(^|\n)" + kStandards + ":[0-9]+: warning: B: S/N " +
                                                    GetParam().said + " not reached within 10000 exposures\n")))
        << m_err;
    EXPECT_NE(m_err.find("yux3-plan: warning: only 0 of 3 standard visits fit in the night\n"), std::string::npos);
    EXPECT_GT(json["night"]["scheduled"].get<int>(), 0);
}

INSTANTIATE_TEST_SUITE_P(Goals, UnreachedGoal,
                         testing::Values(UnreachedCase{"FarBeyond", "100000", "100000"},
                                         UnreachedCase{"BeyondAnyDouble", "1e400", "1E400"}),
                         [](const testing::TestParamInfo<UnreachedCase>& param) { return param.param.name; });

// A low airmass limit keeps the visits high in the sky: the span shrinks
// and the warning says so.
TEST_F(Standards, TheirOwnAirmassLimitHoldsThem)
{
    const Json json = nightJson({"--standard-max-airmass", "1.3"});
    for (const Json& block : json["schedule"])
        if (block["kind"] == "standard") {
            EXPECT_LE(block["airmass_start"].get<double>(), 1.3);
            EXPECT_LE(block["airmass_end"].get<double>(), 1.3);
        }
    EXPECT_NE(m_err.find("warning: standard airmasses span only"), std::string::npos) << m_err;
}

// The text marks the standard visits and prints the errors under the
// schedule; ecsv has them in its meta, csv a kind column.
TEST_F(Standards, EveryFormatTellsThemApart)
{
    ASSERT_EQ(plan(night({"--standard-span", "0.6"})), 0) << m_err;
    EXPECT_TRUE(std::regex_search(m_out, std::regex("\n[0-9:]{5}  [0-9:]{5}  SA [0-9]+ \\(std\\) ")));
    EXPECT_TRUE(std::regex_search(
        m_out, std::regex("\nExtinction error per band \\(mag/airmass\\): B 0\\.00[0-9] V 0\\.00[0-9] Rc 0\\.00[0-9] "
                          "Ic 0\\.00[0-9]\n")))
        << m_out;
    ASSERT_EQ(plan(night({"--standard-span", "0.6", "--format", "ecsv"})), 0) << m_err;
    EXPECT_TRUE(std::regex_search(m_out, std::regex("\n# - extinction_error: \\{B: 0\\.00[0-9], V: 0\\.00[0-9], "
                                                    "Rc: 0\\.00[0-9], Ic: 0\\.00[0-9]\\}\n")));
    ASSERT_EQ(plan(night({"--standard-span", "0.6", "--format", "csv"})), 0) << m_err;
    EXPECT_NE(m_out.find(",target,standard,"), std::string::npos);
    EXPECT_NE(m_out.find(",target,target,"), std::string::npos);
}

// A list of standards too long for any night stops at the cap, said once;
// the night goes on with the fields before it (here never up: cheap).
TEST_F(Standards, AListTooLongStopsAtTheCap)
{
    std::string list = "name,bright_v,mag_v,ra,dec\n";
    for (int i = 0; i < 203; ++i)
        list += "F" + std::to_string(i) + ",10.0,12.0,12:00:00,-85:00:00\n";
    const std::string path = write("many.csv", list);
    EXPECT_EQ(
        plan({"--site", kLaPalma, "--night", kDate, "--schedule", kSample, "--targets", kNight, "--standards", path}),
        1);
    EXPECT_NE(m_err.find(path + ":202: error: a night takes at most 200 standard fields: this row and the rest are "
                                "left out\n"),
              std::string::npos)
        << m_err;
    EXPECT_EQ(m_err.find("at most 200", m_err.find("at most 200") + 1), std::string::npos);
    EXPECT_NE(m_err.find("warning: only 0 of 3 standard visits fit in the night"), std::string::npos) << m_err;
    EXPECT_NE(m_out.find("Schedule value "), std::string::npos);
}

// Without standards the schedule is the one it was: no kind but target,
// no extinction errors.
TEST_F(Standards, WithoutThemNothingChanges)
{
    ASSERT_EQ(
        plan({"--site", kLaPalma, "--night", kDate, "--schedule", kSample, "--targets", kNight, "--format", "json"}),
        0);
    const Json json = Json::parse(m_out);
    for (const Json& block : json["schedule"])
        EXPECT_EQ(block["kind"], "target");
    EXPECT_FALSE(json["night"].contains("extinction_error"));
}

}  // namespace
}  // namespace yux3
