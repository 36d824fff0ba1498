#pragma once

#include <cstdint>

#include "optimise.h"

// A bound of a night whose targets come in chains (the bands of a field,
// visited in the band order) that keeps the chains' order: the relaxation of
// scheduleBound lets a field's bands run in any order, which on fields up
// for a short while promises more than any schedule can give.
namespace yux3 {

struct ChainBoundOptions {
    double slotS = 300;  // as BoundOptions::slotS
    // The prices of the moments are tried at most this many times, and no
    // more often than the work (chains' links times moments, plus options,
    // per try) stays within maxWork.
    int iterations = 400;
    std::uint64_t maxWork = 60'000'000;
};

// A figure no schedule of the night exceeds; lower, the value of a schedule
// of the night, stops the search when reached. A night without chains gets
// the sum of its values (nothing is gained over scheduleBound there).
double chainBound(const NightModel& night, double lower, const ChainBoundOptions& options = {});

}  // namespace yux3
