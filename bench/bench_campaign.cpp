// A campaign of 7 nights from La Palma (from new Moon on) over 1,000 random
// fields, scheduled as yux3-plan schedules it (the worked example's
// settings, the Moon's light included), one visit per target and one per
// band. A row per night: its value against its bound, the visits, the
// targets left; then the campaign's sums and its time, process CPU and wall
// clock (the goal: under 5 s).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "campaign.h"
#include "night.h"
#include "schedulerows.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTargets = 1000;
constexpr int kNights = 7;

void campaign(const Form& settings, const std::vector<ScheduleRow>& rows, ScheduleVisits visits)
{
    const std::clock_t cpuStart = std::clock();
    const auto start = Clock::now();
    const Night first(Site{28.7606, -17.8816, 2396}, CalendarDate{2025, 1, 29});
    ScheduleOptions options;
    options.visits = visits;
    std::printf("\n%s visits\nnight       value/bound  visits  left  wall s\n",
                visits == ScheduleVisits::Band ? "band" : "target");
    auto nightStart = Clock::now();
    const CampaignTotals totals = scheduleCampaign(
        CampaignRequest{first, kNights, settings, rows, {}, options, true, {}}, [&](const CampaignNight& night) {
            const ScheduleTotals& t = night.schedule.totals;
            const auto now = Clock::now();
            std::printf("%s  %11.3f  %6zu  %4zu  %6.2f\n", dateText(night.schedule.facts.date).c_str(),
                        t.bound > 0 ? t.value / t.bound : 1.0, night.schedule.blocks.size(),
                        night.schedule.unscheduled.size(), std::chrono::duration<double>(now - nightStart).count());
            nightStart = now;
        });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("campaign: value/bound %.3f, %zu targets left, %.2f s CPU, %.2f s wall\n",
                totals.bound > 0 ? totals.value / totals.bound : 1.0, totals.remaining.size(), cpu, wall);
}

}  // namespace

int main()
{
    Form settings;
    test::loadWorkedExample(settings);
    const std::vector<ScheduleRow> rows = test::randomScheduleRows(kTargets, 2025);
    std::printf("%d nights from 2025-01-29, La Palma, %zu random fields\n", kNights, kTargets);
    campaign(settings, rows, ScheduleVisits::Target);
    campaign(settings, rows, ScheduleVisits::Band);
    return 0;
}
