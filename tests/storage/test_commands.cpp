// The working folder, star field and results commands, on real folders:
// a start folder holding expphot.ini and a working folder it names.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "fixtures.h"
#include "form.h"
#include "results.h"
#include "starfield.h"
#include "textfile.h"
#include "workfolder.h"

namespace yux3 {
namespace {

namespace fs = std::filesystem;
using test::ScriptedQuestions;
using test::TempDir;
using testing::crlf;
using testing::readBytes;
using testing::snapshot;
using testing::writeBytes;

// Each test gets its own instance, so its folders, form, session and question log start fresh.
// SetUp lays out what a command needs before it runs: a start folder, with the separator already
// on its name in the session, and an expphot.ini whose first line leads to the work folder. A test
// then fills m_form, scripts answers in m_questions, calls run, and checks the log and the bytes
// on disk.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folders come before writeBytes, which creates no folder and throws when it cannot
        // write.
        fs::create_directory(m_root.path() / "start");
        fs::create_directory(m_root.path() / "work");
        m_session.startFolder = start() + "/";
        writeBytes(start() + "/expphot.ini", work() + "/\r\n");
    }

    std::string start() const { return m_root / "start"; }
    std::string work() const { return m_root / "work"; }

    // Runs a command as the window does; returns whether it completed.
    bool run(void (*command)(Form&, Session&, Questions&))
    {
        // True does not mean that a file was written: a cancelled choice and a refusal to
        // overwrite count as completed too. The tests that expect false find an "error: " entry in
        // the log.
        return runHandler(m_questions, [&] { command(m_form, m_session, m_questions); });
    }

    TempDir m_root;
    Form m_form;
    Session m_session;
    ScriptedQuestions m_questions;
};

// --- working folder ---------------------------------------------------------

TEST_F(Commands, FolderChoiceIsStoredWithATrailingSeparator)
{
    // The answer has no separator at its end; the stored line gains one before its CRLF.
    m_questions.folderAnswer = "/data/nights";
    ASSERT_TRUE(run(chooseWorkingFolder));
    // The folder offered is the one expphot.ini names, so the command reads the file before it
    // asks.
    EXPECT_EQ(m_questions.log, std::vector<std::string>{"folder: " + work() + "/"});
    EXPECT_EQ(readBytes(start() + "/expphot.ini"), "/data/nights/\r\n");
    EXPECT_EQ(m_session.workingFolder, work() + "/");  // the choice is read back only by the next command
}

TEST_F(Commands, FolderChoiceCancelledLeavesTheFile)
{
    // With no folderAnswer set, the question counts as cancelled. The second line and the \x1a
    // byte would not survive a rewrite from the first line alone, so comparing all the bytes shows
    // that the file was left alone.
    writeBytes(start() + "/expphot.ini", work() + "/\r\nsecond line\x1a");
    ASSERT_TRUE(run(chooseWorkingFolder));
    EXPECT_EQ(readBytes(start() + "/expphot.ini"), work() + "/\r\nsecond line\x1a");
}

TEST_F(Commands, WorkingFolderIsTheFirstLineUntrimmed)
{
    // The blanks at both ends belong to the name; just the line end is cut off, and reading adds
    // no separator.
    writeBytes(start() + "/expphot.ini", " /x y/ \r\nignored\r\n");
    readWorkingFolder(m_session);
    EXPECT_EQ(m_session.workingFolder, " /x y/ ");
}

// The parameter is the command itself, so one test body runs for each command in the list below.
class NoIniFile : public Commands, public ::testing::WithParamInterface<void (*)(Form&, Session&, Questions&)> {};

TEST_P(NoIniFile, StopsBeforeAnyQuestion)
{
    fs::remove(start() + "/expphot.ini");
    // Taken after the removal, so that the missing expphot.ini does not count as a change.
    const auto before = snapshot(m_root.path());
    EXPECT_FALSE(run(GetParam()));
    EXPECT_EQ(m_questions.log, std::vector<std::string>{"error: File not found."});
    EXPECT_EQ(snapshot(m_root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, NoIniFile, ::testing::Values(chooseWorkingFolder, saveStarField, writeResultsFile));

// --- star field files -------------------------------------------------------

struct NameCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::vector<std::optional<std::string>> answers;  // nullopt: Cancel
    std::string file;                                 // below the working folder
    // Expected length of the whole log, so a stray message or error fails the case as well.
    int questions;
};

class StarFieldName : public Commands, public ::testing::WithParamInterface<NameCase> {};

TEST_P(StarFieldName, ChoosesTheFile)
{
    m_questions.inputs.assign(GetParam().answers.begin(), GetParam().answers.end());
    ASSERT_TRUE(run(saveStarField));
    EXPECT_EQ(m_questions.log.size(), static_cast<std::size_t>(GetParam().questions));
    EXPECT_EQ(m_questions.log.front(), "input: Test program|Please type the Star field name|StarField");
    EXPECT_TRUE(fs::is_regular_file(work() + "/" + GetParam().file));
    // One entry means that no temporary file stayed beside the saved one.
    EXPECT_EQ(snapshot(work()).size(), 1u);
}

// Cancel does not abandon the save but takes the offered name, StarField. An empty answer is asked
// again, so "", "", "NGC188" makes three questions. The extension is added even to a name that has
// it.
INSTANTIATE_TEST_SUITE_P(Cases, StarFieldName,
                         ::testing::Values(NameCase{"Cancel", {std::nullopt}, "StarField.yux", 1},
                                           NameCase{"Typed", {"M67"}, "M67.yux", 1},
                                           NameCase{"ExtensionTwice", {"M67.yux"}, "M67.yux.yux", 1},
                                           NameCase{"BlanksKept", {" M 67 "}, " M 67 .yux", 1},
                                           NameCase{"EmptyAskedAgain", {"", "", "NGC188"}, "NGC188.yux", 3}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Commands, StarFieldSaveWritesTheTenTextsUntrimmed)
{
    m_form.set("bright_b", "12.5");
    m_form.set("magi", "05.5");
    m_form.set("magv", "5.5");  // fits to '5 .5'
    ASSERT_TRUE(run(saveStarField));
    // The lines follow the field order: bright_b is second, magv eighth and magi last. The seven
    // fields never set are written as the empty mask "  . ".
    EXPECT_EQ(readBytes(work() + "/StarField.yux"),
              crlf({"  . ", "12.5", "  . ", "  . ", "  . ", "  . ", "  . ", "5 .5", "  . ", "05.5"}));
}

TEST_F(Commands, StarFieldNeverOverwrites)
{
    writeBytes(work() + "/StarField.yux", "precious");
    // No answer is scripted, so the name falls back to StarField, which exists. The refusal is a
    // message, not a failure, hence true.
    ASSERT_TRUE(run(saveStarField));
    EXPECT_EQ(m_questions.log.back(), "message: StarField already exist!");
    EXPECT_EQ(readBytes(work() + "/StarField.yux"), "precious");
    EXPECT_EQ(snapshot(work()).size(), 1u);
}

// Saved, then loaded into a fresh window: every text comes back, a one-digit
// magnitude kept right-aligned with a leading zero in place of its blank.
TEST_F(Commands, StarFieldRoundTrip)
{
    m_form.set("bright_u", "10.5");
    m_form.set("magr", "14.0");
    m_form.set("bright_v", " 9.5");
    ASSERT_TRUE(run(saveStarField));
    // A second form, so the texts checked below can come from nowhere but the file.
    Form loaded;
    m_questions.openAnswer = work() + "/StarField.yux";
    ASSERT_TRUE(runHandler(m_questions, [&] { loadStarField(loaded, m_session, m_questions); }));
    EXPECT_EQ(m_questions.log.back(),
              "open: " + start() + "/|Search your  *.YUX  starfield file|YUX3 starfield files|*.yux");
    EXPECT_EQ(loaded.text("bright_u"), "10.5");
    EXPECT_EQ(loaded.text("magr"), "14.0");
    EXPECT_EQ(loaded.text("bright_v"), "09.5");
    EXPECT_EQ(loaded.text("magb"), "  . ");
}

// One line of a star field file, as the fainter B magnitude, and the text
// its field gets.
struct StarFieldLine {
    std::string line;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StarFieldLine; without it a failing case prints as raw bytes. The quotes make blanks at the ends
// visible.
std::ostream& operator<<(std::ostream& os, const StarFieldLine& c)
{
    return os << "'" << c.line << "'";
}

class StarFieldLineRead : public Commands, public ::testing::WithParamInterface<StarFieldLine> {};

TEST_P(StarFieldLineRead, KeepsWhatTheFieldReadsAndReadsCataloguedMagnitudes)
{
    std::vector<std::string> lines(10, "12.0");
    // Index 6 is the seventh line; the other nine hold a plain 12.0, so a shifted line would show
    // in bright_b or magb.
    lines[6] = GetParam().line;  // magb
    writeBytes(work() + "/field.yux", crlf(lines));
    loadStarFieldFile(m_form, work() + "/field.yux");
    EXPECT_EQ(m_form.text("magb"), GetParam().text);
    EXPECT_EQ(m_form.text("bright_b"), "12.0");
}

// Fitting works by position: "11.49" is cut to "11.4", not rounded, because that still reads as a
// number. "9.85" would fit as "9 .8", which does not, so its value is rounded to one decimal,
// 09.9. Halves go up: a plain %.1f of a double would give 9.8 and 8.2 for 9.85 and 8.25.
INSTANTIATE_TEST_SUITE_P(Cases, StarFieldLineRead,
                         ::testing::Values(
                             // what the fitted field reads as a number, or an empty field, stays
                             // exactly as it always loaded
                             StarFieldLine{"12.5", "12.5"}, StarFieldLine{"  . ", "  . "}, StarFieldLine{"", "  . "},
                             StarFieldLine{"12", "12. "}, StarFieldLine{"-0.5", "-0.5"}, StarFieldLine{"11.49", "11.4"},
                             StarFieldLine{"105", "10. "},
                             // what fitting would turn into no number is read as a catalogue prints it
                             StarFieldLine{"9.85", "09.9"}, StarFieldLine{" 9.5 ", "09.5"}, StarFieldLine{"9", "09.0"},
                             StarFieldLine{"\t8.25", "08.3"},
                             // neither: the text stands as before, and Compute refuses it
                             StarFieldLine{"9.8x", "9 .8"}, StarFieldLine{"abc", "ab. "}));

TEST_F(Commands, StarFieldLoadOfAShortFileEmptiesTheRest)
{
    // Every field starts filled, so one the three-line file does not reach would keep 11.1 if the
    // load skipped it.
    for (std::string_view name : starFieldOrder())
        m_form.set(name, "11.1");
    // A computed total belongs to the old magnitudes, so a load has to withdraw it to "----".
    m_form.set("totexp_v", "938");
    writeBytes(work() + "/short.yux", crlf({"10.0", "11.0", "12.0"}));
    m_questions.openAnswer = work() + "/short.yux";
    ASSERT_TRUE(run(loadStarField));
    EXPECT_EQ(m_form.text("bright_u"), "10.0");
    EXPECT_EQ(m_form.text("bright_v"), "12.0");
    EXPECT_EQ(m_form.text("bright_r"), "  . ");
    EXPECT_EQ(m_form.text("magi"), "  . ");
    EXPECT_EQ(m_form.text("totexp_v"), "----");
}

TEST_F(Commands, StarFieldLoadCancelledChangesNothing)
{
    // The total is withdrawn when a file is loaded, not when the question is asked, so it must
    // outlive a cancel.
    m_form.set("totexp_b", "4240");
    ASSERT_TRUE(run(loadStarField));
    EXPECT_EQ(m_questions.log.size(), 1u);
    EXPECT_EQ(m_form.text("totexp_b"), "4240");
}

TEST_F(Commands, StarFieldLoadOfAMissingFile)
{
    m_questions.openAnswer = work() + "/none.yux";
    EXPECT_FALSE(run(loadStarField));
    EXPECT_EQ(m_questions.log.back(), "error: File not found.");
}

// --- results files ----------------------------------------------------------

TEST_F(Commands, ResultsBeforeAnyComputeAreAllZero)
{
    ASSERT_TRUE(run(writeResultsFile));
    EXPECT_EQ(m_questions.log, std::vector<std::string>{"input: Test program|Please type the object name|KEL_field"});
    EXPECT_EQ(readBytes(work() + "/KEL_field.txt"),
              crlf({"tpu=0", "tpb=0", "tpv=0", "tpr=0", "tpi=0", "nu=0", "nb=0", "nv=0", "nr=0", "ni=0"}));
}

TEST_F(Commands, ResultsCopyTheTextsAndTestTheTotals)
{
    // The tp lines depend on the totals: totexp_b is "----", so tpb is 0 despite b_singlexp 300,
    // while totexp_i is 1100, so i_singlexp is copied even as "----". The n lines do not: nb stays
    // 14 without a total, and the "----" in expnum_i becomes 0.
    const std::vector<std::pair<std::string, std::string>> results{
        {"totexp_b", "----"}, {"b_singlexp", "300"}, {"expnum_b", "14"},  // a saturation warning withdrew the total
        {"totexp_v", "1596"}, {"v_singlexp", "300"}, {"expnum_v", "6"},      {"totexp_r", "938"}, {"r_singlexp", "236"},
        {"expnum_r", "3"},    {"totexp_i", "1100"},  {"i_singlexp", "----"}, {"expnum_i", "----"}};
    for (const auto& [name, text] : results)
        m_form.set(name, text);
    // The empty answer is asked again, which makes the two log entries; the second gets .txt added
    // although it ends in it.
    m_questions.inputs = {"", "M67.txt"};
    ASSERT_TRUE(run(writeResultsFile));
    EXPECT_EQ(m_questions.log.size(), 2u);
    EXPECT_EQ(readBytes(work() + "/M67.txt.txt"),
              crlf({"tpu=0", "tpb=0", "tpv=300", "tpr=236", "tpi=----", "nu=0", "nb=14", "nv=6", "nr=3", "ni=0"}));
}

TEST_F(Commands, ResultsReplaceAnEarlierFile)
{
    // Unlike a star field file, an existing results file is replaced.
    writeBytes(work() + "/KEL_field.txt", "old content that is longer than the new one, by far, really");
    ASSERT_TRUE(run(writeResultsFile));
    EXPECT_EQ(readBytes(work() + "/KEL_field.txt").substr(0, 7), "tpu=0\r\n");
    EXPECT_EQ(snapshot(work()).size(), 1u);
}

TEST_F(Commands, EmptyWorkingFolderMeansTheCurrentFolder)
{
    // An empty first line leaves an empty folder name, so the results path is relative and
    // resolves against the current folder.
    writeBytes(start() + "/expphot.ini", "\r\n");
    // The guard changes the folder of the whole process and restores it on leaving the test, even
    // when the ASSERT below returns early.
    testing::CurrentFolderGuard guard(work());
    ASSERT_TRUE(run(writeResultsFile));
    EXPECT_TRUE(fs::is_regular_file(work() + "/KEL_field.txt"));
}

}  // namespace
}  // namespace yux3
