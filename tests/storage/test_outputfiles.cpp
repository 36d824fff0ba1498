// Files the program makes anew each time (plots): saved all or nothing like
// every file, but a link standing at the name is replaced itself, so that
// no planted link sends the content elsewhere.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "textfile.h"
#include "textfilehooks.h"

namespace yux3 {
namespace {

namespace fs = std::filesystem;
using detail::SaveStep;
using detail::ScopedSaveHook;
using test::TempDir;
using testing::failureOf;
using testing::IdlePipeWriter;
using testing::leftoverTemps;
using testing::makeFifo;
using testing::makeNullDevice;
using testing::makeSocket;
using testing::nodeKind;
using testing::readBytes;
using testing::writeBytes;

// What stands at the plot's name before the save.
enum class Planted { Nothing, OldPlot, LinkToFile, LinkToNowhere, LinkToFifo, Fifo, Socket, Device, Folder };

struct PlantedCase {
    const char* name;
    Planted planted;
    const char* result;  // "saved" or the failure text
    const char* after;   // what stands at the name afterwards
};

class OutputFiles : public ::testing::TestWithParam<PlantedCase> {
protected:
    // Plants the case's node at name; false where this system cannot make it.
    bool plant(const std::string& name)
    {
        switch (GetParam().planted) {
        case Planted::Nothing:
            return true;
        case Planted::OldPlot:
            writeBytes(name, "old plot");
            return true;
        case Planted::LinkToFile:
            fs::create_symlink("precious.txt", name);
            return true;
        case Planted::LinkToNowhere:
            fs::create_symlink("missing/file", name);
            return true;
        case Planted::LinkToFifo:
            fs::create_symlink("fifo", name);
            return makeFifo(m_dir / "fifo");
        case Planted::Fifo:
            return makeFifo(name);
        case Planted::Socket:
            return makeSocket(name);
        case Planted::Device:
            return makeNullDevice(name);
        case Planted::Folder:
            fs::create_directory(name);
            return true;
        }
        return false;
    }

    TempDir m_dir;
};

TEST_P(OutputFiles, NeverReachPastTheirName)
{
    const PlantedCase& c = GetParam();
    writeBytes(m_dir / "precious.txt", "precious");
    const std::string plot = m_dir / "p-x.svg";
    if (!plant(plot))
        GTEST_SKIP() << "this system cannot make the node";
    // A save that opened the named pipe would wait for a reader for ever;
    // with one holding it, such a fault fails the test instead of hanging it.
    std::optional<IdlePipeWriter> idle;
    if (c.planted == Planted::Fifo)
        idle.emplace(plot);
    else if (c.planted == Planted::LinkToFifo)
        idle.emplace(m_dir / "fifo");
    EXPECT_EQ(failureOf([&] { replaceOutputFile(plot, "<svg/>"); }), c.result);
    EXPECT_EQ(readBytes(m_dir / "precious.txt"), "precious");
    EXPECT_EQ(nodeKind(plot), c.after);
    if (std::string(c.result) == "saved") {
        EXPECT_EQ(readBytes(plot), "<svg/>");
    }
    EXPECT_EQ(leftoverTemps(m_dir.path()).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFiles,
                         ::testing::Values(PlantedCase{"NewFile", Planted::Nothing, "saved", "file"},
                                           PlantedCase{"OldPlot", Planted::OldPlot, "saved", "file"},
                                           PlantedCase{"LinkToAFile", Planted::LinkToFile, "saved", "file"},
                                           PlantedCase{"LinkToNowhere", Planted::LinkToNowhere, "saved", "file"},
                                           PlantedCase{"LinkToAFifo", Planted::LinkToFifo, "saved", "file"},
                                           PlantedCase{"Fifo", Planted::Fifo, "File access denied", "fifo"},
                                           PlantedCase{"Socket", Planted::Socket, "File access denied", "socket"},
                                           PlantedCase{"Device", Planted::Device, "File access denied", "char device"},
                                           PlantedCase{"Folder", Planted::Folder, "File access denied", "folder"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct WhereCase {
    const char* name;
    std::string plot;     // in the test's folder, which holds the file "file.txt"
    const char* window;   // the window's text
    const char* written;  // the command line's
};

class WriteFailures : public ::testing::TestWithParam<WhereCase> {};

// Where the window's text lumps causes together, the command line's says
// which it was; the window's own text stays as it is.
TEST_P(WriteFailures, SayWhyTheFileCannotBeWritten)
{
    TempDir dir;
    writeBytes(dir / "file.txt", "mine");
    const std::string plot = dir / GetParam().plot;
    try {
        replaceOutputFile(plot, "<svg/>");
        ADD_FAILURE() << "saved";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.text(), GetParam().window);
        EXPECT_EQ(writeFailureText(failure, plot), GetParam().written);
    }
    EXPECT_EQ(readBytes(dir / "file.txt"), "mine");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailures,
    ::testing::Values(WhereCase{"MissingFolder", "none/sn.svg", "Invalid filename", "Folder does not exist"},
                      WhereCase{"MissingFolders", "none/deeper/sn.svg", "Invalid filename", "Folder does not exist"},
                      WhereCase{"FileForAFolder", "file.txt/sn.svg", "Invalid filename", "Folder does not exist"},
                      WhereCase{"NameTooLong", std::string(300, 'n') + ".svg", "Invalid filename", "Name too long"},
                      WhereCase{"FolderNameTooLong", std::string(300, 'n') + "/sn.svg", "Invalid filename",
                                "Name too long"},
                      WhereCase{"FolderInTheWay", ".", "File access denied", "File access denied"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Where no file can be made beside it, an existing plot is rewritten in
// place; a link there is not, or the file behind it would get the content.
TEST(OutputFileInPlace, RewritesAFileNeverALink)
{
    TempDir dir;
    writeBytes(dir / "precious.txt", "precious");
    writeBytes(dir / "a.svg", "old");
    fs::create_symlink("precious.txt", dir / "b.svg");
    ScopedSaveHook hook{[](SaveStep step) { return step == SaveStep::CreateTemp ? EACCES : 0; }};
    EXPECT_EQ(failureOf([&] { replaceOutputFile(dir / "a.svg", "new"); }), "saved");
    EXPECT_EQ(readBytes(dir / "a.svg"), "new");
    EXPECT_EQ(failureOf([&] { replaceOutputFile(dir / "b.svg", "new"); }), "File access denied");
    EXPECT_EQ(readBytes(dir / "precious.txt"), "precious");
    EXPECT_EQ(nodeKind(dir / "b.svg"), "link");
}

// A failed save leaves the previous plot as it was.
TEST(OutputFileInPlace, FailedSaveKeepsThePreviousPlot)
{
    TempDir dir;
    writeBytes(dir / "a.svg", "old");
    ScopedSaveHook hook{[](SaveStep step) { return step == SaveStep::Rename ? EIO : 0; }};
    EXPECT_EQ(failureOf([&] { replaceOutputFile(dir / "a.svg", "new"); }), "I/O error 5");
    EXPECT_EQ(readBytes(dir / "a.svg"), "old");
    EXPECT_EQ(leftoverTemps(dir.path()).size(), 0u);
}

}  // namespace
}  // namespace yux3
