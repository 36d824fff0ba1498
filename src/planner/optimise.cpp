#include "optimise.h"

#include "lowestairmass.h"
#include "optimisertarget.h"
#include "schedulebound.h"
#include "windowsearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace yux3 {

bool isUsable(const NightModel& night, std::size_t target, const VisitOption& option)
{
    const double value = night.targets[target].value;
    if (!(std::isfinite(value) && value > 0) || option.step >= night.startsS.size())
        return false;
    const double start = night.startsS[option.step];
    return std::isfinite(start) && start >= 0 && option.lengthS > 0 && start + option.lengthS <= night.endS &&
           std::isfinite(option.excess);
}

std::optional<ChainLink> chainOf(const NightModel& night, std::size_t target)
{
    return target < night.chains.size() ? night.chains[target] : std::nullopt;
}

std::vector<std::vector<std::size_t>> chainsOfNight(const NightModel& night)
{
    std::map<std::size_t, std::vector<std::pair<std::size_t, std::size_t>>> chained;  // chain: (link, target)
    std::vector<std::size_t> free;
    for (std::size_t t = 0; t < night.targets.size(); ++t) {
        const std::vector<VisitOption>& options = night.targets[t].options;
        if (std::none_of(options.begin(), options.end(),
                         [&](const VisitOption& option) { return isUsable(night, t, option); }))
            continue;
        if (const auto link = chainOf(night, t))
            chained[link->chain].emplace_back(link->link, t);
        else
            free.push_back(t);
    }
    std::vector<std::vector<std::size_t>> chains;
    for (auto& [chain, links] : chained) {
        std::sort(links.begin(), links.end());
        std::vector<std::size_t>& targets = chains.emplace_back();
        for (const auto& link : links)
            targets.push_back(link.second);
    }
    for (const std::size_t t : free)
        chains.push_back({t});
    return chains;
}

double visitStartS(const NightModel& night, const Visit& visit)
{
    return night.startsS[night.targets[visit.target].options[visit.option].step];
}

double visitEndS(const NightModel& night, const Visit& visit)
{
    return visitStartS(night, visit) + night.targets[visit.target].options[visit.option].lengthS;
}

ScheduleScore scoreOf(const NightModel& night, const std::vector<Visit>& visits)
{
    long double value = 0;
    long double excess = 0;
    for (const Visit& visit : visits) {
        value += night.targets[visit.target].value;
        excess += night.targets[visit.target].options[visit.option].excess;
    }
    return ScheduleScore{static_cast<double>(value), static_cast<double>(excess)};
}

bool isFeasible(const NightModel& night, const std::vector<Visit>& visits)
{
    std::vector<char> seen(night.targets.size(), 0);
    std::vector<std::pair<double, double>> spans;
    for (const Visit& visit : visits) {
        if (visit.target >= night.targets.size() || seen[visit.target])
            return false;
        seen[visit.target] = 1;
        const ModelTarget& target = night.targets[visit.target];
        if (visit.option >= target.options.size() || target.options[visit.option].step >= night.startsS.size())
            return false;
        const double start = visitStartS(night, visit);
        const double end = visitEndS(night, visit);
        if (!isUsable(night, visit.target, target.options[visit.option]))
            return false;
        spans.emplace_back(start, end);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second)
            return false;
    for (const Visit& a : visits)
        for (const Visit& b : visits) {
            const auto first = chainOf(night, a.target);
            const auto second = chainOf(night, b.target);
            if (first && second && first->chain == second->chain && first->link < second->link &&
                visitStartS(night, b) < visitEndS(night, a))
                return false;
        }
    return true;
}

namespace optimiser {

std::size_t endsFirstFrom(const Target& target, double from)
{
    const auto i = static_cast<std::size_t>(std::partition_point(target.options.begin(), target.options.end(),
                                                                 [&](const Option& o) { return o.start < from; }) -
                                            target.options.begin());
    return i == target.options.size() ? kNone : target.endsFirstFrom[i];
}

}  // namespace optimiser

namespace {

using optimiser::kNone;
using optimiser::Option;
using optimiser::Target;
using optimiser::WindowEntry;
using optimiser::WindowSearch;

// The visits in a row a window takes out, and the work its search may do:
// enough for the few visits of two hours or so of a full night. Once
// windows of that many find nothing, they widen by a visit at a time up
// to the widest, while the work done is below kWideningWork: short lists
// gain from wider windows, long ones have spent their share by then.
constexpr std::size_t kWindowVisits = 5;
constexpr std::size_t kWidestWindow = 8;
constexpr std::uint64_t kWindowWork = 20'000;
constexpr std::uint64_t kWideningWork = 1'500'000;

struct Placed {
    std::size_t target = 0;
    std::size_t option = 0;  // in Target::options
    double start = 0;
    double end = 0;
};

// The schedule is kept as a sequence of visits in time order. A target is
// put in between two visits when the time between the earliest end of all
// the visits before and the latest start of all those after holds one of its
// options; the neighbours then move aside only as far as they must. So the
// free time of several gaps serves one visit, which placing it in a single
// gap would leave idle.
class Optimiser {
public:
    // Where a target is put among the places it fits: at its lowest airmass,
    // or where it ends first, which packs the visits tighter.
    enum class Placing { LeastExcess, EarliestEnd };

    Optimiser(const NightModel& night, const OptimiseOptions& options, Placing placing)
        : m_endS(night.endS), m_limit(options.maxWork), m_placing(placing)
    {
        m_targets.resize(night.targets.size());
        for (std::size_t t = 0; t < night.targets.size(); ++t) {
            const ModelTarget& in = night.targets[t];
            Target& target = m_targets[t];
            target.value = in.value;
            target.chain = chainOf(night, t);
            for (std::size_t o = 0; o < in.options.size(); ++o) {
                const VisitOption& option = in.options[o];
                if (!isUsable(night, t, option))
                    continue;
                const double start = night.startsS[option.step];
                target.options.push_back(Option{start, start + option.lengthS, option.excess, o});
            }
            std::stable_sort(target.options.begin(), target.options.end(),
                             [](const Option& a, const Option& b) { return a.start < b.start; });
            if (target.options.empty())
                continue;
            const std::vector<Option>& o = target.options;
            for (const Option& option : o) {
                target.shortestS = std::min(target.shortestS, option.end - option.start);
                target.windowEnd = std::max(target.windowEnd, option.end);
            }
            target.windowStart = o.front().start;
            target.endsFirstFrom.assign(o.size(), o.size() - 1);
            for (std::size_t i = o.size() - 1; i-- > 0;)
                target.endsFirstFrom[i] =
                    o[i].end <= o[target.endsFirstFrom[i + 1]].end ? i : target.endsFirstFrom[i + 1];
            target.byEnd.resize(o.size());
            std::iota(target.byEnd.begin(), target.byEnd.end(), std::size_t{0});
            std::stable_sort(target.byEnd.begin(), target.byEnd.end(),
                             [&](std::size_t a, std::size_t b) { return o[a].end < o[b].end; });
            target.startsLastUpTo.resize(o.size());
            for (std::size_t i = 0; i < o.size(); ++i) {
                const std::size_t here = target.byEnd[i];
                target.startsLastUpTo[i] = i == 0 || o[here].start >= o[target.startsLastUpTo[i - 1]].start
                                               ? here
                                               : target.startsLastUpTo[i - 1];
            }
        }
        m_scheduled.assign(m_targets.size(), 0);
        // The most value for the least time first: a target's value per
        // second of its shortest visit, then its value, then the list.
        for (std::size_t t = 0; t < m_targets.size(); ++t)
            if (!m_targets[t].options.empty())
                m_order.push_back(t);
        std::stable_sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) {
            const double densityA = m_targets[a].value / m_targets[a].shortestS;
            const double densityB = m_targets[b].value / m_targets[b].shortestS;
            if (densityA != densityB)
                return densityA > densityB;
            return m_targets[a].value > m_targets[b].value;
        });
    }

    // The visits (a feasible schedule of the night) as the start, in place
    // of an empty night.
    void seed(const std::vector<Visit>& visits)
    {
        for (const Visit& visit : visits) {
            const std::vector<Option>& options = m_targets[visit.target].options;
            const auto it =
                std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.index == visit.option; });
            if (it == options.end() || m_scheduled[visit.target])
                continue;
            Placed placed{visit.target, 0, 0, 0};
            setOption(placed, static_cast<std::size_t>(it - options.begin()));
            m_placed.push_back(placed);
            m_scheduled[visit.target] = 1;
        }
        std::stable_sort(m_placed.begin(), m_placed.end(),
                         [](const Placed& a, const Placed& b) { return a.start < b.start; });
    }

    // The improvement refills windows of a few visits too (refillWindows),
    // once the moves of one visit find nothing.
    void refillingWindows() { m_refill = true; }

    OptimisedSchedule run()
    {
        OptimisedSchedule result;
        insertAll(kNone);
        result.stats.construction = score();
        result.stats.constructionWork = m_work;

        bool improved = true;
        while (improved && !spent()) {
            improved = insertAll(kNone);
            for (std::size_t t : byValueRising())
                if (m_scheduled[t] && !spent() && replaceByOthers(t))
                    improved = true;
            if (!improved && m_refill) {
                improved = refillWindows();
                // Wider windows where the night's search is still cheap.
                if (!improved && m_windowVisits < kWidestWindow && m_work < kWideningWork) {
                    m_windowVisits += 1;
                    improved = true;
                }
            }
        }
        // Each visit towards its best airmass, within the free time the
        // others leave it: the value stays, the excess falls. What it frees
        // may take one more target.
        for (int pass = 0; pass < 4 && !spent(); ++pass) {
            const double before = score().excess;
            for (std::size_t k = 0; k < m_placed.size() && !spent(); ++k)
                moveTowardsBestAirmass(k);
            if (insertAll(kNone))
                continue;
            if (!(score().excess < before))
                break;
        }

        result.stats.improvementWork = m_work - result.stats.constructionWork;
        result.stats.capped = spent();
        for (const Placed& placed : m_placed)
            result.visits.push_back(Visit{placed.target, m_targets[placed.target].options[placed.option].index});
        result.score = score();
        return result;
    }

private:
    bool spent() const { return m_work >= m_limit; }

    ScheduleScore score() const
    {
        long double value = 0;
        long double excess = 0;
        for (const Placed& placed : m_placed) {
            value += m_targets[placed.target].value;
            excess += m_targets[placed.target].options[placed.option].excess;
        }
        return ScheduleScore{static_cast<double>(value), static_cast<double>(excess)};
    }

    std::vector<std::size_t> byValueRising() const
    {
        std::vector<std::size_t> targets;
        for (const Placed& placed : m_placed)
            targets.push_back(placed.target);
        std::stable_sort(targets.begin(), targets.end(),
                         [&](std::size_t a, std::size_t b) { return m_targets[a].value < m_targets[b].value; });
        return targets;
    }

    // The option of the target that ends first among those starting at or
    // after a moment, or kNone.
    std::size_t endsFirstFrom(std::size_t t, double from)
    {
        ++m_work;
        return optimiser::endsFirstFrom(m_targets[t], from);
    }

    // The option of the target that starts last among those ending at or
    // before a moment, or kNone.
    std::size_t startsLastUpTo(std::size_t t, double until)
    {
        const Target& target = m_targets[t];
        ++m_work;
        const auto i = static_cast<std::size_t>(
            std::partition_point(target.byEnd.begin(), target.byEnd.end(),
                                 [&](std::size_t o) { return target.options[o].end <= until; }) -
            target.byEnd.begin());
        return i == 0 ? kNone : target.startsLastUpTo[i - 1];
    }

    // For each visit, the earliest it may end with all before it as early as
    // they may be, and the latest it may start with all after it as late.
    void slack()
    {
        const std::size_t n = m_placed.size();
        m_earliestEnd.resize(n);
        m_latestStart.resize(n);
        double moment = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t o = endsFirstFrom(m_placed[k].target, moment);
            // Its own option starts after the visits before end, so one is
            // always found.
            moment =
                o == kNone ? m_placed[k].end : std::min(m_placed[k].end, m_targets[m_placed[k].target].options[o].end);
            m_earliestEnd[k] = moment;
        }
        moment = m_endS;
        for (std::size_t k = n; k-- > 0;) {
            const std::size_t o = startsLastUpTo(m_placed[k].target, moment);
            moment = o == kNone ? m_placed[k].start
                                : std::max(m_placed[k].start, m_targets[m_placed[k].target].options[o].start);
            m_latestStart[k] = moment;
        }
    }

    struct Insertion {
        std::size_t position = 0;  // before this visit
        std::size_t option = 0;
    };

    bool placesBetter(const Option& a, const Option& b) const
    {
        if (m_placing == Placing::LeastExcess)
            return a.excess < b.excess;
        return a.end < b.end;
    }

    // Where the target goes by the placing rule, then the earliest, the
    // others moving aside as they may.
    std::optional<Insertion> bestInsertion(std::size_t t)
    {
        const Target& target = m_targets[t];
        const std::size_t n = m_placed.size();
        std::optional<Insertion> best;
        // The positions whose free time meets the target's window: the
        // earliest ends and the latest starts both grow along the sequence.
        auto from = static_cast<std::size_t>(
            std::partition_point(m_latestStart.begin(), m_latestStart.end(),
                                 [&](double start) { return start < target.windowStart + target.shortestS; }) -
            m_latestStart.begin());
        // Within its chain, after the earlier links and before the later:
        // the moves keep the sequence's order, and so the chain's.
        std::size_t to = n;
        if (target.chain)
            for (std::size_t k = 0; k < n; ++k) {
                const Target& other = m_targets[m_placed[k].target];
                if (!other.chain || other.chain->chain != target.chain->chain)
                    continue;
                if (other.chain->link < target.chain->link)
                    from = std::max(from, k + 1);
                else
                    to = std::min(to, k);
            }
        for (std::size_t k = from; k <= to; ++k) {
            const double lo = std::max(target.windowStart, k == 0 ? 0.0 : m_earliestEnd[k - 1]);
            const double hi = std::min(target.windowEnd, k == n ? m_endS : m_latestStart[k]);
            ++m_work;
            if (lo + target.shortestS > target.windowEnd)
                break;
            if (hi - lo < target.shortestS)
                continue;
            auto it = std::partition_point(target.options.begin(), target.options.end(),
                                           [&](const Option& o) { return o.start < lo; });
            for (; it != target.options.end() && it->start + target.shortestS <= hi; ++it) {
                ++m_work;
                if (it->end > hi)
                    continue;
                const auto index = static_cast<std::size_t>(it - target.options.begin());
                if (!best || placesBetter(*it, target.options[best->option]))
                    best = Insertion{k, index};
            }
        }
        return best;
    }

    void setOption(Placed& placed, std::size_t option)
    {
        const Option& o = m_targets[placed.target].options[option];
        placed.option = option;
        placed.start = o.start;
        placed.end = o.end;
    }

    // The target put in, the visits before it moved earlier and those after
    // it later as far as needed.
    void apply(std::size_t t, const Insertion& insertion)
    {
        Placed placed{t, 0, 0, 0};
        setOption(placed, insertion.option);
        m_placed.insert(m_placed.begin() + static_cast<std::ptrdiff_t>(insertion.position), placed);
        m_scheduled[t] = 1;
        moveAside(insertion.position, insertion.position + 1);
    }

    // The visits before those from first to last (one past) moved earlier,
    // and those after them later, as far as needed to make room.
    void moveAside(std::size_t first, std::size_t last)
    {
        for (std::size_t k = first; k-- > 0 && m_placed[k].end > m_placed[k + 1].start;)
            setOption(m_placed[k], startsLastUpTo(m_placed[k].target, m_placed[k + 1].start));
        for (std::size_t k = last; k < m_placed.size() && m_placed[k].start < m_placed[k - 1].end; ++k)
            setOption(m_placed[k], endsFirstFrom(m_placed[k].target, m_placed[k - 1].end));
    }

    // Each unscheduled target but one (kNone: none) put in where it fits, in
    // the construction's order; whether any was.
    bool insertAll(std::size_t except)
    {
        bool any = false;
        slack();
        for (std::size_t t : m_order) {
            if (t == except || m_scheduled[t] || spent())
                continue;
            if (const std::optional<Insertion> insertion = bestInsertion(t)) {
                apply(t, *insertion);
                slack();
                any = true;
            }
        }
        return any;
    }

    void unplace(std::size_t t)
    {
        const auto it = std::find_if(m_placed.begin(), m_placed.end(), [&](const Placed& p) { return p.target == t; });
        m_placed.erase(it);
        m_scheduled[t] = 0;
    }

    void restore(const std::vector<Placed>& saved)
    {
        for (const Placed& placed : m_placed)
            m_scheduled[placed.target] = 0;
        m_placed = saved;
        for (const Placed& placed : m_placed)
            m_scheduled[placed.target] = 1;
        m_work += saved.size();
    }

    // The visit taken out, the time it leaves filled by the others, most
    // value per second first, and the visit put back wherever it still fits:
    // kept when worth more. This swaps a visit for one of more value,
    // replaces one by several, and moves one aside for another.
    bool replaceByOthers(std::size_t t)
    {
        const std::vector<Placed> saved = m_placed;
        const ScheduleScore before = score();
        unplace(t);
        insertAll(t);
        // The visit itself may still fit elsewhere around the newcomers.
        slack();
        if (const std::optional<Insertion> insertion = bestInsertion(t))
            apply(t, *insertion);
        const ScheduleScore after = score();
        if (isBetter(after, before) && !sameValue(after.value, before.value))
            return true;
        restore(saved);
        return false;
    }

    // A few visits in a row taken out, and the time they leave, with the
    // visits around it moved aside as far as they may, filled anew by the
    // best sequence of visits a bounded search finds. The moves of one visit
    // at a time stop where the night is full: there two or three visits are
    // worth more only when exchanged together, for others that pack the
    // time tighter. Whether any window was filled with more value.
    bool refillWindows()
    {
        // A window holds every way of filling the smaller ones within it,
        // so only the widest are searched.
        bool any = false;
        for (std::size_t first = 0; first < m_placed.size() && !spent(); ++first)
            if (refill(first, std::min(m_placed.size(), first + m_windowVisits)))
                any = true;
        return any;
    }

    bool refill(std::size_t first, std::size_t last)
    {
        slack();
        const std::size_t n = m_placed.size();
        // Cleared, not made anew: their room serves the next window.
        m_candidates.clear();
        m_entries.clear();
        const double from = first == 0 ? 0.0 : m_earliestEnd[first - 1];
        const double until = last == n ? m_endS : m_latestStart[last];
        double removed = 0;
        for (std::size_t k = first; k < last; ++k)
            removed += m_targets[m_placed[k].target].value;
        // The links of each chain before the window and after it: a visit
        // in the window keeps its chain's order with them.
        std::unordered_map<std::size_t, std::pair<std::size_t, std::size_t>> links;  // chain: most before, least after
        for (std::size_t k = 0; k < n; ++k) {
            const std::optional<ChainLink>& chain = m_targets[m_placed[k].target].chain;
            if (!chain || (k >= first && k < last))
                continue;
            auto [it, added] = links.try_emplace(chain->chain, 0, kNone);
            if (k < first)
                it->second.first = std::max(it->second.first, chain->link + 1);
            else
                it->second.second = std::min(it->second.second, chain->link);
        }
        std::vector<WindowEntry>& entries = m_entries;
        for (std::size_t t = 0; t < m_targets.size(); ++t) {
            const Target& target = m_targets[t];
            ++m_work;
            if (target.options.empty() || target.windowEnd <= from || target.windowStart >= until ||
                target.shortestS > until - from)
                continue;
            if (m_scheduled[t] && std::none_of(m_placed.begin() + static_cast<std::ptrdiff_t>(first),
                                               m_placed.begin() + static_cast<std::ptrdiff_t>(last),
                                               [&](const Placed& p) { return p.target == t; }))
                continue;
            if (target.chain)
                if (const auto it = links.find(target.chain->chain);
                    it != links.end() &&
                    (target.chain->link < it->second.first || target.chain->link >= it->second.second))
                    continue;
            const std::size_t before = entries.size();
            auto it = std::partition_point(target.options.begin(), target.options.end(),
                                           [&](const Option& o) { return o.start < from; });
            for (; it != target.options.end() && it->start + target.shortestS <= until; ++it) {
                ++m_work;
                if (it->end <= until)
                    entries.push_back(WindowEntry{it->start, it->end, target.value, t,
                                                  static_cast<std::size_t>(it - target.options.begin())});
            }
            if (entries.size() > before)
                m_candidates.push_back(t);
        }
        if (m_candidates.empty())
            return false;
        const optimiser::WindowVisits& filled =
            m_search.fill(m_targets, m_candidates, m_entries, from, until, removed, kWindowWork, m_work);
        if (filled.empty())
            return false;
        // The window's visits replaced by those found, the neighbours moved
        // aside into the room the window's bounds counted on.
        for (std::size_t k = first; k < last; ++k)
            m_scheduled[m_placed[k].target] = 0;
        m_placed.erase(m_placed.begin() + static_cast<std::ptrdiff_t>(first),
                       m_placed.begin() + static_cast<std::ptrdiff_t>(last));
        std::vector<Placed> found;
        for (const auto& [t, option] : filled) {
            Placed placed{t, 0, 0, 0};
            setOption(placed, option);
            found.push_back(placed);
            m_scheduled[t] = 1;
        }
        m_placed.insert(m_placed.begin() + static_cast<std::ptrdiff_t>(first), found.begin(), found.end());
        moveAside(first, first + found.size());
        return true;
    }

    // The visit at its lowest airmass excess between its neighbours.
    void moveTowardsBestAirmass(std::size_t k)
    {
        Placed& placed = m_placed[k];
        const Target& target = m_targets[placed.target];
        const double lo = k == 0 ? 0.0 : m_placed[k - 1].end;
        const double hi = k + 1 == m_placed.size() ? m_endS : m_placed[k + 1].start;
        std::size_t best = placed.option;
        auto it = std::partition_point(target.options.begin(), target.options.end(),
                                       [&](const Option& o) { return o.start < lo; });
        for (; it != target.options.end() && it->start + target.shortestS <= hi; ++it) {
            ++m_work;
            const auto index = static_cast<std::size_t>(it - target.options.begin());
            if (it->end <= hi && it->excess < target.options[best].excess)
                best = index;
        }
        setOption(placed, best);
    }

    double m_endS;
    std::uint64_t m_limit;
    Placing m_placing;
    bool m_refill = false;
    std::size_t m_windowVisits = kWindowVisits;
    std::uint64_t m_work = 0;
    std::vector<Target> m_targets;
    std::vector<std::size_t> m_order;  // the construction's order
    std::vector<char> m_scheduled;
    std::vector<Placed> m_placed;  // in time order
    std::vector<double> m_earliestEnd;
    std::vector<double> m_latestStart;
    // The window being filled anew: the targets that may go in it, their
    // options there by start, and the search that fills it.
    std::vector<std::size_t> m_candidates;
    std::vector<WindowEntry> m_entries;
    WindowSearch m_search;
};

}  // namespace

OptimisedSchedule optimiseNight(const NightModel& night, const OptimiseOptions& options)
{
    // Three runs, each with a third of the work: one placing each target at
    // its best airmass and one packing the visits tight, both from an empty
    // night, since neither rule wins on every night; and one from the
    // schedule the bound's relaxation comes closest to, which on long lists
    // knows better than any rule of thumb which targets share the night.
    // The best schedule is kept.
    OptimiseOptions share = options;
    share.maxWork = options.maxWork / 3;
    std::vector<OptimisedSchedule> runs;
    runs.push_back(Optimiser(night, share, Optimiser::Placing::LeastExcess).run());
    runs.push_back(Optimiser(night, share, Optimiser::Placing::EarliestEnd).run());
    // Its branches bound the night closer but find no better start.
    BoundOptions relaxation;
    relaxation.maxWork = share.maxWork;
    relaxation.branchWork = 0;
    relaxation.chainWork = 0;
    const ScheduleBound bound = scheduleBound(night, runs[1].visits, relaxation);
    if (!bound.schedule.empty()) {
        Optimiser fromRelaxation(night, share, Optimiser::Placing::LeastExcess);
        fromRelaxation.seed(bound.schedule);
        runs.push_back(fromRelaxation.run());
    }
    std::uint64_t work = 0;
    bool capped = false;
    std::size_t kept = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        work += runs[r].stats.constructionWork + runs[r].stats.improvementWork;
        capped = capped || runs[r].stats.capped;
        if (isBetter(runs[r].score, runs[kept].score))
            kept = r;
    }
    // The best then polished with the work left: its windows of a few
    // visits filled anew, which neither rule of thumb nor the relaxation
    // gets right where the night is full. A schedule worth the bound
    // already is the best.
    if (!sameValue(runs[kept].score.value, bound.bound)) {
        OptimiseOptions rest = options;
        rest.maxWork = options.maxWork > work ? options.maxWork - work : 0;
        Optimiser polish(night, rest, Optimiser::Placing::LeastExcess);
        polish.seed(runs[kept].visits);
        polish.refillingWindows();
        OptimisedSchedule polished = polish.run();
        work += polished.stats.constructionWork + polished.stats.improvementWork;
        capped = capped || polished.stats.capped;
        if (isBetter(polished.score, runs[kept].score))
            runs[kept].visits = std::move(polished.visits);
    }
    OptimisedSchedule best = std::move(runs[kept]);
    best.visits = lowestAirmass(night, std::move(best.visits));
    best.score = scoreOf(night, best.visits);
    best.stats.improvementWork = work - best.stats.constructionWork;
    best.stats.capped = capped;
    return best;
}

}  // namespace yux3
