#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "optimisertarget.h"

// A window of the night filled anew: the time a few visits in a row leave
// when taken out, with the visits around it moved aside as far as they
// may, and the sequence of visits worth most that fits in it. The moves of
// one visit at a time stop where the night is full; there two or three
// visits are worth more only when exchanged together, for others that pack
// the time tighter.
namespace yux3::optimiser {

// An option that lies within the window.
struct WindowEntry {
    double start = 0;
    double end = 0;
    double value = 0;
    std::size_t target = 0;
    std::size_t option = 0;  // in Target::options
};

// Targets and their options (in Target::options), in time order.
using WindowVisits = std::vector<std::pair<std::size_t, std::size_t>>;

class WindowSearch {
public:
    // The best sequence of the candidates' visits within [from, until]
    // worth more than removed (what the window held), each target at most
    // once and each chain's links in their order; empty when none is.
    // entries are the candidates' options within the window (sorted here);
    // the caller has left out links that would break a chain's order with
    // the visits outside. The work looked at is added to work, and the
    // search stops once it has added budget: the same input gives the same
    // sequence.
    const WindowVisits& fill(const std::vector<Target>& targets, const std::vector<std::size_t>& candidates,
                             std::vector<WindowEntry>& entries, double from, double until, double removed,
                             std::uint64_t budget, std::uint64_t& work);

private:
    bool inOrder(const WindowVisits& visits) const;
    double mostFrom(double moment) const;
    void search(double moment, double value);

    // Kept between windows, cleared, so that their room serves the next.
    const std::vector<Target>* m_targets = nullptr;
    const std::vector<std::size_t>* m_candidates = nullptr;
    std::uint64_t* m_work = nullptr;
    double m_until = 0;
    std::vector<double> m_moments;      // where the candidates' visits may start
    std::vector<double> m_most;         // by moment, the most from there on
    std::vector<std::size_t> m_choice;  // by moment, the entry that starts the most
    std::vector<char> m_used;           // by candidate, on the path
    WindowVisits m_path;
    WindowVisits m_found;  // the best path, worth m_best
    double m_best = 0;
    std::uint64_t m_budget = 0;  // the work at which the search stops
};

}  // namespace yux3::optimiser
