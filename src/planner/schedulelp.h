#pragma once

#include <vector>

#include "schedulebound.h"

// The night's bound as the optimum of a linear program, found by a simplex
// solver: slow on large nights, but a figure from another road, against
// which the fast bound of scheduleBound is checked.
namespace yux3 {

// The linear relaxation of the night's time-slot integer program, solved by
// column generation (options.maxRounds rounds at most). The seed's visits
// are among its first columns; the bound is never below their value.
ScheduleBound linearProgramBound(const NightModel& night, const std::vector<Visit>& seed,
                                 const BoundOptions& options = {});

}  // namespace yux3
