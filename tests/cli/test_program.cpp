// The yux3-plan program itself, run as a child process: what happens when its
// standard output cannot take the plan.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program.h"
#include "tempdir.h"
#include "workedexample.h"

namespace yux3 {
namespace {

const std::string kSample = test::workedSettingsPath();

enum class Stdout {
    File,        // a regular file of the test folder
    DiskFull,    // /dev/full: every write fails with ENOSPC
    Closed,      // started with descriptor 1 closed
    ReaderGone,  // a pipe whose reading end is already closed
};

struct Finished {
    bool exited = false;
    int status = -1;   // exit status, or the signal that ended the program
    long peakKib = 0;  // the program's peak resident size
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Program : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(path("worked.yux"), std::ios::binary) << test::workedStarField(); }

    std::string path(const std::string& name) const { return m_dir / name; }

    // Runs yux3-plan with args; standard input is m_stdin, standard error
    // goes to m_err, standard output as chosen. Everything the child does
    // between fork and exec is async-signal-safe.
    Finished run(const std::vector<std::string>& args, Stdout out, bool ignorePipeSignal)
    {
        std::vector<std::string> argv{YUX3_PLAN_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);

        const int in = ::open(m_stdin.c_str(), O_RDONLY | O_CLOEXEC);
        const int err = ::open(path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int target = -1;
        if (out == Stdout::File)
            target = ::open(path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        else if (out == Stdout::DiskFull)
            target = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        else if (out == Stdout::ReaderGone) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) == 0) {
                ::close(ends[0]);
                target = ends[1];
            }
        }
        Finished finished;
        if (in < 0 || err < 0 || (out != Stdout::Closed && target < 0)) {
            ADD_FAILURE() << "cannot prepare the descriptors: " << std::strerror(errno);
        } else if (const pid_t pid = ::fork(); pid == 0) {
            // Whatever the test runner did with SIGPIPE, the program starts
            // as a shell would start it (or with the signal ignored).
            struct sigaction action {};
            action.sa_handler = ignorePipeSignal ? SIG_IGN : SIG_DFL;
            ::sigaction(SIGPIPE, &action, nullptr);
            sigset_t pipeSignal;
            ::sigemptyset(&pipeSignal);
            ::sigaddset(&pipeSignal, SIGPIPE);
            ::sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
            ::dup2(in, 0);
            ::dup2(err, 2);
            if (target >= 0)
                ::dup2(target, 1);
            else
                ::close(1);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        } else if (pid < 0) {
            ADD_FAILURE() << "fork: " << std::strerror(errno);
        } else {
            finished = wait(pid);
        }
        for (int fd : {in, err, target})
            if (fd >= 0)
                ::close(fd);
        m_err = readFile(path("stderr"));
        m_out = readFile(path("stdout"));
        return finished;
    }

    // A program that never ends fails the test instead of hanging it.
    static Finished wait(pid_t pid)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        pid_t done = 0;
        rusage usage{};
        while ((done = ::wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "yux3-plan did not end within a minute";
            return {};
        }
        if (WIFEXITED(status))
            return {true, WEXITSTATUS(status), usage.ru_maxrss};
        return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1, usage.ru_maxrss};
    }

    test::TempDir m_dir{"yux3-program"};
    std::string m_out, m_err;
    std::string m_stdin = "/dev/null";
};

TEST_F(Program, WritesThePlanWhole)
{
    // Enough star fields that the plan fills the output buffer several times.
    std::vector<std::string> args{"--format", "fields", kSample};
    for (int i = 0; i < 40; ++i)
        args.push_back(path("worked.yux"));
    std::istringstream in;
    std::ostringstream expected, ignored;
    ASSERT_EQ(runPlanner(args, in, expected, ignored), 0);
    ASSERT_GT(expected.str().size(), 3u * 8192u);

    const Finished finished = run(args, Stdout::File, false);
    EXPECT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(m_err, "");
    EXPECT_EQ(m_out, expected.str());
}

// Each star field is printed as soon as it is planned, so a long night
// needs no more memory than a short one.
TEST_F(Program, MemoryStaysFlatOverALongNight)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory is no measure of the planner's";
#endif
    std::string list = "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i\n";
    for (int i = 0; i < 10000; ++i)
        list += "field " + std::to_string(i) + ",,12.0,11.0,10.5,10.0,,15.0,14.0,13.5,13.0\n";
    std::ofstream(path("night.csv"), std::ios::binary) << list;
    const Finished finished = run({kSample, "--targets", path("night.csv")}, Stdout::File, false);
    EXPECT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 0) << m_err;
    EXPECT_NE(m_out.find("\nNight total: 78740000 s (1312333.3 min) for 10000 star fields, 0 failed\n"),
              std::string::npos);
    EXPECT_LT(finished.peakKib, 20 * 1024);
}

// Standard input that never ends is read under the line cap: a star field
// and a target list from it end with "Line too long", in little memory.
TEST_F(Program, EndlessStandardInputEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory is no measure of the planner's";
#endif
    m_stdin = "/dev/zero";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kSample, "-"}, std::vector<std::string>{kSample, "--targets", "-"}}) {
        SCOPED_TRACE(args.back());
        const Finished finished = run(args, Stdout::File, false);
        EXPECT_TRUE(finished.exited);
        EXPECT_EQ(finished.status, 1);
        EXPECT_NE(m_err.find("(standard input)"), std::string::npos) << m_err;
        EXPECT_NE(m_err.find(": error: Line too long.\n"), std::string::npos) << m_err;
        EXPECT_LT(finished.peakKib, 20 * 1024);
    }
}

// A list of nothing but bad rows keeps its failures out of memory until
// the json's end; the output is whole.
TEST_F(Program, BadRowsInJsonKeepMemoryFlat)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory is no measure of the planner's";
#endif
    std::string list = "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i\n";
    for (int i = 0; i < 200000; ++i)
        list += "x\n";
    std::ofstream(path("bad.csv"), std::ios::binary) << list;
    const Finished finished = run({"--format", "json", kSample, "--targets", path("bad.csv")}, Stdout::File, false);
    EXPECT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 1);
    EXPECT_LT(finished.peakKib, 20 * 1024);
    const std::string end = "\"starfields\": 0,\n    \"failed\": 200000\n  }\n}\n";
    ASSERT_GE(m_out.size(), end.size());
    EXPECT_EQ(m_out.substr(m_out.size() - end.size()), end);
}

#ifdef YUX3_HAVE_PLOT
// The program draws its plots with no display and no platform chosen by
// whoever started it.
TEST_F(Program, PlotsWithoutADisplay)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        ::unsetenv(name);
    const Finished finished =
        run({"--snr", "300", "--plot", path("sn.svg"), kSample, "--plot=" + path("sn.png")}, Stdout::File, false);
    EXPECT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(m_err, "");
    // The last --plot counts, as every option given twice.
    EXPECT_FALSE(std::ifstream(path("sn.svg")).good());
    EXPECT_EQ(readFile(path("sn.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");

    // One star field: FILE itself; several: -NAME before the extension.
    ASSERT_EQ(run({"--plot", path("sn.svg"), kSample, path("worked.yux")}, Stdout::File, false).status, 0) << m_err;
    const std::string svg = readFile(path("sn.svg"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<title>worked</title>"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    ASSERT_EQ(run({"--plot", path("sn.svg"), kSample, path("worked.yux"), "-"}, Stdout::File, false).status, 1);
    EXPECT_NE(readFile(path("sn-worked.svg")).find("</svg>"), std::string::npos);
}
#endif

struct FailedWriteCase {
    const char* name;
    std::vector<std::string> args;  // "@x": the file x of the test folder, "@sample": the worked example
    Stdout out;
    bool ignorePipeSignal;
    bool exited;
    int status;  // exit status, or the signal that ended the program
    std::string
        err;  // standard error, exactly; "%s" stands for the reason of the failed write, "{dir}" for the test folder
    int reason = 0;  // the errno value whose text the program shows
};

class FailedWrite : public Program, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, IsReported)
{
    if (GetParam().out == Stdout::DiskFull && ::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full on this system";
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(a == "@sample" ? kSample : a.rfind('@', 0) == 0 ? path(a.substr(1)) : a);
    const Finished finished = run(args, GetParam().out, GetParam().ignorePipeSignal);
    EXPECT_EQ(finished.exited, GetParam().exited);
    EXPECT_EQ(finished.status, GetParam().status);
    std::string err = GetParam().err;
    if (const std::size_t at = err.find("%s"); at != std::string::npos)
        err.replace(at, 2, std::strerror(GetParam().reason));
    if (const std::size_t at = err.find("{dir}"); at != std::string::npos)
        err.replace(at, 5, m_dir.str());
    EXPECT_EQ(m_err, err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWrite,
    ::testing::Values(
        FailedWriteCase{
            "DiskFull", {"--format", "fields", "@sample"}, Stdout::DiskFull, false, true, 1, "yux3-plan: %s\n", ENOSPC},
        FailedWriteCase{"DiskFullForTheHelp", {"--help"}, Stdout::DiskFull, false, true, 1, "yux3-plan: %s\n", ENOSPC},
        FailedWriteCase{
            "DiskFullForTheVersion", {"--version"}, Stdout::DiskFull, false, true, 1, "yux3-plan: %s\n", ENOSPC},
        FailedWriteCase{"DiskFullAfterAnError",
                        {"@sample", "@none.yux", "@worked.yux"},
                        Stdout::DiskFull,
                        false,
                        true,
                        1,
                        "{dir}/none.yux: error: File not found.\nyux3-plan: %s\n",
                        ENOSPC},
        FailedWriteCase{"ClosedStandardOutput",
                        {"@sample", "@worked.yux"},
                        Stdout::Closed,
                        false,
                        true,
                        1,
                        "yux3-plan: %s\n",
                        EBADF},
        // A reader that stops early (yux3-plan ... | head -1) is no failure
        // to report: the program ends the way filters do.
        FailedWriteCase{"ReaderGone", {"@sample"}, Stdout::ReaderGone, false, false, SIGPIPE, ""},
        FailedWriteCase{"ReaderGoneWithThePipeSignalIgnored", {"@sample"}, Stdout::ReaderGone, true, true, 1, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

#ifdef YUX3_HAVE_PLOT
// A plot is saved like every file: a link planted at its name is replaced,
// never followed; a named pipe there is refused at once, and every failure
// says which file and why.
TEST_F(Program, PlotsGoToTheirOwnNameOnly)
{
    std::ofstream(path("precious.txt"), std::ios::binary) << "precious";
    ASSERT_EQ(::symlink("precious.txt", path("sn.svg").c_str()), 0);
    Finished finished = run({"--plot", path("sn.svg"), kSample}, Stdout::File, false);
    EXPECT_EQ(finished.status, 0) << m_err;
    EXPECT_EQ(readFile(path("precious.txt")), "precious");
    EXPECT_NE(readFile(path("sn.svg")).find("</svg>"), std::string::npos);

    ASSERT_EQ(::mkfifo(path("sn.png").c_str(), 0600), 0);
    for (const std::string& plot : {path("sn.png"), path("none/sn.png")}) {
        finished = run({"--plot", plot, kSample}, Stdout::File, false);
        EXPECT_TRUE(finished.exited);
        EXPECT_EQ(finished.status, 1);
    }
    EXPECT_EQ(m_err, kSample + ": error: cannot write the plot: " + path("none/sn.png") + ": Folder does not exist\n");
    finished = run({"--plot", path("sn.png"), kSample}, Stdout::File, false);
    EXPECT_EQ(m_err, kSample + ": error: cannot write the plot: " + path("sn.png") + ": File access denied\n");
}

// With --night, --plot draws one chart of the whole night into FILE, the
// targets' names held as text; with --at it draws each target's S/N plot.
TEST_F(Program, PlotsTheNightAsOneChart)
{
    std::ofstream(path("sky.csv"), std::ios::binary) << "name,bright_b,bright_v,mag_b,mag_v,ra,dec\n"
                                                        "M 67,12.0,11.0,15.0,14.0,08:51:18,+11:48:00\n"
                                                        "x</text><script>,12.0,11.0,15.0,14.0,23:57:24,+56:42:30\n";
    const std::vector<std::string> night{"--site", "28.7606,-17.8816,2396", "--night", "2025-01-15"};
    auto args = [&](std::vector<std::string> sky, const std::string& plot) {
        sky.insert(sky.end(), {"--plot", plot, kSample, "--targets", path("sky.csv")});
        return sky;
    };
    Finished finished = run(args(night, path("night.svg")), Stdout::File, false);
    EXPECT_EQ(finished.status, 0) << m_err;
    EXPECT_EQ(m_err, "");
    const std::string svg = readFile(path("night.svg"));
    EXPECT_NE(svg.find("<title>Night of 2025-01-15</title>"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("M 67"), std::string::npos);
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    std::vector<std::string> plots;
    for (const auto& entry : std::filesystem::directory_iterator(path("")))
        if (entry.path().extension() == ".svg")
            plots.push_back(entry.path().filename().string());
    EXPECT_EQ(plots, std::vector<std::string>{"night.svg"});

    finished = run(args(night, path("none/night.png")), Stdout::File, false);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(m_err,
              "yux3-plan: error: cannot write the plot: " + path("none/night.png") + ": Folder does not exist\n");
    finished = run(args(night, path(std::string(300, 'n') + ".png")), Stdout::File, false);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(m_err,
              "yux3-plan: error: cannot write the plot: " + path(std::string(300, 'n') + ".png") + ": Name too long\n");

    finished = run(args({"--site", "28.7606,-17.8816,2396", "--at", "2025-01-16T02:00Z"}, path("sn.svg")), Stdout::File,
                   false);
    EXPECT_EQ(finished.status, 0) << m_err;
    EXPECT_NE(readFile(path("sn-M 67.svg")).find("<title>M 67</title>"), std::string::npos);
}

// With --schedule the chart draws each block thick over its target's line.
TEST_F(Program, PlotsTheScheduleWithItsBlocks)
{
    std::ofstream(path("sky.csv"), std::ios::binary) << "name,bright_b,bright_v,mag_b,mag_v,ra,dec\n"
                                                        "M 67,10.3,9.7,12.8,12.1,08:51:18,+11:48:00\n";
    const std::vector<std::string> night{"--site",       "28.7606,-17.8816,2396", "--night", "2025-01-29",
                                         "--plot",       path("night.svg"),       kSample,   "--targets",
                                         path("sky.csv")};
    Finished finished = run(night, Stdout::File, false);
    EXPECT_EQ(finished.status, 0) << m_err;
    EXPECT_EQ(readFile(path("night.svg")).find("scheduled block"), std::string::npos);
    std::vector<std::string> schedule = night;
    schedule.push_back("--schedule");
    finished = run(schedule, Stdout::File, false);
    EXPECT_EQ(finished.status, 0) << m_err;
    EXPECT_NE(readFile(path("stdout")).find("M 67"), std::string::npos);
    EXPECT_NE(readFile(path("night.svg")).find("scheduled block"), std::string::npos);
}

// Whatever the rows are called, every plot lands in the folder FILE names,
// each in a file of its own, and none holds markup from a name.
TEST_F(Program, PlotsOfHostileNamesStayInTheirFolder)
{
    const std::string magnitudes = ",,12.0,11.0,10.5,10.0,,15.0,14.0,13.5,13.0\n";
    std::string list = "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i\n";
    const std::vector<std::string> names{"..",
                                         ".",
                                         "a/b",
                                         "a_b",
                                         "../../x",
                                         "/abs",
                                         "x\x01y",
                                         "\xff",
                                         "\xfe",
                                         std::string(300, 'n'),
                                         "M 67",
                                         "M 67",
                                         "x</title><script>alert(1)</script>"};
    for (const std::string& name : names)
        list += name + magnitudes;
    std::ofstream(path("night.csv"), std::ios::binary) << list;
    std::filesystem::create_directory(path("plots"));
    const Finished finished =
        run({"--plot", path("plots") + "/%n.svg", kSample, "--targets", path("night.csv")}, Stdout::File, false);
    EXPECT_EQ(finished.status, 0) << m_err;
    std::vector<std::string> plots;
    for (const auto& entry : std::filesystem::directory_iterator(path("plots"))) {
        plots.push_back(entry.path().filename().string());
        const std::string svg = readFile(entry.path().string());
        EXPECT_NE(svg.find("</svg>"), std::string::npos) << plots.back();
        EXPECT_EQ(svg.find("<script"), std::string::npos) << plots.back();
    }
    std::sort(plots.begin(), plots.end());
    const std::vector<std::string> expected{"M 67-2.svg",
                                            "M 67.svg",
                                            "_-2.svg",
                                            "_-3.svg",
                                            "_..svg",
                                            "_._.._x.svg",
                                            "_.svg",
                                            "_abs.svg",
                                            "a_b-2.svg",
                                            "a_b.svg",
                                            std::string(196, 'n') + ".svg",
                                            "x<_title><script>alert(1)<_script>.svg",
                                            "x_y.svg"};
    EXPECT_EQ(plots, expected);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"night.csv", "plots", "stderr", "stdout", "worked.yux"}));
}
#endif

}  // namespace
}  // namespace yux3
