#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "optimise.h"

// A target of the night as the optimiser's moves see it: its usable options
// by start, with what finding the earliest end or the latest start from a
// moment needs. Shared by the optimiser, the search of its windows and
// the placing for the lowest airmass.
namespace yux3::optimiser {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct Option {
    double start = 0;
    double end = 0;
    double excess = 0;
    std::size_t index = 0;  // in the model's options of the target
};

struct Target {
    double value = 0;
    std::optional<ChainLink> chain;
    double shortestS = std::numeric_limits<double>::infinity();
    double windowStart = 0;  // the first start and the last end of its options
    double windowEnd = 0;
    std::vector<Option> options;  // by start
    // For the earliest end from a moment on: the option that ends first
    // among those from each one on.
    std::vector<std::size_t> endsFirstFrom;
    // For the latest start that ends by a moment: the options by end, and
    // the one that starts last among those up to each.
    std::vector<std::size_t> byEnd;
    std::vector<std::size_t> startsLastUpTo;
};

// The option of the target that ends first among those starting at or
// after a moment, or kNone.
std::size_t endsFirstFrom(const Target& target, double from);

}  // namespace yux3::optimiser
