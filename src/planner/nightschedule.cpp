#include "nightschedule.h"

#include "skytexts.h"

namespace yux3 {

std::vector<BandExposures> plannedBands(const ComputeNumbers& numbers)
{
    std::vector<BandExposures> bands;
    for (Band band : kComputedBands)
        if (const auto shown = numbers.exposuresOf(band); shown && shown->count >= 1 && shown->singleSeconds > 0)
            bands.push_back(
                BandExposures{band, static_cast<long>(shown->count), static_cast<double>(shown->singleSeconds)});
    return bands;
}

std::vector<BandExposures> RowPlanner::operator()(std::size_t target, const SkyTexts& texts)
{
    const ScheduleRow& row = m_rows[target];
    std::unique_ptr<MomentPlanner>& planner = m_planners[target];
    if (!planner)
        planner = std::make_unique<MomentPlanner>(m_settings, row.magnitudes, row.overrides);
    if (const auto numbers = planner->planned(texts))
        return plannedBands(*numbers);
    StarFieldPlan planned = planStarField(m_settings, row.magnitudes, row.overrides, PlanRequest{}, texts);
    if (planned.outcome == PlanOutcome::Planned)
        return plannedBands(planned.numbers);
    if (!m_said.contains(target)) {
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
    static const std::vector<PlanLine> kNothing;
    const auto found = m_said.find(row);
    return found == m_said.end() ? kNothing : found->second;
}

NightSchedule scheduleRows(const Night& night, const Form& settings, const std::vector<ScheduleRow>& rows,
                           const ScheduleOptions& options, bool withMoon)
{
    NightSchedule result;
    result.facts = night.facts();
    result.options = options;
    const SkySettings sky = skySettings(settings, withMoon);
    std::vector<ScheduleTarget> targets;
    targets.reserve(rows.size());
    for (const ScheduleRow& row : rows)
        targets.push_back(
            ScheduleTarget{row.place, static_cast<int>(row.cells.priority), row.cells.minAltitudeDeg, sky});
    RowPlanner planner(settings, rows);
    const PlanFunction plan = [&](std::size_t row, const SkyTexts& texts) { return planner(row, texts); };
    const SkyGrid grid(night, targets, options);
    Schedule schedule = scheduleNight(grid, plan);
    result.totals = schedule.totals;
    for (Block& block : schedule.blocks) {
        const ScheduleRow& row = rows[block.target];
        const PlacedSky placed{block.atPlan, withMoon};
        StarFieldPlan planned = planStarField(settings, row.magnitudes, row.overrides, PlanRequest{}, &placed);
        planned.table.starField = row.name;
        for (const PlanLine& line : planned.lines)
            result.lines.emplace_back(row.subject, line);
        result.blocks.push_back(ScheduledBlock{row.subject, row.name, std::move(block), std::move(planned.table)});
    }
    for (const UnscheduledTarget& target : schedule.unscheduled) {
        const ScheduleRow& row = rows[target.target];
        result.unscheduled.push_back(UnscheduledRow{row.subject, row.name, target.reason});
        if (target.reason == Unscheduled::NoBandPlanned)
            for (const PlanLine& line : planner.said(target.target))
                result.lines.emplace_back(row.subject, line);
    }
    return result;
}

}  // namespace yux3
