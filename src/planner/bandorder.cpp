#include "bandorder.h"

#include <algorithm>
#include <unordered_map>

#include "schedule.h"

namespace yux3 {

BandOrder::BandOrder(const SkyGrid& grid, NightModel& model, const std::vector<BandUnit>& units,
                     const EnsureOption& ensure)
    : m_grid(grid), m_model(model), m_units(units), m_ensure(ensure)
{
}

std::vector<Visit> BandOrder::ordered(const std::vector<Visit>& found, std::vector<Visit>& others)
{
    // Filling adds options, which moves the indices of others: the
    // schedules wait as steps.
    const std::vector<VisitStep> othersSteps = stepsOf(others);
    const std::vector<VisitStep> foundSteps = stepsOf(found);
    std::vector<Visit> kept = filled(inBandOrder(visitsAt(foundSteps)));
    for (const bool atSlot : {true, false}) {
        const std::vector<VisitStep> keptSteps = stepsOf(kept);
        std::vector<Visit> packed = filled(reordered(visitsAt(foundSteps), atSlot));
        kept = visitsAt(keptSteps);
        if (isBetter(scoreOf(m_model, packed), scoreOf(m_model, kept)))
            kept = std::move(packed);
    }
    const std::vector<VisitStep> keptSteps = stepsOf(kept);
    others = visitsAt(othersSteps);
    return visitsAt(keptSteps);
}

// The visits with the band visits left out added where they fit in the
// free time, keeping the band order, the most valuable first, each at
// its option lowest in airmass.
std::vector<Visit> BandOrder::filled(std::vector<Visit> visits)
{
    std::sort(visits.begin(), visits.end(),
              [&](const Visit& a, const Visit& b) { return visitStartS(m_model, a) < visitStartS(m_model, b); });
    // Each visit moved to the first step after the one before, where it
    // still ends before the next: band visits are short, and the gaps of
    // the model's coarse starts add up to room for more.
    for (std::size_t i = 0; i < visits.size(); ++i) {
        const std::size_t u = visits[i].target;
        const std::size_t was = m_model.targets[u].options[visits[i].option].step;
        const std::size_t step = i == 0 ? 0 : stepAfter(visits[i - 1]);
        if (step >= was)
            continue;
        const auto option = m_ensure(u, step);
        visits[i].option = optionAt(u, was);
        if (option && isUsable(m_model, u, m_model.targets[u].options[*option]) &&
            (i + 1 == visits.size() ||
             stepAfter(Visit{u, *option}) <= m_model.targets[visits[i + 1].target].options[visits[i + 1].option].step))
            visits[i].option = *option;
    }
    std::vector<bool> in(m_units.size(), false);
    for (const Visit& visit : visits)
        in[visit.target] = true;
    std::vector<std::size_t> out;
    for (std::size_t u = 0; u < m_units.size(); ++u)
        if (!in[u] && !m_model.targets[u].options.empty())
            out.push_back(u);
    std::stable_sort(out.begin(), out.end(),
                     [&](std::size_t a, std::size_t b) { return m_model.targets[a].value > m_model.targets[b].value; });
    for (const std::size_t u : out) {
        // The time between the target's earlier bands and its later ones.
        double low = 0;
        double high = m_model.endS;
        for (const Visit& visit : visits)
            if (m_units[visit.target].target == m_units[u].target) {
                if (m_units[visit.target].rank < m_units[u].rank)
                    low = std::max(low, visitEndS(m_model, visit));
                else
                    high = std::min(high, visitStartS(m_model, visit));
            }
        // Options also from the first step of each gap in the window.
        for (std::size_t i = 0; i <= visits.size(); ++i) {
            const std::size_t step = i == 0 ? 0 : stepAfter(visits[i - 1]);
            if (step + 1 < m_grid.size() && m_grid.seconds(step) >= low && m_grid.seconds(step) < high &&
                (i == visits.size() || m_grid.seconds(step) < visitStartS(m_model, visits[i])))
                m_ensure(u, step);
        }
        std::optional<std::size_t> chosen;
        const std::vector<VisitOption>& options = m_model.targets[u].options;
        for (std::size_t o = 0; o < options.size(); ++o) {
            const Visit candidate{u, o};
            const double start = visitStartS(m_model, candidate);
            const double end = visitEndS(m_model, candidate);
            if (!isUsable(m_model, u, options[o]) || start < low || end > high ||
                (chosen && options[*chosen].excess <= options[o].excess))
                continue;
            // Between the visit before it and the one after, by the
            // steps that follow each (the blocks' times, not the
            // model's seconds, must not overlap).
            const auto next = std::partition_point(visits.begin(), visits.end(),
                                                   [&](const Visit& v) { return visitStartS(m_model, v) < start; });
            if ((next == visits.begin() || stepAfter(*(next - 1)) <= options[o].step) &&
                (next == visits.end() ||
                 stepAfter(candidate) <= m_model.targets[next->target].options[next->option].step))
                chosen = o;
        }
        if (!chosen)
            continue;
        const Visit visit{u, *chosen};
        visits.insert(
            std::partition_point(visits.begin(), visits.end(),
                                 [&](const Visit& v) { return visitStartS(m_model, v) < visitStartS(m_model, visit); }),
            visit);
    }
    return visits;
}

std::vector<BandOrder::VisitStep> BandOrder::stepsOf(const std::vector<Visit>& visits) const
{
    std::vector<VisitStep> steps;
    for (const Visit& visit : visits)
        steps.push_back(VisitStep{visit.target, m_model.targets[visit.target].options[visit.option].step});
    return steps;
}

std::vector<Visit> BandOrder::visitsAt(const std::vector<VisitStep>& steps) const
{
    std::vector<Visit> visits;
    for (const VisitStep& s : steps)
        visits.push_back(Visit{s.unit, optionAt(s.unit, s.step)});
    return visits;
}

// The first step at or after the visit's end, later by one where the
// times would put the step before it.
std::size_t BandOrder::stepAfter(const Visit& visit) const
{
    const VisitOption& option = m_model.targets[visit.target].options[visit.option];
    const UtcTime end = addSeconds(m_grid.time(option.step), option.lengthS);
    std::size_t step = m_grid.stepAtOrAfter(m_grid.seconds(option.step) + option.lengthS);
    if (step < m_grid.size() && m_grid.time(step) < end)
        ++step;
    return step;
}

std::size_t BandOrder::optionAt(std::size_t u, std::size_t step) const
{
    const std::vector<VisitOption>& options = m_model.targets[u].options;
    return static_cast<std::size_t>(
        std::lower_bound(options.begin(), options.end(), step,
                         [](const VisitOption& option, std::size_t s) { return option.step < s; }) -
        options.begin());
}

// The visits in time order with, per target, its band visits given to
// its places in the order bands are observed, each then placed at its
// first option from the end of the visit before (and, atSlot, from the
// start of the place); a visit with no option left goes.
std::vector<Visit> BandOrder::reordered(std::vector<Visit> visits, bool atSlot) const
{
    std::sort(visits.begin(), visits.end(),
              [&](const Visit& a, const Visit& b) { return visitStartS(m_model, a) < visitStartS(m_model, b); });
    std::unordered_map<std::size_t, std::vector<std::size_t>> byTarget;  // indices of visits, in time order
    for (std::size_t i = 0; i < visits.size(); ++i)
        byTarget[m_units[visits[i].target].target].push_back(i);
    std::vector<std::size_t> unitAt(visits.size());
    for (const auto& [target, indices] : byTarget) {
        std::vector<std::size_t> units;
        for (std::size_t i : indices)
            units.push_back(visits[i].target);
        std::sort(units.begin(), units.end(),
                  [&](std::size_t a, std::size_t b) { return m_units[a].rank < m_units[b].rank; });
        for (std::size_t k = 0; k < indices.size(); ++k)
            unitAt[indices[k]] = units[k];
    }
    std::vector<Visit> placed;
    std::size_t cursor = 0;  // the first step free
    for (std::size_t i = 0; i < visits.size(); ++i) {
        const std::size_t slot = m_model.targets[visits[i].target].options[visits[i].option].step;
        const std::size_t from = atSlot ? std::max(cursor, slot) : cursor;
        const std::size_t u = unitAt[i];
        const std::vector<VisitOption>& options = m_model.targets[u].options;
        for (std::size_t o = 0; o < options.size(); ++o)
            if (isUsable(m_model, u, options[o]) && options[o].step >= from) {
                placed.push_back(Visit{u, o});
                cursor = stepAfter(placed.back());
                break;
            }
    }
    return placed;
}

// The visits with, per target, its band visits in the order bands are
// observed: where the optimiser placed a later band before an earlier
// one, the visits of highest value that keep the order stay and the
// others go.
std::vector<Visit> BandOrder::inBandOrder(std::vector<Visit> visits) const
{
    std::sort(visits.begin(), visits.end(),
              [&](const Visit& a, const Visit& b) { return visitStartS(m_model, a) < visitStartS(m_model, b); });
    std::vector<bool> keep(visits.size(), true);
    std::unordered_map<std::size_t, std::vector<std::size_t>> byTarget;  // indices of visits, in time order
    for (std::size_t i = 0; i < visits.size(); ++i)
        byTarget[m_units[visits[i].target].target].push_back(i);
    for (const auto& [target, indices] : byTarget) {
        // The subsequence of rising rank of highest value (a handful of
        // bands: the quadratic search is nothing).
        const std::size_t n = indices.size();
        std::vector<double> best(n, 0);
        std::vector<std::size_t> before(n, n);
        for (std::size_t i = 0; i < n; ++i) {
            const Visit& vi = visits[indices[i]];
            best[i] = m_model.targets[vi.target].value;
            for (std::size_t j = 0; j < i; ++j)
                if (m_units[visits[indices[j]].target].rank < m_units[vi.target].rank &&
                    best[j] + m_model.targets[vi.target].value > best[i]) {
                    best[i] = best[j] + m_model.targets[vi.target].value;
                    before[i] = j;
                }
        }
        std::size_t last = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (best[i] > best[last])
                last = i;
        std::vector<bool> kept(n, false);
        for (std::size_t i = last; i < n; i = before[i])
            kept[i] = true;
        for (std::size_t i = 0; i < n; ++i)
            keep[indices[i]] = kept[i];
    }
    std::vector<Visit> ordered;
    for (std::size_t i = 0; i < visits.size(); ++i)
        if (keep[i])
            ordered.push_back(visits[i]);
    return ordered;
}

}  // namespace yux3
