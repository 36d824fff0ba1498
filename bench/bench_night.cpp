// yux3-plan scheduling a night of 1,000 targets with random coordinates, as
// a user runs it: the program started, the settings and the list read, the
// night worked out, every target planned and scheduled, the schedule
// printed. Each run is a child process, so that its CPU time and peak
// resident size are the program's own, start-up included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tempdir.h"
#include "workedexample.h"

namespace {

constexpr int kTargets = 1000;

std::string magnitude(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04.1f", value);
    return text;
}

// Targets spread evenly over the sky, with a brighter star of about 10.5 and
// a fainter one of about 13 in B, V, Rc and Ic.
std::string randomList()
{
    std::mt19937 random(20240112);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string list = "name,bright_b,bright_v,bright_r,bright_i,mag_b,mag_v,mag_r,mag_i,ra,dec\n";
    for (int i = 0; i < kTargets; ++i) {
        const double bright = 10.5 + (2 * unit(random) - 1);
        const double faint = 13 + (2 * unit(random) - 1);
        list += "field " + std::to_string(i + 1);
        for (double first : {bright, faint})
            for (int band = 0; band < 4; ++band)
                list += "," + magnitude(first - 0.4 * band);
        char place[64];
        std::snprintf(place, sizeof place, ",%.4f,%.4f\n", 360 * unit(random),
                      std::asin(2 * unit(random) - 1) * 180 / 3.141592653589793);
        list += place;
    }
    return list;
}

struct Child {
    bool ok = false;
    double cpuS = 0;
    double peakMiB = 0;
};

Child runProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> words{YUX3_PLAN_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    Child child;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return child;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return child;
    child.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child.cpuS = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    child.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    return child;
}

void BM_ScheduleProgram(benchmark::State& state)
{
    const yux3::test::TempDir dir("yux3-bench-night");
    const std::string list = dir / "targets.csv";
    std::ofstream(list, std::ios::binary) << randomList();
    const std::vector<std::string> args{
        "--site", "28.7606,-17.8816,2396",         "--night", "2024-01-20", "--schedule", "--targets",
        list,     yux3::test::workedSettingsPath()};
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const Child child = runProgram(args);
        if (!child.ok) {
            state.SkipWithError("yux3-plan --schedule failed");
            break;
        }
        cpu += child.cpuS;
        peak = std::max(peak, child.peakMiB);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / runs;
    state.counters["ms_per_target"] = 1000 * cpu / runs / kTargets;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_ScheduleProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
