// yux3-plan over a night of 1,000 or 10,000 targets with random
// coordinates, as a user runs it: the program started, the settings and the
// list read, the night worked out, every target placed and planned (and
// scheduled, or drawn on the night's chart), the output printed. Each run
// is a child process, so that its CPU time and peak resident size are the
// program's own, start-up included.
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

std::string magnitude(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04.1f", value);
    return text;
}

// Targets spread evenly over the sky, with a brighter star of about 10.5 and
// a fainter one of about 13 in B, V, Rc and Ic; without magnitudes, no
// target plans any band.
std::string randomList(int targets, bool magnitudes = true)
{
    std::mt19937 random(20240112);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string list = "name,bright_b,bright_v,bright_r,bright_i,mag_b,mag_v,mag_r,mag_i,ra,dec\n";
    for (int i = 0; i < targets; ++i) {
        const double bright = 10.5 + (2 * unit(random) - 1);
        const double faint = 13 + (2 * unit(random) - 1);
        list += "field " + std::to_string(i + 1);
        for (double first : {bright, faint})
            for (int band = 0; band < 4; ++band)
                list += "," + (magnitudes ? magnitude(first - 0.4 * band) : std::string());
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

// Runs the program on a list of state.range(0) targets, with the options
// of the run before the list, and reports its CPU time and peak size.
void runOnList(benchmark::State& state, const std::vector<std::string>& options, const char* what,
               bool magnitudes = true)
{
    const yux3::test::TempDir dir("yux3-bench-night");
    const auto targets = static_cast<int>(state.range(0));
    const std::string list = dir / "targets.csv";
    std::ofstream(list, std::ios::binary) << randomList(targets, magnitudes);
    std::vector<std::string> args{"--site", "28.7606,-17.8816,2396", "--night", "2024-01-20"};
    for (const std::string& option : options)
        args.push_back(option == "PLOT" ? dir / "night.png" : option);
    args.insert(args.end(), {"--targets", list, yux3::test::workedSettingsPath()});
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const Child child = runProgram(args);
        if (!child.ok) {
            state.SkipWithError(what);
            break;
        }
        cpu += child.cpuS;
        peak = std::max(peak, child.peakMiB);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / runs;
    state.counters["ms_per_target"] = 1000 * cpu / runs / targets;
    state.counters["peak_MiB"] = peak;
}

void BM_ScheduleProgram(benchmark::State& state)
{
    runOnList(state, {"--schedule"}, "yux3-plan --schedule failed");
}
// A long list: its time and peak size at scale.
BENCHMARK(BM_ScheduleProgram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A list whose rows plan no band: every target is tried at every step,
// and each row says why once.
void BM_ScheduleNothingPlannedProgram(benchmark::State& state)
{
    runOnList(state, {"--schedule"}, "yux3-plan --schedule failed", false);
}
BENCHMARK(BM_ScheduleNothingPlannedProgram)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The same with a visit per band: four units a target, started a minute
// apart where the budget of starts allows.
void BM_ScheduleBandsProgram(benchmark::State& state)
{
    runOnList(state, {"--schedule", "--visits", "band"}, "yux3-plan --schedule --visits band failed");
}
BENCHMARK(BM_ScheduleBandsProgram)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Every target placed in the night and planned at its best moment: the
// night's one row of moments is shared by all of them.
void BM_NightJsonProgram(benchmark::State& state)
{
    runOnList(state, {"--format", "json"}, "yux3-plan --night --format json failed");
}
BENCHMARK(BM_NightJsonProgram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same, with the night's chart of every target drawn.
void BM_NightPlotProgram(benchmark::State& state)
{
    runOnList(state, {"--plot", "PLOT"}, "yux3-plan --night --plot failed");
}
BENCHMARK(BM_NightPlotProgram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
