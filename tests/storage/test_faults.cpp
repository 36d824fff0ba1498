// Saves that fail on a real file system: whatever goes wrong, the previous
// file keeps every byte and no temporary file is left behind.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "form.h"
#include "results.h"
#include "settings.h"
#include "starfield.h"
#include "textfile.h"
#include "textfilehooks.h"
#include "workfolder.h"

namespace yux3 {
namespace {

namespace fs = std::filesystem;
using test::ScriptedQuestions;
using test::TempDir;
using testing::CurrentFolderGuard;
using testing::IdlePipeWriter;
using testing::leftoverTemps;
using testing::makeFifo;
using testing::nodeKind;
using testing::readBytes;
using testing::snapshot;
using testing::writeBytes;

enum class Fault {
    DiskFull,       // a tiny tmpfs filled up to the last page
    MissingFolder,  // the folder of the file is gone
    ReadOnlyFile,   // the file grants nobody write access (root included)
    FolderInPlace,  // a folder stands where the file should be
};

enum class Target { Settings, WorkingFolder, Results, StarField };

struct FaultCase {
    const char* name;
    Target target;
    Fault fault;
    const char* shown;  // the error box
};

std::string fileName(Target target)
{
    switch (target) {
    case Target::Settings:
        return "setting.txt";
    case Target::WorkingFolder:
        return "expphot.ini";
    case Target::Results:
        return "KEL_field.txt";
    case Target::StarField:
        return "StarField.yux";
    }
    return {};
}

void (*command(Target target))(Form&, Session&, Questions&)
{
    switch (target) {
    case Target::Settings:
        return saveSettings;
    case Target::WorkingFolder:
        return chooseWorkingFolder;
    case Target::Results:
        return writeResultsFile;
    case Target::StarField:
        return saveStarField;
    }
    return nullptr;
}

class SaveFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    }

    // A 64 KiB tmpfs at folder: mounting needs the privilege, which the
    // build machine has; elsewhere the case is skipped.
    bool mountTinyDisk(const std::string& folder)
    {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            return false;
        m_mounted = true;
        m_mountPoint = folder;
        return true;
    }

    static void fillDisk(const std::string& folder)
    {
        const std::string filler = folder + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

    TempDir m_root;
    bool m_mounted = false;
    std::string m_mountPoint;
};

TEST_P(SaveFaults, LeaveEverythingAsItWas)
{
    const FaultCase& c = GetParam();
    const std::string start = m_root / "start";
    const std::string work = m_root / "work";
    fs::create_directory(start);
    fs::create_directory(work);
    const bool inStart = c.target == Target::Settings || c.target == Target::WorkingFolder;
    const std::string folder = inStart ? start : work;

    if (c.fault == Fault::DiskFull && !mountTinyDisk(folder))
        GTEST_SKIP() << "no tmpfs mount here: " << std::strerror(errno);

    Form form;
    Session session;
    session.startFolder = start + "/";
    writeBytes(start + "/expphot.ini", work + "/\r\n");
    const std::string target = folder + "/" + fileName(c.target);
    if (c.target != Target::StarField && c.target != Target::WorkingFolder)
        writeBytes(target, "previous content\r\n");

    switch (c.fault) {
    case Fault::DiskFull:
        fillDisk(folder);
        break;
    case Fault::MissingFolder:
        if (inStart)
            session.startFolder = m_root / "gone/";
        else
            writeBytes(start + "/expphot.ini", m_root / "gone/\r\n");
        break;
    case Fault::ReadOnlyFile:
        ::chmod(target.c_str(), 0444);
        break;
    case Fault::FolderInPlace:
        fs::remove(target);
        fs::create_directory(target);
        writeBytes(target + "/inside.txt", "kept\r\n");
        break;
    }

    ScriptedQuestions questions;
    questions.folderAnswer = work;
    const auto before = snapshot(m_root.path());
    EXPECT_FALSE(runHandler(questions, [&] { command(c.target)(form, session, questions); }));
    EXPECT_EQ(questions.log.back(), std::string("error: ") + c.shown);
    EXPECT_EQ(snapshot(m_root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFaults,
    ::testing::Values(
        FaultCase{"SettingsDiskFull", Target::Settings, Fault::DiskFull, "Disk full."},
        FaultCase{"SettingsMissingFolder", Target::Settings, Fault::MissingFolder, "Invalid filename."},
        FaultCase{"SettingsReadOnly", Target::Settings, Fault::ReadOnlyFile, "File access denied."},
        FaultCase{"SettingsFolderInPlace", Target::Settings, Fault::FolderInPlace, "File access denied."},
        FaultCase{"WorkingFolderDiskFull", Target::WorkingFolder, Fault::DiskFull, "Disk full."},
        FaultCase{"WorkingFolderReadOnly", Target::WorkingFolder, Fault::ReadOnlyFile, "File access denied."},
        FaultCase{"ResultsDiskFull", Target::Results, Fault::DiskFull, "Disk full."},
        FaultCase{"ResultsMissingFolder", Target::Results, Fault::MissingFolder, "Invalid filename."},
        FaultCase{"ResultsReadOnly", Target::Results, Fault::ReadOnlyFile, "File access denied."},
        FaultCase{"ResultsFolderInPlace", Target::Results, Fault::FolderInPlace, "File access denied."},
        FaultCase{"StarFieldDiskFull", Target::StarField, Fault::DiskFull, "Disk full."},
        FaultCase{"StarFieldMissingFolder", Target::StarField, Fault::MissingFolder, "Invalid filename."},
        FaultCase{"StarFieldFolderInPlace", Target::StarField, Fault::FolderInPlace, "File access denied."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A read-only settings file stays read-only and keeps its bytes; a later save
// after the user allows writing again goes through.
TEST(ReadOnlySettings, RefusedUntilWritable)
{
    TempDir dir;
    Form form;
    Session session;
    session.startFolder = dir.str() + "/";
    writeBytes(dir / "setting.txt", "keep\r\n");
    ::chmod((dir / "setting.txt").c_str(), 0444);
    ScriptedQuestions questions;
    EXPECT_FALSE(runHandler(questions, [&] { saveSettings(form, session, questions); }));
    EXPECT_EQ(readBytes(dir / "setting.txt"), "keep\r\n");
    ::chmod((dir / "setting.txt").c_str(), 0644);
    EXPECT_TRUE(runHandler(questions, [&] { saveSettings(form, session, questions); }));
    EXPECT_EQ(readBytes(dir / "setting.txt").substr(0, 4), "20\r\n");
}

// The file a command saves is a link to a named pipe: nothing waits, the pipe
// stays a pipe, and the user hears why. (No snapshot here: reading the pipe
// to take one would block.)
struct SpecialTargetCase {
    const char* name;
    Target target;
    const char* shown;  // the last line of the log
};

class SpecialTargets : public ::testing::TestWithParam<SpecialTargetCase> {};

TEST_P(SpecialTargets, AreLeftAlone)
{
    const SpecialTargetCase& c = GetParam();
    TempDir root;
    const std::string start = root / "start";
    const std::string work = root / "work";
    fs::create_directory(start);
    fs::create_directory(work);
    Form form;
    Session session;
    session.startFolder = start + "/";
    writeBytes(start + "/expphot.ini", work + "/\r\n");
    const bool inStart = c.target == Target::Settings || c.target == Target::WorkingFolder;
    const std::string folder = inStart ? start : work;
    const std::string target = folder + "/" + fileName(c.target);
    fs::remove(target);
    ASSERT_TRUE(makeFifo(folder + "/pipe"));
    fs::create_symlink("pipe", target);

    ScriptedQuestions questions;
    questions.folderAnswer = work;
    runHandler(questions, [&] { command(c.target)(form, session, questions); });
    ASSERT_FALSE(questions.log.empty());
    EXPECT_EQ(questions.log.back(), c.shown);
    EXPECT_EQ(nodeKind(target), "link");
    EXPECT_EQ(nodeKind(target, true), "fifo");
    EXPECT_TRUE(leftoverTemps(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialTargets,
    ::testing::Values(SpecialTargetCase{"Settings", Target::Settings, "error: File access denied."},
                      // The folder file is read before the choice and refused there.
                      SpecialTargetCase{"WorkingFolder", Target::WorkingFolder, "error: File access denied."},
                      SpecialTargetCase{"Results", Target::Results, "error: File access denied."},
                      SpecialTargetCase{"StarField", Target::StarField, "message: StarField already exist!"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Loading from a named pipe that a writer holds open without writing: the
// command ends at once instead of waiting for data that never comes.
TEST(SpecialSources, PipeHeldOpenIsRefused)
{
    TempDir dir;
    ASSERT_TRUE(makeFifo(dir / "pipe"));
    fs::create_symlink("pipe", dir.path() / "setting.txt");
    const auto started = std::chrono::steady_clock::now();
    std::optional<IdlePipeWriter> writer(std::in_place, dir / "pipe");
    ScriptedQuestions questions;
    Form form;
    Session session;
    {
        CurrentFolderGuard here(dir.path());
        EXPECT_FALSE(runHandler(questions, [&] { loadStartSettings(form, session, questions); }));
    }
    questions.openAnswer = dir / "pipe";
    EXPECT_FALSE(runHandler(questions, [&] { loadStarField(form, session, questions); }));
    writer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));  // nothing waited for the writer
    EXPECT_EQ(questions.log, (std::vector<std::string>{
                                 "error: File access denied.",
                                 "open: " + session.startFolder +
                                     "|Search your  *.YUX  starfield file|"
                                     "YUX3 starfield files|*.yux",
                                 "error: File access denied.",
                             }));
}

// Settings in a folder that takes no new file (the permission root cannot be
// refused is simulated): the writable settings file is rewritten in place.
TEST(UnwritableFolder, SettingsAreSavedInPlace)
{
    TempDir dir;
    Form form;
    Session session;
    session.startFolder = dir.str() + "/";
    writeBytes(dir / "setting.txt", "previous content\r\n");
    detail::ScopedSaveHook hook(
        [](detail::SaveStep step) { return step == detail::SaveStep::CreateTemp ? EACCES : 0; });
    ScriptedQuestions questions;
    EXPECT_TRUE(runHandler(questions, [&] { saveSettings(form, session, questions); }));
    EXPECT_EQ(readBytes(dir / "setting.txt").substr(0, 4), "20\r\n");
    EXPECT_TRUE(leftoverTemps(dir.path()).empty());
}

}  // namespace
}  // namespace yux3
