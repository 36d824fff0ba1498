#include "schedule.h"

#include <algorithm>
#include <chrono>

#include "bandorder.h"
#include "exactnight.h"
#include "lowestairmass.h"
#include "optimise.h"
#include "schedulebound.h"
#include "schedulemodel.h"

namespace yux3 {

std::string_view unscheduledText(Unscheduled reason)
{
    switch (reason) {
    case Unscheduled::NeverUp:
        return "never above the limit in the dark time";
    case Unscheduled::NearMoon:
        return "too close to the Moon whenever above the limit";
    case Unscheduled::TooLong:
        return "block longer than the time it is up";
    case Unscheduled::NoTimeLeft:
        return "no time left";
    case Unscheduled::NoBandPlanned:
        return "no band planned";
    case Unscheduled::NoDarkTime:
        return "no dark time in the night";
    case Unscheduled::AboveAirmass:
        return "never at or below the airmass limit in the dark time";
    case Unscheduled::OutValued:
        return "left out for targets of higher value";
    }
    return "no time left";
}

// --- the sky of the night ---------------------------------------------------

namespace {

std::vector<VisibilityLimits> visibilityLimits(const std::vector<ScheduleTarget>& targets,
                                               const ScheduleOptions& options)
{
    std::vector<VisibilityLimits> limits;
    limits.reserve(targets.size());
    for (const ScheduleTarget& target : targets)
        limits.push_back(VisibilityLimits{target.place, target.minAltitudeDeg.value_or(options.minAltitudeDeg),
                                          options.maxAirmass, options.moonSeparationDeg});
    return limits;
}

}  // namespace

SkyGrid::SkyGrid(const Night& night, const std::vector<ScheduleTarget>& targets, const ScheduleOptions& options)
    : m_targets(targets), m_options(options), m_grid(night, visibilityLimits(targets, options), options.stepS)
{
    m_options.stepS = m_grid.stepS();
}

// --- the scheduler ----------------------------------------------------------

namespace {

class Scheduler {
public:
    Scheduler(const SkyGrid& grid, const PlanFunction& plan) : m_grid(grid), m_night(grid, plan) {}

    Schedule run()
    {
        using Clock = std::chrono::steady_clock;
        const auto seconds = [](Clock::time_point from) {
            return std::chrono::duration<double>(Clock::now() - from).count();
        };
        Schedule schedule;
        const bool optimal = m_grid.options().rule == ScheduleRule::Optimal;
        auto from = Clock::now();
        m_night.build();
        schedule.times.modelS = seconds(from);
        from = Clock::now();
        // The greedy rule's blocks start on any step, the model's only every
        // startStrideS: they join the model, and the optimal rule keeps the
        // better of the two schedules, so that it is never worth less.
        const bool bands = m_grid.options().visits == ScheduleVisits::Band;
        std::vector<Visit> visits = greedyVisits();
        std::vector<BandUnit> units;
        for (const ScheduleModel::Unit& unit : m_night.units())
            units.push_back(BandUnit{unit.target, unit.rank});
        const BandOrder::EnsureOption ensure = [this](std::size_t u, std::size_t step) {
            return m_night.ensureOption(u, step);
        };
        BandOrder order(m_grid, m_night.model(), units, ensure);
        if (bands)
            visits = order.filled(std::move(visits));
        // A short list's night is tried whole: its optimum is both the
        // schedule of the optimal rule and the bound of either rule.
        const std::optional<std::vector<Visit>> exact = exactNight(m_night.model());
        const ScheduleScore optimum = exact ? scoreOf(m_night.model(), *exact) : ScheduleScore{};
        if (optimal && exact) {
            if (isBetter(optimum, scoreOf(m_night.model(), visits)))
                visits = *exact;
        } else if (optimal) {
            OptimisedSchedule best = optimiseNight(m_night.model());
            if (bands) {
                // The optimiser keeps the band order; closed up, or packed
                // tighter, its visits may leave room for band visits it left
                // out: the best of these stands, its visits then moved back
                // towards their best airmass.
                best.visits = lowestAirmass(m_night.model(), order.ordered(best.visits, visits));
            }
            if (isBetter(scoreOf(m_night.model(), best.visits), scoreOf(m_night.model(), visits)))
                visits = std::move(best.visits);
        }
        schedule.times.chooseS = seconds(from);

        std::vector<bool> done(m_grid.targets().size(), false);
        std::vector<bool> unitDone(m_night.units().size(), false);
        for (const Visit& visit : visits) {
            done[m_night.units()[visit.target].target] = true;
            unitDone[visit.target] = true;
            schedule.blocks.push_back(m_night.block(visit.target,
                                                    m_night.model().targets[visit.target].options[visit.option].step,
                                                    m_night.fit(visit.target, visit.option)));
        }
        const Unscheduled outOfTime = optimal ? Unscheduled::OutValued : Unscheduled::NoTimeLeft;
        for (std::size_t t = 0; t < m_grid.targets().size(); ++t) {
            if (!done[t]) {
                Unscheduled why = m_night.reason(t);
                if (why == Unscheduled::NoTimeLeft)
                    why = outOfTime;
                schedule.unscheduled.push_back(UnscheduledTarget{t, why, {}});
                continue;
            }
            // A target observed in part: its planned bands left out, those
            // that would have fitted and those too long for any time it is up.
            UnscheduledTarget noTime{t, outOfTime, {}};
            UnscheduledTarget tooLong{t, Unscheduled::TooLong, {}};
            for (std::size_t u = 0; u < m_night.units().size(); ++u)
                if (m_night.units()[u].target == t && m_night.units()[u].band && !unitDone[u] &&
                    m_night.planned(t, *m_night.units()[u].band))
                    (m_night.model().targets[u].options.empty() ? tooLong : noTime)
                        .bands.push_back(*m_night.units()[u].band);
            for (UnscheduledTarget* partly : {&noTime, &tooLong})
                if (!partly->bands.empty())
                    schedule.unscheduled.push_back(std::move(*partly));
        }

        const std::size_t steps = m_grid.size();
        ScheduleTotals& totals = schedule.totals;
        totals.darkS = steps == 0 ? 0 : m_grid.seconds(steps - 1);
        double busy = 0;
        for (const Block& b : schedule.blocks) {
            totals.exposureS += b.length.exposureS;
            totals.overheadS += b.length.overheadS;
            busy += b.length.totalS();
        }
        totals.idleS = std::max(0.0, totals.darkS - busy);
        totals.scheduled = schedule.blocks.size();
        totals.unscheduled =
            static_cast<std::size_t>(std::count_if(schedule.unscheduled.begin(), schedule.unscheduled.end(),
                                                   [](const UnscheduledTarget& u) { return u.bands.empty(); }));
        const ScheduleScore score = scoreOf(m_night.model(), visits);
        totals.value = score.value;
        if (!visits.empty())
            totals.excessMean = score.excess / static_cast<double>(visits.size());
        from = Clock::now();
        // A bound of no night at all is nothing.
        if (steps < 2)
            totals.bound = score.value;
        else if (exact)
            totals.bound = std::max(score.value, optimum.value);
        else
            totals.bound = std::max(score.value, scheduleBound(m_night.model(), visits).bound);
        schedule.times.boundS = seconds(from);
        return schedule;
    }

    std::vector<std::vector<Block>> options()
    {
        m_night.build();
        std::vector<std::vector<Block>> blocks(m_grid.targets().size());
        for (std::size_t u = 0; u < m_night.units().size(); ++u)
            for (std::size_t o = 0; o < m_night.model().targets[u].options.size(); ++o)
                blocks[m_night.units()[u].target].push_back(
                    m_night.block(u, m_night.model().targets[u].options[o].step, m_night.fit(u, o)));
        return blocks;
    }

private:
    // The greedy rule's blocks, as options of the model: a block that fits
    // from a step is the option of that step.
    std::vector<Visit> greedyVisits()
    {
        std::vector<Visit> visits;
        const std::size_t steps = m_grid.size();
        std::vector<bool> done(m_night.units().size(), false);
        // Per target, the rank of the band observed last: a band visit never
        // comes after a later band of its target.
        std::vector<std::optional<std::size_t>> lastRank(m_grid.targets().size());
        std::vector<Candidate> candidates;
        std::size_t step = 0;
        while (step + 1 < steps) {
            candidates.clear();
            for (std::size_t u = 0; u < m_night.units().size(); ++u) {
                const std::size_t t = m_night.units()[u].target;
                if (!done[u] && m_grid.observableUntil(t, step) > step &&
                    (!lastRank[t] || *lastRank[t] < m_night.units()[u].rank))
                    candidates.push_back(Candidate{m_grid.targets()[t].priority, m_grid.observableUntil(t, step),
                                                   m_grid.altitudeDeg(t, step), u});
            }
            std::sort(candidates.begin(), candidates.end());
            std::optional<Visit> chosen;
            for (const Candidate& c : candidates)
                if (const auto option = m_night.ensureOption(c.target, step)) {
                    chosen = Visit{c.target, *option};
                    break;
                }
            if (!chosen) {
                ++step;
                continue;
            }
            done[chosen->target] = true;
            lastRank[m_night.units()[chosen->target].target] = m_night.units()[chosen->target].rank;
            visits.push_back(*chosen);
            const double lengthS = m_night.fit(chosen->target, chosen->option).length.totalS();
            const UtcTime end = addSeconds(m_grid.time(step), lengthS);
            step = m_grid.stepAtOrAfter(m_grid.seconds(step) + lengthS);
            // A block ending on a step: the times must agree that the next
            // one starts no earlier, whatever the rounding of the seconds.
            if (step < steps && m_grid.time(step) < end)
                ++step;
        }
        return visits;
    }

    // Highest priority, then the observable time that ends first, then the
    // lowest airmass (the highest altitude), then the list's order.
    struct Candidate {
        int priority;
        std::size_t until;
        double altitudeDeg;
        std::size_t target;

        bool operator<(const Candidate& other) const
        {
            if (priority != other.priority)
                return priority > other.priority;
            if (until != other.until)
                return until < other.until;
            if (altitudeDeg != other.altitudeDeg)
                return altitudeDeg > other.altitudeDeg;
            return target < other.target;
        }
    };

    const SkyGrid& m_grid;
    ScheduleModel m_night;
};

}  // namespace

Schedule scheduleNight(const SkyGrid& grid, const PlanFunction& plan)
{
    return Scheduler(grid, plan).run();
}

std::vector<std::vector<Block>> blockOptions(const SkyGrid& grid, const PlanFunction& plan)
{
    return Scheduler(grid, plan).options();
}

}  // namespace yux3
