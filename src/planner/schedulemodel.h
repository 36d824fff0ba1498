#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "optimise.h"
#include "plankey.h"
#include "schedule.h"

// The model of a night's schedule (optimise.h) built from the sky of the
// night and the targets' plans: the units a block observes (a target, or
// one of its bands), every block that fits from the starts of the night as
// an option, each unit's worth, and why a target finds no block. The rules
// that choose among the options (schedule.cpp) ask it for more options as
// they go.
namespace yux3 {

class ScheduleModel {
public:
    // What one block observes: a target's bands, or one of them alone. The
    // model's targets are the units.
    struct Unit {
        std::size_t target = 0;
        std::optional<Band> band;  // nothing: all the target's bands
        std::size_t rank = 0;      // of the band in the order bands are observed
        std::optional<double> usualLength;
    };

    // A block that fits: the plan it was made with, where, and its length.
    struct Fit {
        std::int32_t plan = -1;  // index into the target's plans; -1 none yet
        std::uint32_t planStep = 0;
        BlockLength length;
        bool settled = true;
    };

    // Keeps the grid and the plan function by reference.
    ScheduleModel(const SkyGrid& grid, const PlanFunction& plan);

    // The model of the night: every step a start, every block that fits
    // from a step an option, each target worth (1 + priority) times the
    // exposed seconds of its plan where it stands highest.
    void build();

    const SkyGrid& grid() const { return m_grid; }
    NightModel& model() { return m_model; }
    const NightModel& model() const { return m_model; }
    const std::vector<Unit>& units() const { return m_units; }
    // The block of the unit's option o.
    const Fit& fit(std::size_t u, std::size_t o) const { return m_fits[u][o]; }

    // The unit's option that starts at the step, if its block fits there:
    // one of the model's, or one added to it.
    std::optional<std::size_t> ensureOption(std::size_t u, std::size_t step);

    Block block(std::size_t u, std::size_t step, const Fit& fit) const;
    // Why the target has no block at all.
    Unscheduled reason(std::size_t t);
    // Whether any plan of the target has the band.
    bool planned(std::size_t t, Band band) const;

private:
    struct Target {
        // By step from firstStep, over the steps where a block of it may
        // be planned (made at its first plan: most targets are up for a
        // part of the night, many never): index into plans, -1 where not
        // planned. The airmass of a step is the grid's, asked again.
        std::size_t firstStep = 0;
        std::vector<std::int32_t> planAt;
        // The plans, kept by their texts (in key order, a few dozen a
        // target): each plan's bands in one row, where the plan's bands
        // start and how many. Plans with the same bands, as a third of a
        // target's plans have, share them.
        std::vector<BandExposures> bands;
        std::vector<std::uint32_t> planFirst;
        std::vector<std::uint8_t> planCount;
        std::vector<std::pair<PlanKey, std::int32_t>> byKey;
        std::unordered_map<std::string, std::int32_t> byText;  // texts that do not pack
        bool anyBand = false;
        bool anyPlanned = false;  // a plan was made, not left out for the Moon
        bool highestKnown = false;
        std::optional<std::size_t> highest;  // the step where it stands highest while observable
    };

    double valueOf(std::size_t u, const Fit& fallback);
    double excessOf(std::size_t t, const Fit& fit, double best);
    std::size_t nextObservable(std::size_t t, std::size_t step) const;
    double airmassAt(std::size_t t, std::size_t step);
    double knownAirmass(std::size_t t, std::size_t step) const;
    std::size_t slotOf(std::size_t t, std::size_t step);
    double bestAirmass(std::size_t t);
    std::int32_t planAt(std::size_t t, std::size_t step);
    std::span<const BandExposures> planBands(std::size_t t, std::int32_t plan) const;
    void keepBands(Target& target, const std::vector<BandExposures>& plan);
    void shrink();
    std::vector<BandExposures> bandsOf(std::size_t u, std::int32_t plan) const;
    BlockLength lengthOf(std::size_t u, std::int32_t plan) const;
    std::optional<Fit> fitAt(std::size_t u, std::size_t step);
    double usualLength(std::size_t u);
    std::optional<std::size_t> highestOf(std::size_t t);
    bool fits(std::size_t t, std::size_t step, const Fit& fit) const;
    bool isReserved(std::size_t step, const Fit& fit) const;
    bool peaksAbove(std::size_t t, std::size_t step, double limit) const;

    const SkyGrid& m_grid;
    const PlanFunction& m_plan;
    std::vector<Target> m_targets;
    NightModel m_model;
    std::vector<Unit> m_units;
    std::vector<std::vector<Fit>> m_fits;  // per unit, as its options in the model
    bool m_keepReserved = true;            // false: a block may overlap reserved time
};

}  // namespace yux3
