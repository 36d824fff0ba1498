/*
 * Runs the planner's command line against files in a test folder and checks the exit status,
 * standard output and standard error of each run. Most fixtures build on one that writes two star
 * field files before every test, and the parametrised ones expand placeholders in their cases into
 * real paths and texts. The status is 2 for a wrong command line, 1 when something could not be
 * read or planned, and 0 otherwise, even with messages or warnings. The later tests call the
 * planner directly with a reporter that throws std::bad_alloc, to see what a run leaves behind
 * when memory ends.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "plannertest.h"
#include "workedexample.h"

namespace yux3 {
namespace {

using Json = nlohmann::ordered_json;

// The worked example: the sample settings and its magnitudes as a star field.
const std::string kSample = test::workedSettingsPath();
// Must stay above kBrightStarField, which is built from it: objects of one source file are
// initialised in the order they are defined. The line number given to replaceLine counts from 1,
// so 2 is the brighter B magnitude, after that of U.
const std::string kWorkedStarField = test::workedStarField();
// The same star field with a B star so bright that it saturates at once.
const std::string kBrightStarField = test::replaceLine(kWorkedStarField, 2, "01.0");

// Star fields with only one band planned: the brighter and the fainter
// magnitude of that band, every other place left empty.
std::string oneBand(int band, const std::string& brighter, const std::string& fainter)
{
    std::string bytes;
    for (int line = 0; line < 10; ++line)
        bytes += (line == band ? brighter : line == band + 5 ? fainter : std::string("  . ")) + "\r\n";
    return bytes;
}

// Compared byte for byte, the last newline included. U shows dashes because it is not planned. The
// totals add the four other bands: 4240 + 1596 + 938 + 1100 = 7874 s, which is 131.2 min.
const char* const kWorkedFields =
    "totexp_u=----\ntotexp_m_u=----\nu_singlexp=----\nexpnum_u=----\nsn_u_bright=----\nsn_u_ratio=----\n"
    "u_saturation=----\n"
    "totexp_b=4240\ntotexp_m_b=70.67\nb_singlexp=300\nexpnum_b=14\nsn_b_bright=1396\nsn_b_ratio=260\n"
    "b_saturation=1067\n"
    "totexp_v=1596\ntotexp_m_v=26.60\nv_singlexp=300\nexpnum_v=6\nsn_v_bright=1326\nsn_v_ratio=275\n"
    "v_saturation=636\n"
    "totexp_r=938\ntotexp_m_r=15.63\nr_singlexp=236\nexpnum_r=3\nsn_r_bright=1429\nsn_r_ratio=307\n"
    "r_saturation=263\n"
    "totexp_i=1100\ntotexp_m_i=18.33\ni_singlexp=300\nexpnum_i=4\nsn_i_bright=1805\nsn_i_ratio=369\n"
    "i_saturation=334\n"
    "totexp_secglob=7874\ntotexp_minglob=131.2\nfocalratio=10.0\n";

// Base of nearly all fixtures here. The parametrised ones derive from it as well, so their cases
// can count on worked.yux and bright.yux being in the test folder.
class Planner : public test::PlannerTest {
protected:
    Planner() : PlannerTest("yux3-plan") {}

    void SetUp() override
    {
        // The sample's own magnitudes, as "Save values" would write them.
        write("worked.yux", kWorkedStarField);
        // Saturates in B, which gives a message and withdraws that band, but still counts as a
        // planned star field.
        write("bright.yux", kBrightStarField);
    }
};

TEST_F(Planner, FieldsOfTheWorkedExample)
{
    // Without a star field the settings' own magnitudes are planned, and no "starfield=" line
    // comes before the fields.
    EXPECT_EQ(plan({"--format", "fields", kSample}), 0);
    EXPECT_EQ(m_out, kWorkedFields);
    EXPECT_EQ(m_err, "");
}

TEST_F(Planner, OneStarFieldPrintsExactlyTheWindowTexts)
{
    // A single star field file prints no "starfield=" line either, so the output equals that of
    // the settings alone.
    EXPECT_EQ(plan({"--format", "fields", kSample, path("worked.yux")}), 0);
    EXPECT_EQ(m_out, kWorkedFields);
}

TEST_F(Planner, StarFieldsStartFromTheLoadedSettings)
{
    // With two star fields each block starts with its "starfield=" line. The saturating one comes
    // first on purpose: anything it left behind would show in the second block.
    EXPECT_EQ(plan({"--format=fields", kSample, path("bright.yux"), path("worked.yux")}), 0);
    EXPECT_EQ(m_err, path("bright.yux") + ": message: B saturation time too short!\n");
    // The second plan shows nothing of the first one's warning.
    const std::size_t second = m_out.find("starfield=" + path("worked.yux") + "\n");
    // Needed before the offset is used: npos plus the lengths would wrap round to a small index
    // and compare the wrong part of the output.
    ASSERT_NE(second, std::string::npos);
    // The 11 skips "starfield=" (10 characters) and the newline after the path, so that the fields
    // alone are compared.
    EXPECT_EQ(m_out.substr(second + path("worked.yux").size() + 11), kWorkedFields);
    EXPECT_EQ(m_out.rfind("starfield=" + path("bright.yux") + "\n", 0), 0u);
    EXPECT_NE(m_out.find("totexp_b=----\n"), std::string::npos);
}

// One command line with what it must give. The defaults fit a run that prints a plan and whose
// standard error is known in full.
struct StatusCase {
    // Becomes part of the test's name, for which GoogleTest accepts letters, digits and
    // underscores, so no blanks or dashes. The same holds for the names in the other case tables.
    const char* name;
    std::vector<std::string> args;  // "@x" is the file x of the test folder, "@sample" the worked example
    int status;
    std::string
        err;  // stderr, exactly (or its start when errStart); "{dir}" is the test folder, "{sample}" the worked example
    // Set where more text follows the part worth checking, such as the usage after a wrong option.
    bool errStart = false;
    bool planned = true;  // anything on stdout
};

// Joins the test folder of Planner with the case table, so that a case can name files by "@"
// instead of by a path known only while the test runs.
class Status : public Planner, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(Status, ExitCodeAndDiagnostics)
{
    // Written for every case, though one alone uses it: a settings file whose first line, the
    // aperture, is no number.
    write("letters.txt", "abc\r\n1\r\n03.00\r\n02.00\r\n10.00\r\n00.10\r\n300\r\n");
    std::vector<std::string> args;
    // "@sample" has to be tested first, or it would be taken for a file called "sample" in the
    // test folder. A word without "@" is passed on as it stands, which keeps "-" and "--" usable
    // in a case.
    for (const std::string& a : GetParam().args)
        args.push_back(a == "@sample" ? kSample : a.rfind('@', 0) == 0 ? path(a.substr(1)) : a);
    EXPECT_EQ(plan(args), GetParam().status);
    std::string err = GetParam().err;
    // The first pair spells out its type because a list of bare braces has none to deduce. The
    // search goes on after the inserted text, so a path that happened to hold a placeholder could
    // not be expanded again without end.
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"{dir}", m_dir.str()}, {"{sample}", kSample}})
        for (std::size_t at = err.find(name); at != std::string::npos; at = err.find(name, at + text.size()))
            err.replace(at, name.size(), text);
    // Compares just as many characters as the case gives; if standard error is shorter, the
    // comparison fails rather than passes.
    if (GetParam().errStart)
        EXPECT_EQ(m_err.substr(0, err.size()), err);
    else
        EXPECT_EQ(m_err, err);
    EXPECT_EQ(!m_out.empty(), GetParam().planned);
}

// The cases with status 2 report the first wrong word, plan nothing and print nothing on standard
// output. With status 1 there may still be output, as in OneStarFieldMissing, where the file after
// the missing one is planned.
INSTANTIATE_TEST_SUITE_P(
    Cases, Status,
    ::testing::Values(
        StatusCase{"Help", {"--help"}, 0, "", false, true},
        StatusCase{"NoSettings", {}, 2, "yux3-plan: no settings file given\nUsage: yux3-plan", true, false},
        StatusCase{
            "FormatWithoutValue", {"@sample", "--format"}, 2, "yux3-plan: --format needs a value\n", true, false},
        StatusCase{
            "UnknownFormat", {"--format", "xml", "@sample"}, 2, "yux3-plan: unknown format 'xml'\n", true, false},
        StatusCase{"UnknownOption", {"-x", "@sample"}, 2, "yux3-plan: unknown option '-x'\n", true, false},
        StatusCase{"SettingsFromStandardInput",
                   {"-", "@worked.yux"},
                   2,
                   "yux3-plan: the settings cannot be read from standard input (-): only star fields and target lists "
                   "can\nUsage: yux3-plan",
                   true,
                   false},
        StatusCase{"MissingSettings", {"@none.txt"}, 1, "{dir}/none.txt: error: File not found.\n", false, false},
        StatusCase{"SettingsInMissingFolder",
                   {"@no/none.txt"},
                   1,
                   "{dir}/no/none.txt: error: Invalid filename.\n",
                   false,
                   false},
        StatusCase{
            "MissingStarField", {"@sample", "@none.yux"}, 1, "{dir}/none.yux: error: File not found.\n", false, false},
        StatusCase{"OneStarFieldMissing",
                   {"@sample", "@none.yux", "@worked.yux"},
                   1,
                   "{dir}/none.yux: error: File not found.\n",
                   false,
                   true},
        StatusCase{"SaturationIsNoError",
                   {"@sample", "@bright.yux"},
                   0,
                   "{dir}/bright.yux: message: B saturation time too short!\n",
                   false,
                   true},
        StatusCase{"LettersInTheAperture",
                   {"@letters.txt"},
                   1,
                   "{dir}/letters.txt: error: 'abc' is not a valid floating point value.\n",
                   true,
                   false},
        StatusCase{"DashDashEndsOptions", {"--", "@sample"}, 0, "", false, true},
        StatusCase{"ControlsInAnUnknownOption",
                   {"-\x1b[2J", "@sample"},
                   2,
                   "yux3-plan: unknown option '-\\x1b[2J'\n",
                   true,
                   false},
        StatusCase{"NewlineInAnUnknownFormat",
                   {"--format=csv\nerror: x", "@sample"},
                   2,
                   "yux3-plan: unknown format 'csv\\nerror: x'\nUsage: ",
                   true,
                   false},
        // Only the full spellings are options: no abbreviations, no letters
        // run together, no value for --help.
        StatusCase{
            "AbbreviatedOption", {"--form", "csv", "@sample"}, 2, "yux3-plan: unknown option '--form'\n", true, false},
        StatusCase{"AbbreviatedOptionWithValue",
                   {"--fo=csv", "@sample"},
                   2,
                   "yux3-plan: unknown option '--fo=csv'\n",
                   true,
                   false},
        StatusCase{
            "AbbreviationWithoutValue", {"@sample", "--form"}, 2, "yux3-plan: unknown option '--form'\n", true, false},
        StatusCase{"HelpLettersRunTogether", {"-hh"}, 2, "yux3-plan: unknown option '-hh'\n", true, false},
        StatusCase{"HelpWithValue", {"--help=x", "@sample"}, 2, "yux3-plan: unknown option '--help=x'\n", true, false},
        StatusCase{"EmptyFormat", {"--format=", "@sample"}, 2, "yux3-plan: unknown format ''\n", true, false},
        // The word after --format is its value, whatever it looks like.
        StatusCase{"FormatTakesTheNextWord",
                   {"--format", "--help", "@sample"},
                   2,
                   "yux3-plan: unknown format '--help'\n",
                   true,
                   false},
        // Options may follow operands; the first wrong word is the one reported.
        StatusCase{"OptionsAfterTheOperands", {"@sample", "@worked.yux", "--format", "csv"}, 0, "", false, true},
        StatusCase{
            "UnknownOptionAfterHelp", {"--help", "--bogus"}, 2, "yux3-plan: unknown option '--bogus'\n", true, false},
        StatusCase{"UnknownFormatBeforeHelp",
                   {"--format", "xml", "--help"},
                   2,
                   "yux3-plan: unknown format 'xml'\n",
                   true,
                   false},
        // "-" is standard input, here empty.
        StatusCase{"LoneDashIsStandardInput",
                   {"@sample", "-"},
                   1,
                   "(standard input): error: no band planned\n"
                   "(standard input): warning: the file has 0 lines, not the ten of a star field\n",
                   false,
                   false},
        StatusCase{"HelpAfterDashDashIsAnOperand",
                   {"@sample", "--", "--help"},
                   1,
                   "--help: error: File not found.\n",
                   false,
                   false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Planner, EveryMissingFileIsNamed)
{
    // The missing files stand on both sides of a good one: the run must go on after the first
    // failure and still report the second, in the order of the arguments.
    EXPECT_EQ(plan({kSample, path("ngc7789.yux"), path("worked.yux"), path("m67.yux")}), 1);
    EXPECT_EQ(m_err,
              path("ngc7789.yux") + ": error: File not found.\n" + path("m67.yux") + ": error: File not found.\n");
}

// A star field file from which no band can be planned, with the causes the program should name. An
// empty list of warnings would demand the error line alone.
struct NoPlanCase {
    const char* name;
    std::string bytes;                  // the star field file
    std::vector<std::string> warnings;  // in order
};

// Runs each case in the default text format, in which a star field without any planned band prints
// nothing.
class NoBandPlanned : public Planner, public ::testing::WithParamInterface<NoPlanCase> {};

// A star field that plans nothing is an error, and the warning says why
// when the file shows it.
TEST_P(NoBandPlanned, IsAnErrorWithItsCause)
{
    // The bytes are written as they are, since line ends and the number of lines are what some
    // cases are about.
    const std::string file = write("field.yux", GetParam().bytes);
    EXPECT_EQ(plan({kSample, file}), 1);
    // The error comes first and the warnings follow in the order of the case, each on a line of
    // its own that starts with the file's path.
    std::string err = file + ": error: no band planned\n";
    for (const std::string& warning : GetParam().warnings)
        err += file + ": warning: " + warning + "\n";
    EXPECT_EQ(m_err, err);
    EXPECT_EQ(m_out, "");
}

// Turns CR LF into LF. After the erase, at points to the LF that moved up, so the next search
// starts there and finds the following pair. A CR without an LF is left in place.
std::string withBareLf(std::string bytes)
{
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at))
        bytes.erase(at, 1);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoBandPlanned,
    ::testing::Values(
        NoPlanCase{"BareLineFeeds",
                   withBareLf(test::workedStarField()),
                   {"the lines end in a bare LF, not CR LF: the file reads as one line, so every "
                    "magnitude but the first is empty"}},
        NoPlanCase{"ThreeLines", "  . \r\n12.0\r\n11.0\r\n", {"the file has 3 lines, not the ten of a star field"}},
        NoPlanCase{"EmptyFile", "", {"the file has 0 lines, not the ten of a star field"}},
        NoPlanCase{"EveryMagnitudeEmpty", oneBand(0, "  . ", "  . "), {"every band's magnitudes are empty"}},
        NoPlanCase{"TargetList",
                   "name,mag_v,bright_v\r\na,15,9\r\n",
                   {"the file reads as a target list, not a star field: give it with --targets"}},
        // only the U band, which is never planned
        NoPlanCase{"OnlyU",
                   oneBand(0, "12.0", "15.0"),
                   {"B: no magnitudes", "V: no magnitudes", "Rc: no magnitudes", "Ic: no magnitudes"}},
        // each band says why; a band without stars says nothing beside them
        NoPlanCase{"EachBandItsReason",
                   "  . \r\n15.7\r\n12.0\r\n  . \r\n  . \r\n  . \r\n14.0\r\n  . \r\n  . \r\n  . \r\n",
                   {"B: the brighter star (15.7) is fainter than the fainter star (14.0)",
                    "V: no magnitude for the fainter star"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Planner, NoBandPlannedStillShowsTheWindowTexts)
{
    const std::string file = write("empty.yux", oneBand(0, "  . ", "  . "));
    // The fields format differs from the text format here: it prints the block even though the
    // status is 1. The night's totals are then 0 and 0.0, not dashes, because Compute ran to its
    // end with nothing to add.
    EXPECT_EQ(plan({"--format", "fields", kSample, file}), 1);
    EXPECT_EQ(m_out.rfind("totexp_u=----\n", 0), 0u) << m_out;
    EXPECT_NE(m_out.find("\ntotexp_secglob=0\ntotexp_minglob=0.0\nfocalratio=10.0\n"), std::string::npos) << m_out;
}

// With one star field, a Compute that fails prints the window's texts as
// the failure left them: the band totals written before it, the night's
// totals as they were.
TEST_F(Planner, FailedComputeShowsTheWindowTexts)
{
    const std::string settings = write("setting.txt", test::replaceLine(test::workedSettings(), 2, "x"));
    EXPECT_EQ(plan({"--format", "fields", settings, path("worked.yux")}), 1);
    EXPECT_EQ(m_err, path("worked.yux") + ": error: 'x' is not a valid floating point value.\n");
    // Here even the night's totals are dashes, in contrast to a run that plans no band but
    // finishes. The focal ratio is present because it does not depend on the airmass that failed.
    EXPECT_EQ(m_out, "totexp_u=----\ntotexp_m_u=----\nu_singlexp=----\nexpnum_u=----\nsn_u_bright=----\n"
                     "sn_u_ratio=----\nu_saturation=----\n"
                     "totexp_b=----\ntotexp_m_b=----\nb_singlexp=----\nexpnum_b=----\nsn_b_bright=----\n"
                     "sn_b_ratio=----\nb_saturation=----\n"
                     "totexp_v=----\ntotexp_m_v=----\nv_singlexp=----\nexpnum_v=----\nsn_v_bright=----\n"
                     "sn_v_ratio=----\nv_saturation=----\n"
                     "totexp_r=----\ntotexp_m_r=----\nr_singlexp=----\nexpnum_r=----\nsn_r_bright=----\n"
                     "sn_r_ratio=----\nr_saturation=----\n"
                     "totexp_i=----\ntotexp_m_i=----\ni_singlexp=----\nexpnum_i=----\nsn_i_bright=----\n"
                     "sn_i_ratio=----\ni_saturation=----\n"
                     "totexp_secglob=----\ntotexp_minglob=----\nfocalratio=10.0\n");
}

TEST_F(Planner, NightTotalCountsTheFailedStarFields)
{
    // The missing file adds nothing to the sums but counts as failed: 2 x 7874 = 15748 s, and 2 x
    // 7908 = 15816 s exposed. The planned star fields are counted apart from it.
    EXPECT_EQ(plan({kSample, path("worked.yux"), path("none.yux"), path("worked.yux")}), 1);
    EXPECT_EQ(m_out.substr(m_out.rfind("\nNight total")),
              "\nNight total: 15748 s (262.5 min) for 2 star fields, 1 failed\n"
              "Night exposed: 15816 s (263.6 min)\n");
}

// The json's failures wait in a scratch file until its end. When the file
// fills up (here at a file size limit), the rest waits in memory after what
// the file holds, each failure once: the json stays whole.
TEST_F(Planner, FailuresPastAFullScratchFileStayWhole)
{
    // Each row "x" has one cell where the header has three, so all 3000 rows fail and the list of
    // failures outgrows the limit set below.
    std::string list = "name,bright_v,mag_v\n";
    for (int i = 0; i < 3000; ++i)
        list += "x\n";
    const std::string bad = write("bad.csv", list);
    struct sigaction ignore {};
    struct sigaction before {};
    // By default SIGXFSZ ends the process when a file would pass its size limit. Ignored, it lets
    // the write fail with an error that the program can handle.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &before);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Keeps the old limits for the way back. Lowering the soft limit alone matters: a process may
    // raise that again up to the hard limit without special rights.
    const rlimit unlimited = limit;
    // The limit of 64 KiB holds for every file this process writes, so the list has to be on disk
    // before this point.
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The status is kept and checked after the limit and the signal handler are restored, so that
    // no check runs under the limit and the following tests do not inherit it.
    const int status = plan({"--format", "json", kSample, "--targets", bad});
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_EQ(status, 1);
    const Json json = Json::parse(m_out);
    ASSERT_EQ(json["failures"].size(), 3000u);
    // Row i stands on line i + 2 of the list: lines count from 1 and the header takes the first. A
    // failure lost or written twice at the change from file to memory would shift all sources
    // after it.
    for (std::size_t i = 0; i < 3000; ++i)
        EXPECT_EQ(json["failures"][i]["source"], bad + ":" + std::to_string(i + 2)) << i;
}

TEST_F(Planner, DashReadsTheStarFieldFromStandardInput)
{
    // A single "-" behaves like a single file: no "starfield=" line is printed.
    EXPECT_EQ(plan({"--format", "fields", kSample, "-"}, kWorkedStarField), 0) << m_err;
    EXPECT_EQ(m_out, kWorkedFields);
    // given twice, it is the same star field
    EXPECT_EQ(plan({"--format", "csv", kSample, "-", "-"}, kWorkedStarField), 0) << m_err;
    // Standard input can be read once, yet both operands must be planned; the name shown stands
    // where a path would.
    EXPECT_NE(m_out.find("\n(standard input),B,4240,"), std::string::npos) << m_out;
    // The U band alone plans nothing, so each of the four other bands gives its own warning under
    // the name of standard input.
    EXPECT_EQ(plan({kSample, "-"}, oneBand(0, "12.0", "15.0")), 1);
    EXPECT_EQ(m_err, "(standard input): error: no band planned\n(standard input): warning: B: no magnitudes\n"
                     "(standard input): warning: V: no magnitudes\n(standard input): warning: Rc: no magnitudes\n"
                     "(standard input): warning: Ic: no magnitudes\n");
}

// --- target lists -------------------------------------------------------------

const std::string kListHeader = "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i\n";
// Starts with a comma because a name is put in front of it. Its ten cells, with the two of U
// empty, make up the header's eleven columns together with that name.
const std::string kWorkedRow = ",,12.0,11.0,10.5,10.0,,15.0,14.0,13.5,13.0";

TEST_F(Planner, TargetRowPlansLikeItsStarFieldFile)
{
    const std::string list = write("night.csv", kListHeader + "worked" + kWorkedRow + "\n");
    EXPECT_EQ(plan({"--format", "fields", kSample, "--targets", list}), 0) << m_err;
    // A row of a list has its "starfield=" line even when it is the only one, unlike a single star
    // field file.
    EXPECT_EQ(m_out, "starfield=worked\n" + std::string(kWorkedFields));
}

// Written as a catalogue gives them: no padding, no U columns, digits the
// field rounds away, the columns in another order.
TEST_F(Planner, CatalogueRowPlansLikeTheWindowsTexts)
{
    // Rounded to one decimal, 14.95 is 15.0, 10.45 is 10.5 and 13.04 is 13.0, the magnitudes of
    // the worked example. The fields can therefore be the same to the last character.
    const std::string list = write("night.csv", "name,mag_b,mag_v,mag_r,mag_i,bright_b,bright_v,bright_r,bright_i\n"
                                                "worked,14.95,14,13.5,13.04,12,11.0,10.45,10\n");
    EXPECT_EQ(plan({"--format", "fields", kSample, "--targets", list}), 0) << m_err;
    EXPECT_EQ(m_out, "starfield=worked\n" + std::string(kWorkedFields));
}

// The airmass column stands for the settings' airmass: the row plans as the
// star field file does with settings of that airmass.
TEST_F(Planner, AirmassColumnReplacesTheSettingsAirmass)
{
    const std::string settings = write("setting.txt", test::replaceLine(test::workedSettings(), 2, "2"));
    // The file is given twice so that a second "starfield=" line marks where the first block ends.
    ASSERT_EQ(plan({"--format", "fields", settings, path("worked.yux"), path("worked.yux")}), 0) << m_err;
    // Cuts out the first block without its heading. With the first newline at 5 and the one before
    // the second heading at 20, it takes 15 characters from 6 on, so the block keeps its last
    // newline.
    const std::string expected = m_out.substr(m_out.find('\n') + 1, m_out.find("\nstarfield=") - m_out.find('\n'));
    // The blanks round the 2 must not matter, and the empty airmass of the second row falls back
    // to the settings. The column "note" is unknown and has to be passed over.
    const std::string list = write("night.csv", "airmass,note," + kListHeader.substr(0, kListHeader.size() - 1) +
                                                    "\n 2 ,x,high" + kWorkedRow + "\n,,plain" + kWorkedRow + "\n");
    EXPECT_EQ(plan({"--format", "fields", kSample, "--targets", list}), 0) << m_err;
    EXPECT_EQ(m_out, "starfield=high\n" + expected + "starfield=plain\n" + kWorkedFields);
    // Makes sure that airmass 2 changes the plan at all; if it did not, the comparison above would
    // also hold for a column that is ignored.
    EXPECT_NE(expected, kWorkedFields);
}

TEST_F(Planner, ListsAndStarFieldFilesMixInTheirOrder)
{
    const std::string list = write("night.csv", kListHeader + "a" + kWorkedRow + "\nb" + kWorkedRow + "\n");
    // The same list is given in both spellings, before and after a star field file, with the
    // settings in between: the plans follow the order of the arguments.
    EXPECT_EQ(plan({"--targets", list, kSample, path("worked.yux"), "--targets=" + list, "--format", "csv"}), 0)
        << m_err;
    std::vector<std::string> order;
    // Goes from newline to newline, which passes over the header line. A line counts when its
    // first comma starts ",B,", so each star field is noted once, at its B row. This works because
    // none of the names here holds a comma.
    for (std::size_t at = m_out.find('\n'); at + 1 < m_out.size(); at = m_out.find('\n', at + 1))
        if (m_out.compare(at + 1, std::string::npos, "", 0) != 0 && m_out.find(",B,", at) == m_out.find(',', at + 1))
            order.push_back(m_out.substr(at + 1, m_out.find(',', at + 1) - at - 1));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", path("worked.yux"), "a", "b"})) << m_out;
}

// A list given as a pipe by name (a shell's --targets <(cat list)) is read
// as "-" is, and planned the same.
TEST_F(Planner, ListThroughAPipeByNameIsPlannedAsFromStandardInput)
{
    const std::string list = kListHeader + "a" + kWorkedRow + "\nb" + kWorkedRow + "\n";
    ASSERT_EQ(plan({"--format", "csv", kSample, "--targets", "-"}, list), 0) << m_err;
    const std::string fromStandardInput = m_out;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The whole list is written before anyone reads it, which works because two short rows fit
    // into the pipe's buffer. The write end is closed next, since a reader would otherwise wait
    // for more and never see the end of the list.
    ASSERT_EQ(::write(ends[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
    ::close(ends[1]);
    // The path /dev/fd/N opens the pipe's read end by name, as a shell does for a process
    // substitution.
    EXPECT_EQ(plan({"--format", "csv", kSample, "--targets", "/dev/fd/" + std::to_string(ends[0])}), 0) << m_err;
    ::close(ends[0]);
    EXPECT_EQ(m_err, "");
    EXPECT_EQ(m_out, fromStandardInput);
}

// A target list with the star fields it should give and the texts on standard error. The exit
// status is not stored: the test derives it from err.
struct ListCase {
    const char* name;
    std::string list;                // "{H}" is the header line, "{W}" the worked example's magnitudes
    std::vector<std::string> names;  // the star fields planned, in order
    std::string err;                 // "@" is the list's name
};

// Runs each list in json, where a name holding quotes or line ends can be read back exactly.
class TargetLists : public Planner, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TargetLists, PlanTheGoodRowsAndNameTheBadOnes)
{
    std::string bytes = GetParam().list;
    // The header with a CR in place of its LF, put in for "{HR}" where a case needs a list whose
    // lines all end in CR.
    std::string headerCr = kListHeader;
    headerCr.back() = '\r';
    // The order of the pairs does not matter: "{H}" cannot match inside "{HR}", because the
    // closing brace is part of it. The search goes on after the inserted text.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"{H}", kListHeader}, {"{HR}", headerCr}, {"{W}", kWorkedRow}})
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    const std::string list = write("night.csv", bytes);
    // A warning alone leaves the exit status at 0.
    EXPECT_EQ(plan({"--format", "json", kSample, "--targets", list}),
              GetParam().err.find(": error: ") == std::string::npos ? 0 : 1);
    std::string err = GetParam().err;
    // Each "@" becomes the list's path, so an expected text cannot hold an "@" of its own.
    for (std::size_t at = err.find('@'); at != std::string::npos; at = err.find('@', at + list.size()))
        err.replace(at, 1, list);
    EXPECT_EQ(m_err, err);
    std::vector<std::string> names;
    const Json plans = Json::parse(m_out, nullptr, false);
    // Takes the plans from a plain array or from the "starfields" of an object, so the cases check
    // the names and not the shape of the output.
    for (const Json& plan : plans.is_array() ? plans : plans.value("starfields", Json::array()))
        names.push_back(plan["starfield"].get<std::string>());
    EXPECT_EQ(names, GetParam().names) << m_out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetLists,
    ::testing::Values(
        ListCase{"CommentsBlankLinesAndCrLf", "# night of 3 May\r\n{H}\r\n\r\n# first\r\na{W}\r\nb{W}", {"a", "b"}, ""},
        ListCase{"ByteOrderMark", "\xef\xbb\xbf{H}a{W}\n", {"a"}, ""},
        // LIST:LINE counts the lines a text editor shows, whatever their ends
        ListCase{
            "CrOnlyLineEnds", "# night\r{HR}a{W}\rb,x\r", {"a"}, "@:4: error: the row has 2 cells, the header 11\n"},
        ListCase{"LineEndsInQuotedCells",
                 "{H}\"cr\rlf\nboth\r\nend\"{W}\r\nb,x\n",
                 {"cr\rlf\nboth\r\nend"},
                 "@:6: error: the row has 2 cells, the header 11\n"},
        // a row past the line cap is an error of its own; the rows after it are planned
        ListCase{"LinePastTheCap",
                 "{H}a{W}\n" + std::string(70000, 'x') + "\nb{W}\n",
                 {"a", "b"},
                 "@:3: error: the row is longer than 65536 bytes\n"},
        // a quoted cell holds commas, doubled quotes and line ends; the
        // next row's line is counted past them
        ListCase{"QuotedCells",
                 "{H}\"M 67, \"\"core\"\"\"{W}\n\"two\nlines\"{W}\nx,1\n",
                 {"M 67, \"core\"", "two\nlines"},
                 "@:5: error: the row has 2 cells, the header 11\n"},
        ListCase{"BadRowsAreNamed",
                 "{H}a{W}\n{W}\nb{W},9\n\"c\"x{W}\nd\"{W}\ne{W}\n",
                 {"a", "e"},
                 "@:3: error: the row has no name\n@:4: error: the row has 12 cells, the header 11\n"
                 "@:5: error: text after the closing quote of a cell\n"
                 "@:6: error: a quote in a cell that is not quoted\n"},
        ListCase{"UnclosedQuote", "{H}a{W}\n\"b{W}\nc{W}\n", {"a"}, "@:3: error: a quoted cell is not closed\n"},
        ListCase{"NoBandPlanned",
                 "{H}a{W}\nempty,,,,,,,,,,\n",
                 {"a"},
                 "@:3: error: no band planned\n@:3: warning: every band's magnitudes are empty\n"},
        // a magnitude as a catalogue prints it, or an error naming its
        // column and quoting the cell as written
        ListCase{"CatalogueMagnitudes", "name,bright_b,mag_b\na,12,15\nb, 9.85 ,15.04\n", {"a", "b"}, ""},
        ListCase{"LettersInAMagnitude",
                 "{H}a,,1x.0,11.0,10.5,10.0,,15.0,14.0,13.5,13.0\n",
                 {},
                 "@:2: error: column 'bright_b': '1x.0' is not a decimal magnitude such as 9.5 or 12.34\n"},
        ListCase{"MagnitudesTheFieldCannotShow",
                 "name,mag_v,bright_v\na,105,9\nb,123.4,9\nc,15,10.5x\nd,NaN,9\ne,15,9\n",
                 {"e"},
                 "@:2: error: column 'mag_v': '105' does not fit the magnitude field (-9.9 to 99.9)\n"
                 "@:3: error: column 'mag_v': '123.4' does not fit the magnitude field (-9.9 to 99.9)\n"
                 "@:4: error: column 'bright_v': '10.5x' is not a decimal magnitude such as 9.5 or 12.34\n"
                 "@:5: error: column 'mag_v': 'NaN' is not a decimal magnitude such as 9.5 or 12.34\n"},
        ListCase{"AirmassBelowOneOrNoNumber",
                 "name,mag_v,bright_v,airmass\na,15,9,0.9\nb,15,9,0\nc,15,9,-1\nd,15,9,x\ne,15,9,1\nf,15,9,\n",
                 {"e", "f"},
                 "@:2: error: column 'airmass': '0.9' is below 1, the airmass at the zenith\n"
                 "@:3: error: column 'airmass': '0' is below 1, the airmass at the zenith\n"
                 "@:4: error: column 'airmass': '-1' is below 1, the airmass at the zenith\n"
                 "@:5: error: column 'airmass': 'x' is not a number\n"},
        // only name is required; case and outer blanks of names do not
        // matter, unknown columns are left alone
        ListCase{"ColumnsAsSpreadsheetsName", " Name ,RA,Bright_V , MAG_V\na,10:00,9,15\n", {"a"}, ""},
        ListCase{"NoNameColumn", "star,mag_v\na,15\n", {}, "@:1: error: the header has no column 'name'\n"},
        ListCase{
            "SemicolonSeparated",
            // where the comma is the decimal mark, numbers may have one
            "# saved where the comma is the decimal mark\nname;bright_v;mag_v;airmass\n\"M 67; core, west\";9;15;\n"
            "b;9,5;15;1,5\nc;9,5,1;15;\n",
            {"M 67; core, west", "b"},
            "@:5: error: column 'bright_v': '9,5,1' is not a decimal magnitude such as 9.5 or 12.34\n"},
        ListCase{"BothSeparatorsInTheHeader",
                 "name,note;x,bright_v,mag_v\na,x;y,9,15\n",
                 {"a"},
                 "@:1: warning: the header holds both ',' and ';': its cells are taken as separated by ','\n"},
        ListCase{"ColumnTwice", "name,{H}", {}, "@:1: error: the column 'name' is given twice\n"},
        ListCase{"Empty", "# nothing yet\n", {}, "@: error: the list has no header\n"},
        ListCase{"HeaderWithoutRows", "# tonight\n{H}# nothing yet\n\n", {}, "@: error: the list has no rows\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Planner, MissingListIsNamed)
{
    // A list that cannot be opened counts as one failure, however many rows it might have had, and
    // the star field file after it is still planned.
    EXPECT_EQ(plan({kSample, "--targets", path("none.csv"), path("worked.yux")}), 1);
    EXPECT_EQ(m_err, path("none.csv") + ": error: File not found.\n");
    EXPECT_EQ(m_out.substr(m_out.rfind("\nNight total")),
              "\nNight total: 7874 s (131.2 min) for 1 star field, 1 failed\n"
              "Night exposed: 7908 s (131.8 min)\n");
}

TEST_F(Planner, ListFromStandardInput)
{
    EXPECT_EQ(plan({"--format", "csv", kSample, "--targets", "-"}, kListHeader + "a" + kWorkedRow + "\nb,x\n"), 1);
    EXPECT_EQ(m_err, "(standard input):3: error: the row has 2 cells, the header 11\n");
    EXPECT_NE(m_out.find("\na,B,4240,"), std::string::npos) << m_out;
}

TEST_F(Planner, ListThatIsNoFileIsRefusedUnopened)
{
    // The terminal is a device, not a file or a pipe; reading from it would make the run wait for
    // someone to type.
    EXPECT_EQ(plan({kSample, "--targets", "/dev/tty"}), 1);
    EXPECT_EQ(m_err, "/dev/tty: error: File access denied.\n");
}

TEST_F(Planner, SampleListIsPlanned)
{
    EXPECT_EQ(plan({kSample, "--targets", YUX3_SAMPLE_TARGETS}), 0) << m_err;
    // The first row of the sample list is named "worked example", which the text output shows as
    // the heading of the first block.
    EXPECT_EQ(m_out.rfind("Star field: worked example\n", 0), 0u) << m_out;
    EXPECT_NE(m_out.find("\nNight total: "), std::string::npos) << m_out;
}

TEST_F(Planner, TargetsNeedsAValue)
{
    // Followed by nothing the option is an error, and so is the shortened --target, although it
    // could stand for no other option.
    EXPECT_EQ(plan({kSample, "--targets"}), 2);
    EXPECT_EQ(m_err.rfind("yux3-plan: --targets needs a value\n", 0), 0u) << m_err;
    EXPECT_EQ(plan({kSample, "--target", "x"}), 2);
    EXPECT_EQ(m_err.rfind("yux3-plan: unknown option '--target'\n", 0), 0u) << m_err;
}

// Some users set POSIXLY_CORRECT for other tools; options after the
// operands must still be options.
TEST_F(Planner, OptionsAfterOperandsWithPosixlyCorrect)
{
    // Remembered so that the variable is removed again when this test was the one to add it; later
    // tests in the process then run without it.
    const bool wasSet = std::getenv("POSIXLY_CORRECT") != nullptr;
    ::setenv("POSIXLY_CORRECT", "1", 1);
    // With the variable set, GNU getopt stops at the first operand. The words --format and csv
    // would then be read as star field files and the status would not be 0.
    const int status = plan({kSample, "--format", "csv"});
    if (!wasSet)
        ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(status, 0) << m_err;
    EXPECT_EQ(m_out.rfind("starfield,band,total_s,", 0), 0u) << m_out;
}

TEST_F(Planner, HelpGoesToStandardOutput)
{
    EXPECT_EQ(plan({"-h"}), 0);
    // The long and the short option give the same text, and all of it goes to standard output with
    // status 0. The usage after a wrong option goes to standard error instead.
    EXPECT_EQ(m_out, plannerUsage());
    EXPECT_EQ(
        m_out.rfind("Usage: yux3-plan [--format text|csv|ecsv|json|fields] [--targets LIST.csv ...] SETTINGS\n", 0),
        0u);
    EXPECT_NE(m_out.find("\n  --version "), std::string::npos);
    EXPECT_NE(m_out.find("\n       yux3-plan --version\n"), std::string::npos);
}

TEST_F(Planner, TextTableAndNightTotal)
{
    // The last column is count times single exposure: 3 x 236 = 708 s for Rc. Its sum, 4200 + 1800
    // + 708 + 1200 = 7908 s, differs from the model's 7874 s, and the night keeps the two sums
    // apart as well.
    EXPECT_EQ(plan({kSample, path("worked.yux"), path("worked.yux")}), 0);
    // The model's total and the time exposed: B's 14 x 300 s are 4200 s
    // against the model's 4240 s.
    const std::string table =
        "Airmass 1 (from the settings)\n"
        "Band   Total (s)  Total (min)  Single (s)  Count  S/N bright  S/N faint  Saturation (s)  Exposed (s)\n"
        "B           4240        70.67         300     14        1396        260            1067         4200\n"
        "V           1596        26.60         300      6        1326        275             636         1800\n"
        "Rc           938        15.63         236      3        1429        307             263          708\n"
        "Ic          1100        18.33         300      4        1805        369             334         1200\n"
        "Total       7874        131.2                                                                   7908\n";
    EXPECT_EQ(m_out, "Star field: " + path("worked.yux") + "\n" + table + "\nStar field: " + path("worked.yux") + "\n" +
                         table +
                         "\nNight total: 15748 s (262.5 min) for 2 star fields, 0 failed\n"
                         "Night exposed: 15816 s (263.6 min)\n");
}

// Star fields planned in one run and the night total they must add up to. The efficiency is a
// parameter because a very low one is what makes a band's total negative.
struct NightCase {
    const char* name;
    std::string efficiencyB;              // B's quantum efficiency, %: line 28 of the sample settings
    std::vector<std::string> starFields;  // file contents
    std::string night;                    // the last line of the text output
};

// Each case brings its own settings and star fields, written to the test folder under numbered
// names.
class NightTotal : public Planner, public ::testing::WithParamInterface<NightCase> {};

TEST_P(NightTotal, AddsTheTotalsOfTheStarFields)
{
    std::string settings = test::workedSettings();
    // Finds the efficiencies by three neighbouring lines instead of by number, and stops the test
    // if the sample settings no longer hold them.
    const std::size_t efficiencies = settings.find("\r\n37.00\r\n40.00\r\n45.50\r\n");
    ASSERT_NE(efficiencies, std::string::npos);
    // The offset 9 passes the CR LF (2), "37.00" (5) and the next CR LF (2), and so reaches B's
    // "40.00". The new text should have five characters like the old one.
    settings.replace(efficiencies + 9, 5, GetParam().efficiencyB);
    std::vector<std::string> args{write("setting.txt", settings)};
    for (std::size_t i = 0; i < GetParam().starFields.size(); ++i)
        args.push_back(write("f" + std::to_string(i) + ".yux", GetParam().starFields[i]));
    EXPECT_EQ(plan(args), 0) << m_err;
    const std::size_t night = m_out.rfind("\nNight total");
    ASSERT_NE(night, std::string::npos) << m_out;
    // Compares one line: the expected text ends with its newline, and the line with the exposed
    // time that follows is left out.
    EXPECT_EQ(m_out.substr(night, GetParam().night.size()), GetParam().night);
}

// The minutes come from the summed seconds, not from the rounded minutes of each star field: 290 /
// 60 = 4.83 is shown as 4.8, and 11508 / 60 is 191.8.
INSTANTIATE_TEST_SUITE_P(Cases, NightTotal,
                         ::testing::Values(
                             // 4240 s of B withdrawn by the saturation warning: 1596 + 938 + 1100 + 7874
                             NightCase{"SaturatedBandCountsZero",
                                       "40.00",
                                       {kBrightStarField, kWorkedStarField},
                                       "\nNight total: 11508 s (191.8 min) for 2 star fields, 0 failed\n"},
                             // -298 s of B and 588 s of Ic
                             NightCase{"NegativeTotalAddsAsItIs",
                                       "00.01",
                                       {oneBand(1, "04.0", "04.0"), oneBand(4, "10.0", "10.0")},
                                       "\nNight total: 290 s (4.8 min) for 2 star fields, 0 failed\n"},
                             // 588 + 1881 s: 41.15 min, whose double lies just below it
                             NightCase{"MinutesRoundedAsADouble",
                                       "40.00",
                                       {oneBand(4, "10.0", "10.0"), oneBand(4, "10.0", "14.0")},
                                       "\nNight total: 2469 s (41.1 min) for 2 star fields, 0 failed\n"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Planner, TextWithoutStarFieldNamesTheSettings)
{
    // With one plan from the settings alone there is nothing to add up, so no night total is
    // printed, and the heading says where the magnitudes come from.
    EXPECT_EQ(plan({kSample}), 0);
    EXPECT_EQ(m_out.rfind("Star field: magnitudes of " + kSample + "\nAirmass 1 (from the settings)\nBand", 0), 0u);
    EXPECT_EQ(m_out.find("Night total"), std::string::npos);
}

TEST_F(Planner, CsvRowPerStarFieldAndBand)
{
    // A comma and quotes in the file name force the cell to be quoted, with each quote inside it
    // doubled. The plain path beside it has to stay without quotes.
    const std::string odd = write("a,\"b\".yux", kWorkedStarField);
    EXPECT_EQ(plan({"--format", "csv", kSample, path("worked.yux"), odd}), 0);
    const std::string quoted = "\"" + path("a,\"\"b\"\".yux") + "\"";
    EXPECT_EQ(m_out, "starfield,band,total_s,total_min,single_s,exposures,sn_bright,sn_faint,saturation_s,exposed_s\n" +
                         path("worked.yux") + ",B,4240,70.67,300,14,1396,260,1067,4200\n" + path("worked.yux") +
                         ",V,1596,26.60,300,6,1326,275,636,1800\n" + path("worked.yux") +
                         ",Rc,938,15.63,236,3,1429,307,263,708\n" + path("worked.yux") +
                         ",Ic,1100,18.33,300,4,1805,369,334,1200\n" + quoted +
                         ",B,4240,70.67,300,14,1396,260,1067,4200\n" + quoted +
                         ",V,1596,26.60,300,6,1326,275,636,1800\n" + quoted + ",Rc,938,15.63,236,3,1429,307,263,708\n" +
                         quoted + ",Ic,1100,18.33,300,4,1805,369,334,1200\n");
}

// The output parsed, keys in their order; a failure names the output.
Json parseJson(const std::string& text)
{
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // Fails the test but returns a null value, so the caller goes on and its own comparison
        // fails too, instead of an exception ending the test without showing the output.
        ADD_FAILURE() << e.what() << '\n' << text;
        return Json();
    }
}

TEST_F(Planner, JsonStarFieldsAndNightTotal)
{
    // Planned from the settings alone, the star field has no name, which json shows as null. The
    // night's totals are there even for a single plan, unlike in the text format.
    EXPECT_EQ(plan({"--format", "json", kSample}), 0);
    EXPECT_EQ(m_out.back(), '\n');
    // Compared as JSON: keys in this order, every value as it stands here.
    EXPECT_EQ(
        parseJson(m_out),
        parseJson("{\"starfields\": [\n"
                  " {\"starfield\": null, \"airmass\": 1, \"airmass_from\": \"settings\", \"bands\": [\n"
                  "   {\"band\": \"B\", \"total_s\": 4240, \"total_min\": 70.67, \"single_s\": 300, \"exposures\": 14, "
                  "\"sn_bright\": 1396, \"sn_faint\": 260, \"saturation_s\": 1067, \"exposed_s\": 4200},\n"
                  "   {\"band\": \"V\", \"total_s\": 1596, \"total_min\": 26.60, \"single_s\": 300, \"exposures\": 6, "
                  "\"sn_bright\": 1326, \"sn_faint\": 275, \"saturation_s\": 636, \"exposed_s\": 1800},\n"
                  "   {\"band\": \"Rc\", \"total_s\": 938, \"total_min\": 15.63, \"single_s\": 236, \"exposures\": 3, "
                  "\"sn_bright\": 1429, \"sn_faint\": 307, \"saturation_s\": 263, \"exposed_s\": 708},\n"
                  "   {\"band\": \"Ic\", \"total_s\": 1100, \"total_min\": 18.33, \"single_s\": 300, \"exposures\": 4, "
                  "\"sn_bright\": 1805, \"sn_faint\": 369, \"saturation_s\": 334, \"exposed_s\": 1200}],\n"
                  "  \"total_s\": 7874, \"total_min\": 131.2, \"exposed_s\": 7908, \"messages\": [], "
                  "\"warnings\": [], \"errors\": []}\n"
                  "],\n"
                  "\"failures\": [],\n"
                  "\"night\": {\"total_s\": 7874, \"total_min\": 131.2, \"exposed_s\": 7908, \"exposed_min\": 131.8, "
                  "\"starfields\": 1, \"failed\": 0}}\n"))
        << m_out;
}

TEST_F(Planner, JsonEscapesNamesAndNullsMissingResults)
{
    // The name holds a quote, a backslash, a control character and the byte 0xFF. The first three
    // are valid in a json string once escaped; the last is not UTF-8 and cannot be kept.
    const std::string odd = write("q\"b\\s\x01\xff.yux", kBrightStarField);
    EXPECT_EQ(plan({"--format", "json", kSample, odd}), 0);
    const Json plans = parseJson(m_out)["starfields"];
    ASSERT_EQ(plans.size(), 1u) << m_out;
    // Every byte of the name but the one that is no UTF-8 (U+FFFD instead).
    EXPECT_EQ(plans[0]["starfield"], path("q\"b\\s\x01\xef\xbf\xbd.yux")) << m_out;
    const Json& saturated = plans[0]["bands"][0];
    const std::vector<std::pair<std::string, Json>> expected{
        {"band", "B"}, {"total_s", nullptr}, {"total_min", nullptr}, {"single_s", nullptr}};
    std::vector<std::pair<std::string, Json>> leading;
    // Stops after as many entries as are expected. Comparing them as a list of pairs checks the
    // order of the keys along with the nulls of the withdrawn band.
    for (const auto& [key, value] : saturated.items()) {
        if (leading.size() == expected.size())
            break;
        leading.emplace_back(key, value);
    }
    EXPECT_EQ(leading, expected) << m_out;
}

TEST_F(Planner, EmptyJsonArrayWhenNothingWasPlanned)
{
    EXPECT_EQ(plan({"--format", "json", kSample, path("none.yux")}), 1);
    Json expected =
        parseJson("{\"starfields\": [], \"failures\": [{\"source\": \"\", \"starfield\": \"\", \"errors\": "
                  "[\"File not found.\"], \"warnings\": [], \"messages\": []}], \"night\": {\"total_s\": 0, "
                  "\"total_min\": 0.0, \"exposed_s\": 0, \"exposed_min\": 0.0, \"starfields\": 0, \"failed\": 1}}");
    // The path is put into the parsed value rather than into the text above, so it needs no
    // escaping for json.
    expected["failures"][0]["source"] = path("none.yux");
    expected["failures"][0]["starfield"] = path("none.yux");
    EXPECT_EQ(parseJson(m_out), expected) << m_out;
}

// Each star field's messages travel with it; the night counts what it adds
// and what failed.
TEST_F(Planner, JsonMessagesAndNightTotal)
{
    // Each argument of the run ends differently: bright.yux is planned with a message, none.yux is
    // missing, empty.yux plans no band, worked.yux is planned without remarks, and the list has a
    // header without a name column. That makes two star fields and three failures.
    const std::string empty = write("empty.yux", oneBand(0, "  . ", "  . "));
    const std::string list = write("night.csv", "star,bright_u\n");
    EXPECT_EQ(plan({"--format", "json", kSample, path("bright.yux"), path("none.yux"), empty, path("worked.yux"),
                    "--targets", list}),
              1);
    const Json night = parseJson(m_out);
    // What gave no plan is told with its errors and warnings.
    ASSERT_EQ(night["failures"].size(), 3u) << m_out;
    EXPECT_EQ(night["failures"][1]["source"], empty);
    EXPECT_EQ(night["failures"][1]["errors"], Json::array({"no band planned"}));
    EXPECT_EQ(night["failures"][1]["warnings"], Json::array({"every band's magnitudes are empty"}));
    // A fault in the header belongs to a line of the list but to no star field, so the source is
    // LIST:LINE and the star field is null.
    EXPECT_EQ(night["failures"][2]["source"], list + ":1");
    EXPECT_EQ(night["failures"][2]["starfield"], nullptr);
    EXPECT_EQ(night["failures"][2]["errors"], Json::array({"the header has no column 'name'"}));
    ASSERT_EQ(night["starfields"].size(), 2u) << m_out;
    EXPECT_EQ(night["starfields"][0]["messages"], Json::array({"B saturation time too short!"}));
    EXPECT_EQ(night["starfields"][0]["warnings"], Json::array());
    EXPECT_EQ(night["starfields"][1]["messages"], Json::array());
    // 3634 s of the saturated field (B withdrawn) and 7874 s
    EXPECT_EQ(night["night"], parseJson("{\"total_s\": 11508, \"total_min\": 191.8, \"exposed_s\": 11616, "
                                        "\"exposed_min\": 193.6, \"starfields\": 2, \"failed\": 3}"));
}

TEST_F(Planner, CsvCellsWithoutResultAreEmpty)
{
    EXPECT_EQ(plan({"--format", "csv", kSample, path("bright.yux")}), 0);
    // The saturation time is 0, a result, and is printed; the other numbers of the withdrawn band
    // are missing and leave their cells empty. The dashes of the window must not get into csv.
    const std::string saturated = path("bright.yux") + ",B,,,,,,,0,\n";
    EXPECT_NE(m_out.find("\n" + saturated), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("----"), std::string::npos) << m_out;
}

// --- texts from files never forge output ------------------------------------

struct EscapeCase {
    const char* name;
    std::string text;
    std::string shown;
};

// Calls the escaping function directly and so needs neither the test folder nor a run of the
// planner.
class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, ControlCharactersBecomeVisible)
{
    EXPECT_EQ(escapeControls(GetParam().text), GetParam().shown);
}

// The characters below 0x20 and 0x7F are made visible: newline, CR and tab by their letters, the
// others shown here as \x and two hex digits. Bytes from 0x80 on pass, valid UTF-8 or not.
// Backslashes stay single, so a shown "\n" may also be a backslash and an n from the name itself.
// The Nul case gives its length, because a C string would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Escaping,
    ::testing::Values(EscapeCase{"Empty", "", ""},
                      EscapeCase{"Ordinary", "/home/me/ngc 7789.yux", "/home/me/ngc 7789.yux"},
                      EscapeCase{"BackslashStays", "C:\\stars\\m67.yux", "C:\\stars\\m67.yux"},
                      EscapeCase{"Utf8Stays", "M\xc3\xa9nage \xe2\x98\x85.yux", "M\xc3\xa9nage \xe2\x98\x85.yux"},
                      EscapeCase{"HighBytesStay", "\xff\x80~", "\xff\x80~"},
                      EscapeCase{"Newline", "x\nv_singlexp=9999", "x\\nv_singlexp=9999"},
                      EscapeCase{"CarriageReturnAndTab", "a\rb\tc", "a\\rb\\tc"},
                      EscapeCase{"TerminalSequences", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
                      EscapeCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                      EscapeCase{"LastControlAndDelete", "\x1f\x7f", "\\x1f\\x7f"},
                      EscapeCase{"SpaceIsNoControl", " ", " "}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A file name with control or unusual characters, and the line that must show it in the given
// format.
struct NameCase {
    const char* name;
    std::string file;  // the star field (or settings) file's name in the test folder
    std::string format;
    int copies;         // how often the star field is given; 0: the file is the settings
    std::string shown;  // a line of the output, "@" standing for the test folder
};

// Builds the same arguments for a plain and for an odd file name, so that the two runs differ in
// nothing but the name.
class NamesInOutput : public Planner, public ::testing::WithParamInterface<NameCase> {
protected:
    std::vector<std::string> arguments(const std::string& file)
    {
        std::vector<std::string> args{"--format", GetParam().format};
        // With no copies the file takes the place of the settings, so it is written with their
        // contents and no star field is given.
        if (GetParam().copies == 0) {
            write(file, test::workedSettings());
            args.push_back(path(file));
            return args;
        }
        write(file, kWorkedStarField);
        args.push_back(kSample);
        // Two copies are what brings out the "starfield=" lines of the fields format, which a
        // single star field file does not print.
        for (int i = 0; i < GetParam().copies; ++i)
            args.push_back(path(file));
        return args;
    }
};

TEST_P(NamesInOutput, ShowControlCharactersEscaped)
{
    // The same run with a plain name gives the lines the odd name must keep.
    ASSERT_EQ(plan(arguments("plain.yux")), 0);
    // Has to be counted before the next run replaces m_out. An odd name that breaks into a new
    // line would raise the number.
    const auto lines = std::count(m_out.begin(), m_out.end(), '\n');

    ASSERT_EQ(plan(arguments(GetParam().file)), 0) << m_err;
    std::string shown = GetParam().shown;
    // One "@" is replaced, so each expected line names the test folder once; without an "@"
    // replace would throw.
    shown.replace(shown.find('@'), 1, m_dir.str());
    EXPECT_NE(m_out.find(shown), std::string::npos) << m_out;
    EXPECT_EQ(std::count(m_out.begin(), m_out.end(), '\n'), lines) << m_out;
    // The cast matters where char is signed: the bytes of UTF-8 characters would be negative there
    // and pass for control characters.
    for (char c : m_out)
        EXPECT_TRUE(c == '\n' || !(static_cast<unsigned char>(c) < 0x20 || c == 0x7f)) << m_out;
}

// Unescaped, the first name would start a line "v_singlexp=9999.yux" that a script reading the
// fields could take for a result of the V band.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamesInOutput,
    ::testing::Values(NameCase{"NewlineForgesNoFieldLine", "x\nv_singlexp=9999.yux", "fields", 2,
                               "\nstarfield=@/x\\nv_singlexp=9999.yux\ntotexp_u="},
                      NameCase{"CarriageReturnInFields", "ok\r.yux", "fields", 2, "\nstarfield=@/ok\\r.yux\n"},
                      NameCase{"TerminalSequencesInText", "\x1b[2J\x1b]0;owned\x07.yux", "text", 1,
                               "Star field: @/\\x1b[2J\\x1b]0;owned\\x07.yux\nAirmass"},
                      NameCase{"TabInText", "a\tb.yux", "text", 2, "Star field: @/a\\tb.yux\n"},
                      NameCase{"SettingsNameInText", "s\x1b[31met.txt", "text", 0,
                               "Star field: magnitudes of @/s\\x1b[31met.txt\n"},
                      NameCase{"BackslashStays", "back\\slash.yux", "fields", 2, "\nstarfield=@/back\\slash.yux\n"},
                      NameCase{"Utf8Stays", "\xc3\xa9toile.yux", "text", 1, "Star field: @/\xc3\xa9toile.yux\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A settings line that cannot be read as a number and the errors that quote it. Unlike the numbers
// given to replaceLine, line counts from 0.
struct QuotedCase {
    const char* name;
    std::size_t line;  // of the settings, from 0 (star field magnitudes are masked)
    std::string text;  // the line as it stands in the file
    std::string err;   // standard error, exactly
};

// Splits at CR LF alone, so a bare LF remains part of its line. Every line must end in CR LF, the
// last one too: that is what takes begin to the end of the text and stops the loop.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", begin);
        lines.push_back(bytes.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

// The reverse of splitLines. It adds CR LF after every line and nothing else, so a control
// character put into one of them reaches the file unchanged.
std::string joinCrLf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Puts the text into otherwise good settings, so the errors come from that one line.
class QuotedTexts : public Planner, public ::testing::WithParamInterface<QuotedCase> {};

TEST_P(QuotedTexts, ShowControlCharactersEscapedOnStandardError)
{
    std::vector<std::string> settings = splitLines(test::workedSettings());
    // Stops the test before the index is used on settings with fewer lines.
    ASSERT_LT(GetParam().line, settings.size());
    settings[GetParam().line] = GetParam().text;
    EXPECT_EQ(plan({"--format", "fields", write("setting.txt", joinCrLf(settings)), path("worked.yux")}), 1);
    std::string err = GetParam().err;
    for (const auto& [name, text] :
         {std::pair<std::string, std::string>{"{settings}", path("setting.txt")}, {"{field}", path("worked.yux")}})
        for (std::size_t at = err.find(name); at != std::string::npos; at = err.find(name, at + text.size()))
            err.replace(at, name.size(), text);
    EXPECT_EQ(m_err, err);
    // The window shows the texts the failed run left.
    EXPECT_EQ(m_out.rfind("totexp_u=----\n", 0), 0u) << m_out;
}

// The aperture is read twice, as a floating point number when the settings are loaded and as an
// integer by Compute, so its case expects two errors with different wording. The airmass is read
// by Compute alone, and its errors name the star field and not the settings.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedTexts,
    ::testing::Values(
        // trim takes only the blanks and controls at the ends
        QuotedCase{"AirmassWithTabAndEscape", 1, "\t 1\t\x1b[31m2 \x1b",
                   "{field}: error: '1\\t\\x1b[31m2' is not a valid floating point value.\n"},
        // quoted once by the focal ratio of the loaded settings, once by Compute
        QuotedCase{"ApertureWithEscape", 0, "2\x1b[2J0",
                   "{settings}: error: '2\\x1b[2J0' is not a valid floating point value.\n"
                   "{field}: error: '2\\x1b[2J0' is not a valid integer value.\n"},
        // a bare LF stays inside a line and would start a false error line
        QuotedCase{"AirmassWithNewline", 1, "1\nerror: File not found.",
                   "{field}: error: '1\\nerror: File not found.' is not a valid floating point value.\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- out of memory ------------------------------------------------------------

// Runs out of memory the first time it is to show a text holding m_at: the
// report of a message or an error is the last step of a command, so this
// stands for an allocation failing anywhere in it.
class ExhaustedQuestions : public TerminalQuestions {
public:
    // The reporter still writes to the given stream, so all texts other than the one that throws
    // appear as in an ordinary run.
    ExhaustedQuestions(std::ostream& err, std::string at) : TerminalQuestions(err), m_at(std::move(at)) {}
    void message(const std::string& text) override
    {
        // Comes before the text is shown, so the text that runs out of memory does not reach
        // standard error; the same holds for errors.
        exhaust(text);
        TerminalQuestions::message(text);
    }
    void error(const std::string& text) override
    {
        exhaust(text);
        TerminalQuestions::error(text);
    }

private:
    void exhaust(const std::string& text)
    {
        if (!m_done && text.find(m_at) != std::string::npos) {
            // Set before the throw, so that this object throws once. The report of the failure and
            // the star fields after it then go through as usual, even if a later text holds m_at
            // again.
            m_done = true;
            throw std::bad_alloc();
        }
    }
    // The part of a text that sets off the exception. It picks the place in the run, since each
    // message or error belongs to a certain step.
    std::string m_at;
    bool m_done = false;
};

struct MemoryCase {
    const char* name;
    std::string format;
};

// Covers one format that prints failed star fields and two that leave them out.
class OutOfMemory : public Planner, public ::testing::WithParamInterface<MemoryCase> {};

// Compute fails like on any other failure: the window shows the texts as it
// left them, the other formats leave the star field out; the next one is
// planned.
TEST_P(OutOfMemory, FailsTheStarFieldAndGoesOn)
{
    std::istringstream in;
    std::ostringstream out, err;
    // Matches "B saturation time too short!", the message of bright.yux, so its Compute fails
    // after it has already written some results.
    ExhaustedQuestions questions(err, "saturation");
    EXPECT_EQ(runPlanner({"--format", GetParam().format, kSample, path("bright.yux"), path("worked.yux")},
                         PlannerIo{in, out, err}, questions),
              1);
    // The saturation message itself is missing: it was replaced by the error, which names the star
    // field it belongs to. The exit status is 1, although the same file alone is no failure when
    // memory lasts.
    EXPECT_EQ(err.str(), path("bright.yux") + ": error: Out of memory.\n");
    const std::string planned = out.str();
    if (GetParam().format == "fields") {
        const std::string failed = "starfield=" + path("bright.yux") + "\ntotexp_u=----\n";
        EXPECT_EQ(planned.rfind(failed, 0), 0u) << planned;
        // The saturation time had been written before the failure and stays, while the totals
        // above it are dashes.
        EXPECT_NE(planned.find("\nb_saturation=0\n"), std::string::npos) << planned;
        const std::string second = "starfield=" + path("worked.yux") + "\n" + kWorkedFields;
        // Without this check the subtraction below would wrap round for an output shorter than the
        // expected end.
        ASSERT_GE(planned.size(), second.size());
        EXPECT_EQ(planned.substr(planned.size() - second.size()), second);
    } else {
        EXPECT_EQ(planned.find(path("bright.yux")), std::string::npos) << planned;
        EXPECT_NE(planned.find(path("worked.yux")), std::string::npos) << planned;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfMemory,
                         ::testing::Values(MemoryCase{"Fields", "fields"}, MemoryCase{"Text", "text"},
                                           MemoryCase{"Csv", "csv"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Out of memory between the star fields (here: reporting a bad row) ends
// the run with the output so far, still whole.
TEST_F(Planner, OutOfMemoryBetweenStarFieldsEndsTheJsonWhole)
{
    // The middle row is too short, and reporting it is where memory ends. The row "c" is good, so
    // its absence from the output shows that the run really stopped there.
    const std::string list = write("night.csv", kListHeader + "a" + kWorkedRow + "\nb,x\nc" + kWorkedRow + "\n");
    std::istringstream in;
    std::ostringstream out, err;
    ExhaustedQuestions questions(err, "the row has");
    EXPECT_EQ(runPlanner({"--format", "json", kSample, "--targets", list}, PlannerIo{in, out, err}, questions), 1);
    // The failure belongs to no star field, so the error carries the program's name instead of a
    // path.
    EXPECT_EQ(err.str(), "yux3-plan: error: Out of memory.\n");
    // Parsing without exceptions gives a discarded value for broken json, which the next line
    // turns into a failure that shows the output.
    const Json json = Json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << out.str();
    // The one star field planned before the failure is kept, and the night's count agrees with it.
    ASSERT_EQ(json["starfields"].size(), 1u) << out.str();
    EXPECT_EQ(json["starfields"][0]["starfield"], "a");
    EXPECT_EQ(json["night"]["starfields"], 1);
    ASSERT_TRUE(json.contains("errors")) << out.str();
    EXPECT_EQ(json["errors"],
              Json::array({"Out of memory: the run stopped before its end, and this output is incomplete"}));
}

// A schedule cut short by memory says at its top level that the run failed:
// never an empty night with nothing to do. A whole run has no such entry.
TEST_F(Planner, OutOfMemoryInAScheduleSaysTheRunFailed)
{
    // The header loses its newline to take the two position columns that a schedule needs. The
    // short second row again brings the report that throws.
    const std::string list = write("night.csv", kListHeader.substr(0, kListHeader.size() - 1) + ",ra,dec\na" +
                                                    kWorkedRow + ",08:51:18,+11:48:00\nb,x\n");
    const std::vector<std::string> args{"--format",  "json",       "--site",     "28.7606,-17.8816,2396",
                                        "--night",   "2025-01-15", "--schedule", kSample,
                                        "--targets", list};
    std::istringstream in;
    std::ostringstream out, err;
    ExhaustedQuestions questions(err, "the row has");
    EXPECT_EQ(runPlanner(args, PlannerIo{in, out, err}, questions), 1);
    EXPECT_EQ(err.str(), "yux3-plan: error: Out of memory.\n");
    const Json json = Json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << out.str();
    EXPECT_EQ(json["errors"],
              Json::array({"Out of memory: the run stopped before its end, and this output is incomplete"}))
        << out.str();

    // The same arguments once more with the ordinary reporter. The status is not checked, because
    // the short row still counts as a failure; what matters is that a bad row alone brings no
    // "errors" entry at the top level.
    plan(args);
    const Json whole = Json::parse(m_out, nullptr, false);
    ASSERT_FALSE(whole.is_discarded()) << m_out;
    EXPECT_FALSE(whole.contains("errors")) << m_out;
    EXPECT_TRUE(whole.contains("schedule")) << m_out;
}

TEST_F(Planner, OutOfMemoryWhileLoadingTheSettingsPlansNothing)
{
    write("letters.txt", "abc\r\n1\r\n03.00\r\n02.00\r\n10.00\r\n00.10\r\n300\r\n");
    std::istringstream in;
    std::ostringstream out, err;
    // Matches the error about the aperture "abc", which comes up while the settings are loaded,
    // before any star field is read.
    ExhaustedQuestions questions(err, "not a valid");
    EXPECT_EQ(runPlanner({path("letters.txt"), path("worked.yux")}, PlannerIo{in, out, err}, questions), 1);
    // Named after the settings file, and the only line: worked.yux is good, but without settings
    // it is not tried, and nothing is printed.
    EXPECT_EQ(err.str(), path("letters.txt") + ": error: Out of memory.\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace yux3
