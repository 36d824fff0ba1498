#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "optimise.h"

// Band visits put in the band order of their targets. The model of the night
// (optimise.h) knows each band visit as a target of its own, chained to the
// target's other bands; here a schedule of band visits is put in that order
// where it is not, and the free time the model's starts leave between
// visits is closed up and filled with band visits left out.
namespace yux3 {

class SkyGrid;

// A band visit's target and the place of its band in the order bands are
// observed; a model target each, by the model's index.
struct BandUnit {
    std::size_t target = 0;
    std::size_t rank = 0;
};

class BandOrder {
public:
    // The option of a unit that starts at a step, if its visit fits there:
    // one of the model's, or one added to it.
    using EnsureOption = std::function<std::optional<std::size_t>(std::size_t unit, std::size_t step)>;

    // Keeps the grid, the model, the units and the function by reference:
    // they must outlive it. The model gains the options added.
    BandOrder(const SkyGrid& grid, NightModel& model, const std::vector<BandUnit>& units, const EnsureOption& ensure);

    // The visits with the band visits left out added where they fit in the
    // free time, keeping the band order, the most valuable first, each at
    // its option lowest in airmass.
    std::vector<Visit> filled(std::vector<Visit> visits);

    // Of the ways to put the optimiser's band visits in the band order and
    // fill the time they leave, the best; others, a schedule of options of the same model, comes back
    // with its indices moved past the options added.
    std::vector<Visit> ordered(const std::vector<Visit>& found, std::vector<Visit>& others);

private:
    // A visit by the step it starts at, which outlasts options added.
    struct VisitStep {
        std::size_t unit;
        std::size_t step;
    };

    std::vector<VisitStep> stepsOf(const std::vector<Visit>& visits) const;
    std::vector<Visit> visitsAt(const std::vector<VisitStep>& steps) const;
    std::size_t stepAfter(const Visit& visit) const;
    std::size_t optionAt(std::size_t u, std::size_t step) const;
    std::vector<Visit> reordered(std::vector<Visit> visits, bool atSlot) const;
    std::vector<Visit> inBandOrder(std::vector<Visit> visits) const;

    const SkyGrid& m_grid;
    NightModel& m_model;
    const std::vector<BandUnit>& m_units;
    const EnsureOption& m_ensure;
};

}  // namespace yux3
