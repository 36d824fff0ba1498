#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "optimise.h"

// How much a night could be worth at most: a figure no schedule of the night
// exceeds, so that a schedule's value against it says how far from the best
// possible it can be.
namespace yux3 {

struct BoundOptions {
    // The night is cut into slots of at most this many seconds (at most 300),
    // each of which visits may fill only once over. Shorter slots give a
    // lower, closer bound and a larger linear program.
    double slotS = 300;
    // The linear program grows by the options that pay most, at most this
    // many rounds; the bound holds whenever it stops.
    int maxRounds = 200;
    // The multipliers of the targets are tried this many times at most, and
    // no more often than the options looked at stay within maxWork; the
    // least bound found is kept, and holds whenever it stops.
    int iterations = 2000;
    std::uint64_t maxWork = 30'000'000;
    // Where the bound stays above the best schedule found on the way, the
    // night is split into branches (see schedulebound.cpp) for nights of at
    // most branchColumns options, each branch's multipliers tried at most
    // branchIterations times, until the options looked at reach branchWork
    // (0: no branches). It closes the gap the linear relaxation leaves on
    // short lists, where a few long visits compete for the same hours. On
    // a list of some 50 clusters, whole visits, the branches need up to
    // some 20 million options looked at (a tenth of a second) to settle.
    std::size_t branchColumns = 20'000;
    int branchIterations = 300;
    std::uint64_t branchWork = 20'000'000;
    // Where targets come in chains, the work of the bound that keeps their
    // order (chainbound.h), 0: none.
    std::uint64_t chainWork = 60'000'000;
};

struct ScheduleBound {
    double bound = 0;
    bool converged = false;   // the optimum itself (the program's, or a schedule worth it), not above it
    int rounds = 0;           // the linear program's rounds, or the multipliers tried
    std::size_t columns = 0;  // the options the program was given
    // The best schedule met on the way: a best set of the relaxation with
    // each target's visits after its first, and the links of a chain out of
    // order, dropped. Empty when the bound needed no search.
    std::vector<Visit> schedule;
};

// The bound of the night, from the Lagrangian relaxation of its time-slot
// integer program, as close to its linear relaxation as the iterations
// allow, then, on nights small enough, brought below that by splitting the
// night's schedules into branches each bounded alike. The visits (a
// schedule of the night, possibly empty) seed it; the bound is never below
// their value.
ScheduleBound scheduleBound(const NightModel& night, const std::vector<Visit>& seed, const BoundOptions& options = {});

}  // namespace yux3
