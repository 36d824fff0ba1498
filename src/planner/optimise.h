#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A night's schedule as a choice of visits, without the sky around it: each
// target has a value and the moments it may start at, with how long its visit
// lasts from there and how far above its best airmass it then is. The sky
// and the plans are worked out before; here only time is shared out.
namespace yux3 {

// One way to observe a target: its visit starts at a moment of the night and
// lasts this long, overheads included. Whoever builds it has checked that
// the whole visit keeps the target's limits and ends in the dark time.
struct VisitOption {
    std::size_t step = 0;  // the moment it starts, an index of NightModel::startsS
    double lengthS = 0;
    double excess = 0;  // the airmass at the visit's middle minus the target's best
};

struct ModelTarget {
    // What observing it is worth wherever it is placed: (1 + priority) times
    // the exposed seconds of its plan at its best moment of the night. A
    // visit at a worse airmass is longer but never worth more.
    double value = 0;
    std::vector<VisitOption> options;  // at increasing moments
};

// Targets of one chain are visited in the order of their links: the visit
// of a later link starts only after those of earlier ones end (the bands of
// one field, observed in the band order).
struct ChainLink {
    std::size_t chain = 0;
    std::size_t link = 0;
};

struct NightModel {
    std::vector<double> startsS;  // the moments a visit may start at, seconds from the night's start, increasing
    double endS = 0;              // the end of the night: no visit ends after it
    std::vector<ModelTarget> targets;
    // By target, its place in a chain; none (or no entry): free.
    std::vector<std::optional<ChainLink>> chains;
};

// The target's place in a chain, if any.
std::optional<ChainLink> chainOf(const NightModel& night, std::size_t target);

// The night's chains, each as its targets in the order of their links (a
// free target is a chain of one), of the targets with a usable option
// (isUsable): the chains by their number, then the free targets.
std::vector<std::vector<std::size_t>> chainsOfNight(const NightModel& night);

// A target observed through one of its options.
struct Visit {
    std::size_t target = 0;
    std::size_t option = 0;  // an index of the target's options
};

// Whether the option may be used at all: a moment of the night, a length
// that ends in it, a target worth something. Others are never scheduled.
bool isUsable(const NightModel& night, std::size_t target, const VisitOption& option);

double visitStartS(const NightModel& night, const Visit& visit);
double visitEndS(const NightModel& night, const Visit& visit);

// What a schedule is worth: the sum of its targets' values, then, between
// two of the same value, the one whose visits stand lower in the sky, by
// the sum of their airmass excesses.
struct ScheduleScore {
    double value = 0;
    double excess = 0;
};

ScheduleScore scoreOf(const NightModel& night, const std::vector<Visit>& visits);

// Sums of the same values taken in another order may differ in their last
// bits; anything closer than this share is the same value.
inline bool sameValue(double a, double b)
{
    constexpr double kRelativeTolerance = 1e-9;
    return std::fabs(a - b) <= kRelativeTolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Whether a is the better schedule. Values that differ only by the rounding
// of their sums count as the same. Inline: the exact search of a small
// night asks it for every moment and state.
inline bool isBetter(const ScheduleScore& a, const ScheduleScore& b)
{
    if (!sameValue(a.value, b.value))
        return a.value > b.value;
    return a.excess < b.excess && !sameValue(a.excess, b.excess);
}

// Whether every visit is one of its target's options, no target is visited
// twice, no two visits overlap (one may start the moment another ends), and
// the visits of a chain come in the order of its links.
bool isFeasible(const NightModel& night, const std::vector<Visit>& visits);

struct OptimiseOptions {
    // The work the improvement may do, counted in options looked at, so that
    // the same input gives the same schedule on any machine at any load.
    std::uint64_t maxWork = 40'000'000;
};

struct OptimiseStats {
    ScheduleScore construction;  // after the construction, before any improvement
    std::uint64_t constructionWork = 0;
    std::uint64_t improvementWork = 0;
    bool capped = false;  // the improvement stopped at maxWork
};

struct OptimisedSchedule {
    std::vector<Visit> visits;  // in time order
    ScheduleScore score;
    OptimiseStats stats;
};

// A schedule of high value: targets placed by their value per second of
// their shortest visit, each where it stands lowest in airmass among the free
// time (or the schedule the bound's relaxation comes closest to, see
// schedulebound.h), then improved by local moves until none helps: an unscheduled target
// inserted, or put in place of the visits in its way that then move elsewhere
// or give way to it when worth less; one visit replaced by several of more
// value; each visit moved towards its best airmass. The best of these is
// then polished: a window of a few visits in a row is emptied, with its
// neighbours moved aside, and filled with the best sequence of visits a
// search bounded by the window's relaxation finds, which exchanges several
// visits at once where the night is full. The schedule kept is then shared
// out again for the lowest airmass (lowestairmass.h). The same input always
// gives the same schedule.
OptimisedSchedule optimiseNight(const NightModel& night, const OptimiseOptions& options = {});

}  // namespace yux3
