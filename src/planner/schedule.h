#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "blocklength.h"
#include "coordinates.h"
#include "night.h"
#include "skytexts.h"
#include "targetsky.h"
#include "visibilitygrid.h"

// The schedule of a night: each target gets one block of its own exposure
// plan, made at the airmass and sky of the block's middle, somewhere in the
// dark time while it stands high enough.
//
// A block's length depends on its plan, and the plan on the block's middle:
// the plan is made first at the middle of a block of the target's usual
// length (its block where it stands highest), then at the middle of the
// length that plan gives, until the middle stays on the same step. The
// middle is the step nearest it, so plans are made at whole steps of UTC.
//
// The optimal rule (the default): every block that fits, from every step,
// becomes an option of a model of the night (optimise.h), worth (1 +
// priority) times the exposed seconds of the target's plan at its lowest
// airmass in the dark time; the schedule of highest value among them is
// taken, and the linear bound of the model (schedulebound.h) says how far
// from the best it can be.
//
// The greedy rule: the dark time is walked through in steps (one minute by
// default), starting at the end of the evening twilight. At each free moment,
// of the targets not yet scheduled whose block fits from that moment, the one
// of highest priority is taken; among equals, the one whose observable time
// ends first (it sets soonest), then the one at the lowest airmass at that
// moment, then the first in the list. Its block starts there and the next
// free moment is the first step after its end. When no block fits, the next
// step is tried. The same input always gives the same schedule; it need not
// be the best one, but no block ever breaks a constraint.
namespace yux3 {

struct ScheduleTarget {
    Equatorial place;
    int priority = 0;                      // higher first
    std::optional<double> minAltitudeDeg;  // the list's own, else the options'
    SkySettings sky;                       // the settings the target is planned with
};

// How the night is shared out. Optimal: the schedule of highest value (see
// optimise.h) among the blocks that fit; greedy: the rule above, kept for
// comparison.
enum class ScheduleRule { Optimal, Greedy };

// What one block observes. Target: all the target's bands, one acquisition.
// Band: each band alone, with an acquisition of its own, so that a target
// too long for one block is still observed in part; the blocks of one target
// keep the band order.
enum class ScheduleVisits { Target, Band };

// A stretch of the night no block may overlap (one may start the moment it
// ends): the time given to the standard fields before the targets are
// scheduled.
struct ReservedTime {
    UtcTime start;
    UtcTime end;
};

// The standard fields' visits of a photometric night (standards.h places
// them before the targets): how many, the airmass span each band's visits
// should cover for the extinction fit, and the airmass they stay below (the
// fit needs them low), and the S/N each visit plans its fainter standard
// star to: 200 gives a magnitude error of 0.0054 per visit, so that three
// visits spread evenly over a span of 0.8 fit the extinction to 0.0096 mag
// per airmass (σ_k = σ_m / √Σ(X − X̄)², Σ = 0.32), within a hundredth.
struct StandardOptions {
    int visits = 3;
    double span = 0.8;
    double maxAirmass = 2.5;
    long double snr = 200;
};

struct ScheduleOptions {
    double minAltitudeDeg = 30;
    // When given, the target must also stand at or below this airmass: it is
    // turned into the altitude where the airmass reaches it.
    std::optional<double> maxAirmass;
    // When given, no block comes closer to the Moon than this while the Moon
    // is above the horizon (below it, it lights nothing).
    std::optional<double> moonSeparationDeg;
    Overheads overheads;
    std::vector<Band> bandOrder = defaultBandOrder();
    // The step of the free moments, whole seconds from 1 to 60 (other
    // values take 60). Moments fall on whole multiples of it in UTC.
    int stepS = 60;
    // How often a block's plan is made again at its new middle before its
    // length is taken as it stands (see Block::settled).
    int maxPasses = 5;
    ScheduleRule rule = ScheduleRule::Optimal;
    ScheduleVisits visits = ScheduleVisits::Target;
    // The optimal rule's blocks start this many seconds apart (in whole
    // steps) within each stretch a target is observable, and at each
    // stretch's first step: every plan is costly, and a block moved by a
    // few minutes is worth the same. Its bound is that of blocks starting
    // at those moments (and at the greedy rule's, for its blocks).
    double startStrideS = 300;
    // The same for band visits: a band visit lasts a fraction of a
    // target's, and starts five minutes apart would leave a larger share of
    // each idle between them (on the sample nights, some 5 % of the value).
    // A long list takes a whole multiple of it, up to startStrideS, so
    // that its bands and steps give at most bandStartsBudget starts: there
    // the finer starts cost more time than they add value.
    double bandStartStrideS = 60;
    std::size_t bandStartsBudget = 600'000;
    std::vector<ReservedTime> reserved;
    StandardOptions standards;
};

// A target's plan at the moment of these texts: per band, the exposures,
// or no band at all (nothing planned). It is called once per target and set
// of texts; what it throws reaches the caller of scheduleNight.
using PlanFunction = std::function<std::vector<BandExposures>(std::size_t target, const SkyTexts& texts)>;

// The sky of the night worked out once for every target (see
// visibilitygrid.h), with the schedule's options turned into each target's
// limits. It keeps the night and the targets by reference: both must
// outlive it.
class SkyGrid {
public:
    SkyGrid(const Night& night, const std::vector<ScheduleTarget>& targets, const ScheduleOptions& options);

    const std::vector<ScheduleTarget>& targets() const { return m_targets; }
    const ScheduleOptions& options() const { return m_options; }
    const VisibilityGrid& visibility() const { return m_grid; }

    std::size_t size() const { return m_grid.size(); }
    const UtcTime& time(std::size_t step) const { return m_grid.time(step); }
    double seconds(std::size_t step) const { return m_grid.seconds(step); }
    const SkyMoment& moment(std::size_t step) const { return m_grid.moment(step); }
    const MoonPlace& moon(std::size_t step) const { return m_grid.moon(step); }
    double altitudeDeg(std::size_t target, std::size_t step) const { return m_grid.altitudeDeg(target, step); }
    bool placed(std::size_t target, std::size_t step) const { return m_grid.placed(target, step); }
    double limitDeg(std::size_t target) const { return m_grid.limitDeg(target); }
    std::size_t observableUntil(std::size_t target, std::size_t step) const
    {
        return m_grid.observableUntil(target, step);
    }
    std::size_t stepAtOrAfter(double seconds) const { return m_grid.stepAtOrAfter(seconds); }
    std::size_t stepNearest(double seconds) const { return m_grid.stepNearest(seconds); }
    TargetSky skyAt(std::size_t target, std::size_t step) const { return m_grid.skyAt(target, step); }
    std::optional<double> airmass(std::size_t target, std::size_t step) const { return m_grid.airmass(target, step); }
    TargetSky skyAt(std::size_t target, const UtcTime& time) const { return m_grid.skyAt(target, time); }

private:
    const std::vector<ScheduleTarget>& m_targets;
    ScheduleOptions m_options;
    VisibilityGrid m_grid;
};

struct Block {
    std::size_t target = 0;
    UtcTime start;
    UtcTime end;
    // The moment the plan was made at: the step nearest the block's middle.
    UtcTime planTime;
    TargetSky atStart;
    TargetSky atPlan;  // its airmass and Moon separation are the block's
    TargetSky atEnd;
    SkyTexts texts;                    // what the plan was made with
    std::vector<BandExposures> bands;  // in the order they are observed
    BlockLength length;
    // The band the block observes alone (a band visit), or nothing: the
    // whole target.
    std::optional<Band> visitBand;
    // The target's lowest airmass while observable in the dark time, the
    // moment its worth is planned at.
    std::optional<double> bestAirmass;
    // False when the plan at the middle kept changing the length (and so
    // the middle) for all the passes: the block then takes the longest
    // length seen, with its plan, so that it holds whatever the plan.
    bool settled = true;
};

enum class Unscheduled {
    NeverUp,        // never above its altitude limit in the dark time
    NearMoon,       // above its limit only while too close to the Moon
    TooLong,        // its block is longer than any time it is observable
    NoTimeLeft,     // it would fit, but other blocks took the time
    NoBandPlanned,  // no plan had any band
    NoDarkTime,     // the night has no dark time at all
    AboveAirmass,   // above its altitude limit in the dark time, but never at or below the airmass limit
    OutValued,      // it would fit, but the schedule of highest value leaves it out
};

std::string_view unscheduledText(Unscheduled reason);

// A target left out, or, with band visits, the bands left out of a target
// observed in part (one entry per reason, the bands in the order they are
// observed).
struct UnscheduledTarget {
    std::size_t target = 0;
    Unscheduled reason = Unscheduled::NoTimeLeft;
    std::vector<Band> bands;  // none: the whole target
};

struct ScheduleTotals {
    double darkS = 0;
    double exposureS = 0;
    double overheadS = 0;
    double idleS = 0;  // dark time in no block
    std::size_t scheduled = 0;
    std::size_t unscheduled = 0;  // targets with no block at all
    // What the schedule is worth (see optimise.h) and what no schedule of
    // the night's blocks can exceed.
    double value = 0;
    double bound = 0;
    // The mean over the blocks of their airmass above their target's
    // lowest; nothing without a block.
    std::optional<double> excessMean;
};

// Where a schedule's time went, in seconds, for the benchmarks: the options
// of the model (their plans included), the choice of blocks, the bound.
struct ScheduleTimes {
    double modelS = 0;
    double chooseS = 0;
    double boundS = 0;
};

struct Schedule {
    std::vector<Block> blocks;                   // in time order
    std::vector<UnscheduledTarget> unscheduled;  // in list order, a target's whole or partial entries together
    ScheduleTotals totals;
    ScheduleTimes times;
};

Schedule scheduleNight(const SkyGrid& grid, const PlanFunction& plan);

// Per target, every block that fits from the optimal rule's starts, in time
// order: what a choice made outside the scheduler picks from.
std::vector<std::vector<Block>> blockOptions(const SkyGrid& grid, const PlanFunction& plan);

}  // namespace yux3
