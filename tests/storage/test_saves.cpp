// How saves make their new file: unnamed while it is written, a hidden name
// on file systems without unnamed files, the target itself rewritten where
// the folder allows no new file, and what is left when cleaning up fails.
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
using testing::inodeOf;
using testing::leftoverTemps;
using testing::readBytes;
using testing::writeBytes;

const std::vector<std::string> kNone;

// Unnamed: the file system's unnamed files, as on this machine. Hidden: as
// on a file system without them, where the new file has a hidden name.
enum class Mode { Unnamed, Hidden };

std::string modeName(Mode mode)
{
    return mode == Mode::Unnamed ? "Unnamed" : "Hidden";
}

// A hook for mode that makes the given steps fail with their errno.
detail::SaveHook faults(Mode mode, std::map<SaveStep, int> failing = {})
{
    if (mode == Mode::Hidden)
        failing.emplace(SaveStep::OpenUnnamed, EOPNOTSUPP);
    return [failing](SaveStep step) {
        const auto it = failing.find(step);
        return it == failing.end() ? 0 : it->second;
    };
}

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// --- the everyday saves, in both modes ---------------------------------------

class EverydaySaves : public ::testing::TestWithParam<Mode> {
protected:
    TempDir m_dir;
    ScopedSaveHook m_hook{faults(GetParam())};
};

TEST_P(EverydaySaves, ReplaceKeepsModeAndLink)
{
    writeBytes(m_dir / "real.txt", "old");
    ::chmod((m_dir / "real.txt").c_str(), 0640);
    fs::create_symlink("real.txt", m_dir.path() / "link.txt");
    replaceFile(m_dir / "link.txt", "new");
    EXPECT_EQ(readBytes(m_dir / "real.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(m_dir.path() / "link.txt"));
    EXPECT_EQ(modeOf(m_dir / "real.txt"), 0640u);
    replaceFile(m_dir / "fresh.txt", "made");
    EXPECT_EQ(readBytes(m_dir / "fresh.txt"), "made");
    EXPECT_EQ(leftoverTemps(m_dir.path()), kNone);
}

TEST_P(EverydaySaves, CreateNeverReplaces)
{
    EXPECT_TRUE(createNewFile(m_dir / "s.yux", "first"));
    EXPECT_FALSE(createNewFile(m_dir / "s.yux", "second"));
    EXPECT_EQ(readBytes(m_dir / "s.yux"), "first");
    EXPECT_EQ(leftoverTemps(m_dir.path()), kNone);
}

TEST_P(EverydaySaves, FailedRenameLeavesThePreviousFile)
{
    writeBytes(m_dir / "a.txt", "old");
    ScopedSaveHook hook{faults(GetParam(), {{SaveStep::Rename, EIO}})};
    EXPECT_EQ(failureOf([&] { replaceFile(m_dir / "a.txt", "new"); }), "I/O error 5");
    EXPECT_EQ(readBytes(m_dir / "a.txt"), "old");
    EXPECT_EQ(leftoverTemps(m_dir.path()), kNone);
}

INSTANTIATE_TEST_SUITE_P(Modes, EverydaySaves, ::testing::Values(Mode::Unnamed, Mode::Hidden),
                         [](const auto& testInfo) { return modeName(testInfo.param); });

// --- a temporary file that cannot be removed ----------------------------------

struct LeftCase {
    const char* name;
    Mode mode;
    SaveStep step;  // fails with err
    int err;
    const char* text;   // the failure's own text
    bool hiddenExists;  // a hidden name exists when the failure comes
};

class TempNotRemoved : public ::testing::TestWithParam<LeftCase> {};

TEST_P(TempNotRemoved, IsNamedAfterTheFailure)
{
    const LeftCase& c = GetParam();
    TempDir dir;
    writeBytes(dir / "a.txt", "old");
    ScopedSaveHook hook{faults(c.mode, {{c.step, c.err}, {SaveStep::RemoveTemp, EBUSY}})};
    const std::string text = failureOf([&] { replaceFile(dir / "a.txt", "new"); });
    EXPECT_EQ(readBytes(dir / "a.txt"), "old");
    const std::vector<std::string> left = leftoverTemps(dir.path());
    if (!c.hiddenExists) {
        // An unnamed file has nothing to remove.
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(left, kNone);
        return;
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(text, std::string(c.text) + ". The temporary file " + (dir / left[0]) + " could not be removed");
    EXPECT_EQ(left[0].substr(left[0].size() - 6), "-a.txt");  // says whose it is
    EXPECT_EQ(readBytes(dir / left[0]), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TempNotRemoved,
    ::testing::Values(LeftCase{"UnnamedRename", Mode::Unnamed, SaveStep::Rename, EIO, "I/O error 5", true},
                      LeftCase{"HiddenRename", Mode::Hidden, SaveStep::Rename, EIO, "I/O error 5", true},
                      LeftCase{"HiddenDiskFull", Mode::Hidden, SaveStep::Written, ENOSPC, "Disk full", true},
                      LeftCase{"UnnamedDiskFull", Mode::Unnamed, SaveStep::Written, ENOSPC, "Disk full", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- writing the target itself where no file can be made beside it -----------

struct InPlaceCase {
    const char* name;
    int err;  // creating the file beside the target fails so
    bool targetExists;
    bool readOnly;       // the target grants nobody write access
    const char* result;  // "saved" or the failure text
};

class WriteInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(WriteInPlace, OnlyAWritableExistingFile)
{
    const InPlaceCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "setting.txt";
    if (c.targetExists) {
        writeBytes(dir / "real.txt", "previous content\r\n");
        ::chmod((dir / "real.txt").c_str(), c.readOnly ? 0444 : 0604);
        fs::create_symlink("real.txt", path);
    }
    const ino_t inode = inodeOf(path);
    ScopedSaveHook hook{faults(Mode::Unnamed, {{SaveStep::CreateTemp, c.err}})};
    EXPECT_EQ(failureOf([&] { replaceFile(path, "new\r\n"); }), c.result);
    const bool saved = std::string(c.result) == "saved";
    if (c.targetExists) {
        EXPECT_EQ(readBytes(path), saved ? "new\r\n" : "previous content\r\n");
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(inodeOf(path), inode);  // the same file, rewritten
        EXPECT_EQ(modeOf(path), c.readOnly ? 0444u : 0604u);
    } else {
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(leftoverTemps(dir.path()), kNone);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteInPlace,
                         ::testing::Values(InPlaceCase{"FolderNotWritable", EACCES, true, false, "saved"},
                                           InPlaceCase{"FolderNotPermitted", EPERM, true, false, "saved"},
                                           InPlaceCase{"ReadOnlyFileSystem", EROFS, true, false, "saved"},
                                           InPlaceCase{"NoFileToWrite", EACCES, false, false, "File access denied"},
                                           InPlaceCase{"ReadOnlyFile", EACCES, true, true, "File access denied"},
                                           InPlaceCase{"OtherErrorsAreReported", EIO, true, false, "I/O error 5"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Names at the system's limits: the target's name fits, a hidden name
// beside it would not. Real on any file system, also for root.
enum class Limit { NameMax, PathMax };

class LongNames : public ::testing::TestWithParam<std::tuple<Limit, Mode, bool>> {
protected:
    // The target's full name, at most PATH_MAX - 1 bytes.
    std::string target()
    {
        if (std::get<0>(GetParam()) == Limit::NameMax)
            return m_dir / std::string(NAME_MAX, 'n');
        std::string folder = m_dir.str();
        const std::string name = "setting.txt";
        // left: the bytes still to add in front of "/setting.txt", each
        // folder taking one for its separator.
        const auto left = [&] { return PATH_MAX - 1 - folder.size() - 1 - name.size(); };
        while (left() > 256) {
            folder += "/" + std::string(200, 'd');
            fs::create_directory(folder);
        }
        folder += "/" + std::string(left() - 1, 'e');
        fs::create_directory(folder);
        const std::string path = folder + "/" + name;
        EXPECT_EQ(path.size(), static_cast<std::size_t>(PATH_MAX - 1));
        m_folder = folder;
        return path;
    }

    TempDir m_dir;
    std::string m_folder = m_dir.str();
};

TEST_P(LongNames, AreSaved)
{
    const std::string path = target();
    const bool exists = std::get<2>(GetParam());
    if (exists) {
        writeBytes(path, "old");
        ::chmod(path.c_str(), 0600);
    }
    const ino_t inode = inodeOf(path);
    ScopedSaveHook hook{faults(std::get<1>(GetParam()))};
    EXPECT_EQ(failureOf([&] { replaceFile(path, "new"); }), "saved");
    EXPECT_EQ(readBytes(path), "new");
    if (exists) {
        EXPECT_EQ(inodeOf(path), inode);  // rewritten where it is
        EXPECT_EQ(modeOf(path), 0600u);
    }
    EXPECT_EQ(leftoverTemps(m_folder), kNone);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongNames,
                         ::testing::Combine(::testing::Values(Limit::NameMax, Limit::PathMax),
                                            ::testing::Values(Mode::Unnamed, Mode::Hidden), ::testing::Bool()),
                         [](const auto& testInfo) {
                             return std::string(std::get<0>(testInfo.param) == Limit::NameMax ? "NameMax" : "PathMax") +
                                    modeName(std::get<1>(testInfo.param)) +
                                    (std::get<2>(testInfo.param) ? "Replaced" : "New");
                         });

TEST(LongStarFieldNames, AtNameMaxAreCreated)
{
    for (Mode mode : {Mode::Unnamed, Mode::Hidden}) {
        TempDir dir;
        ScopedSaveHook hook{faults(mode)};
        const std::string path = dir / (std::string(NAME_MAX - 4, 's') + ".yux");
        EXPECT_TRUE(createNewFile(path, "field")) << modeName(mode);
        EXPECT_EQ(readBytes(path), "field");
        EXPECT_EQ(leftoverTemps(dir.path()), kNone);
    }
}

// --- a crash in the middle of a save ------------------------------------------

bool hasUnnamedFiles(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Runs save in a child process that is killed once the content is written.
void crashDuring(const std::function<void()>& save)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        detail::setSaveHook([](SaveStep step) {
            if (step == SaveStep::Written)
                ::raise(SIGKILL);
            return 0;
        });
        try {
            save();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(Crash, LeavesNothingBehind)
{
    TempDir dir;
    if (!hasUnnamedFiles(dir.str()))
        GTEST_SKIP() << "no unnamed files on this file system";
    writeBytes(dir / "setting.txt", "old");
    crashDuring([&] { replaceFile(dir / "setting.txt", "new"); });
    crashDuring([&] { createNewFile(dir / "s.yux", "field"); });
    EXPECT_EQ(readBytes(dir / "setting.txt"), "old");
    EXPECT_FALSE(fs::exists(dir.path() / "s.yux"));
    EXPECT_EQ(leftoverTemps(dir.path()), kNone);
}

// --- what a save killed on the way leaves ----------------------------------------

// A save in a child process that stops at step with its hidden file named:
// killed there, or kept waiting there until the returned descriptor is
// closed (then it is killed as well).
struct StoppedSave {
    pid_t child = -1;
    int release = -1;  // closing it lets a waiting child go on to be killed
};

StoppedSave stopSave(Mode mode, SaveStep step, bool wait, const std::string& path)
{
    int reached[2];
    int hold[2];
    if (::pipe(reached) != 0 || ::pipe(hold) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reached[0]);
        ::close(hold[1]);
        ::alarm(20);  // never outlives a test that gave up on it
        const detail::SaveHook modeHook = faults(mode);
        detail::setSaveHook([&](SaveStep now) {
            if (now == step) {
                if (wait) {
                    char byte = 1;
                    [[maybe_unused]] const ssize_t n = ::write(reached[1], &byte, 1);
                    [[maybe_unused]] const ssize_t m = ::read(hold[0], &byte, 1);
                }
                ::raise(SIGKILL);
            }
            return modeHook(now);
        });
        try {
            replaceFile(path, "from the child");
        } catch (...) {
        }
        ::_exit(0);
    }
    ::close(reached[1]);
    ::close(hold[0]);
    if (wait) {
        char byte = 0;
        EXPECT_EQ(::read(reached[0], &byte, 1), 1);
    }
    ::close(reached[0]);
    return {child, hold[1]};
}

void killed(pid_t child)
{
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

struct DeadSaveCase {
    const char* name;
    Mode mode;
    SaveStep step;  // where the save is killed, its hidden file named
};

class DeadSaves : public ::testing::TestWithParam<DeadSaveCase> {};

TEST_P(DeadSaves, AreClearedByTheNextSave)
{
    const DeadSaveCase& c = GetParam();
    TempDir dir;
    writeBytes(dir / "setting.txt", "old");
    writeBytes(dir / "other.txt", "other");
    const StoppedSave dead = stopSave(c.mode, c.step, false, dir / "setting.txt");
    ASSERT_GT(dead.child, 0);
    ::close(dead.release);
    killed(dead.child);
    ASSERT_EQ(leftoverTemps(dir.path()).size(), 1u) << "the save did not die with its hidden file named";
    EXPECT_EQ(readBytes(dir / "setting.txt"), "old");

    // The next save into the folder removes it, whichever file it saves.
    replaceFile(dir / "other.txt", "new other");
    EXPECT_EQ(leftoverTemps(dir.path()), kNone);
    EXPECT_EQ(readBytes(dir / "setting.txt"), "old");
    EXPECT_EQ(readBytes(dir / "other.txt"), "new other");
}

// A new file made in the folder clears the dead saves of the others, too.
TEST_P(DeadSaves, AreClearedByANewFileInTheFolder)
{
    const DeadSaveCase& c = GetParam();
    TempDir dir;
    writeBytes(dir / "setting.txt", "old");
    const StoppedSave dead = stopSave(c.mode, c.step, false, dir / "setting.txt");
    ASSERT_GT(dead.child, 0);
    ::close(dead.release);
    killed(dead.child);
    ASSERT_EQ(leftoverTemps(dir.path()).size(), 1u) << "the save did not die with its hidden file named";
    EXPECT_TRUE(createNewFile(dir / "s.yux", "field"));
    EXPECT_EQ(leftoverTemps(dir.path()), kNone);
    EXPECT_EQ(readBytes(dir / "setting.txt"), "old");
}

TEST_P(DeadSaves, ARunningSaveKeepsItsFile)
{
    const DeadSaveCase& c = GetParam();
    TempDir dir;
    writeBytes(dir / "setting.txt", "old");
    const StoppedSave live = stopSave(c.mode, c.step, true, dir / "setting.txt");
    ASSERT_GT(live.child, 0);
    const std::vector<std::string> before = leftoverTemps(dir.path());
    ASSERT_EQ(before.size(), 1u);
    replaceFile(dir / "setting.txt", "new");
    EXPECT_TRUE(createNewFile(dir / "s.yux", "field"));
    EXPECT_EQ(leftoverTemps(dir.path()), before);
    EXPECT_EQ(readBytes(dir / before[0]), "from the child");

    ::close(live.release);
    killed(live.child);
    replaceFile(dir / "setting.txt", "again");
    EXPECT_EQ(leftoverTemps(dir.path()), kNone);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeadSaves,
                         ::testing::Values(DeadSaveCase{"UnnamedBeforeRename", Mode::Unnamed, SaveStep::Rename},
                                           DeadSaveCase{"HiddenWritten", Mode::Hidden, SaveStep::Written},
                                           DeadSaveCase{"HiddenBeforeRename", Mode::Hidden, SaveStep::Rename}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Only regular files of a hidden file's shape are looked at: not a user's
// file that merely starts alike, not a folder; those of any target's name
// that nobody holds go.
TEST(DeadSaves, OnlyFilesOfTheHiddenShape)
{
    TempDir dir;
    writeBytes(dir / "setting.txt", "old");
    const std::vector<std::string> kept = {".yux3-notes-setting.txt", ".yux3-0123456789ABCDEF-setting.txt",
                                           ".yux3-0123456789abcdef-", ".yux3-0123456789abcdef_setting.txt"};
    const std::vector<std::string> removed = {".yux3-0123456789abcdef-setting.txt.bak",
                                              ".yux3-0123456789abcdef-other.txt"};
    for (const std::string& name : kept)
        writeBytes(dir / name, "mine");
    for (const std::string& name : removed)
        writeBytes(dir / name, "dead");
    fs::create_directory(dir / ".yux3-0123456789abcdef-setting.txt");
    replaceFile(dir / "setting.txt", "new");
    for (const std::string& name : kept)
        EXPECT_EQ(readBytes(dir / name), "mine") << name;
    for (const std::string& name : removed)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / ".yux3-0123456789abcdef-setting.txt"));
}

}  // namespace
}  // namespace yux3
