#include "lowestairmass.h"

#include "optimisertarget.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

// With the order of the visits fixed, the options of least total excess are
// a shortest path: visit k at option o costs o's excess plus the least cost
// of visit k-1 at an option that ends by o's start. Worked out forwards (the
// least cost of the visits up to k) and backwards (from k on), both at once
// say what trading the places of two neighbours would give, by the two
// visits alone, so that every pair is tried at the cost of its own options.
namespace yux3 {
namespace {

constexpr double kNoWay = std::numeric_limits<double>::infinity();
using optimiser::kNone;
constexpr int kSweeps = 8;
// Up to this many visits every order is tried, up to kMovedItems each visit
// moved to every other place, within kOrderWork options looked at.
constexpr std::size_t kEveryOrder = 5;
constexpr std::size_t kMovedItems = 24;
constexpr std::uint64_t kOrderWork = 500'000;

// An option of a visit's target: where it runs, its excess and its index
// in the model's options.
using Choice = optimiser::Option;

struct Item {
    std::size_t target = 0;
    std::optional<ChainLink> chain;
    std::vector<Choice> choices;  // by start
};

// The least of a set of costs over the choices that end by a moment.
class EndsBy {
public:
    EndsBy() = default;
    EndsBy(const std::vector<Choice>& choices, const std::vector<double>& costs)
    {
        std::vector<std::size_t> order(choices.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return choices[a].end < choices[b].end; });
        for (const std::size_t i : order) {
            const bool lower = m_least.empty() || costs[i] < m_least.back();
            m_ends.push_back(choices[i].end);
            m_least.push_back(lower ? costs[i] : m_least.back());
            m_which.push_back(lower ? i : m_which.back());
        }
    }

    double least(double moment) const
    {
        const std::size_t i = count(moment);
        return i == 0 ? kNoWay : m_least[i - 1];
    }

    std::size_t which(double moment) const
    {
        const std::size_t i = count(moment);
        return i == 0 ? kNone : m_which[i - 1];
    }

private:
    std::size_t count(double moment) const
    {
        return static_cast<std::size_t>(std::upper_bound(m_ends.begin(), m_ends.end(), moment) - m_ends.begin());
    }

    std::vector<double> m_ends;
    std::vector<double> m_least;
    std::vector<std::size_t> m_which;
};

// The least of a set of costs over the choices (by start) that start at or
// after a moment.
class StartsFrom {
public:
    StartsFrom() = default;
    StartsFrom(const std::vector<Choice>& choices, const std::vector<double>& costs) : m_least(choices.size())
    {
        for (const Choice& choice : choices)
            m_starts.push_back(choice.start);
        for (std::size_t i = choices.size(); i-- > 0;)
            m_least[i] = i + 1 == choices.size() ? costs[i] : std::min(costs[i], m_least[i + 1]);
    }

    double least(double moment) const
    {
        const auto i =
            static_cast<std::size_t>(std::lower_bound(m_starts.begin(), m_starts.end(), moment) - m_starts.begin());
        return i == m_starts.size() ? kNoWay : m_least[i];
    }

private:
    std::vector<double> m_starts;
    std::vector<double> m_least;
};

// Each choice's excess plus the least cost of the visit before it (none:
// the first visit).
std::vector<double> costsAfter(const std::vector<Choice>& choices, const EndsBy* before)
{
    std::vector<double> costs(choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i)
        costs[i] = choices[i].excess + (before ? before->least(choices[i].start) : 0.0);
    return costs;
}

class Paths {
public:
    Paths(const NightModel& night, std::vector<Item>& items) : m_night(night), m_items(items) { solve(); }

    double total() const { return m_total; }

    // The least total with the visits at k and k+1 trading places.
    double swapped(std::size_t k) const
    {
        const Item& first = m_items[k + 1];
        const Item& second = m_items[k];
        const EndsBy between(first.choices, costsAfter(first.choices, k == 0 ? nullptr : &m_forward[k - 1]));
        const std::vector<double> costs = costsAfter(second.choices, &between);
        double least = kNoWay;
        for (std::size_t i = 0; i < second.choices.size(); ++i)
            least = std::min(
                least, costs[i] + (k + 2 < m_items.size() ? m_backward[k + 2].least(second.choices[i].end) : 0.0));
        return least;
    }

    void solve()
    {
        const std::size_t n = m_items.size();
        m_forward.assign(n, EndsBy());
        m_backward.assign(n, StartsFrom());
        m_total = n == 0 ? 0 : kNoWay;
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<double> costs = costsAfter(m_items[k].choices, k == 0 ? nullptr : &m_forward[k - 1]);
            if (k + 1 == n)
                for (const double cost : costs)
                    m_total = std::min(m_total, cost);
            m_forward[k] = EndsBy(m_items[k].choices, costs);
        }
        for (std::size_t k = n; k-- > 0;) {
            const std::vector<Choice>& choices = m_items[k].choices;
            std::vector<double> costs(choices.size());
            for (std::size_t i = 0; i < choices.size(); ++i)
                costs[i] = choices[i].excess + (k + 1 < n ? m_backward[k + 1].least(choices[i].end) : 0.0);
            m_backward[k] = StartsFrom(choices, costs);
        }
    }

    // The visits at the options of the least total, in order.
    std::vector<Visit> visits() const
    {
        const std::size_t n = m_items.size();
        std::vector<Visit> visits(n);
        double moment = m_night.endS;
        for (std::size_t k = n; k-- > 0;) {
            const std::size_t i = m_forward[k].which(moment);
            if (i == kNone)
                return {};
            visits[k] = Visit{m_items[k].target, m_items[k].choices[i].index};
            moment = m_items[k].choices[i].start;
        }
        return visits;
    }

private:
    const NightModel& m_night;
    std::vector<Item>& m_items;
    std::vector<EndsBy> m_forward;
    std::vector<StartsFrom> m_backward;
    double m_total = 0;
};

bool sameChain(const Item& a, const Item& b)
{
    return a.chain && b.chain && a.chain->chain == b.chain->chain;
}

// The items by the middle of their option of least excess (the first of
// equals), the links of each chain then put back in their order on the
// places the chain took.
std::vector<Item> byBestMoment(const std::vector<Item>& items)
{
    std::vector<double> best(items.size(), 0);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::vector<Choice>& choices = items[k].choices;
        const auto least = std::min_element(choices.begin(), choices.end(),
                                            [](const Choice& a, const Choice& b) { return a.excess < b.excess; });
        best[k] = least == choices.end() ? 0 : (least->start + least->end) / 2;
    }
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return best[a] < best[b]; });
    std::vector<Item> sorted;
    for (const std::size_t k : order)
        sorted.push_back(items[k]);
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        if (!sorted[k].chain)
            continue;
        // The first place of its chain: its links, in order, on the chain's places.
        std::vector<std::size_t> places;
        for (std::size_t j = k; j < sorted.size(); ++j)
            if (sameChain(sorted[j], sorted[k]))
                places.push_back(j);
        std::vector<Item> links;
        for (const std::size_t j : places)
            links.push_back(sorted[j]);
        std::stable_sort(links.begin(), links.end(),
                         [](const Item& a, const Item& b) { return a.chain->link < b.chain->link; });
        for (std::size_t i = 0; i < places.size(); ++i)
            sorted[places[i]] = std::move(links[i]);
    }
    return sorted;
}

// The least total of the items in this order, and the choices looked at.
double totalInOrder(const std::vector<Item>& items, const std::vector<std::size_t>& order, std::uint64_t& work)
{
    EndsBy before;
    double total = order.empty() ? 0 : kNoWay;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::vector<Choice>& choices = items[order[k]].choices;
        work += choices.size();
        const std::vector<double> costs = costsAfter(choices, k == 0 ? nullptr : &before);
        if (k + 1 == order.size())
            for (const double cost : costs)
                total = std::min(total, cost);
        else
            before = EndsBy(choices, costs);
    }
    return total;
}

bool keepsChains(const std::vector<Item>& items, const std::vector<std::size_t>& order)
{
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (sameChain(items[order[i]], items[order[j]]) &&
                items[order[i]].chain->link > items[order[j]].chain->link)
                return false;
    return true;
}

// Lower by more than the sums' rounding.
bool lower(double a, double b)
{
    return a < b - 1e-9 * std::max(1.0, b);
}

// Of the orders of the items, the one of least total that keeps the chains:
// few items, every order; more, each item moved to every other place while
// that helps; many, none but theirs. Counted work bounds it.
std::vector<std::size_t> bestOrder(const std::vector<Item>& items, double total)
{
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<std::size_t> best = order;
    std::uint64_t work = 0;
    if (items.size() <= kEveryOrder) {
        while (std::next_permutation(order.begin(), order.end()) && work < kOrderWork)
            if (keepsChains(items, order))
                if (const double here = totalInOrder(items, order, work); lower(here, total)) {
                    total = here;
                    best = order;
                }
        return best;
    }
    if (items.size() > kMovedItems)
        return best;
    for (bool moved = true; moved && work < kOrderWork;) {
        moved = false;
        for (std::size_t i = 0; i < best.size(); ++i)
            for (std::size_t j = 0; j < best.size() && work < kOrderWork; ++j) {
                if (i == j)
                    continue;
                order = best;
                const std::size_t item = order[i];
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(j), item);
                if (!keepsChains(items, order))
                    continue;
                if (const double here = totalInOrder(items, order, work); lower(here, total)) {
                    total = here;
                    best = order;
                    moved = true;
                }
            }
    }
    return best;
}

}  // namespace

std::vector<Visit> lowestAirmass(const NightModel& night, std::vector<Visit> visits)
{
    if (visits.empty() || !isFeasible(night, visits))
        return visits;
    std::stable_sort(visits.begin(), visits.end(),
                     [&](const Visit& a, const Visit& b) { return visitStartS(night, a) < visitStartS(night, b); });
    std::vector<Item> items;
    for (const Visit& visit : visits) {
        Item item{visit.target, chainOf(night, visit.target), {}};
        const std::vector<VisitOption>& options = night.targets[visit.target].options;
        for (std::size_t o = 0; o < options.size(); ++o)
            if (isUsable(night, visit.target, options[o])) {
                const double start = night.startsS[options[o].step];
                item.choices.push_back(Choice{start, start + options[o].lengthS, options[o].excess, o});
            }
        std::stable_sort(item.choices.begin(), item.choices.end(),
                         [](const Choice& a, const Choice& b) { return a.start < b.start; });
        items.push_back(std::move(item));
    }
    Paths paths(night, items);
    // The visits in the order of their targets' best moments, where that
    // order has a way through the night at all and a lower total: on a
    // full night no visit has room to move, and the order is what counts.
    {
        std::vector<Item> sorted = byBestMoment(items);
        Paths other(night, sorted);
        if (other.total() < paths.total()) {
            items = std::move(sorted);
            paths.solve();
        }
    }
    if (const std::vector<std::size_t> order = bestOrder(items, paths.total());
        !std::is_sorted(order.begin(), order.end())) {
        std::vector<Item> ordered;
        for (const std::size_t k : order)
            ordered.push_back(std::move(items[k]));
        items = std::move(ordered);
        paths.solve();
    }
    // Neighbours trade places while that lowers the total by more than its
    // rounding; a few sweeps take nearly all of it.
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        bool traded = false;
        for (std::size_t k = 0; k + 1 < items.size(); ++k) {
            if (sameChain(items[k], items[k + 1]))
                continue;
            if (lower(paths.swapped(k), paths.total())) {
                std::swap(items[k], items[k + 1]);
                paths.solve();
                traded = true;
            }
        }
        if (!traded)
            break;
    }
    std::vector<Visit> moved = paths.visits();
    if (moved.size() != visits.size() || !isFeasible(night, moved) ||
        isBetter(scoreOf(night, visits), scoreOf(night, moved)))
        return visits;
    return moved;
}

}  // namespace yux3
