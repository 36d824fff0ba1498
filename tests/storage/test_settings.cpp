/*
 * Exercises saving and loading of setting.txt with a form and a session, in a fresh temporary
 * folder for each test. The tests of a start go through start(), which runs the load in that
 * folder and returns the first logged box text, so one comparison covers success and failure. The
 * session carries the start folder from a load to a later save, so a save needs a start before it
 * or a folder set by hand. A line belongs to a field by its position alone, and the case files are
 * made from kInitialLines by replacing single lines.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "fixtures.h"
#include "form.h"
#include "settings.h"
#include "starfield.h"
#include "textfile.h"
#include "workedexample.h"

namespace yux3 {
namespace {

using test::ScriptedQuestions;
using test::TempDir;
using testing::crlf;
using testing::CurrentFolderGuard;
using testing::readBytes;
using testing::writeBytes;

// What a save writes while every field holds its initial text.
const std::vector<std::string> kInitialLines{
    "20", "1", ".",     ".",     ".",     ".",     "",      "",      "",      "",      "",      ".",
    ".",  ".", ".",     ".",     "0.404", "0.265", "0.138", "0.084", "0.053", ".",     ".",     ".",
    ".",  ".", "37.00", "40.00", "45.50", "50.00", "55.00", "40.00", "50.00", "55.00", "70.00", "80.00",
    ".",  ".", ".",     ".",     ".",     "9999",  "65000", "20.",   "20.",   "1",     "200"};

// A start in folder: loadStartSettings as the window runs it; the error box text.
std::string start(Form& form, Session& session, const TempDir& folder)
{
    // loadStartSettings gets no path, so the current folder decides which setting.txt it finds.
    // The guard has to outlive the load below.
    CurrentFolderGuard guard(folder.path());
    ScriptedQuestions questions;
    runHandler(questions, [&] { loadStartSettings(form, session, questions); });
    // An empty result means that nothing was logged. Later entries are dropped, so a second box
    // would go unnoticed here.
    return questions.log.empty() ? std::string() : questions.log.front();
}

// A missing file is reported, yet the session still learns the start folder, with a slash at its
// end. The ratio stays "-" although the initial texts would give 200 / 20 = 10.0: without a file
// nothing is computed.
TEST(Settings, StartWithoutFileReportsItAndKeepsTheInitialTexts)
{
    TempDir dir;
    Form form;
    Session session;
    EXPECT_EQ(start(form, session, dir), "error: File not found.");
    EXPECT_EQ(session.startFolder, dir.str() + "/");
    EXPECT_EQ(form.text("focalratio"), "-");
    EXPECT_EQ(form.text("ComboBox1"), "20");
}

TEST(Settings, SaveAfterThatStartWritesTheInitialTexts)
{
    TempDir dir;
    Form form;
    Session session;
    // This start fails for want of a file, but it fills session.startFolder, and that is where the
    // save below puts setting.txt.
    start(form, session, dir);
    ScriptedQuestions questions;
    saveSettings(form, session, questions);
    // Compared byte for byte, so the order of the lines, the CR LF ends and the trimming of the
    // masks' blanks are all checked at once.
    EXPECT_EQ(readBytes(dir / "setting.txt"), crlf(kInitialLines));
    EXPECT_TRUE(questions.log.empty());
}

TEST(Settings, LoadingTheInitialTextsChangesNothingButTheFocalRatio)
{
    TempDir dir;
    writeBytes(dir / "setting.txt", crlf(kInitialLines));
    Form form;
    Session session;
    const Form initial;
    std::vector<std::string> resultWrites;
    // Attached before the load so that it hears the load's own writes. The ratio goes from "-" to
    // "10.0" in this test and the list must still stay empty.
    form.addObserver([&](int field, const std::string&) {
        if (fieldCatalogue()[static_cast<std::size_t>(field)].kind == FieldKind::Result)
            resultWrites.push_back(std::string(fieldCatalogue()[static_cast<std::size_t>(field)].name));
    });
    EXPECT_EQ(start(form, session, dir), "");
    for (const FieldInfo& f : fieldCatalogue()) {
        if (f.name != "focalratio") {
            EXPECT_EQ(form.text(f.name), initial.text(f.name)) << f.name;
        }
    }
    // Focal length over aperture: 200 from the last line, 20 from the first.
    EXPECT_EQ(form.text("focalratio"), "10.0");
    EXPECT_TRUE(resultWrites.empty()) << "a change rule ran";
}

// One loaded file and what the fields show afterwards.
struct LoadCase {
    const char* name;
    std::string bytes;
    std::string error;  // the error box, empty when none
    std::vector<std::pair<std::string, std::string>> fields;
};

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

// The fields are compared after a failed load too. A load is not rolled back: what it set before
// the error stays in the form.
TEST_P(SettingsLoad, GivesTheseTexts)
{
    TempDir dir;
    writeBytes(dir / "setting.txt", GetParam().bytes);
    Form form;
    Session session;
    EXPECT_EQ(start(form, session, dir), GetParam().error);
    for (const auto& [field, text] : GetParam().fields)
        EXPECT_EQ(form.text(field), text) << field;
}

// The number counts from 1, as lines of the file do: 28 replaces index 27, the "40.00" of q_b. It
// must lie within kInitialLines, as nothing checks it.
std::string withLine(int number, const std::string& text)
{
    std::vector<std::string> lines = kInitialLines;
    lines[static_cast<std::size_t>(number - 1)] = text;
    return crlf(lines);
}

std::string abcAperture()
{
    std::vector<std::string> lines = kInitialLines;
    lines[0] = "abc";
    lines[6] = "100";
    lines[7] = "200";
    return crlf(lines);
}

// The masks have a fixed decimal point and fill from the left, so "2.50" becomes "2 .50" while
// "02.50" fits as it is. The ratio is formed at the end and reads the aperture first: an empty
// file complains about '', a file with just "30" about the blank focal length '   '. A zero
// aperture gives "----" and no error. A bare LF ends no line, so three such lines land in
// ComboBox1 as one text, with the last LF trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    ::testing::Values(
        LoadCase{"BlankFirstComesBackShifted", withLine(28, "2.50"), "", {{"q_b", "2 .50"}}},
        LoadCase{"LeadingZeroComesBackUnchanged", withLine(28, "02.50"), "", {{"q_b", "02.50"}}},
        LoadCase{"ComboTrimmedOnLoading", withLine(1, " 25 "), "", {{"ComboBox1", "25"}, {"focalratio", "8.0"}}},
        LoadCase{"OnlyTheAperture",
                 "30\r\n",
                 "error: '   ' is not a valid floating point value.",
                 {{"ComboBox1", "30"},
                  {"ComboBox2", ""},
                  {"ComboBox3", ""},
                  {"focalecm", "   "},
                  {"ku", " .   "},
                  {"magb", "  . "},
                  {"focalratio", "-"}}},
        LoadCase{"EmptyFile",
                 "",
                 "error: '' is not a valid floating point value.",
                 {{"ComboBox1", ""}, {"q_b", "  .  "}, {"focalratio", "-"}}},
        LoadCase{"ZeroAperture", withLine(1, "0"), "", {{"focalratio", "----"}}},
        LoadCase{"LettersStopAtLineSeven",
                 abcAperture(),
                 "error: 'abc' is not a valid floating point value.",
                 {{"ComboBox1", "abc"}, {"MaskEditu", "100 "}, {"MaskEditb", "    "}, {"focalratio", "-"}}},
        LoadCase{"ExtraLinesIgnored", crlf(kInitialLines) + "garbage\r\nmore\r\n", "", {{"focalecm", "200"}}},
        LoadCase{"BareLfIsOneLine",
                 "20\n1\n03.00\n",
                 "error: '20\n1\n03.00' is not a valid floating point value.",
                 {{"ComboBox1", "20\n1\n03.00"}, {"ComboBox2", ""}, {"focalratio", "-"}}},
        LoadCase{"CtrlZEndsTheFile",
                 crlf({"25", "1",
                       "\x1a"
                       "03.00"}),
                 "error: '   ' is not a valid floating point value.",
                 {{"ComboBox1", "25"}, {"fwhm", "  .  "}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The reverse of the load, which trims a list's text: here the list keeps its blanks and the mask
// loses them. The saved "2.50" is the text that a later load shows as "2 .50".
TEST(Settings, BlanksOfTheListsAreSavedAndTheRestTrimmed)
{
    TempDir dir;
    Form form;
    Session session;
    session.startFolder = dir.str() + "/";
    form.set("ComboBox1", " 25 ");
    form.set("q_b", " 2.50");
    ScriptedQuestions questions;
    saveSettings(form, session, questions);
    const std::string saved = readBytes(dir / "setting.txt");
    // Four characters of text and the two of the line end.
    EXPECT_EQ(saved.substr(0, 6), " 25 \r\n");
    EXPECT_NE(saved.find("\r\n2.50\r\n"), std::string::npos);
}

TEST(Settings, LoadReleasesTheFileWhenARuleFails)
{
    TempDir dir;
    writeBytes(dir / "setting.txt", abcAperture());
    Form form;
    Session session;
    start(form, session, dir);
    // The loader's descriptor is gone: the lowest free one is what it was.
    const int before = ::open("/dev/null", O_RDONLY);
    ::close(before);
    // A second failing load. Had it kept its file open, the number in before would now be taken
    // and the next open would return a higher one.
    start(form, session, dir);
    const int after = ::open("/dev/null", O_RDONLY);
    ::close(after);
    EXPECT_EQ(before, after);
}

// The worked example exists three times: as typed into the fields, as the
// sample setting.txt and as the sample star field. Tests of every module rely
// on all three telling the same story.
TEST(Settings, SampleFilesHoldTheWorkedExampleAsTyped)
{
    Form typed;
    test::loadWorkedExample(typed);
    Form loaded;
    Session session;
    loadSettingsFile(loaded, session, test::workedSettingsPath());
    Form fromStarField;
    test::loadWorkedExample(fromStarField);
    // Loaded over the typed example, so a field that the star field leaves alone still matches and
    // one that it sets differently stands out.
    loadStarFieldFile(fromStarField, test::workedStarFieldPath());
    for (const FieldInfo& f : fieldCatalogue()) {
        // only what a user types: a load also forms the focal ratio
        if (f.kind != FieldKind::Masked && f.kind != FieldKind::DropDown)
            continue;
        EXPECT_EQ(loaded.text(f.name), typed.text(f.name)) << f.name;
        EXPECT_EQ(fromStarField.text(f.name), typed.text(f.name)) << f.name;
    }
}

}  // namespace
}  // namespace yux3
