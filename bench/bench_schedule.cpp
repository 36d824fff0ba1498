// A night scheduled for 1,000 targets with random coordinates at
// one-minute steps: the night's events, the sky of every step for every
// target, the plans and the scheduler, from nothing to the schedule. The
// counters give the time per target and the share of each part: positions
// (the night and the sky of its steps), plans (inside the plan function) and
// the scheduler (the rest, the sky texts of the plans included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engineplan.h"
#include "night.h"
#include "schedule.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using Clock = std::chrono::steady_clock;

constexpr int kTargets = 1000;
const Site kSite{28.7606, -17.8816, 2396};

std::vector<ScheduleTarget> randomTargets(const SkySettings& sky)
{
    std::mt19937 random(20240110);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<ScheduleTarget> targets(kTargets);
    for (ScheduleTarget& target : targets) {
        target.place = Equatorial{unit(random) * 2 * 3.141592653589793, std::asin(2 * unit(random) - 1)};
        target.sky = sky;
    }
    return targets;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void scheduleNightOf(benchmark::State& state, const std::function<std::vector<BandExposures>(const SkyTexts&)>& plan)
{
    Form settings;
    test::loadWorkedExample(settings);
    const auto targets = randomTargets(skySettings(settings, true));
    double positions = 0;
    double plans = 0;
    double total = 0;
    std::size_t planned = 0;
    std::size_t blocks = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Night night(kSite, parseNightDate("2024-01-20"));
        const SkyGrid grid(night, targets, ScheduleOptions{});
        const auto sky = Clock::now();
        Clock::duration inPlans{};
        const Schedule schedule = scheduleNight(grid, [&](std::size_t, const SkyTexts& texts) {
            const auto from = Clock::now();
            auto result = plan(texts);
            inPlans += Clock::now() - from;
            ++planned;
            return result;
        });
        const auto end = Clock::now();
        benchmark::DoNotOptimize(schedule);
        positions += seconds(sky - start);
        plans += seconds(inPlans);
        total += seconds(end - start);
        blocks = schedule.blocks.size();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ms_per_target"] = 1000 * total / runs / kTargets;
    state.counters["positions_pct"] = 100 * positions / total;
    state.counters["plans_pct"] = 100 * plans / total;
    state.counters["scheduler_pct"] = 100 * (total - positions - plans) / total;
    state.counters["plans"] = static_cast<double>(planned) / runs;
    state.counters["blocks"] = static_cast<double>(blocks);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// The window's own Compute run plans each target.
void BM_ScheduleWithCompute(benchmark::State& state)
{
    Form settings;
    test::loadWorkedExample(settings);
    scheduleNightOf(state, [&](const SkyTexts& texts) { return test::enginePlan(settings, texts); });
}
BENCHMARK(BM_ScheduleWithCompute)->Unit(benchmark::kMillisecond)->Iterations(3);

// A plan that costs nothing: the scheduler and the sky alone.
void BM_ScheduleWithFixedPlan(benchmark::State& state)
{
    scheduleNightOf(state, [](const SkyTexts&) {
        return std::vector<BandExposures>{{Band::B, 5, 120}, {Band::V, 5, 60}};
    });
}
BENCHMARK(BM_ScheduleWithFixedPlan)->Unit(benchmark::kMillisecond)->Iterations(3);

// Settings that plan no band at all: every target is tried at every step.
void BM_ScheduleNothingPlanned(benchmark::State& state)
{
    scheduleNightOf(state, [](const SkyTexts&) { return std::vector<BandExposures>{}; });
}
BENCHMARK(BM_ScheduleNothingPlanned)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
