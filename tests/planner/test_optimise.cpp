// The night's optimiser and its bound on nights made up of options alone:
// small ones whose best schedule an exhaustive search finds, larger random
// ones for the properties every schedule keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "chainbound.h"
#include "exactnight.h"
#include "lowestairmass.h"
#include "optimise.h"
#include "schedulebound.h"
#include "schedulelp.h"

namespace yux3 {
namespace {

// A night of steps minutes with targets up for part of it: each has a
// moment where it stands best, and its visit grows longer and its airmass
// excess larger the farther its middle lies from it.
NightModel randomNight(unsigned seed, std::size_t targets, std::size_t steps)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    NightModel night;
    for (std::size_t s = 0; s < steps; ++s)
        night.startsS.push_back(60.0 * static_cast<double>(s));
    night.endS = 60.0 * static_cast<double>(steps);
    for (std::size_t t = 0; t < targets; ++t) {
        ModelTarget target;
        const int priority = std::uniform_int_distribution<int>(0, 2)(random);
        const double exposedS = std::round(uniform(120, 420));
        target.value = (1 + priority) * exposedS;
        const double rise = uniform(-0.3, 0.7) * night.endS;
        const double set = rise + uniform(0.3, 0.9) * night.endS;
        const double best = uniform(rise, set);
        const double span = set - rise;
        for (std::size_t s = 0; s < steps; ++s) {
            const double start = night.startsS[s];
            double lengthS = exposedS + 60;
            const double middle = start + lengthS / 2;
            const double away = (middle - best) / span;
            lengthS *= 1 + 0.6 * away * away;
            if (start >= rise && start + lengthS <= std::min(set, night.endS))
                target.options.push_back(VisitOption{s, lengthS, 0.5 * away * away});
        }
        night.targets.push_back(target);
    }
    return night;
}

// The night's targets in chains of three, the links against the list's
// order, as the bands of a field come in the band order.
void chainInThrees(NightModel& night)
{
    for (std::size_t t = 0; t < night.targets.size(); ++t)
        night.chains.push_back(ChainLink{t / 3, 2 - t % 3});
}

// The best schedule of a night, every choice tried: its value, then its
// least excess; a chain's links only in their order.
class Exhaustive {
public:
    explicit Exhaustive(const NightModel& night) : m_night(night) {}

    double best() { return bestScore().value; }

    ScheduleScore bestScore()
    {
        search(0);
        return m_best;
    }

private:
    void search(std::size_t t)
    {
        if (t == m_night.targets.size()) {
            const ScheduleScore score = scoreOf(m_night, m_chosen);
            if (isBetter(score, m_best) && (m_night.chains.empty() || isFeasible(m_night, m_chosen)))
                m_best = score;
            return;
        }
        search(t + 1);
        for (std::size_t o = 0; o < m_night.targets[t].options.size(); ++o) {
            const Visit visit{t, o};
            const double start = visitStartS(m_night, visit);
            const double end = visitEndS(m_night, visit);
            const bool free = std::none_of(m_chosen.begin(), m_chosen.end(), [&](const Visit& other) {
                return start < visitEndS(m_night, other) && visitStartS(m_night, other) < end;
            });
            if (!free || !isUsable(m_night, t, m_night.targets[t].options[o]))
                continue;
            m_chosen.push_back(visit);
            search(t + 1);
            m_chosen.pop_back();
        }
    }

    const NightModel& m_night;
    std::vector<Visit> m_chosen;
    ScheduleScore m_best;
};

double tolerance(double value)
{
    return 1e-9 * std::max(1.0, value);
}

// How far above the linear program's optimum the fast bound may stop.
constexpr double kCloseToTheProgram = 0.001;

class OptimisedSmallNights : public testing::TestWithParam<unsigned> {};

TEST_P(OptimisedSmallNights, ValueUpToTheOptimumAndTheBoundAboveIt)
{
    const NightModel night = randomNight(GetParam(), 6, 24);
    const double optimum = Exhaustive(night).best();
    const OptimisedSchedule schedule = optimiseNight(night);
    const ScheduleBound bound = scheduleBound(night, schedule.visits);
    const ScheduleBound program = linearProgramBound(night, schedule.visits);

    ASSERT_TRUE(isFeasible(night, schedule.visits));
    EXPECT_LE(schedule.score.value, optimum + tolerance(optimum));
    EXPECT_LE(optimum, bound.bound + tolerance(optimum));
    EXPECT_LE(optimum, program.bound + tolerance(optimum));
    EXPECT_TRUE(program.converged);
    EXPECT_LE(bound.bound, program.bound * (1 + kCloseToTheProgram));
    // A bound that meets the value proves the schedule best.
    if (bound.converged) {
        EXPECT_NEAR(optimum, bound.bound, tolerance(bound.bound));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OptimisedSmallNights, testing::Range(1u, 41u));

// Small nights tried whole: the optimum of every choice, and between
// schedules of that value the least excess; every other seed's targets in
// chains of three, the links against the list's order.
class ExactSmallNights : public testing::TestWithParam<unsigned> {};

TEST_P(ExactSmallNights, TheOptimumOfEveryChoice)
{
    NightModel night = randomNight(GetParam(), 6, 24);
    if (GetParam() % 2 == 0)
        chainInThrees(night);
    const ScheduleScore optimum = Exhaustive(night).bestScore();
    const std::optional<std::vector<Visit>> exact = exactNight(night);

    ASSERT_TRUE(exact);
    ASSERT_TRUE(isFeasible(night, *exact));
    const ScheduleScore score = scoreOf(night, *exact);
    EXPECT_NEAR(score.value, optimum.value, tolerance(optimum.value));
    EXPECT_NEAR(score.excess, optimum.excess, 1e-9);
    EXPECT_FALSE(isBetter(optimiseNight(night).score, score));
    EXPECT_TRUE(std::is_sorted(exact->begin(), exact->end(), [&](const Visit& a, const Visit& b) {
        return visitStartS(night, a) < visitStartS(night, b);
    }));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExactSmallNights, testing::Range(1u, 41u));

// Chained small nights: the bound that keeps each chain's order is never
// below the optimum, whatever schedule's value it is told to stop at.
class ChainBoundOfSmallNights : public testing::TestWithParam<unsigned> {};

TEST_P(ChainBoundOfSmallNights, NeverBelowTheOptimum)
{
    NightModel night = randomNight(GetParam(), 6, 24);
    chainInThrees(night);
    const double optimum = Exhaustive(night).best();
    const std::vector<Visit> best = *exactNight(night);

    EXPECT_LE(optimum, chainBound(night, 0) + tolerance(optimum));
    EXPECT_LE(optimum, chainBound(night, optimum) + tolerance(optimum));
    EXPECT_LE(optimum, scheduleBound(night, best).bound + tolerance(optimum));
    EXPECT_LE(optimum, scheduleBound(night, {}).bound + tolerance(optimum));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChainBoundOfSmallNights, testing::Range(1u, 41u));

TEST(ExactNight, ANightTooLargeToTryWholeIsLeftToTheOptimiser)
{
    EXPECT_FALSE(exactNight(randomNight(1, 40, 180)));
    const NightModel small = randomNight(1, 6, 24);
    EXPECT_TRUE(exactNight(small));
    EXPECT_FALSE(exactNight(small, ExactOptions{100}));
}

// Small full nights where moving, inserting and replacing one visit at a
// time stops short of the best schedule: only several visits exchanged
// together reach it, as refilling a window of a few visits does.
struct FullNight {
    unsigned seed;
    std::size_t targets;
    std::size_t steps;
};

class FullSmallNights : public testing::TestWithParam<FullNight> {};

TEST_P(FullSmallNights, ReachTheOptimum)
{
    const NightModel night = randomNight(GetParam().seed, GetParam().targets, GetParam().steps);
    const double optimum = Exhaustive(night).best();
    const OptimisedSchedule schedule = optimiseNight(night);

    ASSERT_TRUE(isFeasible(night, schedule.visits));
    EXPECT_NEAR(schedule.score.value, optimum, tolerance(optimum));
}

INSTANTIATE_TEST_SUITE_P(Seeds, FullSmallNights,
                         testing::Values(FullNight{4, 6, 24}, FullNight{139, 6, 24}, FullNight{62, 8, 40},
                                         FullNight{99, 8, 40}, FullNight{137, 8, 40}));

// Small nights whose linear relaxation lies above the optimum by more than
// a percent: splitting them into branches brings the bound down to the
// optimum itself, never below it. Among them those where the relaxation
// settles on one schedule and still stays above it (36, 208, 279: 5 to 8 %).
class SplitBoundOfSmallNights : public testing::TestWithParam<unsigned> {};

TEST_P(SplitBoundOfSmallNights, DownToTheOptimum)
{
    const NightModel night = randomNight(GetParam(), 7, 30);
    const double optimum = Exhaustive(night).best();
    BoundOptions relaxation;
    relaxation.branchWork = 0;
    const double relaxed = scheduleBound(night, {}, relaxation).bound;
    const double split = scheduleBound(night, {}).bound;
    const double program = linearProgramBound(night, {}).bound;

    ASSERT_GT(program, optimum * 1.01);
    EXPECT_LE(optimum, split + tolerance(optimum));
    EXPECT_LT(split, relaxed);
    EXPECT_NEAR(split, optimum, tolerance(optimum));
    EXPECT_EQ(scheduleBound(night, {}).bound, split);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SplitBoundOfSmallNights,
                         testing::Values(4u, 20u, 26u, 36u, 53u, 106u, 145u, 208u, 279u));

class OptimisedRandomNights : public testing::TestWithParam<unsigned> {};

TEST_P(OptimisedRandomNights, FeasibleNeverWorseThanItsStartAndUnderTheBound)
{
    const NightModel night = randomNight(GetParam(), 40, 180);
    const OptimisedSchedule schedule = optimiseNight(night);
    const ScheduleBound bound = scheduleBound(night, schedule.visits);
    const ScheduleBound program = linearProgramBound(night, schedule.visits);

    ASSERT_TRUE(isFeasible(night, schedule.visits));
    const ScheduleScore score = scoreOf(night, schedule.visits);
    EXPECT_NEAR(score.value, schedule.score.value, tolerance(score.value));
    EXPECT_FALSE(isBetter(schedule.stats.construction, schedule.score));
    EXPECT_LE(schedule.score.value, bound.bound);
    EXPECT_LE(schedule.score.value, program.bound);
    EXPECT_TRUE(program.converged);
    EXPECT_LE(bound.bound, program.bound * (1 + kCloseToTheProgram));
    for (std::size_t i = 1; i < schedule.visits.size(); ++i)
        EXPECT_LE(visitStartS(night, schedule.visits[i - 1]), visitStartS(night, schedule.visits[i]));

    // The same night, the same schedule.
    const OptimisedSchedule again = optimiseNight(night);
    ASSERT_EQ(again.visits.size(), schedule.visits.size());
    for (std::size_t i = 0; i < again.visits.size(); ++i) {
        EXPECT_EQ(again.visits[i].target, schedule.visits[i].target);
        EXPECT_EQ(again.visits[i].option, schedule.visits[i].option);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OptimisedRandomNights, testing::Range(100u, 110u));

struct BoundCase {
    unsigned seed;
    std::size_t targets;
    std::size_t steps;
};

class BoundOfRandomNights : public testing::TestWithParam<BoundCase> {};

TEST_P(BoundOfRandomNights, AtLeastTheSeedAndTheProgramAndCloseToTheProgram)
{
    const BoundCase c = GetParam();
    const NightModel night = randomNight(c.seed, c.targets, c.steps);
    const OptimisedSchedule schedule = optimiseNight(night);
    const ScheduleBound program = linearProgramBound(night, {});
    ASSERT_TRUE(program.converged);
    // With the schedule or without it the bound is above the linear
    // program's optimum, which is above every schedule; the schedule's value
    // steers the search, which then stops closer to that optimum.
    const struct {
        std::vector<Visit> seed;
        double close;
    } seeds[] = {{schedule.visits, kCloseToTheProgram}, {{}, 10 * kCloseToTheProgram}};
    // The relaxation alone: branches go below the program's optimum.
    BoundOptions relaxation;
    relaxation.branchWork = 0;
    for (const auto& s : seeds) {
        const ScheduleBound bound = scheduleBound(night, s.seed, relaxation);
        EXPECT_GE(bound.bound, schedule.score.value);
        EXPECT_GE(bound.bound, program.bound * (1 - 1e-9));
        EXPECT_LE(bound.bound, program.bound * (1 + s.close)) << s.seed.size() << " visits seeded";
        EXPECT_EQ(scheduleBound(night, s.seed, relaxation).bound, bound.bound);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoundOfRandomNights,
                         testing::Values(BoundCase{201, 3, 30},    // everything may fit
                                         BoundCase{202, 10, 60},   // some left out
                                         BoundCase{203, 25, 120},  // crowded
                                         BoundCase{204, 60, 240},  // crowded and long
                                         BoundCase{205, 120, 90},  // far more than fits
                                         BoundCase{206, 2, 30}));  // two targets, a short night

TEST(NightOptimiser, AnEasyNightTakesEveryTargetAtItsBestAirmassAndMeetsTheBound)
{
    // Three targets up all night, each best at another hour, a night long
    // enough for all of them.
    NightModel night;
    for (std::size_t s = 0; s < 180; ++s)
        night.startsS.push_back(60.0 * static_cast<double>(s));
    night.endS = 180 * 60;
    for (std::size_t t = 0; t < 3; ++t) {
        ModelTarget target;
        target.value = 600.0 * static_cast<double>(t + 1);
        const double best = 1800 + 3600 * static_cast<double>(t);
        for (std::size_t s = 0; s + 20 <= 180; ++s) {
            const double away = (night.startsS[s] + 600 - best) / 3600;
            target.options.push_back(VisitOption{s, 1200, away * away});
        }
        night.targets.push_back(target);
    }
    const OptimisedSchedule schedule = optimiseNight(night);
    const ScheduleBound bound = scheduleBound(night, schedule.visits);
    ASSERT_EQ(schedule.visits.size(), 3u);
    EXPECT_DOUBLE_EQ(schedule.score.value, 3600);
    EXPECT_DOUBLE_EQ(bound.bound, schedule.score.value);
    EXPECT_TRUE(bound.converged);
    EXPECT_DOUBLE_EQ(schedule.score.excess, 0);
    for (const Visit& visit : schedule.visits)
        EXPECT_DOUBLE_EQ(visitStartS(night, visit), 1200 + 3600 * static_cast<double>(visit.target));
}

TEST(NightOptimiser, GivesUpOneLongVisitForTwoShortOnesWorthMore)
{
    // A one-hour night: the long target is worth most per second, but the
    // two short ones together are worth more than it.
    NightModel night;
    for (std::size_t s = 0; s < 60; ++s)
        night.startsS.push_back(60.0 * static_cast<double>(s));
    night.endS = 3600;
    const auto target = [&](double value, double lengthS, double from, double until) {
        ModelTarget t;
        t.value = value;
        for (std::size_t s = 0; s < 60; ++s)
            if (night.startsS[s] >= from && night.startsS[s] + lengthS <= until)
                t.options.push_back(VisitOption{s, lengthS, 0});
        night.targets.push_back(t);
    };
    target(2400, 2400, 600, 3000);   // 1 a second, only in the middle
    target(1500, 1800, 0, 1800);     // 0.83 a second, the first half
    target(1500, 1800, 1800, 3600);  // the second half
    const OptimisedSchedule schedule = optimiseNight(night);
    EXPECT_DOUBLE_EQ(schedule.stats.construction.value, 2400);
    EXPECT_DOUBLE_EQ(schedule.score.value, 3000);
    EXPECT_NEAR(scheduleBound(night, schedule.visits).bound, 3000, tolerance(3000));
}

TEST(NightOptimiser, TheBoundHoldsWhereVisitsMayStartOnlyFarApart)
{
    // Starts 20 minutes apart and visits of 100 s: the bound's moments fill
    // the time between, yet never count a short visit twice nor lose one.
    NightModel night;
    night.startsS = {0, 1200, 2400};
    night.endS = 3600;
    const auto everywhere = [](double value, double lengthS) {
        return ModelTarget{value, {{0, lengthS, 0.2}, {1, lengthS, 0}, {2, lengthS, 0.1}}};
    };
    night.targets = {everywhere(300, 100), everywhere(200, 100), everywhere(100, 100), everywhere(50, 100)};
    const OptimisedSchedule schedule = optimiseNight(night);
    const double optimum = Exhaustive(night).best();
    EXPECT_DOUBLE_EQ(optimum, 600);
    EXPECT_DOUBLE_EQ(schedule.score.value, optimum);
    EXPECT_GE(scheduleBound(night, schedule.visits).bound, optimum);
    EXPECT_EQ(schedule.visits.size(), 3u);
}

TEST(NightOptimiser, BetweenEqualValuesTheLowerAirmassWins)
{
    const struct {
        ScheduleScore a;
        ScheduleScore b;
        bool better;
    } cases[] = {
        {{2000, 0.5}, {1000, 0.0}, true},
        {{1000, 0.0}, {2000, 0.5}, false},
        {{1000, 0.1}, {1000, 0.2}, true},
        {{1000, 0.2}, {1000, 0.1}, false},
        {{1000, 0.1}, {1000, 0.1}, false},
        // Sums of the same values in another order are the same value.
        {{0.1 + 0.2 + 1000, 0.3}, {1000 + 0.2 + 0.1, 0.2}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isBetter(c.a, c.b), c.better)
            << c.a.value << " " << c.a.excess << " vs " << c.b.value << " " << c.b.excess;
}

TEST(NightOptimiser, OptionsThatCannotBeUsedAreNeverScheduled)
{
    NightModel night;
    night.startsS = {0, 60, 120};
    night.endS = 180;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    night.targets = {
        {100, {{0, nan, 0}, {7, 60, 0}, {2, 120, 0}, {1, -60, 0}, {0, 60, nan}}},  // none usable
        {nan, {{0, 60, 0}}},                                                       // worth nothing known
        {0, {{1, 60, 0}}},                                                         // worth nothing
        {50, {{2, 60, 0}}},
    };
    const OptimisedSchedule schedule = optimiseNight(night);
    ASSERT_EQ(schedule.visits.size(), 1u);
    EXPECT_EQ(schedule.visits[0].target, 3u);
    EXPECT_TRUE(isFeasible(night, schedule.visits));
    EXPECT_FALSE(isFeasible(night, {{0, 1}}));
    EXPECT_FALSE(isFeasible(night, {{3, 0}, {3, 0}}));
    EXPECT_DOUBLE_EQ(scheduleBound(night, schedule.visits).bound, 50);
    const std::optional<std::vector<Visit>> exact = exactNight(night);
    ASSERT_TRUE(exact);
    ASSERT_EQ(exact->size(), 1u);
    EXPECT_EQ(exact->front().target, 3u);
}

// Random nights whose targets come in chains of three, the links against
// the list's order, as the bands of a field come in the band order.
class ChainedRandomNights : public testing::TestWithParam<unsigned> {};

TEST_P(ChainedRandomNights, EachChainInItsOrderAndTheValueUnderTheBound)
{
    NightModel night = randomNight(GetParam(), 36, 180);
    chainInThrees(night);
    const OptimisedSchedule schedule = optimiseNight(night);

    ASSERT_TRUE(isFeasible(night, schedule.visits));
    for (const Visit& earlier : schedule.visits)
        for (const Visit& later : schedule.visits)
            if (earlier.target / 3 == later.target / 3 && earlier.target % 3 > later.target % 3) {
                EXPECT_LE(visitEndS(night, earlier), visitStartS(night, later))
                    << "targets " << earlier.target << " and " << later.target;
            }
    EXPECT_GE(schedule.visits.size(), 6u);
    EXPECT_FALSE(isBetter(schedule.stats.construction, schedule.score));
    EXPECT_LE(schedule.score.value, scheduleBound(night, schedule.visits).bound);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChainedRandomNights, testing::Range(200u, 210u));

TEST(NightOptimiser, AChainTakesItsLinksInOrderOrLeavesOneOut)
{
    // Ten minutes; the first link may only go late, the second only early.
    NightModel night;
    for (std::size_t s = 0; s < 10; ++s)
        night.startsS.push_back(60.0 * static_cast<double>(s));
    night.endS = 600;
    night.targets.resize(2);
    night.targets[0].value = 100;
    night.targets[0].options = {{6, 120, 0}};
    night.targets[1].value = 50;
    night.targets[1].options = {{0, 120, 0}};
    night.chains = {ChainLink{7, 0}, ChainLink{7, 1}};
    EXPECT_FALSE(isFeasible(night, {{0, 0}, {1, 0}}));
    const OptimisedSchedule schedule = optimiseNight(night);
    ASSERT_EQ(schedule.visits.size(), 1u);
    EXPECT_EQ(schedule.visits[0].target, 0u);
    // The relaxation that lets the links come in any order promises both;
    // the chains' own bound keeps the order, and the night's bound with it.
    BoundOptions anyOrder;
    anyOrder.chainWork = 0;
    EXPECT_DOUBLE_EQ(scheduleBound(night, {}, anyOrder).bound, 150);
    EXPECT_NEAR(chainBound(night, 0), 100, 1e-6);
    EXPECT_NEAR(scheduleBound(night, {}).bound, 100, 1e-6);

    // Free, both fit.
    night.chains.clear();
    EXPECT_TRUE(isFeasible(night, {{1, 0}, {0, 0}}));
    EXPECT_EQ(optimiseNight(night).visits.size(), 2u);
}

TEST(NightOptimiser, ANightWithoutTimeHasNothingToSchedule)
{
    NightModel night;
    night.targets = {{100, {{0, 60, 0}}}};
    EXPECT_TRUE(optimiseNight(night).visits.empty());
    EXPECT_DOUBLE_EQ(scheduleBound(night, {}).bound, 0);
    const std::optional<std::vector<Visit>> exact = exactNight(night);
    ASSERT_TRUE(exact);
    EXPECT_TRUE(exact->empty());
}

}  // namespace
}  // namespace yux3

namespace yux3 {
namespace {

// Ten minutes and two visits of five each: the first worth its place late,
// the second early, both placed the other way round.
struct AirmassCase {
    const char* name;
    std::vector<Visit> visits;
    bool chained;  // the first target a chain's earlier link
    double excess;
};

class LowestAirmass : public testing::TestWithParam<AirmassCase> {};

TEST_P(LowestAirmass, MovesAndTradesVisitsWithinTheirOptions)
{
    NightModel night;
    for (std::size_t s = 0; s < 10; ++s)
        night.startsS.push_back(60.0 * static_cast<double>(s));
    night.endS = 600;
    night.targets.resize(2);
    for (std::size_t s = 0; s <= 5; ++s) {
        const double start = night.startsS[s];
        night.targets[0].options.push_back(VisitOption{s, 300, std::fabs(start - 300) / 300});
        night.targets[1].options.push_back(VisitOption{s, 300, start / 300});
    }
    night.targets[0].value = 100;
    night.targets[1].value = 100;
    if (GetParam().chained)
        night.chains = {ChainLink{0, 0}, ChainLink{0, 1}};
    const std::vector<Visit> moved = lowestAirmass(night, GetParam().visits);

    ASSERT_TRUE(isFeasible(night, moved));
    ASSERT_EQ(moved.size(), GetParam().visits.size());
    const ScheduleScore score = scoreOf(night, moved);
    EXPECT_DOUBLE_EQ(score.value, scoreOf(night, GetParam().visits).value);
    EXPECT_NEAR(score.excess, GetParam().excess, 1e-12);
    for (std::size_t i = 1; i < moved.size(); ++i)
        EXPECT_LE(visitEndS(night, moved[i - 1]), visitStartS(night, moved[i]));
}

INSTANTIATE_TEST_SUITE_P(Cases, LowestAirmass,
                         testing::Values(AirmassCase{"AloneToItsBest", {{0, 0}}, false, 0},
                                         AirmassCase{"NeighboursTradePlaces", {{0, 0}, {1, 5}}, false, 0},
                                         AirmassCase{"LinksOfAChainKeepTheirOrder", {{0, 0}, {1, 5}}, true, 2},
                                         AirmassCase{"AlreadyBest", {{1, 0}, {0, 5}}, false, 0}),
                         [](const testing::TestParamInfo<AirmassCase>& param) { return param.param.name; });

TEST(LowestAirmass, AFullNightTakesItsVisitsInTheOrderOfTheirBestMoments)
{
    // Nine minutes, three visits of three each: no visit has room to move,
    // and no two neighbours trading places helps; the reversed order does.
    NightModel night;
    for (std::size_t s = 0; s < 9; ++s)
        night.startsS.push_back(60.0 * static_cast<double>(s));
    night.endS = 540;
    const double best[] = {360, 180, 0};
    for (const double moment : best) {
        ModelTarget target{100, {}};
        for (std::size_t s = 0; s <= 6; ++s)
            target.options.push_back(VisitOption{s, 180, std::fabs(night.startsS[s] - moment) / 300});
        night.targets.push_back(target);
    }
    const std::vector<Visit> packed = {{0, 0}, {1, 3}, {2, 6}};
    ASSERT_NEAR(scoreOf(night, packed).excess, 2.4, 1e-12);
    const std::vector<Visit> moved = lowestAirmass(night, packed);
    ASSERT_TRUE(isFeasible(night, moved));
    EXPECT_NEAR(scoreOf(night, moved).excess, 0, 1e-12);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].target, 2u);
    EXPECT_EQ(moved[2].target, 0u);
}

// Random nights, chained or free, each visit of the optimiser's schedule
// pushed to its first option after the one before: the schedule keeps its
// visits and chains, and comes back no higher in the sky than that.
class LowestAirmassOfRandomNights : public testing::TestWithParam<unsigned> {};

TEST_P(LowestAirmassOfRandomNights, SameVisitsNoOverlapNoHigherExcess)
{
    NightModel night = randomNight(GetParam(), 36, 180);
    if (GetParam() % 2 == 0)
        chainInThrees(night);
    std::vector<Visit> packed = optimiseNight(night).visits;
    ASSERT_FALSE(packed.empty());
    double free = 0;
    for (Visit& visit : packed) {
        const std::vector<VisitOption>& options = night.targets[visit.target].options;
        for (std::size_t o = 0; o < options.size(); ++o)
            if (night.startsS[options[o].step] >= free &&
                night.startsS[options[o].step] + options[o].lengthS <=
                    visitStartS(night, visit) + options[visit.option].lengthS) {
                visit.option = o;
                break;
            }
        free = visitEndS(night, visit);
    }
    ASSERT_TRUE(isFeasible(night, packed));

    const std::vector<Visit> moved = lowestAirmass(night, packed);
    ASSERT_TRUE(isFeasible(night, moved));
    std::vector<std::size_t> before;
    std::vector<std::size_t> after;
    for (const Visit& visit : packed)
        before.push_back(visit.target);
    for (const Visit& visit : moved)
        after.push_back(visit.target);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_LE(scoreOf(night, moved).excess, scoreOf(night, packed).excess + 1e-12);
    EXPECT_LT(scoreOf(night, moved).excess, scoreOf(night, packed).excess);
    for (std::size_t i = 1; i < moved.size(); ++i)
        EXPECT_LE(visitEndS(night, moved[i - 1]), visitStartS(night, moved[i]));

    // The same schedule, the same result.
    const std::vector<Visit> again = lowestAirmass(night, packed);
    ASSERT_EQ(again.size(), moved.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].target, moved[i].target);
        EXPECT_EQ(again[i].option, moved[i].option);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LowestAirmassOfRandomNights, testing::Range(300u, 306u));

}  // namespace
}  // namespace yux3
