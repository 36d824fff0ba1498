// The night's optimiser and its bound for 1,000 and 10,000 targets with random
// coordinates at one-minute steps. The sky is the scheduler's own (every
// target's observable steps and altitudes); each target's visit is a fixed
// exposure time lengthened with airmass, plus its overheads, so that the
// figures are the optimiser's and the bound's, not the plans'. The counters
// give the time of each part and the value against the bound.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "airmass.h"
#include "night.h"
#include "optimise.h"
#include "schedule.h"
#include "schedulebound.h"
#include "schedulelp.h"

namespace {

using namespace yux3;
using Clock = std::chrono::steady_clock;

const Site kSite{28.7606, -17.8816, 2396};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::vector<ScheduleTarget> randomTargets(std::size_t count = 1000)
{
    std::mt19937 random(20240110);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<ScheduleTarget> targets(count);
    for (ScheduleTarget& target : targets)
        target.place = Equatorial{unit(random) * 2 * 3.141592653589793, std::asin(2 * unit(random) - 1)};
    return targets;
}

// Per target: a priority of 0 to 2 and 5 to 25 minutes of exposures, which
// grow with airmass as the signal fades; 2 minutes to acquire and 1 for the
// readouts and filter changes.
NightModel modelOf(const SkyGrid& grid)
{
    std::mt19937 random(20240111);
    NightModel model;
    for (std::size_t s = 0; s < grid.size(); ++s)
        model.startsS.push_back(grid.seconds(s));
    model.endS = grid.size() == 0 ? 0 : grid.seconds(grid.size() - 1);
    const auto airmass = [&](std::size_t t, std::size_t s) { return airmassAt(grid.altitudeDeg(t, s)).value_or(40); };
    for (std::size_t t = 0; t < grid.targets().size(); ++t) {
        const int priority = std::uniform_int_distribution<int>(0, 2)(random);
        const double exposedS = 60 * std::uniform_int_distribution<int>(5, 25)(random);
        ModelTarget target;
        target.value = (1 + priority) * exposedS;
        double best = 40;
        for (std::size_t s = 0; s < grid.size(); ++s)
            if (grid.observableUntil(t, s) > s)
                best = std::min(best, airmass(t, s));
        for (std::size_t s = 0; s + 1 < grid.size(); ++s) {
            if (grid.observableUntil(t, s) <= s)
                continue;
            const double guess = exposedS + 180;
            const double x = airmass(t, grid.stepNearest(grid.seconds(s) + guess / 2));
            const double lengthS = exposedS * (1 + 0.5 * (x - 1)) + 180;
            const std::size_t end = grid.stepAtOrAfter(grid.seconds(s) + lengthS);
            if (end < grid.size() && grid.observableUntil(t, s) > end)
                target.options.push_back(VisitOption{s, lengthS, x - best});
        }
        model.targets.push_back(std::move(target));
    }
    return model;
}

void BM_OptimiseTargets(benchmark::State& state)
{
    const auto targets = randomTargets(static_cast<std::size_t>(state.range(0)));
    double positions = 0;
    double model = 0;
    double optimiser = 0;
    double bound = 0;
    OptimisedSchedule schedule;
    ScheduleBound proven;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Night night(kSite, parseNightDate("2024-01-20"));
        const SkyGrid grid(night, targets, ScheduleOptions{});
        const auto sky = Clock::now();
        const NightModel nightModel = modelOf(grid);
        const auto modelled = Clock::now();
        schedule = optimiseNight(nightModel);
        const auto optimised = Clock::now();
        proven = scheduleBound(nightModel, schedule.visits);
        const auto bounded = Clock::now();
        positions += seconds(sky - start);
        model += seconds(modelled - sky);
        optimiser += seconds(optimised - modelled);
        bound += seconds(bounded - optimised);
    }
    const auto runs = static_cast<double>(state.iterations());
    const double work = static_cast<double>(schedule.stats.constructionWork + schedule.stats.improvementWork);
    state.counters["positions_ms"] = 1000 * positions / runs;
    state.counters["model_ms"] = 1000 * model / runs;
    state.counters["optimiser_ms"] = 1000 * optimiser / runs;
    // The construction's share of the optimiser's work.
    state.counters["construction_pct"] = 100 * static_cast<double>(schedule.stats.constructionWork) / work;
    state.counters["bound_ms"] = 1000 * bound / runs;
    state.counters["visits"] = static_cast<double>(schedule.visits.size());
    state.counters["construction"] = schedule.stats.construction.value;
    state.counters["value"] = schedule.score.value;
    state.counters["bound"] = proven.bound;
    state.counters["value_pct"] = 100 * schedule.score.value / proven.bound;
    state.counters["excess_mean"] =
        schedule.visits.empty() ? 0 : schedule.score.excess / static_cast<double>(schedule.visits.size());
    state.counters["bound_rounds"] = proven.rounds;
}
BENCHMARK(BM_OptimiseTargets)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(10000);

// The fast bound against the optimum of the linear program it relaxes, found
// by the simplex solver, on nights of 100 to 10,000 targets: the time of
// each and how far above the linear program's optimum the fast bound lies.
void BM_BoundAgainstLinearProgram(benchmark::State& state)
{
    const auto targets = randomTargets(static_cast<std::size_t>(state.range(0)));
    const Night night(kSite, parseNightDate("2024-01-20"));
    const SkyGrid grid(night, targets, ScheduleOptions{});
    const NightModel nightModel = modelOf(grid);
    const OptimisedSchedule schedule = optimiseNight(nightModel);
    double fast = 0;
    ScheduleBound bound;
    for (auto _ : state) {
        const auto start = Clock::now();
        bound = scheduleBound(nightModel, schedule.visits);
        fast += seconds(Clock::now() - start);
    }
    const auto start = Clock::now();
    const ScheduleBound program = linearProgramBound(nightModel, schedule.visits);
    state.counters["bound_ms"] = 1000 * fast / static_cast<double>(state.iterations());
    state.counters["lp_ms"] = 1000 * seconds(Clock::now() - start);
    state.counters["options"] = static_cast<double>(bound.columns);
    state.counters["iterations"] = bound.rounds;
    state.counters["value_pct"] = 100 * schedule.score.value / bound.bound;
    state.counters["lp_converged"] = program.converged ? 1 : 0;
    // How far above the linear program's optimum, in percent of it.
    state.counters["lp"] = program.bound;
    state.counters["bound"] = bound.bound;
    state.counters["gap_pct"] = 100 * (bound.bound / program.bound - 1);
}
BENCHMARK(BM_BoundAgainstLinearProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
