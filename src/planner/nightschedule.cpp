/*
 * Turns rows of targets and standard fields into one night's schedule. The standards' visits are
 * placed first and their time reserved, then the scheduler shares out the rest, calling RowPlanner
 * for the bands a row would get under given sky texts. Each block it places is planned once more
 * in full for its table, and the standards are merged in last. Row indexes tie it all together:
 * targets, planners and kept warnings follow the order of the rows.
 */
#include "nightschedule.h"

#include <algorithm>

#include "skytexts.h"
#include "standardvisits.h"

namespace yux3 {

std::string bandsText(const std::vector<Band>& bands)
{
    std::string text;
    for (const Band band : bands)
        text += (text.empty() ? "" : ", ") + std::string(bandLabel(band));
    return text;
}

std::string unscheduledBandsText(const UnscheduledRow& row)
{
    return bandsText(row.bands);
}

std::vector<BandExposures> plannedBands(const ComputeNumbers& numbers)
{
    std::vector<BandExposures> bands;
    // A band without a count and exposure time, or with either at zero, is left out, so an empty
    // result means that nothing can be exposed.
    for (Band band : kComputedBands)
        if (const auto shown = numbers.exposuresOf(band); shown && shown->count >= 1 && shown->singleSeconds > 0)
            bands.push_back(
                BandExposures{band, static_cast<long>(shown->count), static_cast<double>(shown->singleSeconds)});
    return bands;
}

namespace {

// Works on its own copy of the plan. If every planned band was already observed the result is
// empty, and the row keeps no warning for it.
std::vector<BandExposures> unobserved(std::vector<BandExposures> bands, const ScheduleRow& row)
{
    std::erase_if(bands, [&](const BandExposures& band) {
        return std::ranges::find(row.observed, band.band) != row.observed.end();
    });
    return bands;
}

}  // namespace

std::vector<BandExposures> RowPlanner::operator()(std::size_t target, const SkyTexts& texts)
{
    const ScheduleRow& row = m_rows[target];
    if (!m_request.solve.snr) {
        // A reference to the row's slot, so that the planner made here serves the row's later
        // moments too.
        std::unique_ptr<MomentPlanner>& planner = m_planners[target];
        if (!planner)
            planner = std::make_unique<MomentPlanner>(m_settings, row.magnitudes, row.overrides);
        if (const auto numbers = planner->planned(texts))
            return unobserved(plannedBands(*numbers), row);
        // Where the numbers alone plan nothing, the full plan does not
        // plan either: it is made only to say why, once a row.
        if (m_said.contains(target))
            return {};
    }
    StarFieldPlan planned = planStarField(m_settings, row.magnitudes, row.overrides, m_request, texts);
    if (planned.outcome == PlanOutcome::Planned)
        return unobserved(plannedBands(planned.numbers), row);
    if (!m_said.contains(target)) {
        // The entry is made even if no line follows, and its presence alone marks the row as
        // explained, which spares the full plan at the row's next empty moment.
        std::vector<PlanLine>& said = m_said[target];
        for (PlanLine& line : planned.lines)
            if (line.text != "no band planned")
                said.push_back(PlanLine{"warning", std::move(line.text)});
        for (std::string& reason : planned.unplanned)
            said.push_back(PlanLine{"warning", std::move(reason)});
    }
    return {};
}

const std::vector<PlanLine>& RowPlanner::said(std::size_t row) const
{
    // One shared empty list gives rows without an entry something to return by reference; the
    // map's operator[] would add an entry and cannot be used in a const method.
    static const std::vector<PlanLine> kNothing;
    const auto found = m_said.find(row);
    return found == m_said.end() ? kNothing : found->second;
}

namespace {

// The standard visits among the blocks, in time order; their time counts as
// overhead of the night, not as its value.
void addStandards(NightSchedule& schedule, StandardVisits&& standards)
{
    for (ScheduledBlock& visit : standards.blocks) {
        const double lengthS = visit.block.length.totalS();
        schedule.totals.overheadS += lengthS;
        // Idle time stops at zero: with 1000 s idle, a visit of 1200 s adds 1200 to the overhead
        // and leaves 0 idle.
        schedule.totals.idleS = std::max(0.0, schedule.totals.idleS - lengthS);
        schedule.blocks.push_back(std::move(visit));
    }
    // Being stable, the sort keeps a target's block ahead of a standard's that starts at the same
    // moment.
    std::ranges::stable_sort(schedule.blocks, [](const ScheduledBlock& a, const ScheduledBlock& b) {
        return a.block.start < b.block.start;
    });
    schedule.extinction = std::move(standards.extinction);
    schedule.lines.insert(schedule.lines.end(), standards.lines.begin(), standards.lines.end());
}

}  // namespace

NightSchedule scheduleRows(const Night& night, const Form& settings, const std::vector<ScheduleRow>& rows,
                           const std::vector<ScheduleRow>& standards, const ScheduleOptions& options, bool withMoon,
                           const SolveRequest& solve)
{
    NightSchedule result;
    result.facts = night.facts();
    result.options = options;
    // The standards first: the targets share the time they leave.
    StandardVisits standardVisits = placeStandards(night, settings, standards, options, withMoon);
    // A copy takes the reserved times, so that the options in the result stay as the caller gave
    // them.
    ScheduleOptions science = options;
    for (const ScheduledBlock& visit : standardVisits.blocks)
        science.reserved.push_back(ReservedTime{visit.block.start, visit.block.end});
    const SkySettings sky = skySettings(settings, withMoon);
    std::vector<ScheduleTarget> targets;
    targets.reserve(rows.size());
    for (const ScheduleRow& row : rows)
        targets.push_back(
            ScheduleTarget{row.place, static_cast<int>(row.cells.priority), row.cells.minAltitudeDeg, sky});
    RowPlanner planner(settings, rows, solve);
    // Holds the planner by reference: the warnings it gathers while the night is scheduled must be
    // in this same object when said() is asked below.
    const PlanFunction plan = [&](std::size_t row, const SkyTexts& texts) { return planner(row, texts); };
    const SkyGrid grid(night, targets, science);
    Schedule schedule = scheduleNight(grid, plan);
    result.totals = schedule.totals;
    for (Block& block : schedule.blocks) {
        const ScheduleRow& row = rows[block.target];
        const PlacedSky placed{block.atPlan, withMoon};
        // Must come before the block is moved into the result, since the placed sky is taken from
        // its atPlan. The scheduler's calls gave only bands and exposures; the table and the lines
        // come from here.
        StarFieldPlan planned = planStarField(settings, row.magnitudes, row.overrides, planner.request(), &placed);
        planned.table.starField = row.name;
        for (const PlanLine& line : planned.lines)
            result.lines.emplace_back(row.subject, line);
        result.blocks.push_back(ScheduledBlock{row.subject, row.name, std::move(block), std::move(planned.table)});
    }
    for (const UnscheduledTarget& target : schedule.unscheduled) {
        const ScheduleRow& row = rows[target.target];
        result.unscheduled.push_back(UnscheduledRow{row.subject, row.name, target.reason, target.bands, target.target});
        // A row can have warnings from one moment and still be planned at another, so they are
        // passed on only where no band was planned.
        if (target.reason == Unscheduled::NoBandPlanned)
            for (const PlanLine& line : planner.said(target.target))
                result.lines.emplace_back(row.subject, line);
    }
    // Comes last because it sorts all the blocks together and corrects totals already copied from
    // the schedule.
    addStandards(result, std::move(standardVisits));
    return result;
}

}  // namespace yux3
