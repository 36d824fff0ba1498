// --snr and --time: the exposures that reach a S/N, and the S/N reached in a
// time, checked against hand-worked figures of the worked example, a
// brute-force search and a direct evaluation of the CCD equation.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "band.h"
#include "catalogue.h"
#include "compute.h"
#include "form.h"
#include "numtext.h"
#include "program.h"
#include "questions.h"
#include "scriptedquestions.h"
#include "tempdir.h"
#include "workedexample.h"

namespace yux3 {
namespace {

// Runs the planner in process with --snr, --time and --plot, and checks the answers against fixed
// figures and against calculations made here. The csv of a run is split into rows by band; the
// same example is also computed directly into a Form, whose noise model and single exposures feed
// a count from one upwards and a separate evaluation of the S/N. The plot tests put a recording
// callback in place of the plot writer, so they see the curves and file names without drawing
// anything. The remaining cases cover unreachable targets, the json flags and refused values.
const std::string kSample = test::workedSettingsPath();

// The csv output's rows by band label, each a map of column key to text.
using Rows = std::map<std::string, std::map<std::string, std::string>>;

// The first line gives the column keys and each later line becomes a map from key to cell, filed
// under its second cell, the band label. Two star fields in one run would overwrite each other's
// bands, so this suits runs with one. Cells are split at every comma, with no regard to quotes.
// Status and messages go back through the reference parameters.
Rows planCsv(const std::vector<std::string>& options, int& status, std::string& err)
{
    std::vector<std::string> args{"--format", "csv", kSample};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out, errors;
    status = runPlanner(args, in, out, errors);
    err = errors.str();
    std::istringstream lines(out.str());
    std::string line;
    std::vector<std::string> keys;
    Rows rows;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');)
            cells.push_back(cell);
        // getline yields no last cell when the line ends in a comma: "a,b," would give two cells,
        // not three. The empty one is added here so that cells and keys stay in step.
        if (line.size() > 0 && line.back() == ',')
            cells.emplace_back();
        if (keys.empty()) {
            keys = cells;
            continue;
        }
        // The loop stops at the shorter of the two, so a row with too few cells yields a smaller
        // map. The FarTime test relies on this when it counts the entries of a row.
        for (std::size_t i = 0; i < keys.size() && i < cells.size(); ++i)
            rows[cells[1]][keys[i]] = cells[i];
    }
    return rows;
}

// The worked example after Compute: what the solver starts from.
Form plannedExample()
{
    Form form;
    test::loadWorkedExample(form);
    // No answers are scripted, so the example is expected to compute without needing any.
    test::ScriptedQuestions questions;
    // This has to run before the form is used: the tests read each band's single exposure from the
    // result texts it fills in.
    runCompute(form, questions);
    return form;
}

// Part of the CCD equation worked out here on its own, from the model's
// quantities: S = q F T, V = (G^2 0.085 + D T + q sky T + N R^2)((p/n + 1) p) + S.
long double directRatio(const NoiseModel& m, long double count, long double single, double flux)
{
    // Integration and signal are cut to double, while the noise terms are carried in long double.
    // The rounded result is compared exactly with printed figures, so a change of precision here
    // can tip a ratio that lies near a half.
    const double integration = static_cast<double>(count * single);
    const double signal = static_cast<double>(static_cast<long double>(m.efficiency) * flux * integration);
    // Dark current and sky grow with the total integration, but read-out noise is added once for
    // each exposure. The same integration split into more exposures therefore gives a lower ratio.
    const long double perPixel =
        m.gain * m.gain * 0.085L +
        ((m.darkCurrent * integration + m.efficiency * static_cast<long double>(m.skyFlux) * integration) +
         count * (m.readOutNoise * m.readOutNoise));
    // The noise of the sky measurement counts as well as that of the star's own pixels. With as
    // many sky pixels as star pixels the factor is 2p, and it falls towards p as the sky area
    // grows.
    const long double pixels = (static_cast<long double>(m.starPixels) / m.skyPixels + 1.0L) * m.starPixels;
    // The ratio is rounded to a whole number before any comparison, so 259.6 counts as 260.
    return std::nearbyint(signal / std::sqrt(perPixel * pixels + signal));
}

// The bands the worked example plans. U is not among them.
const std::vector<Band> kBands{Band::B, Band::V, Band::Rc, Band::Ic};

TEST(Solve, HandWorkedFiguresOfTheWorkedExample)
{
    int status = 0;
    std::string err;
    // The fainter B star shows 260 at 14 x 300 s: 260 needs exactly those 14.
    Rows rows = planCsv({"--snr", "260"}, status, err);
    // No --star is given, and the answer is that of the fainter star, so faint is the default.
    // Reading through [] turns a missing cell into an empty text, which fails the comparison
    // instead of throwing.
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(rows["B"]["snr_exposures"], "14");
    EXPECT_EQ(rows["B"]["snr_time_s"], "4200");
    // and one more ratio needs one more exposure
    rows = planCsv({"--snr", "261"}, status, err);
    EXPECT_EQ(rows["B"]["snr_exposures"], "15");
    EXPECT_EQ(rows["B"]["snr_time_s"], "4500");
    // the brighter B star shows 1396 at the same 14
    rows = planCsv({"--snr", "1396", "--star", "bright"}, status, err);
    EXPECT_EQ(rows["B"]["snr_exposures"], "14");
    // At the planned integrations --time gives the window's own ratios; Rc's
    // 236 s exposures need 3 for 708 s.
    rows = planCsv({"--time", "4200"}, status, err);
    // 4200 / 300 is exactly 14, so a time that is a whole multiple of the exposure takes no extra
    // one.
    EXPECT_EQ(rows["B"]["time_exposures"], "14");
    EXPECT_EQ(rows["B"]["time_integration_s"], "4200");
    EXPECT_EQ(rows["B"]["time_sn_bright"], "1396");
    EXPECT_EQ(rows["B"]["time_sn_faint"], "260");
    rows = planCsv({"--time", "708"}, status, err);
    EXPECT_EQ(rows["Rc"]["time_exposures"], "3");
    EXPECT_EQ(rows["Rc"]["time_sn_bright"], "1429");
    EXPECT_EQ(rows["Rc"]["time_sn_faint"], "307");
    // one second more takes one exposure more
    rows = planCsv({"--time", "709"}, status, err);
    // 709 / 236 is just over 3, which rounds up to 4, and the integration reported is the full 4 x
    // 236 = 944 s, not the 709 s asked for.
    EXPECT_EQ(rows["Rc"]["time_exposures"], "4");
    EXPECT_EQ(rows["Rc"]["time_integration_s"], "944");
}

struct SnrCase {
    const char* name;
    // Kept as text because it serves twice: as the option's value on the command line, and through
    // textToFloat as the limit in the search below.
    std::string target;
    std::string star;  // "bright" or "faint"
};

class SnrSearch : public ::testing::TestWithParam<SnrCase> {};

// The count reported is the smallest whose S/N reaches the target, and its
// S/N is the CCD equation's at that integration.
TEST_P(SnrSearch, SmallestCountThatReachesTheTarget)
{
    int status = 0;
    std::string err;
    const Rows rows = planCsv({"--snr", GetParam().target, "--star", GetParam().star}, status, err);
    ASSERT_EQ(status, 0) << err;
    // Computed apart from the csv run, so the expected counts do not come from the output under
    // test.
    const Form form = plannedExample();
    const long double target = textToFloat(GetParam().target);
    const bool bright = GetParam().star == "bright";
    for (Band band : kBands) {
        SCOPED_TRACE(std::string(bandLabel(band)));
        const auto model = noiseModel(form, band);
        ASSERT_TRUE(model.has_value());
        // Taken from the result text, so the search uses the exposure as the form shows it, with
        // whatever rounding that text has.
        const long double single = textToFloat(form.text(bandResults(band).singleExposure()));
        const double flux = bright ? model->brighterFlux : model->fainterFlux;
        // Zero stands for not found, which is free to use because counts start at 1. It also keeps
        // the loop running until the first hit.
        long double expected = 0;
        // Going up one at a time makes the first hit the smallest count. The limit of 10000 has to
        // match the planner's own, or the two would disagree about what is not reached.
        for (long double count = 1; count <= 10000 && expected == 0; ++count) {
            const SignalToNoiseRatios ratios = signalToNoiseAt(*model, count, single);
            if ((bright ? ratios.brighter : ratios.fainter) >= target)
                expected = count;
        }
        const auto& row = rows.at(std::string(bandLabel(band)));
        // A target out of reach is text in the cell, not a number, and there is no count to check
        // any further.
        if (expected == 0) {
            EXPECT_EQ(row.at("snr_exposures"), "not reached");
            continue;
        }
        EXPECT_EQ(row.at("snr_exposures"), formatGeneral(expected));
        EXPECT_EQ(row.at("snr_time_s"), formatGeneral(expected * single));
        // The search used signalToNoiseAt, so the result is checked again with the formula written
        // out in this file: the count found reaches the target and the one before it does not.
        EXPECT_GE(directRatio(*model, expected, single, flux), target);
        if (expected > 1) {
            EXPECT_LT(directRatio(*model, expected - 1, single, flux), target);
        }
    }
}

// Ratios are whole numbers, so 99.5 is first reached at 100. The S/N grows roughly with the square
// root of the count: from 260 at 14 exposures the fainter B star gets to about 7000 at 10000, far
// below the 100000 of BeyondTheBound.
INSTANTIATE_TEST_SUITE_P(Cases, SnrSearch,
                         ::testing::Values(SnrCase{"FaintLow", "50", "faint"}, SnrCase{"FaintPlanned", "260", "faint"},
                                           SnrCase{"FaintHigh", "1000", "faint"},
                                           SnrCase{"FaintFraction", "99.5", "faint"},
                                           SnrCase{"BrightLow", "400", "bright"},
                                           SnrCase{"BrightHigh", "5000", "bright"},
                                           SnrCase{"BeyondTheBound", "100000", "faint"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class TimeSearch : public ::testing::TestWithParam<const char*> {};

// The count is the smallest whose integration reaches the time, and both
// ratios are the CCD equation's at that integration.
TEST_P(TimeSearch, SmallestCountThatReachesTheTime)
{
    int status = 0;
    std::string err;
    const Rows rows = planCsv({"--time", GetParam()}, status, err);
    ASSERT_EQ(status, 0) << err;
    const Form form = plannedExample();
    const long double seconds = textToFloat(GetParam());
    for (Band band : kBands) {
        SCOPED_TRACE(std::string(bandLabel(band)));
        const auto model = noiseModel(form, band);
        ASSERT_TRUE(model.has_value());
        const long double single = textToFloat(form.text(bandResults(band).singleExposure()));
        // Starts at 1, so even a time shorter than one exposure takes a whole one: 1 s becomes 300
        // s in B.
        long double count = 1;
        while (count * single < seconds)
            ++count;
        const auto& row = rows.at(std::string(bandLabel(band)));
        EXPECT_EQ(row.at("time_exposures"), formatGeneral(count));
        EXPECT_EQ(row.at("time_integration_s"), formatGeneral(count * single));
        // The planner's figures are compared with the local formula as text, so both the value and
        // the way it is written must agree.
        EXPECT_EQ(row.at("time_sn_bright"), formatGeneral(directRatio(*model, count, single, model->brighterFlux)));
        EXPECT_EQ(row.at("time_sn_faint"), formatGeneral(directRatio(*model, count, single, model->fainterFlux)));
    }
}

// The values lie on and around the exposure lengths. For 299.5 s one B exposure of 300 s is
// enough, while Rc needs two of 236 s; 86400 s takes 288 in B and 367 in Rc. With no naming
// function given, the cases are numbered.
INSTANTIATE_TEST_SUITE_P(Cases, TimeSearch, ::testing::Values("1", "236", "300", "299.5", "3600", "86400"));

struct FarTimeCase {
    const char* name;
    const char* time;
};

class FarTime : public ::testing::TestWithParam<FarTimeCase> {};

// Past the exposures --snr gives up at, --time is not reached either: the
// run ends at once, every csv row has the header's cells and the json parses.
TEST_P(FarTime, IsNotReached)
{
    int status = 0;
    std::string err;
    // A time out of reach is an answer and not a failure, so the run still ends with status 0.
    const Rows rows = planCsv({"--time", GetParam().time}, status, err);
    EXPECT_EQ(status, 0) << err;
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& [band, row] : rows) {
        SCOPED_TRACE(band);
        // The map holds one entry for each header key that has a cell, so a row cut short would
        // give fewer than 14.
        EXPECT_EQ(row.size(), 14u);
        for (const char* key : {"time_exposures", "time_integration_s", "time_sn_bright", "time_sn_faint"})
            EXPECT_EQ(row.at(key), "not reached");
    }

    std::istringstream in;
    std::ostringstream out, errors;
    EXPECT_EQ(runPlanner({"--format", "json", "--time", GetParam().time, kSample}, in, out, errors), 0);
    // The last argument turns exceptions off. Bad json then gives a discarded value, and the next
    // line can show the output that failed to parse.
    const auto json = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << out.str();
    EXPECT_EQ(json["starfields"][0]["bands"].size(), 4u);
}

// 10000 exposures of 300 s make 3000000 s, so 3000001 is one second past the bound in B. The
// others go beyond 64-bit integers (about 1.8e19) and beyond double (about 1.8e308); 1e4000 needs
// a long double of wider range to be read at all.
INSTANTIATE_TEST_SUITE_P(Cases, FarTime,
                         ::testing::Values(FarTimeCase{"PastTheBound", "3000001"}, FarTimeCase{"Huge", "1e16"},
                                           FarTimeCase{"PastTwoToThe64", "1e30"}, FarTimeCase{"PastDouble", "1e4000"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Solve, BandsWithoutAPlanHaveNoSolution)
{
    int status = 0;
    std::string err;
    // Both questions are put in one run, which also shows that --snr and --time can be given
    // together.
    const Rows rows = planCsv({"--snr", "100", "--time", "600"}, status, err);
    ASSERT_EQ(status, 0) << err;
    // U is never planned and never shown; the four others are
    EXPECT_EQ(rows.count("U"), 0u);
    EXPECT_EQ(rows.size(), 4u);
}

TEST(Solve, FieldsStayTheWindowTexts)
{
    std::istringstream in;
    std::ostringstream plain, solved, err;
    ASSERT_EQ(runPlanner({"--format", "fields", kSample}, in, plain, err), 0);
    // The two runs differ only in --snr and --time, so equal output means that the fields format
    // takes nothing from either.
    ASSERT_EQ(runPlanner({"--format", "fields", "--snr", "100", "--time", "600", kSample}, in, solved, err), 0);
    EXPECT_EQ(solved.str(), plain.str());
}

// --plot hands each planned star field's curves to the plot writer.
class Plots : public ::testing::Test {
protected:
    // Runs the planner with a writer that records each call and draws nothing. It reports success
    // with an empty text and failure with a message, and a path containing "fail" selects the
    // failure.
    int plan(const std::vector<std::string>& args, const std::string& stdin = "")
    {
        std::istringstream in(stdin);
        std::ostringstream out, err;
        PlannerIo io{in, out, err};
        // Without a writer io.plot stays empty, and that is how the planner learns that it cannot
        // plot.
        if (m_withWriter)
            io.plot = [this](const SnrPlotData& data, const std::string& path) {
                // Recorded before the outcome is chosen, so a plot that fails is listed as well.
                m_written.emplace_back(path, data);
                return path.find("fail") != std::string::npos ? "cannot write the plot: " + path + ": Disk full"
                                                              : std::string();
            };
        const int status = runPlanner(args, io);
        m_out = out.str();
        m_err = err.str();
        return status;
    }

    std::vector<std::pair<std::string, SnrPlotData>> m_written;
    std::string m_out, m_err;
    // Has to be set before plan is called, since the callback is installed there.
    bool m_withWriter = true;
};

TEST_F(Plots, CurvesAndMarksOfTheWorkedExample)
{
    ASSERT_EQ(plan({"--snr", "300", "--plot", "night.svg", kSample}), 0) << m_err;
    ASSERT_EQ(m_written.size(), 1u);
    const auto& [path, data] = m_written[0];
    // With a single star field the file name is used as given; a name is worked into it only when
    // there are several.
    EXPECT_EQ(path, "night.svg");
    EXPECT_EQ(data.title, "setting");
    EXPECT_EQ(data.target, 300.0);
    // Four bands with two stars each. The brighter star of a band comes first, so entries 0 and 1
    // are both B.
    ASSERT_EQ(data.curves.size(), 8u);
    // B: 14 x 300 s planned, 0.9 x 1067 s the longest single exposure
    EXPECT_EQ(data.curves[0].band, Band::B);
    EXPECT_TRUE(data.curves[0].brighter);
    EXPECT_FALSE(data.curves[1].brighter);
    ASSERT_EQ(data.planned.size(), 4u);
    EXPECT_EQ(data.planned[0].seconds, 4200);
    // Entry 2 is Rc, in the order B, V, Rc, Ic: 3 exposures of 236 s.
    EXPECT_EQ(data.planned[2].seconds, 708);
    ASSERT_EQ(data.saturation.size(), 4u);
    // 0.9 x 1067 is 960.3, and the mark stands at the whole second.
    EXPECT_EQ(data.saturation[0].seconds, 960);
    // the fainter B curve passes through the window's 260 at 4200 s
    bool found = false;
    for (const auto& [seconds, ratio] : data.curves[1].points)
        if (seconds == 4200) {
            EXPECT_EQ(ratio, 260);
            found = true;
        }
    // Without this the loop would pass unnoticed if the curve had no point at exactly 4200 s.
    EXPECT_TRUE(found);
    // it reaches past the 19 exposures that S/N 300 needs
    EXPECT_GE(data.curves[1].points.back().first, 19 * 300.0);
}

struct PlotNameCase {
    const char* name;
    std::string file;
    std::vector<std::string> expected;
};

class PlotNames : public Plots, public ::testing::WithParamInterface<PlotNameCase> {};

TEST_P(PlotNames, OneFilePerStarField)
{
    test::TempDir dir{"yux3-plotnames"};
    const std::string list = dir / "night.csv";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the planner opens it.
    std::ofstream(list, std::ios::binary)
        << "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i\n"
           "M 67,,12.0,11.0,10.5,10.0,,15.0,14.0,13.5,13.0\n"
           "a/b,,12.0,11.0,10.5,10.0,,15.0,14.0,13.5,13.0\n";
    // Three star fields in one run: two from the list, then one from a file of its own. The
    // expected paths follow that order.
    ASSERT_EQ(plan({"--plot", GetParam().file, kSample, "--targets", list, test::workedStarFieldPath()}), 0) << m_err;
    std::vector<std::string> paths;
    for (const auto& written : m_written)
        paths.push_back(written.first);
    EXPECT_EQ(paths, GetParam().expected);
}

// Without %n the name goes before the extension after a hyphen; with it, each %n is replaced, in
// the directory part too. The slash in a/b becomes an underscore, so a target's name cannot add a
// directory, while the slashes of the option itself are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotNames,
    ::testing::Values(
        PlotNameCase{
            "NameBeforeTheExtension", "out/sn.png", {"out/sn-M 67.png", "out/sn-a_b.png", "out/sn-starfield.png"}},
        PlotNameCase{"PercentN", "%n/sn-%n.svg", {"M 67/sn-M 67.svg", "a_b/sn-a_b.svg", "starfield/sn-starfield.svg"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Plots, FailedPlotIsAnErrorOfItsStarField)
{
    // The argument - takes the star field from standard input, which is why the message names that
    // as its source. A plot that cannot be written makes the status 1, even though the exposures
    // were planned.
    EXPECT_EQ(plan({"--plot", "fail.svg", kSample, "-"}, test::workedStarField()), 1);
    EXPECT_EQ(m_err, "(standard input): error: cannot write the plot: fail.svg: Disk full\n");
    // The json entry of the star field tells it too.
    EXPECT_EQ(plan({"--format", "json", "--plot", "fail.svg", kSample, "-"}, test::workedStarField()), 1);
    const auto json = nlohmann::json::parse(m_out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << m_out;
    EXPECT_EQ(json["starfields"][0]["errors"], nlohmann::json::array({"cannot write the plot: fail.svg: Disk full"}))
        << m_out;
}

struct ReachedCase {
    const char* name;
    std::vector<std::string> options;
    const char* flag;
    std::vector<const char*> keys;
    // The same for all four bands of a case, so a target must be within reach of every band or of
    // none.
    bool reached;
};

class JsonReached : public ::testing::TestWithParam<ReachedCase> {};

// A search past its bound gives null under its numeric keys and says so in
// a flag of its own; a reached one gives numbers and the flag true.
TEST_P(JsonReached, NumbersOrNullWithAFlag)
{
    std::vector<std::string> args{"--format", "json", kSample};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(runPlanner(args, in, out, err), 0) << err.str();
    const auto json = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << out.str();
    // The flag is checked before the keys, and each key must be a number or null to match it. The
    // text "not reached" of the csv output does not appear here.
    for (const auto& band : json["starfields"][0]["bands"]) {
        SCOPED_TRACE(band["band"].dump());
        EXPECT_EQ(band[GetParam().flag], GetParam().reached);
        for (const char* key : GetParam().keys)
            EXPECT_TRUE(GetParam().reached ? band[key].is_number() : band[key].is_null()) << band[key];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReached,
    ::testing::Values(ReachedCase{"Snr", {"--snr", "300"}, "snr_reached", {"snr_exposures", "snr_time_s"}, true},
                      ReachedCase{"SnrNot", {"--snr", "100000"}, "snr_reached", {"snr_exposures", "snr_time_s"}, false},
                      ReachedCase{"Time",
                                  {"--time", "3600"},
                                  "time_reached",
                                  {"time_exposures", "time_integration_s", "time_sn_bright", "time_sn_faint"},
                                  true},
                      ReachedCase{"TimeNot",
                                  {"--time", "1e30"},
                                  "time_reached",
                                  {"time_exposures", "time_integration_s", "time_sn_bright", "time_sn_faint"},
                                  false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Plots, WithoutAWriterPlotIsRefused)
{
    m_withWriter = false;
    // Status 2, as for the usage errors below, because the request is refused before any plot is
    // tried.
    EXPECT_EQ(plan({"--plot", "x.svg", kSample}), 2);
    EXPECT_EQ(m_err, "yux3-plan: this yux3-plan was built without plots (Qt SVG)\n");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // the first line of standard error
};

class SolveUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(SolveUsage, IsAUsageError)
{
    // The settings path comes first so that NoValue ends with a bare --snr. A path after it would
    // be taken as the number.
    std::vector<std::string> args{kSample};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runPlanner(args, in, out, err), 2);
    // Keeps the first line with its newline. If there were no newline, npos + 1 would wrap to 0
    // and give an empty text, which matches no case.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n') + 1), GetParam().err);
}

// Only plain decimal numbers pass. The C library's conversion would also read nan, inf,
// hexadecimal and a leading blank, so these cases show that its success alone is not enough.
// 1e5000 is beyond even a long double, unlike the 1e4000 that --time accepts above. Option names
// must be written in full, so --sn is unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolveUsage,
    ::testing::Values(
        UsageCase{"Zero", {"--snr", "0"}, "yux3-plan: --snr needs a positive number, not '0'\n"},
        UsageCase{"Negative", {"--snr=-5"}, "yux3-plan: --snr needs a positive number, not '-5'\n"},
        UsageCase{"Letters", {"--time", "1h"}, "yux3-plan: --time needs a positive number, not '1h'\n"},
        UsageCase{"NotANumber", {"--time", "nan"}, "yux3-plan: --time needs a positive number, not 'nan'\n"},
        UsageCase{"Infinite", {"--snr", "inf"}, "yux3-plan: --snr needs a positive number, not 'inf'\n"},
        UsageCase{"Hex", {"--time", "0x1p10"}, "yux3-plan: --time needs a positive number, not '0x1p10'\n"},
        UsageCase{"HexWithoutExponent", {"--snr", "0x10"}, "yux3-plan: --snr needs a positive number, not '0x10'\n"},
        UsageCase{
            "BeyondLongDouble", {"--time", "1e5000"}, "yux3-plan: --time needs a positive number, not '1e5000'\n"},
        UsageCase{"OnlyAPoint", {"--time", "."}, "yux3-plan: --time needs a positive number, not '.'\n"},
        UsageCase{"Blank", {"--snr", " 5"}, "yux3-plan: --snr needs a positive number, not ' 5'\n"},
        UsageCase{"Empty", {"--time="}, "yux3-plan: --time needs a positive number, not ''\n"},
        UsageCase{"NoValue", {"--snr"}, "yux3-plan: --snr needs a value\n"},
        UsageCase{"UnknownStar", {"--snr", "5", "--star", "both"}, "yux3-plan: unknown star 'both'\n"},
        UsageCase{"StarWithoutSnr", {"--star", "bright"}, "yux3-plan: --star goes with --snr\n"},
        UsageCase{"Abbreviated", {"--sn", "5"}, "yux3-plan: unknown option '--sn'\n"},
        UsageCase{"PlotOfAnotherKind",
                  {"--plot", "sn.jpg"},
                  "yux3-plan: --plot needs a file name ending in .svg or .png, not 'sn.jpg'\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace yux3
