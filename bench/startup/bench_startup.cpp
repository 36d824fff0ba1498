// Start-up of the whole yux3 process against a minimal Qt program showing an
// empty window of the same size: both are started in turn, many times, each
// ending itself at its window's first paint. Wall time runs from fork to the
// exit reaped by wait4(); the peak resident size is the child's own
// (rusage.ru_maxrss). The medians of both and their ratios are printed for
// the offscreen platform and, when a display is at hand (DISPLAY, or an Xvfb
// this program starts), for X.
//
//   bench_startup [PAIRS] [--offscreen-only] [--yux3 PROGRAM]
//
// PAIRS is the number of runs of each program per platform (20 by default).
// --yux3 measures another build's startup_yux3 (an older commit's, say)
// against the same minimal program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A program still running after this long is stuck (a dialog waiting for an
// answer, a display that never maps): it is killed and the run fails.
constexpr int kRunTimeoutMs = 30000;

struct Program {
    const char* name;
    std::string path;
};

struct Run {
    double milliseconds = 0.0;
    double peakMegabytes = 0.0;
};

// The environment of every child: the caller's, with the platform (and for
// X the display) replaced.
std::vector<std::string> childEnvironment(const std::string& platform, const std::string& display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=" + platform);
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    return env;
}

// Waits for the child without polling, so that the time measured is not
// rounded to a polling step; a child that outlives the timeout is killed.
bool waitWithTimeout(pid_t pid)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return true;  // an old kernel: wait4 alone has to do
    pollfd fd{pidfd, POLLIN, 0};
    const int ready = poll(&fd, 1, kRunTimeoutMs);
    close(pidfd);
    if (ready > 0)
        return true;
    kill(pid, SIGKILL);
    return false;
}

std::optional<Run> runOnce(const Program& program, const std::string& folder, const std::vector<std::string>& env)
{
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.path.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        // The toolkit's notices would bury the table.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            dup2(nothing, STDIN_FILENO);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    const bool finished = waitWithTimeout(pid);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now();
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string why;
        if (!finished)
            why = "did not end in time, killed";
        else if (WIFSIGNALED(status))
            why = strsignal(WTERMSIG(status));
        else
            why = "exit status " + std::to_string(WEXITSTATUS(status));
        std::fprintf(stderr, "%s: %s\n", program.name, why.c_str());
        return std::nullopt;
    }
    Run run;
    run.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Both programs in turn, which of them goes first alternating from pair to
// pair, so that a slow spell of the machine falls on both alike. One run of
// each beforehand is not counted: it fills the file cache.
bool measure(const std::string& label, const std::vector<Program>& programs, int pairs, const std::string& folder,
             const std::vector<std::string>& env)
{
    for (const Program& p : programs)
        if (!runOnce(p, folder, env))
            return false;
    std::vector<std::vector<Run>> runs(programs.size());
    for (int pair = 0; pair < pairs; ++pair) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            const std::size_t i = pair % 2 ? programs.size() - 1 - k : k;
            const auto run = runOnce(programs[i], folder, env);
            if (!run)
                return false;
            runs[i].push_back(*run);
        }
    }
    std::vector<double> time(programs.size());
    std::vector<double> memory(programs.size());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> t;
        std::vector<double> m;
        for (const Run& r : runs[i]) {
            t.push_back(r.milliseconds);
            m.push_back(r.peakMegabytes);
        }
        time[i] = median(t);
        memory[i] = median(m);
        std::printf("%-10s %-14s %10.1f ms %10.1f MB\n", label.c_str(), programs[i].name, time[i], memory[i]);
    }
    std::printf("%-10s %-14s %10.2f x  %10.2f x\n", label.c_str(), "yux3/minimal", time[1] / time[0],
                memory[1] / memory[0]);
    std::fflush(stdout);
    return true;
}

bool onPath(const char* name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string rest = path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        rest.erase(0, colon + 1);
    }
    return false;
}

// An X server of our own: Xvfb picks a free display and writes its number to
// the pipe once it accepts clients.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string display;

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd fd{fds[0], POLLIN, 0};
        while (poll(&fd, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            return false;
        }
        display = ":" + number;
        return true;
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    ~VirtualDisplay() { stop(); }
};

}  // namespace

int main(int argc, char** argv)
{
    int pairs = 20;
    bool offscreenOnly = false;
    std::string yux3 = YUX3_STARTUP_YUX3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen-only") == 0) {
            offscreenOnly = true;
        } else if (std::strcmp(argv[i], "--yux3") == 0 && i + 1 < argc) {
            yux3 = argv[++i];
        } else if (std::atoi(argv[i]) > 0) {
            pairs = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "usage: %s [PAIRS] [--offscreen-only] [--yux3 PROGRAM]\n", argv[0]);
            return 2;
        }
    }
    if (access(yux3.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s: not a program\n", yux3.c_str());
        return 2;
    }

    const std::vector<Program> programs = {{"minimal", YUX3_STARTUP_MINIMAL}, {"yux3", yux3}};

    // The start folder holds the sample instrument, as a new user's would.
    char folderTemplate[] = "/tmp/yux3-startup-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    std::error_code error;
    fs::copy_file(YUX3_SAMPLE_SETTINGS, fs::path(folder) / "setting.txt", error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", YUX3_SAMPLE_SETTINGS, error.message().c_str());
        fs::remove_all(folder, error);
        return 1;
    }

    std::printf("Start to first paint of the window, %d runs of each, medians\n", pairs);
    std::printf("yux3: %s\n", yux3.c_str());
    std::printf("%-10s %-14s %13s %13s\n", "platform", "program", "time", "peak RSS");
    // The offscreen screen is 800 x 600 unless told otherwise, smaller than
    // yux3's window, which would then open shrunk and scrolling; both
    // programs get a screen the size of the X server's below instead.
    const std::string screen = folder + "/screen.json";
    if (FILE* config = std::fopen(screen.c_str(), "w")) {
        std::fputs(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                   config);
        std::fclose(config);
    }
    bool ok = measure("offscreen", programs, pairs, folder, childEnvironment("offscreen:configfile=" + screen, ""));

    if (!offscreenOnly) {
        VirtualDisplay xvfb;
        std::string display;
        if (const char* d = std::getenv("DISPLAY"); d && *d)
            display = d;
        else if (onPath("Xvfb") && xvfb.start())
            display = xvfb.display;
        if (display.empty())
            std::printf("xcb        (no display: set DISPLAY or install Xvfb)\n");
        else
            ok = measure("xcb", programs, pairs, folder, childEnvironment("xcb", display)) && ok;
    }

    fs::remove_all(folder, error);
    return ok ? 0 : 1;
}
