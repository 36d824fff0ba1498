// A campaign of consecutive nights: each band of a target observed once,
// a target observed in part continued on the next night, and each night's
// value within its bound.
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "campaign.h"
#include "night.h"
#include "skyerror.h"
#include "schedulerows.h"
#include "workedexample.h"

namespace yux3 {
namespace {

// The night that lies days after date is expected to be after; zero days gives the date itself.
struct NightDate {
    CalendarDate date;
    int days;
    CalendarDate after;
};

class NightAfter : public testing::TestWithParam<NightDate> {};

TEST_P(NightAfter, CountsTheCalendarsDays)
{
    // The dates are compared as texts, so a failing case prints both of them readably.
    const CalendarDate after = nightAfter(GetParam().date, GetParam().days);
    EXPECT_EQ(dateText(after), dateText(GetParam().after));
}

// Covers the ends of months and years and the leap days: 2024 and 2000 have a 29 February, 2025
// has none, so one day after its 28 February is 1 March. The night of 2099-12-31 is still
// accepted; the test below takes one step more.
INSTANTIATE_TEST_SUITE_P(
    Dates, NightAfter,
    testing::Values(NightDate{{2025, 1, 15}, 0, {2025, 1, 15}}, NightDate{{2025, 1, 30}, 3, {2025, 2, 2}},
                    NightDate{{2024, 2, 28}, 1, {2024, 2, 29}}, NightDate{{2025, 2, 28}, 1, {2025, 3, 1}},
                    NightDate{{2000, 2, 28}, 1, {2000, 2, 29}}, NightDate{{2099, 12, 1}, 30, {2099, 12, 31}},
                    NightDate{{2025, 12, 20}, 30, {2026, 1, 19}}));

TEST(NightAfter, RefusesANightPastTheSkysYears)
{
    EXPECT_THROW(nightAfter(CalendarDate{2099, 12, 31}, 1), SkyInputError);
}

// (row, band) of every science visit of a night.
using Observed = std::multiset<std::pair<std::size_t, Band>>;

class RandomCampaigns : public testing::TestWithParam<std::tuple<unsigned, ScheduleVisits>> {};

TEST_P(RandomCampaigns, ObserveEachBandOnceAndKeepEachNightWithinItsBound)
{
    // The seed picks both the random rows and the date: seeds 1 and 2 start on 11 and 12 June. A
    // seed above 20 would give a day that June does not have.
    const auto [seed, visits] = GetParam();
    Form settings;
    test::loadWorkedExample(settings);
    const std::vector<ScheduleRow> rows = test::randomScheduleRows(30, seed);
    // A long list for a short summer night at 52° N: much is left for the
    // nights after the first.
    const Night first(Site{52.0, 5.0, 10}, CalendarDate{2025, 6, static_cast<int>(10 + seed)});
    ScheduleOptions options;
    options.visits = visits;
    const int nights = 3;
    Observed observed;
    // A night's rows are added only at the end of its callback, so during the checks the set holds
    // the rows finished on earlier nights alone.
    std::set<std::size_t> finishedBefore;  // rows with no entry left after a night
    double value = 0;
    double bound = 0;
    std::size_t count = 0;
    const CampaignTotals totals = scheduleCampaign(
        CampaignRequest{first, nights, settings, rows, {}, options, true, {}}, [&](const CampaignNight& night) {
            // Counted before the comparison, because the nights are numbered from 1. Night 3 must
            // then bear the date two days after the first.
            ++count;
            EXPECT_EQ(night.number, count);
            EXPECT_EQ(dateText(night.schedule.facts.date),
                      dateText(nightAfter(first.facts().date, static_cast<int>(count) - 1)));
            const ScheduleTotals& t = night.schedule.totals;
            // The relative slack of 1e-9 allows for rounding in the sums, not for a schedule that
            // really exceeds its bound.
            EXPECT_LE(t.value, t.bound * (1 + 1e-9)) << "night " << count;
            value += t.value;
            bound += t.bound;
            // A row can be in both sets: observed in some bands this night and still listed for
            // the others.
            std::set<std::size_t> seen;
            std::set<std::size_t> left;
            for (const ScheduledBlock& block : night.schedule.blocks) {
                // Checked before the row is used as an index below. A failing ASSERT leaves only
                // this callback, so the later nights are still checked.
                ASSERT_LT(block.block.target, rows.size());
                EXPECT_EQ(block.name, rows[block.block.target].name);
                EXPECT_FALSE(finishedBefore.contains(block.block.target)) << block.name << " night " << count;
                seen.insert(block.block.target);
                for (const BandExposures& band : block.block.bands)
                    observed.emplace(block.block.target, band.band);
            }
            for (const UnscheduledRow& row : night.schedule.unscheduled) {
                ASSERT_LT(row.row, rows.size());
                EXPECT_EQ(row.name, rows[row.row].name);
                EXPECT_FALSE(finishedBefore.contains(row.row)) << row.name << " night " << count;
                left.insert(row.row);
            }
            // A row is finished when it was observed this night and has no unscheduled entry left.
            // One that was never observed stays open, even if no entry names it.
            for (const std::size_t row : seen)
                if (!left.contains(row))
                    finishedBefore.insert(row);
        });
    // The checks inside the callback count for nothing if it is not called, so the number of calls
    // is checked too.
    EXPECT_EQ(count, static_cast<std::size_t>(nights));
    EXPECT_EQ(totals.nights, static_cast<std::size_t>(nights));
    EXPECT_DOUBLE_EQ(totals.value, value);
    EXPECT_DOUBLE_EQ(totals.bound, bound);
    EXPECT_LE(totals.value, totals.bound * (1 + 1e-9));
    // The multiset keeps repeats, so a band observed on two nights, or twice in one, shows up as a
    // count of 2.
    for (const auto& entry : observed)
        EXPECT_EQ(observed.count(entry), 1U) << rows[entry.first].name << " " << bandLabel(entry.second);
    // Each target observed is either done or still to observe with the
    // bands the nights gave it.
    std::map<std::size_t, std::vector<Band>> observedOf;
    for (const auto& [row, band] : observed)
        observedOf[row].push_back(band);
    std::set<std::size_t> remaining;
    for (const RemainingTarget& target : totals.remaining) {
        remaining.insert(target.left.row);
        EXPECT_FALSE(finishedBefore.contains(target.left.row)) << target.left.name;
        // Compared as multisets, since the order in which the bands were observed does not matter
        // but a repeated band does.
        const std::multiset<Band> had(target.observed.begin(), target.observed.end());
        const auto found = observedOf.find(target.left.row);
        // Stands in for a row without any block, so that such a target must report no observed
        // bands.
        const std::vector<Band> none;
        const std::vector<Band>& blocks = found == observedOf.end() ? none : found->second;
        EXPECT_EQ(had, std::multiset<Band>(blocks.begin(), blocks.end())) << target.left.name;
        // When a visit takes the whole target, a target cannot be left half observed, so one that
        // remains has no bands behind it.
        if (visits == ScheduleVisits::Target) {
            EXPECT_TRUE(target.observed.empty()) << target.left.name;
        }
    }
    // The inequality of the two flags demands exactly one of them: a row neither finished nor
    // remaining has been lost, and one that is both has been counted twice.
    for (std::size_t row = 0; row < rows.size(); ++row)
        EXPECT_NE(remaining.contains(row), finishedBefore.contains(row)) << rows[row].name;
}

// Each seed is run with each kind of visit, which makes four campaigns.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCampaigns,
                         testing::Combine(testing::Values(1U, 2U),
                                          testing::Values(ScheduleVisits::Target, ScheduleVisits::Band)));

TEST(Campaign, OfOneNightIsTheNightAlone)
{
    Form settings;
    test::loadWorkedExample(settings);
    const std::vector<ScheduleRow> rows = test::randomScheduleRows(20, 7);
    const Night night(Site{28.7606, -17.8816, 2396}, CalendarDate{2025, 1, 29});
    ScheduleOptions options;
    options.visits = ScheduleVisits::Band;
    // The campaign below gets the same night, settings, rows and options, so it has to repeat this
    // schedule block by block.
    const NightSchedule alone = scheduleRows(night, settings, rows, {}, options, true);
    std::size_t nights = 0;
    const CampaignTotals totals = scheduleCampaign(
        CampaignRequest{night, 1, settings, rows, {}, options, true, {}}, [&](const CampaignNight& one) {
            ++nights;
            const NightSchedule& schedule = one.schedule;
            // The sizes must agree before the loop indexes both lists with the same i.
            ASSERT_EQ(schedule.blocks.size(), alone.blocks.size());
            for (std::size_t i = 0; i < alone.blocks.size(); ++i) {
                EXPECT_EQ(schedule.blocks[i].name, alone.blocks[i].name);
                EXPECT_EQ(isoText(schedule.blocks[i].block.start), isoText(alone.blocks[i].block.start));
                EXPECT_EQ(schedule.blocks[i].block.visitBand, alone.blocks[i].block.visitBand);
            }
            EXPECT_EQ(schedule.unscheduled.size(), alone.unscheduled.size());
            // Compared exactly, without slack: the same inputs taken through the same steps give
            // the same doubles.
            EXPECT_EQ(schedule.totals.value, alone.totals.value);
            EXPECT_EQ(schedule.totals.bound, alone.totals.bound);
        });
    EXPECT_EQ(nights, 1U);
    EXPECT_EQ(totals.value, alone.totals.value);
    // What the single night could not schedule is what the campaign still has to observe.
    EXPECT_EQ(totals.remaining.size(), alone.unscheduled.size());
}

}  // namespace
}  // namespace yux3
