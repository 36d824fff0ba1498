/*
 * Checks the file layer on a real file system: reading lines, turning system errors into message
 * texts, replacing and creating files, and reading pipes as streams. The tables of cases feed
 * parameterised tests that write bytes, call one function and compare lines or the text of the
 * FileFailure thrown. The write tests also look at the folder afterwards, since a correct result
 * with a stray temporary file beside it counts as a failure. Tests that lower a limit or hold a
 * pipe open must give it back in a fixed order, or they would disturb their own checks or hang.
 */
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "inputbytes.h"
#include "textfile.h"

namespace yux3 {
namespace {

using test::TempDir;
using testing::descriptorOf;
using testing::IdlePipeWriter;
using testing::inodeOf;
using testing::leftoverTemps;
using testing::makeFifo;
using testing::makeNullDevice;
using testing::makeSocket;
using testing::nodeKind;
using testing::readBytes;
using testing::snapshot;
using testing::writeBytes;

// CR ends a line and takes a directly following LF with it; an LF elsewhere is ordinary text. So
// "a\r\r\nb" holds an empty line between the two CRs, and "a\n\r\nb" gives "a\n" first. Ctrl-Z
// ends the data even inside a line. Reading past the end gives empty lines, not an error, which is
// why many cases end in one or more "".
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // what the first reads give
};

class ReadLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLines, GivesTheLinesOfTheFile)
{
    TempDir dir;
    const std::string path = dir / "f.txt";
    writeBytes(path, GetParam().bytes);
    LineReader reader(path);
    for (const std::string& expected : GetParam().lines)
        EXPECT_EQ(reader.readLine(), expected);
}

// 65535 letters and the CR fill 65536 bytes, so the LF comes with the next read. If the reader
// forgot the CR in between, the second line would come out as "\ny".
const std::string kLong(65535, 'x');  // puts the CR at the end of the first read

INSTANTIATE_TEST_SUITE_P(Cases, ReadLines,
                         ::testing::Values(LineCase{"CrLf", "a\r\nb\r\n", {"a", "b", "", ""}},
                                           LineCase{"BareLfIsOneLine", "20\n1\n03.00\n", {"20\n1\n03.00\n", ""}},
                                           LineCase{"LoneCrEndsALine", "a\rb\r\n", {"a", "b", ""}},
                                           LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b", ""}},
                                           LineCase{"LfBeforeCrStays", "a\n\r\nb", {"a\n", "b"}},
                                           LineCase{"CtrlZEndsTheData",
                                                    "a\r\n\x1a"
                                                    "b\r\n",
                                                    {"a", "", ""}},
                                           LineCase{"CtrlZInsideALine",
                                                    "ab\x1a"
                                                    "cd\r\n",
                                                    {"ab", ""}},
                                           LineCase{"LastLineWithoutEnd", "last", {"last", ""}},
                                           LineCase{"EmptyFile", "", {"", "", ""}},
                                           LineCase{"ShortFile", "30\r\n", {"30", "", "", ""}},
                                           LineCase{"BlanksKept", " 2.50 \r\n\t\r\n", {" 2.50 ", "\t", ""}},
                                           LineCase{"CrLfAcrossReads", kLong + "\r\ny\r\n", {kLong, "y", ""}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ErrnoCase {
    int err;
    // Whether the folder of the path is really there. The error number alone cannot tell a missing
    // file from a missing folder, as ENOENT stands for both.
    bool folderExists;
    const char* text;
};

class FailureTexts : public ::testing::TestWithParam<ErrnoCase> {};

// The path is looked at as well as the number: with the same ENOENT, "f.txt" in an existing folder
// is "File not found", but "missing/f.txt" is "Invalid filename".
TEST_P(FailureTexts, MapSystemErrors)
{
    TempDir dir;
    const std::string path = GetParam().folderExists ? dir / "f.txt" : dir / "missing/f.txt";
    EXPECT_EQ(fileFailureText(GetParam().err, path), GetParam().text);
}

// Numbers without a text of their own fall back to "I/O error" and the number itself, as EIO (5)
// and EBUSY (16) show.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTexts,
    ::testing::Values(ErrnoCase{ENOENT, true, "File not found"}, ErrnoCase{ENOENT, false, "Invalid filename"},
                      ErrnoCase{ENOTDIR, true, "Invalid filename"}, ErrnoCase{EINVAL, true, "Invalid filename"},
                      ErrnoCase{ENAMETOOLONG, true, "Invalid filename"}, ErrnoCase{EMFILE, true, "Too many open files"},
                      ErrnoCase{ENFILE, true, "Too many open files"}, ErrnoCase{EACCES, true, "File access denied"},
                      ErrnoCase{EPERM, true, "File access denied"}, ErrnoCase{EROFS, true, "File access denied"},
                      ErrnoCase{EISDIR, true, "File access denied"}, ErrnoCase{ENOSPC, true, "Disk full"},
                      ErrnoCase{EDQUOT, true, "Disk full"}, ErrnoCase{EIO, true, "I/O error 5"},
                      ErrnoCase{EBUSY, true, "I/O error 16"}));

// Opening for reading on a real file system.
struct OpenCase {
    const char* name;
    std::string relative;  // below the test folder
    const char* text;
};

class OpenFailures : public ::testing::TestWithParam<OpenCase> {};

// The constructor alone has to refuse: no line is read here, so a reader that reported the problem
// on its first read would fail the test. That matters for the folder, which Linux lets a program
// open for reading and refuses only when it is read.
TEST_P(OpenFailures, Report)
{
    TempDir dir;
    writeBytes(dir / "plain.txt", "x\r\n");
    writeBytes(dir / "locked.txt", "x\r\n");
    ::chmod((dir / "locked.txt").c_str(), 0200);  // nobody may read it, root included
    std::filesystem::create_directory(dir.path() / "folder.txt");
    try {
        LineReader reader(dir.str() + "/" + GetParam().relative);
        FAIL() << "opened";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.text(), GetParam().text);
    }
}

// The length 11 keeps the NUL and the "x" behind it in the string. Passed on as a C string, the
// name would stop at the NUL and open the existing plain.txt. The 300 letters exceed the 255 bytes
// that common Linux file systems allow for a name.
INSTANTIATE_TEST_SUITE_P(Cases, OpenFailures,
                         ::testing::Values(OpenCase{"Missing", "none.txt", "File not found"},
                                           OpenCase{"MissingFolder", "nofolder/none.txt", "Invalid filename"},
                                           OpenCase{"FileAsFolder", "plain.txt/x.txt", "Invalid filename"},
                                           OpenCase{"FolderAsFile", "folder.txt", "File access denied"},
                                           OpenCase{"NoReadBits", "locked.txt", "File access denied"},
                                           OpenCase{"EmbeddedNul", std::string("plain.txt\0x", 11), "Invalid filename"},
                                           OpenCase{"TooLong", std::string(300, 'n'), "Invalid filename"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A limit of N permits descriptors 0 to N - 1. The probe's number is the lowest free one, so with
// it as the limit all permitted descriptors are in use and the next open fails with EMFILE. The
// folder and the file have to be made before that.
TEST(OpenFailures, TooManyOpenFiles)
{
    TempDir dir;
    writeBytes(dir / "f.txt", "x");
    // The lowest free descriptor as the limit leaves no descriptor to open.
    const int probe = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Just the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again without privileges.
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::string text;
    try {
        LineReader reader(dir / "f.txt");
        ::setrlimit(RLIMIT_NOFILE, &saved);
    } catch (const FileFailure& failure) {
        // The sanitizers' checks need descriptors too: give them back first.
        ::setrlimit(RLIMIT_NOFILE, &saved);
        text = failure.text();
    }
    // Checked after the limit is restored. If the open succeeded, text is still empty and the
    // comparison fails.
    EXPECT_EQ(text, "Too many open files");
}

// The first call creates the file and the second replaces it. The mode is changed in between, so
// 0640 can survive only if the replacement takes it over from the old file.
TEST(ReplaceFile, WritesNewAndReplacesKeepingTheMode)
{
    TempDir dir;
    const std::string path = dir / "a.txt";
    replaceFile(path, "one\r\n");
    EXPECT_EQ(readBytes(path), "one\r\n");
    ::chmod(path.c_str(), 0640);
    replaceFile(path, "two\r\n");
    EXPECT_EQ(readBytes(path), "two\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type, which st_mode holds beside the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(snapshot(dir.path()).size(), 1u);  // no temporary file left
}

TEST(ReplaceFile, WritesThroughALink)
{
    TempDir dir;
    writeBytes(dir / "real.txt", "old");
    std::filesystem::create_symlink("real.txt", dir.path() / "link.txt");
    replaceFile(dir / "link.txt", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(readBytes(dir / "real.txt"), "new");
}

// A taken name is an ordinary answer, false, and not a FileFailure. A link that leads nowhere
// counts as taken as well: writing through it would create "nowhere".
TEST(CreateNewFile, NeverReplacesAnExistingName)
{
    TempDir dir;
    const std::string path = dir / "s.yux";
    EXPECT_TRUE(createNewFile(path, "first"));
    EXPECT_FALSE(createNewFile(path, "second"));
    EXPECT_EQ(readBytes(path), "first");
    std::filesystem::create_symlink("nowhere", dir.path() / "dangling.yux");
    EXPECT_FALSE(createNewFile(dir / "dangling.yux", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
    // The file s.yux and the dangling link; the two refused calls left nothing behind.
    EXPECT_EQ(snapshot(dir.path()).size(), 2u);
}

// --- lines longer than the cap ----------------------------------------------

const std::string kCapLine(kMaxLineLength, 'x');

struct LongLineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // what the reads give before the failure
    // When false, the read after the listed lines has to give an empty line, as at the end of any
    // file.
    bool tooLong;                    // the next read fails
};

class LongLines : public ::testing::TestWithParam<LongLineCase> {};

// A failure ends the reading for good: the rest of the long line must not come back as if it were
// a line of its own. The last check therefore holds for both kinds of case.
TEST_P(LongLines, AreReadUpToTheCap)
{
    TempDir dir;
    writeBytes(dir / "f.txt", GetParam().bytes);
    LineReader reader(dir / "f.txt");
    for (const std::string& expected : GetParam().lines)
        EXPECT_EQ(reader.readLine(), expected);
    if (GetParam().tooLong) {
        try {
            reader.readLine();
            FAIL() << "read a line longer than the cap";
        } catch (const FileFailure& failure) {
            EXPECT_EQ(failure.text(), "Line too long");
        }
    }
    EXPECT_EQ(reader.readLine(), "");  // nothing after the end or a failure
}

// The cap is inclusive and counts the text without its line end: kMaxLineLength letters and CR LF
// pass, one letter more fails, with or without an end. Bare LFs are text and count too. Lines
// before the long one are still delivered.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    ::testing::Values(LongLineCase{"ExactlyTheCap", kCapLine + "\r\ny\r\n", {kCapLine, "y"}, false},
                      LongLineCase{"TheCapWithoutEnd", kCapLine, {kCapLine}, false},
                      LongLineCase{"TheCapBeforeCtrlZ",
                                   kCapLine + "\x1a"
                                              "more",
                                   {kCapLine},
                                   false},
                      LongLineCase{"OneByteOver", kCapLine + "x\r\n", {}, true},
                      LongLineCase{"OneByteOverAtTheEnd", kCapLine + "x", {}, true},
                      LongLineCase{"BareLfsCount", std::string(kMaxLineLength + 1, '\n') + "\r\n", {}, true},
                      LongLineCase{
                          "AfterShortLines", "a\r\nb\r\n" + std::string(3 * kMaxLineLength, 'z'), {"a", "b"}, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A file of 100 MB on one line: the read stops soon after the cap instead of
// going through the whole file (sparse, so it costs no disk space).
TEST(LongLinesHuge, StopAtTheCap)
{
    TempDir dir;
    const std::string path = dir / "huge.txt";
    writeBytes(path, "");
    // Growing a file this way fills it with NUL bytes, which end no line, so the whole file is one
    // line.
    ASSERT_EQ(::truncate(path.c_str(), 100 * 1024 * 1024), 0);
    LineReader reader(path);
    // Looked up while the reader has the file open, to watch the reader's own position.
    const int fd = descriptorOf(path);
    ASSERT_GE(fd, 0);
    EXPECT_THROW(reader.readLine(), FileFailure);
    // Seeking by 0 from the current position moves nothing and returns how far the reader has
    // come. It may be past the cap by what it reads ahead, but must stay below 1 MiB of the 100.
    EXPECT_LT(::lseek(fd, 0, SEEK_CUR), 1024 * 1024);
}

// --- targets that are not regular files --------------------------------------

enum class Node { Fifo, Socket, NullDevice };

struct SpecialCase {
    const char* name;
    Node node;
    bool throughLink;  // the file's name is a link to the node
};

// The file's name "f.txt" is the node itself or a link to "node" beside it.
class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {
protected:
    void SetUp() override
    {
        // With a link the node gets a name of its own, and f.txt is made later to point at it.
        // Without one, f.txt is the node.
        const std::string node = GetParam().throughLink ? m_dir / "node" : m_name;
        bool made = false;
        switch (GetParam().node) {
        case Node::Fifo:
            made = makeFifo(node);
            break;
        case Node::Socket:
            made = makeSocket(node);
            break;
        case Node::NullDevice:
            made = makeNullDevice(node);
            break;
        }
        // Some systems or users may not create such nodes, devices above all. The skip leaves
        // SetUp at once and the test body does not run. Nothing may come between the failed call
        // and this line, or errno could change.
        if (!made)
            GTEST_SKIP() << "cannot make the node here: " << std::strerror(errno);
        if (GetParam().throughLink)
            std::filesystem::create_symlink("node", m_name);
        // Taken once the link exists, as the state that expectUntouched compares with. The kind is
        // kept for the name and for what stands behind it, so a replaced link shows as well as a
        // replaced node; the inode tells a new node of the same kind.
        m_kind = nodeKind(m_name);
        m_behind = nodeKind(m_name, true);
        m_inode = inodeOf(m_name);
    }

    // Nothing was put in the node's place and nothing was left beside it.
    void expectUntouched()
    {
        EXPECT_EQ(nodeKind(m_name), m_kind);
        EXPECT_EQ(nodeKind(m_name, true), m_behind);
        EXPECT_EQ(inodeOf(m_name), m_inode);
        EXPECT_EQ(leftoverTemps(m_dir.path()), std::vector<std::string>{});
    }

    // Must be declared before m_name, whose initializer uses it: members are initialized in the
    // order of declaration.
    TempDir m_dir;
    const std::string m_name = m_dir / "f.txt";
    std::string m_kind;
    std::string m_behind;
    ino_t m_inode = 0;
};

TEST_P(SpecialFiles, AreNeverReplaced)
{
    try {
        replaceFile(m_name, "new\r\n");
        // Does not leave the test, unlike FAIL, so the state of the node is still checked when the
        // save went through.
        ADD_FAILURE() << "saved";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.text(), "File access denied");
    }
    expectUntouched();
}

// For a new file, a node or a link to one is simply a taken name: the answer is false and nothing
// is thrown, where replaceFile reports denied access.
TEST_P(SpecialFiles, TakeTheNameOfANewFile)
{
    EXPECT_FALSE(createNewFile(m_name, "new\r\n"));
    expectUntouched();
}

// The refusal may come from opening or from reading, as both stand in the try. If neither throws,
// text stays empty and the comparison fails.
TEST_P(SpecialFiles, AreNotRead)
{
    // A writer that holds the pipe open and never writes: a read would wait
    // for ever. Holding both ends never blocks the test itself.
    std::optional<IdlePipeWriter> writer;
    if (GetParam().node == Node::Fifo)
        writer.emplace(m_name);
    std::string text;
    try {
        LineReader reader(m_name);
        reader.readLine();
    } catch (const FileFailure& failure) {
        text = failure.text();
    }
    // Held until the read attempt is over, since the pipe has to have a writer for as long as the
    // reader might wait on it.
    writer.reset();
    EXPECT_EQ(text, "File access denied");
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecialFiles,
                         ::testing::Values(SpecialCase{"Fifo", Node::Fifo, false},
                                           SpecialCase{"LinkToFifo", Node::Fifo, true},
                                           SpecialCase{"Socket", Node::Socket, false},
                                           SpecialCase{"LinkToSocket", Node::Socket, true},
                                           SpecialCase{"Device", Node::NullDevice, false},
                                           SpecialCase{"LinkToDevice", Node::NullDevice, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- pipes given by name, read as a stream ---------------------------------

std::string allBytes(InputBytes& input)
{
    std::string bytes;
    char piece[7];  // small, so that a read stops inside the text
    // A count of 0 is the end of the input and stops the loop; a short read is not the end. The 23
    // bytes of kList take at least four rounds.
    while (const std::size_t got = input.read(piece, sizeof piece))
        bytes.append(piece, got);
    return bytes;
}

const std::string kList = "name,mag_v\r\nM 67,12.0\r\n";

// Where a stream is read (a target list), a pipe given by name is read as
// standard input is: a shell's /dev/fd/N, a named pipe, a link to one.
TEST(PipesByName, AreReadAsAStream)
{
    TempDir dir;
    ASSERT_TRUE(makeFifo(dir / "fifo"));
    std::filesystem::create_symlink("fifo", dir.path() / "link");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string byDescriptor = "/dev/fd/" + std::to_string(ends[0]);
    // The second and third name lead to the same pipe. It is empty again by then, as each round
    // reads to the end.
    for (const std::string& name : {byDescriptor, dir / "fifo", dir / "link"}) {
        SCOPED_TRACE(name);
        // Both ends held while the bytes go in: never blocks the test.
        const int writer = name == byDescriptor ? ends[1] : ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, kList.data(), kList.size()), static_cast<ssize_t>(kList.size()));
        // The order matters. The input must be open before the writer is closed, because a named
        // pipe loses its bytes once nobody holds it. The writer must be closed before reading, or
        // the read at the end would wait or fail instead of reporting the end. A failed open is
        // therefore just noted, so that the close is still reached.
        std::optional<InputBytes> input;
        try {
            input.emplace(name, Pipes::Read);
        } catch (const FileFailure& failure) {
            ADD_FAILURE() << failure.text();
        }
        ::close(writer);
        if (input) {
            EXPECT_EQ(allBytes(*input), kList);
        }
    }
    ::close(ends[0]);
}

// A named pipe nobody writes into reads as empty at once; the other nodes
// stay refused; and where only files are read, a pipe is refused, too.
TEST(PipesByName, NoWriterReadsEmptyAndOtherNodesStayRefused)
{
    TempDir dir;
    ASSERT_TRUE(makeFifo(dir / "fifo"));
    // Opening a named pipe for reading normally waits for a writer, so this line would hang if the
    // open did not avoid that.
    InputBytes idle(dir / "fifo", Pipes::Read);
    EXPECT_EQ(allBytes(idle), "");

    // Gives the failure text, or "opened" when nothing was thrown, so an unexpected success shows
    // up in the comparison.
    auto refusal = [](const std::string& name, Pipes pipes) {
        try {
            InputBytes input(name, pipes);
            return std::string("opened");
        } catch (const FileFailure& failure) {
            return failure.text();
        }
    };
    EXPECT_EQ(refusal(dir / "fifo", Pipes::Refused), "File access denied");
    // Where the node cannot be made, just this check is left out and the rest of the test goes on.
    if (makeSocket(dir / "socket")) {
        EXPECT_EQ(refusal(dir / "socket", Pipes::Read), "File access denied");
    }
    if (makeNullDevice(dir / "device")) {
        EXPECT_EQ(refusal(dir / "device", Pipes::Read), "File access denied");
    }
    // Needs no right to create device nodes, so a device is tried even where the step above was
    // left out.
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero");
    EXPECT_EQ(refusal(dir / "zero", Pipes::Read), "File access denied");
}

// The system's endless device behind a link in the test folder: refused
// before a byte is read. (Only reading: a save must never go near /dev.)
TEST(SpecialFilesRead, LinkToDevZeroIsRefused)
{
    TempDir dir;
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.txt");
    try {
        LineReader reader(dir / "zero.txt");
        FAIL() << "opened";
    } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.text(), "File access denied");
    }
}

// Covers the three ways a file comes about: created under a new name, replaced where there was
// none, and replaced over an existing one.
TEST(CreateNewFile, LeavesNoTemporaryFile)
{
    TempDir dir;
    EXPECT_TRUE(createNewFile(dir / "s.yux", "first"));
    replaceFile(dir / "r.txt", "one");
    replaceFile(dir / "r.txt", "two");
    EXPECT_EQ(leftoverTemps(dir.path()), std::vector<std::string>{});
}

// An empty file counts as existing, so the answer cannot rest on its size.
TEST(FileExists, FolderDoesNotCount)
{
    TempDir dir;
    writeBytes(dir / "f", "");
    std::filesystem::create_directory(dir.path() / "d");
    EXPECT_TRUE(fileExists(dir / "f"));
    EXPECT_FALSE(fileExists(dir / "d"));
    EXPECT_FALSE(fileExists(dir / "none"));
}

}  // namespace
}  // namespace yux3
