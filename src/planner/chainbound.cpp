#include "chainbound.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "boundmoments.h"

// Why the figure is a bound.
//
// Take the moments tau_1 < ... < tau_m of boundMoments; a visit runs at the
// moments from its start up to, not including, its end, and two visits that
// do not overlap run at no common moment (see schedulebound.cpp). For any
// prices pi_p >= 0 of the moments, let
//
//   L(pi) = sum_p pi_p + sum over chains c of the most that c alone can
//           give: max over sets of its options, at most one per link, in
//           the order of its links, whose runs are disjoint, of
//           sum_o (v_o - sum_{p: o runs at tau_p} pi_p).
//
// A free target is a chain of one link. A schedule's visits of one chain
// are such a set (they keep its order and do not overlap), and at any
// moment at most one of all its visits runs, so its value
// sum_o v_o = sum_o (v_o - price_o) + sum_p pi_p * (visits running at tau_p)
// is at most L(pi). Each chain's maximum is a longest path through its
// links and the moments, exact. The prices are searched for by
// subgradients, as scheduleBound searches for its multipliers; any prices
// give a bound, the least found is kept. Unlike scheduleBound's relaxation,
// which keeps "one visit at a time" and lets a target be visited twice and a
// chain's links come in any order, this one keeps each chain whole and
// lets visits of different chains overlap: the least of the two bounds
// holds.
namespace yux3 {
namespace {

// An option as the relaxation sees it: the moments it runs at, [first,
// last), and its value.
struct Run {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    double value = 0;
};

struct Chain {
    std::vector<std::vector<Run>> links;  // each link's runs, by last moment
};

std::vector<Chain> chainsOf(const NightModel& night, const std::vector<double>& moments)
{
    std::vector<Chain> chains;
    for (const std::vector<std::size_t>& targets : chainsOfNight(night)) {
        Chain& chain = chains.emplace_back();
        for (const std::size_t t : targets) {
            std::vector<Run>& runs = chain.links.emplace_back();
            const ModelTarget& target = night.targets[t];
            for (const VisitOption& option : target.options) {
                if (!isUsable(night, t, option))
                    continue;
                const double start = night.startsS[option.step];
                const auto first = std::lower_bound(moments.begin(), moments.end(), start);
                const auto last = std::lower_bound(first, moments.end(), start + option.lengthS);
                runs.push_back(Run{static_cast<std::uint32_t>(first - moments.begin()),
                                   static_cast<std::uint32_t>(last - moments.begin()), target.value});
            }
            std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.last < b.last; });
        }
    }
    return chains;
}

// The sums are rounded; the bound is raised by far more than that.
constexpr double kMargin = 1e-11;
constexpr double kSame = 1e-9;
// As scheduleBound's search: rounds without a lower bound before the step is
// halved, and the share of the last direction kept.
constexpr int kPatience = 15;
constexpr double kDeflection = 0.7;

// The best set of one chain at the prices (by their sums before each
// moment): its weight, and the moments its runs cover added to covered.
class ChainPath {
public:
    explicit ChainPath(std::size_t moments) : m_moments(moments) {}

    double best(const Chain& chain, const std::vector<long double>& before, std::vector<int>& covered)
    {
        const std::size_t m = m_moments;
        const std::size_t links = chain.links.size();
        m_f.assign((links + 1) * (m + 1), 0);
        m_choice.assign(links * (m + 1), kSkip);
        for (std::size_t k = 0; k < links; ++k) {
            const double* previous = &m_f[k * (m + 1)];
            double* here = &m_f[(k + 1) * (m + 1)];
            int* choice = &m_choice[k * (m + 1)];
            const std::vector<Run>& runs = chain.links[k];
            std::size_t r = 0;
            for (std::size_t q = 0; q <= m; ++q) {
                double best = previous[q];
                int chosen = kSkip;
                if (q > 0 && here[q - 1] > best) {
                    best = here[q - 1];
                    chosen = kEarlier;
                }
                for (; r < runs.size() && runs[r].last == q; ++r) {
                    const double price = static_cast<double>(before[runs[r].last] - before[runs[r].first]);
                    const double w = previous[runs[r].first] + runs[r].value - price;
                    if (w > best) {
                        best = w;
                        chosen = static_cast<int>(r);
                    }
                }
                here[q] = best;
                choice[q] = chosen;
            }
        }
        // The set itself, for the moments it covers.
        std::size_t q = m;
        for (std::size_t k = links; k-- > 0;) {
            const int* choice = &m_choice[k * (m + 1)];
            while (choice[q] == kEarlier)
                --q;
            if (choice[q] == kSkip)
                continue;
            const Run& run = chain.links[k][static_cast<std::size_t>(choice[q])];
            ++covered[run.first];
            --covered[run.last];
            q = run.first;
        }
        return m_f[links * (m + 1) + m];
    }

private:
    static constexpr int kSkip = -1;     // the link not taken
    static constexpr int kEarlier = -2;  // as at the moment before
    std::size_t m_moments;
    std::vector<double> m_f;
    std::vector<int> m_choice;
};

}  // namespace

double chainBound(const NightModel& night, double lower, const ChainBoundOptions& options)
{
    long double everything = 0;
    for (std::size_t t = 0; t < night.targets.size(); ++t)
        for (const VisitOption& option : night.targets[t].options)
            if (isUsable(night, t, option)) {
                everything += night.targets[t].value;
                break;
            }
    double bound = static_cast<double>(everything);
    if (night.chains.empty() || bound <= lower * (1 + kSame))
        return bound;

    const std::vector<double> moments = boundMoments(night, options.slotS);
    const std::vector<Chain> chains = chainsOf(night, moments);
    const std::size_t m = moments.size();
    std::uint64_t perRound = m;
    for (const Chain& chain : chains) {
        perRound += chain.links.size() * (m + 1);
        for (const std::vector<Run>& runs : chain.links)
            perRound += runs.size();
    }
    // A few rounds from the first prices do not come below the other
    // relaxation's bound (on 1,000 fields in band visits the work allows
    // some 15): they would only cost time.
    constexpr int kFewestRounds = 50;
    const auto rounds = static_cast<int>(std::min<std::uint64_t>(
        std::max(1, options.iterations), options.maxWork / std::max<std::uint64_t>(1, perRound)));

    if (rounds < kFewestRounds)
        return bound;

    // Each second of the night priced at the value per second of the
    // schedule known: close to where the prices settle.
    std::vector<double> price(m, 0);
    const double perSecond = night.endS > 0 ? std::max(0.0, lower) / night.endS : 0;
    for (std::size_t p = 0; p < m; ++p)
        price[p] = perSecond * ((p + 1 < m ? moments[p + 1] : night.endS) - moments[p]);

    ChainPath path(m);
    std::vector<long double> before(m + 1, 0);
    std::vector<int> covered(m + 1, 0);
    std::vector<double> direction(m, 0);
    double theta = 1;
    int stalled = 0;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t p = 0; p < m; ++p)
            before[p + 1] = before[p] + price[p];
        std::fill(covered.begin(), covered.end(), 0);
        long double relaxed = before[m];
        for (const Chain& chain : chains)
            relaxed += path.best(chain, before, covered);
        const double here = static_cast<double>(relaxed) * (1 + kMargin);
        if (here < bound) {
            bound = here;
            stalled = 0;
        } else if (++stalled >= kPatience) {
            theta /= 2;
            stalled = 0;
        }
        if (bound <= lower * (1 + kSame))
            break;
        // The subgradient: one less the visits running at each moment.
        double norm = 0;
        int running = 0;
        for (std::size_t p = 0; p < m; ++p) {
            running += covered[p];
            const double g = 1.0 - running;
            direction[p] = (g < 0 || price[p] > 0 ? g : 0) + kDeflection * direction[p];
            norm += direction[p] * direction[p];
        }
        if (norm == 0)
            break;
        const double step = theta * std::max(here - lower, kSame * here) / norm;
        for (std::size_t p = 0; p < m; ++p)
            price[p] = std::max(0.0, price[p] - step * direction[p]);
    }
    return bound;
}

}  // namespace yux3
