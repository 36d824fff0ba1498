#include "schedulebound.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Why the figure is a bound.
//
// The night [0, end] is cut into K equal slots S_k no longer than slotS. With
// x_o in [0, 1] for every usable option o of every target i, the linear
// program
//
//   maximise    sum_o v_i x_o
//   subject to  sum_{o of i} x_o <= 1                      for each target i
//               sum_o (|I_o ^ S_k| / |S_k|) x_o <= 1       for each slot k
//
// where I_o is the option's visit [start, start + length), holds every
// schedule as a point with x in {0, 1}: each target is visited at most once,
// and visits that do not overlap cover at most the whole of any slot. The
// options are the moments visits may start at, with their own lengths, not
// moments rounded to the slots, so a visit that starts inside a slot is
// there as it is. Its optimum is therefore at least any schedule's value.
//
// The figure itself is not the solver's optimum but a point of the dual
// program, worked out here from all the options: for any pi_k >= 0, with
// mu_i = max(0, max_o (v_i - sum_k pi_k |I_o ^ S_k| / |S_k|)), the sum
// sum_k pi_k + sum_i mu_i is at least the optimum above (weak duality), so
// it is a bound whatever the solver's precision or however early the rounds
// stop. The solver (GLPK's simplex) only finds good pi_k: it solves the
// program over a growing set of options, each round adding per target the
// option that the current pi_k price highest, until none pays (column
// generation); the dual point is then the program's optimum.
namespace yux3 {
namespace {

struct ProblemDeleter {
    void operator()(glp_prob* problem) const { glp_delete_prob(problem); }
};

class Slots {
public:
    Slots(double endS, double slotS)
    {
        const double longest = std::clamp(std::isfinite(slotS) ? slotS : 300.0, 1.0, 300.0);
        m_count = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(endS / longest)));
        m_width = endS / static_cast<double>(m_count);
    }

    std::size_t count() const { return m_count; }
    double width() const { return m_width; }

    std::size_t at(double seconds) const
    {
        const double k = std::floor(seconds / m_width);
        if (!(k > 0))
            return 0;
        return std::min(m_count - 1, static_cast<std::size_t>(k));
    }

    // The visit's share of each slot it meets.
    template <typename Each>
    void shares(double start, double end, Each each) const
    {
        for (std::size_t k = at(start); k < m_count; ++k) {
            const double from = std::max(start, static_cast<double>(k) * m_width);
            const double to = std::min(end, static_cast<double>(k + 1) * m_width);
            if (from >= end)
                break;
            if (to > from)
                each(k, (to - from) / m_width);
        }
    }

private:
    std::size_t m_count = 1;
    double m_width = 1;
};

// The price of the time from 0 to a moment, at slot prices pi_k spread evenly
// over their slots.
class TimePrice {
public:
    TimePrice(const Slots& slots, const std::vector<double>& prices) : m_slots(slots), m_prices(prices)
    {
        m_before.assign(prices.size() + 1, 0);
        for (std::size_t k = 0; k < prices.size(); ++k)
            m_before[k + 1] = m_before[k] + prices[k];
    }

    long double until(double seconds) const
    {
        if (seconds <= 0)
            return 0;
        const std::size_t k = m_slots.at(seconds);
        const double into = std::min(1.0, (seconds - static_cast<double>(k) * m_slots.width()) / m_slots.width());
        return m_before[k] + static_cast<long double>(m_prices[k]) * into;
    }

    long double of(double start, double end) const { return std::max(0.0L, until(end) - until(start)); }

private:
    const Slots& m_slots;
    const std::vector<double>& m_prices;
    std::vector<long double> m_before;
};

}  // namespace

ScheduleBound scheduleBound(const NightModel& night, const std::vector<Visit>& seed, const BoundOptions& options)
{
    ScheduleBound result;
    const std::size_t targets = night.targets.size();
    std::vector<std::vector<std::size_t>> usable(targets);
    long double everything = 0;
    double largest = 0;
    for (std::size_t t = 0; t < targets; ++t) {
        for (std::size_t o = 0; o < night.targets[t].options.size(); ++o)
            if (isUsable(night, t, night.targets[t].options[o]))
                usable[t].push_back(o);
        if (!usable[t].empty()) {
            everything += night.targets[t].value;
            largest = std::max(largest, night.targets[t].value);
        }
    }
    // With every price 0 the bound is every target's value: all of them fit.
    result.bound = static_cast<double>(everything);
    if (largest == 0 || !(night.endS > 0))
        return result;

    const Slots slots(night.endS, options.slotS);
    const auto startOf = [&](std::size_t t, std::size_t o) { return night.startsS[night.targets[t].options[o].step]; };
    const auto endOf = [&](std::size_t t, std::size_t o) {
        return startOf(t, o) + night.targets[t].options[o].lengthS;
    };

    std::unique_ptr<glp_prob, ProblemDeleter> problem(glp_create_prob());
    glp_prob* lp = problem.get();
    glp_set_obj_dir(lp, GLP_MAX);
    const auto rows = static_cast<int>(targets + slots.count());
    glp_add_rows(lp, rows);
    for (int r = 1; r <= rows; ++r)
        glp_set_row_bnds(lp, r, GLP_UP, 0, 1);

    std::vector<std::vector<char>> added(targets);
    for (std::size_t t = 0; t < targets; ++t)
        added[t].assign(night.targets[t].options.size(), 0);
    std::vector<int> index(1);
    std::vector<double> share(1);
    const auto addColumn = [&](std::size_t t, std::size_t o) {
        if (added[t][o])
            return;
        added[t][o] = 1;
        index.resize(1);
        share.resize(1);
        index.push_back(static_cast<int>(t) + 1);
        share.push_back(1);
        slots.shares(startOf(t, o), endOf(t, o), [&](std::size_t k, double part) {
            index.push_back(static_cast<int>(targets + k) + 1);
            share.push_back(part);
        });
        const int column = glp_add_cols(lp, 1);
        glp_set_col_bnds(lp, column, GLP_LO, 0, 0);
        glp_set_obj_coef(lp, column, night.targets[t].value);
        glp_set_mat_col(lp, column, static_cast<int>(index.size()) - 1, index.data(), share.data());
        ++result.columns;
    };

    // The seed's options make its schedule a point of the program; each
    // target's lowest and shortest options give the rest a start.
    for (const Visit& visit : seed)
        if (visit.target < targets && visit.option < night.targets[visit.target].options.size() &&
            isUsable(night, visit.target, night.targets[visit.target].options[visit.option]))
            addColumn(visit.target, visit.option);
    for (std::size_t t = 0; t < targets; ++t) {
        if (usable[t].empty())
            continue;
        const auto& in = night.targets[t].options;
        addColumn(t, *std::min_element(usable[t].begin(), usable[t].end(),
                                       [&](std::size_t a, std::size_t b) { return in[a].excess < in[b].excess; }));
        addColumn(t, *std::min_element(usable[t].begin(), usable[t].end(),
                                       [&](std::size_t a, std::size_t b) { return in[a].lengthS < in[b].lengthS; }));
    }

    glp_smcp parameters;
    glp_init_smcp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    const double tolerance = 1e-9 * largest;
    std::vector<double> prices(slots.count(), 0);
    for (int round = 0; round < std::max(1, options.maxRounds); ++round) {
        if (glp_simplex(lp, &parameters) != 0 || glp_get_status(lp) != GLP_OPT)
            break;
        result.rounds = round + 1;
        for (std::size_t k = 0; k < slots.count(); ++k)
            prices[k] = std::max(0.0, glp_get_row_dual(lp, static_cast<int>(targets + k) + 1));
        const TimePrice price(slots, prices);

        long double dual = 0;
        for (double p : prices)
            dual += p;
        // The rounding of the sums above, far below any value.
        const long double margin = 1e-12L * dual;
        bool grown = false;
        for (std::size_t t = 0; t < targets; ++t) {
            if (usable[t].empty())
                continue;
            const double value = night.targets[t].value;
            long double best = -1;
            std::size_t bestOption = usable[t].front();
            for (std::size_t o : usable[t]) {
                const long double net = value - price.of(startOf(t, o), endOf(t, o));
                if (net > best) {
                    best = net;
                    bestOption = o;
                }
            }
            dual += std::max(0.0L, best);
            const double inProgram = std::max(0.0, glp_get_row_dual(lp, static_cast<int>(t) + 1));
            if (best - inProgram > tolerance && !added[t][bestOption]) {
                addColumn(t, bestOption);
                grown = true;
            }
        }
        result.bound = std::min(result.bound, static_cast<double>(dual + margin));
        if (!grown) {
            result.converged = true;
            break;
        }
    }
    return result;
}

}  // namespace yux3
