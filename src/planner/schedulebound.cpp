#include "schedulebound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "boundmoments.h"
#include "chainbound.h"

// Why the figure is a bound.
//
// Take the moments tau_1 < ... < tau_m of boundMoments, and let an option run
// at tau when tau lies in [start, end). Its moments are then a run p <= q < r
// of consecutive indices, never empty: its own start is one of the moments.
// Two visits that do not overlap, [s1, e1) and [s2, e2) with e1 <= s2, run at
// no common moment, since no tau is both below e1 and at least s2. So every
// schedule is a set of options, at most one per target, whose runs of
// moments are disjoint. (The converse holds too: two visits that overlap
// both run at the later one's start. The moments lose nothing; only the
// "once per target" rule is relaxed below.)
//
// For any multipliers lambda_i >= 0, one per target, let
//
//   L(lambda) = sum_i lambda_i + max over sets S of options whose runs are
//               disjoint, any target any number of times, of
//               sum_{o in S} (v_{i(o)} - lambda_{i(o)}).
//
// A schedule is such a set with each target at most once, so its value
// sum_{o in S} v_i = sum_{o in S} (v_i - lambda_i) + sum_{i in S} lambda_i is
// at most L(lambda): the lambdas of the targets it leaves out are >= 0. Every
// lambda >= 0 thus gives a bound, however it was found: the least of those
// tried is kept. The maximum over disjoint runs is a longest path over the
// moments (f[q] = max(f[q-1], max over options ending at q of f[p] + weight)),
// exact and linear in the options. The sum of all values is a bound too, and
// the least when everything fits.
//
// The lambdas are searched for by subgradients: a target the best set takes
// twice is made dearer, one it leaves out (with lambda > 0) cheaper, by steps
// of Polyak's length towards the best value known (the seed's, or that of a
// best set with its repeated targets dropped), halved whenever the bound
// stops falling. The least L(lambda) is the optimum of the linear relaxation
// of the time-slot program with these moments (its "one visit at a time"
// rows form an interval matrix), so the bound comes as close to that as the
// iterations allow. When a best set visits every target at most once and is
// worth the bound, it is a schedule and the bound the night's optimum itself.
namespace yux3 {
namespace {

// The options of a night as the relaxed program sees them, grouped by the
// moment after their last: for q in 1..m, m_first/m_target[m_end[q-1] ..
// m_end[q]) are the options whose run ends just before moment q.
class Runs {
public:
    Runs(const NightModel& night, const std::vector<double>& moments) : m_moments(moments.size())
    {
        struct Run {
            std::uint32_t first;
            std::uint32_t last;  // one past
            std::uint32_t option;
        };
        std::vector<std::vector<Run>> byTarget(night.targets.size());
        std::vector<std::size_t> count(moments.size() + 1, 0);
        for (std::size_t t = 0; t < night.targets.size(); ++t) {
            std::vector<Run>& runs = byTarget[t];
            const std::vector<VisitOption>& options = night.targets[t].options;
            for (std::size_t o = 0; o < options.size(); ++o) {
                if (!isUsable(night, t, options[o]))
                    continue;
                const double start = night.startsS[options[o].step];
                const auto from = std::lower_bound(moments.begin(), moments.end(), start);
                const auto to = std::lower_bound(from, moments.end(), start + options[o].lengthS);
                runs.push_back(Run{static_cast<std::uint32_t>(from - moments.begin()),
                                   static_cast<std::uint32_t>(to - moments.begin()), static_cast<std::uint32_t>(o)});
            }
            // A run holding another of the same target never does better
            // than it (f only grows with q): only the innermost are kept,
            // of equal runs the one lowest in airmass.
            std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
                if (a.first != b.first)
                    return a.first > b.first;
                if (a.last != b.last)
                    return a.last < b.last;
                return options[a.option].excess < options[b.option].excess;
            });
            std::size_t kept = 0;
            std::uint32_t nearest = UINT32_MAX;
            for (const Run& run : runs)
                if (run.last < nearest) {
                    nearest = run.last;
                    runs[kept++] = run;
                }
            runs.resize(kept);
            for (const Run& run : runs)
                ++count[run.last];
            if (!runs.empty())
                m_targets.push_back(t);
        }
        m_end.assign(moments.size() + 1, 0);
        for (std::size_t q = 1; q <= moments.size(); ++q)
            m_end[q] = m_end[q - 1] + count[q];
        m_first.resize(m_end.back());
        m_target.resize(m_end.back());
        m_option.resize(m_end.back());
        std::vector<std::size_t> next(m_end.begin(), m_end.end() - 1);
        for (std::size_t t = 0; t < byTarget.size(); ++t)
            for (const Run& run : byTarget[t]) {
                const std::size_t k = next[run.last - 1]++;
                m_first[k] = run.first;
                m_target[k] = static_cast<std::uint32_t>(t);
                m_option[k] = run.option;
            }
    }

    std::size_t size() const { return m_first.size(); }
    // The targets with a usable option, in order.
    const std::vector<std::size_t>& targets() const { return m_targets; }

    // The best set of disjoint runs at these weights (per target): its
    // weight, and how many times it takes each target. The set itself is
    // then visits().
    double best(const std::vector<double>& weight, std::vector<std::uint32_t>& uses)
    {
        m_f.assign(m_moments + 1, 0);
        m_choice.assign(m_moments + 1, SIZE_MAX);
        for (std::size_t q = 1; q <= m_moments; ++q) {
            double best = m_f[q - 1];
            std::size_t choice = SIZE_MAX;
            for (std::size_t k = m_end[q - 1]; k < m_end[q]; ++k) {
                const double w = weight[m_target[k]];
                if (w > 0 && m_f[m_first[k]] + w > best) {
                    best = m_f[m_first[k]] + w;
                    choice = k;
                }
            }
            m_f[q] = best;
            m_choice[q] = choice;
        }
        std::fill(uses.begin(), uses.end(), 0);
        m_chosen.clear();
        for (std::size_t q = m_moments; q > 0;) {
            if (m_choice[q] == SIZE_MAX) {
                --q;
                continue;
            }
            ++uses[m_target[m_choice[q]]];
            m_chosen.push_back(m_choice[q]);
            q = m_first[m_choice[q]];
        }
        return m_f[m_moments];
    }

    // The start of the later of the last best set's first two visits of
    // the target.
    double laterStart(const NightModel& night, std::size_t target) const
    {
        double first = -1;
        for (std::size_t i = m_chosen.size(); i-- > 0;) {
            const std::size_t k = m_chosen[i];
            if (m_target[k] != target)
                continue;
            const double start = night.startsS[night.targets[target].options[m_option[k]].step];
            if (first >= 0)
                return start;
            first = start;
        }
        return first;
    }

    // The earliest and latest starts of each target's visits widened by
    // those of the last best set.
    void spread(const NightModel& night, std::vector<double>& earliest, std::vector<double>& latest) const
    {
        for (const std::size_t k : m_chosen) {
            const std::size_t t = m_target[k];
            const double start = night.startsS[night.targets[t].options[m_option[k]].step];
            earliest[t] = std::min(earliest[t], start);
            latest[t] = std::max(latest[t], start);
        }
    }

    // The last best set as a schedule: in time order, each target at its
    // first visit only, and of a chain only the links that come in order.
    std::vector<Visit> visits(const NightModel& night) const
    {
        std::vector<Visit> visits;
        std::vector<char> taken(night.targets.size(), 0);
        std::vector<std::size_t> nextLink;  // by chain, the least link still in order
        for (std::size_t i = m_chosen.size(); i-- > 0;) {
            const std::size_t k = m_chosen[i];
            const std::size_t t = m_target[k];
            if (taken[t])
                continue;
            if (const auto chain = chainOf(night, t)) {
                if (chain->chain >= nextLink.size())
                    nextLink.resize(chain->chain + 1, 0);
                if (chain->link < nextLink[chain->chain])
                    continue;
                nextLink[chain->chain] = chain->link + 1;
            }
            taken[t] = 1;
            visits.push_back(Visit{t, m_option[k]});
        }
        return visits;
    }

private:
    std::size_t m_moments;
    std::vector<std::size_t> m_end;
    std::vector<std::uint32_t> m_first;
    std::vector<std::uint32_t> m_target;
    std::vector<std::uint32_t> m_option;
    std::vector<std::size_t> m_chosen;  // the last best set, latest first
    std::vector<std::size_t> m_targets;
    std::vector<double> m_f;
    std::vector<std::size_t> m_choice;
};

// The sums of a bound are rounded; it is raised by far more than that, far
// less than anything an observer reads.
constexpr double kMargin = 1e-11;
// Bounds this close to a schedule's value are that value.
constexpr double kSame = 1e-9;
// Rounds without a lower bound before the step is halved, the first step's
// share of Polyak's length, and the share of the last direction kept in
// the next (a deflected subgradient zigzags less): tuned on random nights
// of 100 and 1,000 targets.
constexpr int kPatience = 15;
constexpr double kTheta = 1;
constexpr double kDeflection = 0.7;

// The relaxation of one night (or of a branch of it) at its best
// multipliers found: its bound, the best schedule met, and where to split
// the night's schedules so that the relaxation's best set is lost.
struct Relaxed {
    double bound = 0;
    bool converged = false;
    int rounds = 0;
    std::size_t columns = 0;
    std::uint64_t work = 0;
    double lower = 0;
    std::vector<Visit> schedule;
    double found = 0;  // the value of schedule
    std::vector<double> lambda;
    // A target the best set visits twice, and the start of its later
    // visit; none: no split.
    std::size_t splitTarget = SIZE_MAX;
    double splitAt = 0;
};

Relaxed relax(const NightModel& night, const std::vector<double>& moments, double lower, std::vector<double> lambda,
              int iterations, std::uint64_t maxWork)
{
    Relaxed result;
    Runs runs(night, moments);
    result.columns = runs.size();
    long double everything = 0;
    for (std::size_t t : runs.targets())
        everything += night.targets[t].value;
    result.bound = static_cast<double>(everything);
    result.lower = lower;
    if (runs.size() == 0 || result.bound <= lower * (1 + kSame)) {
        result.converged = true;
        return result;
    }

    const std::size_t targets = night.targets.size();
    lambda.resize(targets, 0);
    std::vector<double> weight(targets, 0);
    std::vector<std::uint32_t> uses(targets, 0);
    std::vector<double> earliest(targets, std::numeric_limits<double>::infinity());
    std::vector<double> latest(targets, -std::numeric_limits<double>::infinity());
    double theta = kTheta;
    std::vector<double> direction(targets, 0);
    int stalled = 0;
    // The most valuable target the best set at the least bound visits more
    // than once, and the start of its second visit.
    std::size_t repeated = SIZE_MAX;
    double repeatedAt = 0;
    // Each round looks at every run once; the rounds are counted, not timed,
    // so that the same night gives the same bound on any machine.
    const auto affordable = maxWork / std::max<std::uint64_t>(1, runs.size());
    const auto rounds =
        static_cast<int>(std::min<std::uint64_t>(std::max(1, iterations), std::max<std::uint64_t>(1, affordable)));
    for (int round = 0; round < rounds; ++round) {
        result.rounds = round + 1;
        result.work += runs.size();
        long double priced = 0;
        for (std::size_t t : runs.targets()) {
            weight[t] = night.targets[t].value - lambda[t];
            priced += lambda[t];
        }
        const double relaxed = runs.best(weight, uses);
        const double here = static_cast<double>(priced + relaxed) * (1 + kMargin);
        if (here < result.bound) {
            result.bound = here;
            result.lambda = lambda;
            stalled = 0;
            repeated = SIZE_MAX;
            for (std::size_t t : runs.targets())
                if (uses[t] > 1 && (repeated == SIZE_MAX || night.targets[t].value > night.targets[repeated].value))
                    repeated = t;
            if (repeated != SIZE_MAX)
                repeatedAt = runs.laterStart(night, repeated);
        } else if (++stalled >= kPatience) {
            theta /= 2;
            stalled = 0;
        }
        // Where the best sets of the last rounds visit each target: one
        // visited at moments far apart is where the relaxation splits its
        // time, and splitting there cuts the most.
        if (round >= rounds / 2)
            runs.spread(night, earliest, latest);
        // The best set without its repeats is a schedule.
        long double once = 0;
        double norm = 0;
        for (std::size_t t : runs.targets()) {
            if (uses[t] > 0)
                once += night.targets[t].value;
            const double g = 1.0 - uses[t];
            if (g < 0 || lambda[t] > 0)
                norm += g * g;
        }
        if (static_cast<double>(once) > result.found) {
            std::vector<Visit> visits = runs.visits(night);
            const double value = scoreOf(night, visits).value;
            if (value > result.found) {
                result.found = value;
                result.schedule = std::move(visits);
            }
        }
        result.lower = std::max(result.lower, static_cast<double>(once));
        if (result.bound <= result.lower * (1 + kSame) || norm == 0) {
            result.converged = true;
            break;
        }
        double dnorm = 0;
        for (std::size_t t : runs.targets()) {
            const double g = 1.0 - uses[t];
            direction[t] = (g < 0 || lambda[t] > 0 ? g : 0) + kDeflection * direction[t];
            dnorm += direction[t] * direction[t];
        }
        if (dnorm == 0)
            break;
        const double step = theta * std::max(here - result.lower, kSame * here) / dnorm;
        for (std::size_t t : runs.targets())
            lambda[t] = std::max(0.0, lambda[t] - step * direction[t]);
    }
    if (repeated != SIZE_MAX) {
        result.splitTarget = repeated;
        result.splitAt = repeatedAt;
        return result;
    }
    double widest = 0;
    for (std::size_t t : runs.targets())
        if (latest[t] > earliest[t] && (latest[t] - earliest[t]) * night.targets[t].value > widest) {
            widest = (latest[t] - earliest[t]) * night.targets[t].value;
            result.splitTarget = t;
            result.splitAt = (earliest[t] + latest[t]) / 2;
        }
    if (result.splitTarget != SIZE_MAX || result.lambda.empty())
        return result;
    // The best sets settled on one choice while the bound stays above it:
    // the target priced highest is the one the relaxation keeps a share of
    // out, and halving the time its visits may start in splits that share.
    double dearest = 0;
    for (std::size_t t : runs.targets()) {
        double first = std::numeric_limits<double>::infinity();
        double last = -first;
        for (const VisitOption& option : night.targets[t].options)
            if (isUsable(night, t, option)) {
                first = std::min(first, night.startsS[option.step]);
                last = std::max(last, night.startsS[option.step]);
            }
        if (last > first && result.lambda[t] > dearest) {
            dearest = result.lambda[t];
            result.splitTarget = t;
            result.splitAt = (first + last) / 2;
        }
    }
    return result;
}

// A branch of the night: the schedules that visit the target, if at all,
// starting before the moment (early) or at or after it.
NightModel branch(const NightModel& night, std::size_t target, double at, bool early)
{
    NightModel part = night;
    for (VisitOption& option : part.targets[target].options)
        if (option.step < part.startsS.size() && (part.startsS[option.step] < at) != early)
            option.lengthS = 0;  // unusable
    return part;
}

}  // namespace

namespace {

// seedValue: the value of a schedule of the night, 0 for none.
ScheduleBound lagrangianBound(const NightModel& night, double seedValue, const BoundOptions& options)
{
    ScheduleBound result;
    const std::vector<double> moments = boundMoments(night, options.slotS);
    Relaxed root = relax(night, moments, seedValue, {}, options.iterations, options.maxWork);
    result.bound = root.bound;
    result.converged = root.converged;
    result.rounds = root.rounds;
    result.columns = root.columns;
    result.schedule = std::move(root.schedule);
    if (root.converged || root.splitTarget == SIZE_MAX || root.columns > options.branchColumns ||
        options.branchWork == 0)
        return result;

    // Branch and bound: every schedule of a night lies in one of its two
    // branches (it visits the split target once at most, so before the
    // split or from it on), so the largest bound over the branches still
    // open, or the best schedule's value where every branch is closed, is
    // a bound of the night. A branch is closed when its bound is no more
    // than a schedule's value. A branch's bound is also at most its
    // parent's: it holds fewer schedules. Depth first, in a fixed order, and
    // with counted work, so that the same night gives the same bound.
    struct Node {
        NightModel model;
        double bound;
        std::vector<double> lambda;
        std::size_t splitTarget;
        double splitAt;
    };
    double lower = root.lower;
    std::vector<Node> open;
    open.push_back(Node{night, root.bound, root.lambda, root.splitTarget, root.splitAt});
    double unsplit = 0;  // the largest bound of a branch that could not be split
    double closed = 0;   // the largest bound of a branch closed
    std::uint64_t work = root.work;
    while (!open.empty() && work < options.branchWork) {
        Node node = std::move(open.back());
        open.pop_back();
        if (node.bound <= lower * (1 + kSame)) {
            closed = std::max(closed, node.bound);
            continue;
        }
        if (node.splitTarget == SIZE_MAX) {
            unsplit = std::max(unsplit, node.bound);
            continue;
        }
        for (const bool early : {false, true}) {
            NightModel part = branch(node.model, node.splitTarget, node.splitAt, early);
            Relaxed relaxed = relax(part, moments, lower, node.lambda, options.branchIterations, options.maxWork);
            work += relaxed.work;
            lower = std::max(lower, relaxed.lower);
            const double bound = std::min(node.bound, relaxed.bound);
            if (relaxed.converged || relaxed.splitTarget == SIZE_MAX)
                unsplit = std::max(unsplit, bound);
            else
                open.push_back(
                    Node{std::move(part), bound, std::move(relaxed.lambda), relaxed.splitTarget, relaxed.splitAt});
        }
    }
    // Not the best value met: in a chain's night it may break the chain's
    // order, and so be no schedule at all.
    double bound = std::max({closed, unsplit, seedValue});
    for (const Node& node : open)
        bound = std::max(bound, node.bound);
    if (bound < result.bound) {
        result.bound = bound;
        result.converged = bound <= seedValue * (1 + kSame);
    }
    return result;
}

}  // namespace

ScheduleBound scheduleBound(const NightModel& night, const std::vector<Visit>& seed, const BoundOptions& options)
{
    const double seedValue = isFeasible(night, seed) ? scoreOf(night, seed).value : 0;
    ScheduleBound result = lagrangianBound(night, seedValue, options);
    if (night.chains.empty() || options.chainWork == 0)
        return result;
    // The relaxation above lets a chain's links come in any order (its best
    // set, taken as a schedule, may break it: only a schedule's value
    // proves the bound the optimum); the chains' own bound keeps the order,
    // and the lesser of the two holds.
    result.converged = result.bound <= seedValue * (1 + kSame);
    if (result.converged)
        return result;
    ChainBoundOptions chained;
    chained.slotS = options.slotS;
    chained.maxWork = options.chainWork;
    const double bound = std::max(seedValue, chainBound(night, seedValue, chained));
    if (bound < result.bound) {
        result.bound = bound;
        result.converged = bound <= seedValue * (1 + kSame);
    }
    return result;
}

}  // namespace yux3
