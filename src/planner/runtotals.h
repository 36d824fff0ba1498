#pragma once

#include <cstddef>
#include <string>

namespace yux3 {

// The sum of a run's plans, kept as its star fields are planned.
struct RunTotals {
    long double seconds = 0;         // the model's totals
    long double exposedSeconds = 0;  // exposures times single exposure
    std::size_t planned = 0;         // star fields whose totals it adds
    std::size_t failed = 0;          // star fields left out: not loaded, failed, or no band planned

    // Adds a planned star field's total text and exposed time (a total
    // too large for the window's arithmetic throws its Failure).
    void add(const std::string& totalSeconds, long double exposed);
};

}  // namespace yux3
