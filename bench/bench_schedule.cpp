// A night scheduled for 1,000 targets (and 10,000) with random coordinates at
// one-minute steps: the night's events, the sky of every step for every
// target, the plans and the scheduler, from nothing to the schedule. The
// counters give the time per target and the share of each part: positions
// (the night and the sky of its steps), plans (inside the plan function) and
// the scheduler (the rest, the sky texts of the plans included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "nightschedule.h"
#include "night.h"
#include "schedule.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using Clock = std::chrono::steady_clock;

const Site kSite{28.7606, -17.8816, 2396};

std::vector<ScheduleTarget> randomTargets(const SkySettings& sky, std::size_t count)
{
    std::mt19937 random(20240110);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<ScheduleTarget> targets(count);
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

// The sample list's kind of field: a brighter star of about 10.5 and a
// fainter one of about 13 in B, V, Rc and Ic.
std::vector<ScheduleRow> randomRows(const std::vector<ScheduleTarget>& targets)
{
    std::mt19937 random(20240111);
    std::uniform_real_distribution<double> spread(-1, 1);
    auto text = [](double magnitude) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04.1f", magnitude);
        return std::string(digits);
    };
    std::vector<ScheduleRow> rows;
    for (const ScheduleTarget& target : targets) {
        ScheduleRow row;
        row.name = "field " + std::to_string(rows.size() + 1);
        const double bright = 10.5 + spread(random);
        const double faint = 13 + spread(random);
        // The magnitudes in a star field's order: the brighter star's U to
        // Ic, then the fainter star's; U is left empty.
        for (std::size_t band = 1; band < 5; ++band) {
            row.magnitudes[band] = text(bright - 0.4 * static_cast<double>(band - 1));
            row.magnitudes[5 + band] = text(faint - 0.4 * static_cast<double>(band - 1));
        }
        row.place = target.place;
        rows.push_back(std::move(row));
    }
    return rows;
}

void scheduleNightOf(benchmark::State& state, const PlanFunction& plan, ScheduleRule rule = ScheduleRule::Optimal)
{
    Form settings;
    test::loadWorkedExample(settings);
    const auto targets = randomTargets(skySettings(settings, true), static_cast<std::size_t>(state.range(0)));
    double positions = 0;
    double plans = 0;
    double total = 0;
    std::size_t planned = 0;
    std::size_t blocks = 0;
    ScheduleTimes times;
    double value = 0;
    double bound = 0;
    ScheduleOptions options;
    options.rule = rule;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Night night(kSite, parseNightDate("2024-01-20"));
        const SkyGrid grid(night, targets, options);
        const auto sky = Clock::now();
        Clock::duration inPlans{};
        const Schedule schedule = scheduleNight(grid, [&](std::size_t target, const SkyTexts& texts) {
            const auto from = Clock::now();
            auto result = plan(target, texts);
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
        times.modelS += schedule.times.modelS;
        times.chooseS += schedule.times.chooseS;
        times.boundS += schedule.times.boundS;
        value = schedule.totals.value;
        bound = schedule.totals.bound;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ms_per_target"] = 1000 * total / runs / static_cast<double>(targets.size());
    state.counters["positions_pct"] = 100 * positions / total;
    state.counters["plans_pct"] = 100 * plans / total;
    // The model's time holds the plans' (and their sky texts); the choice
    // is the construction and the improvement (or the greedy rule).
    state.counters["scheduler_pct"] = 100 * (total - positions - plans) / total;
    state.counters["model_nonplan_pct"] = 100 * (times.modelS - plans) / total;
    state.counters["choose_pct"] = 100 * times.chooseS / total;
    state.counters["bound_pct"] = 100 * times.boundS / total;
    state.counters["ms_total"] = 1000 * total / runs;
    state.counters["value_over_bound"] = bound > 0 ? value / bound : 1;
    state.counters["plans"] = static_cast<double>(planned) / runs;
    state.counters["blocks"] = static_cast<double>(blocks);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// Each target planned as the program plans it: its star field through the
// window's own Compute run.
void BM_ScheduleWithCompute(benchmark::State& state)
{
    Form settings;
    test::loadWorkedExample(settings);
    const std::vector<ScheduleRow> rows =
        randomRows(randomTargets(skySettings(settings, true), static_cast<std::size_t>(state.range(0))));
    RowPlanner planner(settings, rows);
    scheduleNightOf(state, [&](std::size_t target, const SkyTexts& texts) { return planner(target, texts); });
}
BENCHMARK(BM_ScheduleWithCompute)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
// A long list: where the time goes at scale.
BENCHMARK(BM_ScheduleWithCompute)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the greedy rule, for its value against the same bound.
void BM_ScheduleWithComputeGreedy(benchmark::State& state)
{
    Form settings;
    test::loadWorkedExample(settings);
    const std::vector<ScheduleRow> rows =
        randomRows(randomTargets(skySettings(settings, true), static_cast<std::size_t>(state.range(0))));
    RowPlanner planner(settings, rows);
    scheduleNightOf(
        state, [&](std::size_t target, const SkyTexts& texts) { return planner(target, texts); }, ScheduleRule::Greedy);
}
BENCHMARK(BM_ScheduleWithComputeGreedy)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A plan that costs nothing: the scheduler and the sky alone.
void BM_ScheduleWithFixedPlan(benchmark::State& state)
{
    scheduleNightOf(state, [](std::size_t, const SkyTexts&) {
        return std::vector<BandExposures>{{Band::B, 5, 120}, {Band::V, 5, 60}};
    });
}
BENCHMARK(BM_ScheduleWithFixedPlan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Settings that plan no band at all: every target is tried at every step.
void BM_ScheduleNothingPlanned(benchmark::State& state)
{
    scheduleNightOf(state, [](std::size_t, const SkyTexts&) { return std::vector<BandExposures>{}; });
}
BENCHMARK(BM_ScheduleNothingPlanned)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
