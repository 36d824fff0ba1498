#include "windowsearch.h"

#include <algorithm>
#include <optional>

// The most a window could hold with each target any number of times is a
// longest path over the moments its options start at, worked out backwards;
// where that path takes no target twice and keeps the chains in order, it
// is the best the window holds. Otherwise a search depth first over the
// sequences of visits, each visit where it ends first (which leaves the most
// room to those after it), the most promising first, is cut wherever that
// bound shows nothing better below, and stops at its budget of work.
namespace yux3::optimiser {
namespace {

bool worthMore(double a, double b)
{
    return a > b && !sameValue(a, b);
}

}  // namespace

const WindowVisits& WindowSearch::fill(const std::vector<Target>& targets, const std::vector<std::size_t>& candidates,
                                       std::vector<WindowEntry>& entries, double from, double until, double removed,
                                       std::uint64_t budget, std::uint64_t& work)
{
    m_targets = &targets;
    m_candidates = &candidates;
    m_work = &work;
    m_until = until;
    m_moments.clear();
    m_path.clear();
    m_found.clear();
    std::sort(entries.begin(), entries.end(),
              [](const WindowEntry& a, const WindowEntry& b) { return a.start < b.start; });
    work += entries.size();
    for (const WindowEntry& entry : entries)
        if (m_moments.empty() || m_moments.back() != entry.start)
            m_moments.push_back(entry.start);
    const std::size_t moments = m_moments.size();
    m_most.assign(moments + 1, 0);
    m_choice.assign(moments, kNone);
    std::size_t e = entries.size();
    for (std::size_t m = moments; m-- > 0;) {
        double most = m_most[m + 1];
        for (; e > 0 && entries[e - 1].start == m_moments[m]; --e)
            if (const double here = entries[e - 1].value + mostFrom(entries[e - 1].end); here > most) {
                most = here;
                m_choice[m] = e - 1;
            }
        m_most[m] = most;
    }
    if (!worthMore(m_most[0], removed))
        return m_found;
    for (std::size_t m = 0; m < moments;) {
        if (m_choice[m] == kNone) {
            ++m;
            continue;
        }
        const WindowEntry& entry = entries[m_choice[m]];
        m_path.emplace_back(entry.target, entry.option);
        m = static_cast<std::size_t>(std::lower_bound(m_moments.begin(), m_moments.end(), entry.end) -
                                     m_moments.begin());
    }
    if (inOrder(m_path)) {
        m_found = std::move(m_path);
        m_path.clear();
        return m_found;
    }
    m_path.clear();
    m_best = removed;
    m_used.assign(candidates.size(), 0);
    m_budget = work + budget;
    search(from, 0);
    return m_found;
}

// Whether visits in time order take no target twice and keep each chain's
// links in order.
bool WindowSearch::inOrder(const WindowVisits& visits) const
{
    const std::vector<Target>& targets = *m_targets;
    for (std::size_t i = 0; i < visits.size(); ++i)
        for (std::size_t j = i + 1; j < visits.size(); ++j) {
            const Target& earlier = targets[visits[i].first];
            const Target& later = targets[visits[j].first];
            if (visits[i].first == visits[j].first ||
                (earlier.chain && later.chain && earlier.chain->chain == later.chain->chain &&
                 earlier.chain->link > later.chain->link))
                return false;
        }
    return true;
}

// The most the window holds from a moment on, each target any number of
// times.
double WindowSearch::mostFrom(double moment) const
{
    const auto m = std::lower_bound(m_moments.begin(), m_moments.end(), moment);
    return m_most[static_cast<std::size_t>(m - m_moments.begin())];
}

void WindowSearch::search(double moment, double value)
{
    const std::vector<Target>& targets = *m_targets;
    const std::vector<std::size_t>& candidates = *m_candidates;
    std::uint64_t& work = *m_work;
    if (worthMore(value, m_best)) {
        m_best = value;
        m_found = m_path;
    }
    struct Next {
        double most;
        std::size_t candidate;
        std::size_t option;
    };
    std::vector<Next> next;
    for (std::size_t c = 0; c < candidates.size() && work < m_budget; ++c) {
        if (m_used[c])
            continue;
        const std::size_t t = candidates[c];
        const Target& target = targets[t];
        if (target.chain && std::any_of(m_path.begin(), m_path.end(), [&](const auto& visit) {
                const std::optional<ChainLink>& other = targets[visit.first].chain;
                return other && other->chain == target.chain->chain && other->link > target.chain->link;
            }))
            continue;
        ++work;
        const std::size_t o = endsFirstFrom(target, moment);
        if (o == kNone || target.options[o].end > m_until)
            continue;
        const double most = value + target.value + mostFrom(target.options[o].end);
        if (worthMore(most, m_best))
            next.push_back(Next{most, c, o});
    }
    std::stable_sort(next.begin(), next.end(), [](const Next& a, const Next& b) { return a.most > b.most; });
    for (const Next& step : next) {
        if (work >= m_budget || !worthMore(step.most, m_best))
            break;
        const std::size_t t = candidates[step.candidate];
        m_used[step.candidate] = 1;
        m_path.emplace_back(t, step.option);
        search(targets[t].options[step.option].end, value + targets[t].value);
        m_path.pop_back();
        m_used[step.candidate] = 0;
    }
}

}  // namespace yux3::optimiser
