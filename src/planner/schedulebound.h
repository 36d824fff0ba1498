#pragma once

#include <cstddef>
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
};

struct ScheduleBound {
    double bound = 0;
    bool converged = false;  // the linear program's optimum itself, not one above it
    int rounds = 0;
    std::size_t columns = 0;  // the options the linear program was given
};

// The bound of the night, from the linear relaxation of its time-slot
// integer program. The visits (a schedule of the night, possibly empty) seed
// it; the bound is never below their value.
ScheduleBound scheduleBound(const NightModel& night, const std::vector<Visit>& seed, const BoundOptions& options = {});

}  // namespace yux3
