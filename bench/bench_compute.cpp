#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "compute.h"
#include "computecore.h"
#include "form.h"
#include "scriptedquestions.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using yux3::test::loadWorkedExample;
using yux3::test::ScriptedQuestions;

// One press of "Compute": four bands computed and the totals written,
// through the same Form the window uses.
void BM_ComputeWorkedExample(benchmark::State& state)
{
    Form form;
    loadWorkedExample(form);
    // The worked example never warns; a box would only be answered.
    ScriptedQuestions questions;
    runCompute(form, questions);  // resolves the field indices once
    if (form.text("totexp_secglob") != "7874") {
        state.SkipWithError("the worked example no longer gives 7874 s");
        return;
    }
    for (auto _ : state) {
        runCompute(form, questions);
        benchmark::DoNotOptimize(form.text("totexp_minglob").data());
    }
}
BENCHMARK(BM_ComputeWorkedExample)->Unit(benchmark::kMicrosecond);

// The floor under it: the same run's arithmetic on the worked example's
// inputs converted beforehand, no text read or written.
void BM_ComputeFloor(benchmark::State& state)
{
    Form form;
    loadWorkedExample(form);
    const core::RunReadings readings = core::readInputs(form);
    core::RunNumbers numbers;
    core::computeNumbers(readings, numbers);
    if (numbers.totals.seconds != 7874.0) {
        state.SkipWithError("the worked example no longer gives 7874 s");
        return;
    }
    for (auto _ : state) {
        core::computeNumbers(readings, numbers);
        benchmark::DoNotOptimize(numbers);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeFloor)->Unit(benchmark::kMicrosecond);

// The console table, then one line that sets Compute beside its floor. Each
// takes the mean of the repetitions when there are several, otherwise its
// one run; CPU time, since other work on the machine inflates the wall clock.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Aggregate && !mean)
                continue;
            Seen& seen = m_seen[run.run_name.function_name];
            if (mean || !seen.mean)
                seen = Seen{mean, run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6};
        }
    }

    void printRatio() const
    {
        const auto compute = m_seen.find("BM_ComputeWorkedExample");
        const auto floor = m_seen.find("BM_ComputeFloor");
        if (compute == m_seen.end() || floor == m_seen.end() || floor->second.microseconds <= 0)
            return;
        std::printf("Compute: %.2f us, floor: %.2f us, text layer: %.2f x\n", compute->second.microseconds,
                    floor->second.microseconds, compute->second.microseconds / floor->second.microseconds);
    }

private:
    struct Seen {
        bool mean = false;
        double microseconds = 0;
    };
    std::map<std::string, Seen> m_seen;
};

// Output for a program (--benchmark_format=json or csv) stays exactly the
// library's, with no line of ours after it.
bool consoleFormat(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console")
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool console = consoleFormat(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        // Colour only on a terminal, as the library's own console does.
        RatioReporter reporter(isatty(STDOUT_FILENO) ? RatioReporter::OO_Color : RatioReporter::OO_None);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio();
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
