#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "optimise.h"

// The best schedule of a small night, found by trying every choice at once:
// a walk through the night's moments that knows, for each chain (and each
// free target, a chain of one), which of its links may still come. On the
// short lists an observer often brings (a handful of fields, or their bands)
// it is the night's optimum itself, and so its own bound.
namespace yux3 {

struct ExactOptions {
    // The moments times the states of the chains the walk may look at; a
    // larger night is left to the optimiser and its bound. A cell holds a
    // choice of two bytes.
    std::uint64_t maxCells = 12'000'000;
};

// The schedule of most value, then of least total airmass excess (isBetter),
// among every schedule of the night's options; none when the night is too
// large to try everything. The visits come in time order; the same input
// always gives the same schedule.
std::optional<std::vector<Visit>> exactNight(const NightModel& night, const ExactOptions& options = {});

}  // namespace yux3
