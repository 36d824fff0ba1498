#pragma once

#include <vector>

#include "optimise.h"

// The moments at which a night's bound says "at most one visit runs".
namespace yux3 {

// Every moment a visit may start at, and more where those lie further apart
// than slotS (at most 300 s), so that no two moments, nor the night's ends,
// are further apart than that; increasing, from 0, all before the night's
// end. Because every start is one of them, a visit runs at the moment it
// starts, and two visits that overlap both run at the later one's start.
std::vector<double> boundMoments(const NightModel& night, double slotS);

}  // namespace yux3
