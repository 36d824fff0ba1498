#include "schedulelp.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "boundmoments.h"

// Why the figure is a bound.
//
// Take the moments tau_p of boundMoments through the night. With x_o in [0, 1] for every usable option o of
// every target i, the linear program
//
//   maximise    sum_o v_i x_o
//   subject to  sum_{o of i} x_o <= 1                    for each target i
//               sum_{o running at tau_p} x_o <= 1        for each moment p
//
// where an option runs at tau from its start up to, not including, its end,
// holds every schedule as a point with x in {0, 1}: each target is visited at
// most once, and at any moment at most one visit runs. The options are the
// visits themselves, each starting when it may and lasting as long as it
// does there, not starts and lengths rounded to the moments, so no schedule
// is lost to the discretisation; the moments only choose which of the
// (infinitely many, all true) "one visit at a time" constraints are written.
// The program's optimum is therefore at least any schedule's value.
//
// The figure itself is not the solver's optimum but a point of the dual
// program worked out here from all the options: for any sigma_p >= 0, with
// mu_i = max(0, max_o (v_i - sum_{p: o runs at tau_p} sigma_p)), the sum
// sum_p sigma_p + sum_i mu_i is at least the optimum above (weak duality), so
// it is a bound whatever the solver's precision or however early the rounds
// stop. The solver (GLPK's simplex) only finds good sigma_p: it solves the
// program over a growing set of options, each round adding per target the
// option that pays most at the current prices, until none pays (column
// generation); the dual point is then the program's optimum.
namespace yux3 {
namespace {

struct ProblemDeleter {
    void operator()(glp_prob* problem) const { glp_delete_prob(problem); }
};

// The sum of the prices of the moments a visit runs at.
class MomentPrice {
public:
    MomentPrice(const std::vector<double>& moments, const std::vector<double>& prices) : m_moments(moments)
    {
        m_before.assign(prices.size() + 1, 0);
        for (std::size_t p = 0; p < prices.size(); ++p)
            m_before[p + 1] = m_before[p] + prices[p];
    }

    long double of(double start, double end) const { return m_before[before(end)] - m_before[before(start)]; }

private:
    std::size_t before(double seconds) const
    {
        return static_cast<std::size_t>(std::lower_bound(m_moments.begin(), m_moments.end(), seconds) -
                                        m_moments.begin());
    }

    const std::vector<double>& m_moments;
    std::vector<long double> m_before;
};

}  // namespace

ScheduleBound linearProgramBound(const NightModel& night, const std::vector<Visit>& seed, const BoundOptions& options)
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
    if (largest == 0)
        return result;

    const std::vector<double> moments = boundMoments(night, options.slotS);
    const auto startOf = [&](std::size_t t, std::size_t o) { return night.startsS[night.targets[t].options[o].step]; };
    const auto endOf = [&](std::size_t t, std::size_t o) {
        return startOf(t, o) + night.targets[t].options[o].lengthS;
    };

    std::unique_ptr<glp_prob, ProblemDeleter> problem(glp_create_prob());
    glp_prob* lp = problem.get();
    glp_set_obj_dir(lp, GLP_MAX);
    // The targets' rows, then the moments'.
    const auto rows = static_cast<int>(targets + moments.size());
    glp_add_rows(lp, rows);
    for (int r = 1; r <= rows; ++r)
        glp_set_row_bnds(lp, r, GLP_UP, 0, 1);

    std::vector<std::vector<char>> added(targets);
    for (std::size_t t = 0; t < targets; ++t)
        added[t].assign(night.targets[t].options.size(), 0);
    std::vector<int> index(1);
    std::vector<double> ones(1);
    const auto addColumn = [&](std::size_t t, std::size_t o) {
        if (added[t][o])
            return;
        added[t][o] = 1;
        index.resize(1);
        index.push_back(static_cast<int>(t) + 1);
        const auto from = std::lower_bound(moments.begin(), moments.end(), startOf(t, o));
        const auto to = std::lower_bound(from, moments.end(), endOf(t, o));
        for (auto it = from; it != to; ++it)
            index.push_back(static_cast<int>(targets + static_cast<std::size_t>(it - moments.begin())) + 1);
        ones.resize(index.size(), 1);
        const int column = glp_add_cols(lp, 1);
        glp_set_col_bnds(lp, column, GLP_LO, 0, 0);
        glp_set_obj_coef(lp, column, night.targets[t].value);
        glp_set_mat_col(lp, column, static_cast<int>(index.size()) - 1, index.data(), ones.data());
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
    std::vector<double> prices(moments.size(), 0);
    for (int round = 0; round < std::max(1, options.maxRounds); ++round) {
        if (glp_simplex(lp, &parameters) != 0 || glp_get_status(lp) != GLP_OPT)
            break;
        result.rounds = round + 1;
        for (std::size_t p = 0; p < moments.size(); ++p)
            prices[p] = std::max(0.0, glp_get_row_dual(lp, static_cast<int>(targets + p) + 1));
        const MomentPrice price(moments, prices);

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
