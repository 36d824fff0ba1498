#include "standardvisits.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "airmass.h"
#include "numtext.h"
#include "skytexts.h"

namespace yux3 {

namespace {

// Each planned band's magnitude error, from its fainter star's S/N.
std::vector<BandSigma> sigmasOf(const PlanTable& table)
{
    std::vector<BandSigma> sigmas;
    for (const BandPlan* band : computedBands(table))
        if (band->exposures && band->exposures->count >= 1 && band->snFaint)
            if (const auto sigma = magnitudeError(*band->snFaint))
                sigmas.push_back(BandSigma{band->band, *sigma});
    return sigmas;
}

// What a plan that planned nothing says, as warnings.
std::vector<PlanLine> reasonsOf(StarFieldPlan&& planned)
{
    std::vector<PlanLine> lines;
    for (PlanLine& line : planned.lines)
        if (line.text != "no band planned")
            lines.push_back(PlanLine{"warning", std::move(line.text)});
    for (std::string& reason : planned.unplanned)
        lines.push_back(PlanLine{"warning", std::move(reason)});
    return lines;
}

std::string twoDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

StandardVisits placeStandards(const Night& night, const Form& settings, const std::vector<ScheduleRow>& rows,
                              const ScheduleOptions& options, bool withMoon)
{
    // A standard star is measured to the standards' own S/N whatever the
    // targets ask: the settings' goal is a science goal, and planning a
    // bright standard to it spends hours of the night on the calibration.
    const PlanRequest request{SolveRequest{options.standards.snr, Star::Fainter, std::nullopt}, false, {}, true};
    StandardVisits result;
    if (rows.empty())
        return result;
    // The standards' own limit is the airmass: the science targets' altitude
    // limit does not hold them, the horizon's does.
    ScheduleOptions own = options;
    own.minAltitudeDeg = kDefaultLowestAltitudeDeg;
    own.maxAirmass = options.standards.maxAirmass;
    own.visits = ScheduleVisits::Target;
    own.reserved.clear();
    const SkySettings sky = skySettings(settings, withMoon);
    std::vector<ScheduleTarget> targets;
    for (const ScheduleRow& row : rows)
        targets.push_back(ScheduleTarget{row.place, 0, row.cells.minAltitudeDeg, sky});
    // Each plan's magnitude errors, kept by the texts it was made with.
    std::map<std::pair<std::size_t, std::string>, std::vector<BandSigma>> sigmas;
    // Why a field had no plan, from the first moment it had none.
    std::map<std::size_t, std::vector<PlanLine>> said;
    const PlanFunction plan = [&](std::size_t row, const SkyTexts& texts) {
        StarFieldPlan planned = planStarField(settings, rows[row].magnitudes, rows[row].overrides, request, texts);
        if (planned.outcome != PlanOutcome::Planned) {
            if (!said.contains(row))
                said[row] = reasonsOf(std::move(planned));
            return std::vector<BandExposures>{};
        }
        sigmas[{row, texts.key()}] = sigmasOf(planned.table);
        return plannedBands(planned.numbers);
    };
    const SkyGrid grid(night, targets, own);
    const std::vector<std::vector<Block>> candidates = blockOptions(grid, plan);

    // The dark time in equal parts, a visit wholly within each.
    const int visits = std::max(1, options.standards.visits);
    const double darkS = grid.size() < 2 ? 0 : grid.seconds(grid.size() - 1);
    std::vector<std::vector<StandardMeasure>> parts(static_cast<std::size_t>(visits));
    std::vector<std::vector<const Block*>> partBlocks(parts.size());
    if (darkS > 0)
        for (std::size_t field = 0; field < candidates.size(); ++field)
            for (const Block& block : candidates[field]) {
                const double start = secondsBetween(grid.time(0), block.start);
                const double end = secondsBetween(grid.time(0), block.end);
                const auto part = static_cast<std::size_t>(std::clamp(start / darkS * visits, 0.0, visits - 1.0));
                if (end > darkS * static_cast<double>(part + 1) / visits + 1e-6 || !block.atPlan.airmass)
                    continue;
                const auto found = sigmas.find({field, block.texts.key()});
                if (found == sigmas.end() || found->second.empty())
                    continue;
                parts[part].push_back(
                    StandardMeasure{field, *block.atPlan.airmass, found->second, block.length.totalS()});
                partBlocks[part].push_back(&block);
            }

    std::vector<StandardMeasure> chosen;
    const auto choice = chooseStandards(parts, options.standards.span);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (!choice[p])
            continue;
        const Block& block = *partBlocks[p][*choice[p]];
        chosen.push_back(parts[p][*choice[p]]);
        const ScheduleRow& row = rows[block.target];
        const PlacedSky placed{block.atPlan, withMoon};
        StarFieldPlan planned = planStarField(settings, row.magnitudes, row.overrides, request, &placed);
        planned.table.starField = row.name;
        for (const PlanLine& line : planned.lines)
            result.lines.emplace_back(row.subject, line);
        // A band out of the S/N's reach is left out of the visit, and of
        // the fit: the observer should know which.
        for (std::string& reason : planned.unplanned)
            result.lines.emplace_back(row.subject, PlanLine{"warning", std::move(reason)});
        result.blocks.push_back(ScheduledBlock{row.subject, row.name, block, std::move(planned.table), true});
    }
    result.extinction = extinctionErrors(chosen);
    // A field never planned at any moment is left out, as a target is.
    for (const auto& [field, lines] : said)
        if (candidates[field].empty())
            for (const PlanLine& line : lines)
                result.lines.emplace_back(rows[field].subject, line);

    const std::string subject = "yux3-plan";
    if (chosen.size() < parts.size())
        result.lines.emplace_back(subject, PlanLine{"warning", "only " + std::to_string(chosen.size()) + " of " +
                                                                   std::to_string(parts.size()) +
                                                                   " standard visits fit in the night"});
    const double span = narrowestSpan(result.extinction);
    if (!chosen.empty() && span < options.standards.span)
        result.lines.emplace_back(subject,
                                  PlanLine{"warning", "standard airmasses span only " + twoDecimals(span) + " (asked " +
                                                          twoDecimals(options.standards.span) + ")"});
    return result;
}

}  // namespace yux3
