/*
 * Runs the nights in sequence, carrying two records per row between them: the bands observed so
 * far and whether the row is finished. Each night gets a shortened list built from these records,
 * its result is translated back to the request's row numbers, the records are updated, and only
 * then is the night handed over. Totals build up along the way, and the last night's leftovers
 * become the remaining targets.
 */
#include "campaign.h"

#include <chrono>
#include <memory>

namespace yux3 {

CalendarDate nightAfter(const CalendarDate& date, int days)
{
    using namespace std::chrono;
    const year_month_day first{year{date.year}, month{static_cast<unsigned>(date.month)},
                               day{static_cast<unsigned>(date.day)}};
    // Going through sys_days carries the days over month and year ends: 30 January plus 3 days
    // gives 2 February.
    const year_month_day next{sys_days{first} + std::chrono::days{days}};
    // Through the parser, so that a date past the sky's years is told as a
    // typed one is.
    return parseNightDate(dateText(CalendarDate{static_cast<int>(next.year()), static_cast<int>(unsigned{next.month()}),
                                                static_cast<int>(unsigned{next.day()})}));
}

CampaignTotals scheduleCampaign(const CampaignRequest& request, const std::function<void(const CampaignNight&)>& done)
{
    const std::vector<ScheduleRow>& rows = request.rows;
    std::vector<std::vector<Band>> observed(rows.size());
    std::vector<bool> finished(rows.size(), false);
    CampaignTotals totals;
    std::vector<UnscheduledRow> lastLeft;
    for (int number = 1; number <= request.nights; ++number) {
        std::unique_ptr<Night> own;
        if (number > 1)
            own = std::make_unique<Night>(request.first.site(), nightAfter(request.first.facts().date, number - 1),
                                          request.first.options());
        const Night& night = own ? *own : request.first;
        // The night schedules what the nights before it left: the targets
        // not finished, without the bands they observed.
        std::vector<ScheduleRow> left;
        // index[i] is the request's row behind left[i]: with row 0 of three finished, index is {1,
        // 2}.
        std::vector<std::size_t> index;
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (!finished[row]) {
                left.push_back(rows[row]);
                left.back().observed = observed[row];
                index.push_back(row);
            }
        NightSchedule schedule = scheduleRows(night, request.settings, left, request.standards, request.options,
                                              request.withMoon, request.solve);
        std::vector<bool> seen(rows.size(), false);
        for (ScheduledBlock& block : schedule.blocks) {
            if (block.standard)
                continue;
            const std::size_t row = index[block.block.target];
            block.block.target = row;
            seen[row] = true;
            for (const BandExposures& band : block.block.bands)
                observed[row].push_back(band.band);
        }
        // A target with bands left out stays for the next night.
        std::vector<bool> leftOut(rows.size(), false);
        // The row number must be translated before it marks leftOut, which is sized by the
        // request's rows.
        for (UnscheduledRow& row : schedule.unscheduled) {
            row.row = index[row.row];
            leftOut[row.row] = true;
        }
        // A row neither scheduled nor reported as left out stays unfinished and is offered again.
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (seen[row] && !leftOut[row])
                finished[row] = true;
        totals.value += schedule.totals.value;
        totals.bound += schedule.totals.bound;
        ++totals.nights;
        // The schedule, and from the second night on the night too, end with this pass, so done
        // must copy what it keeps. The call comes before the move below, which takes the
        // unscheduled rows away.
        done(CampaignNight{static_cast<std::size_t>(number), night, schedule,
                           own ? own->warnings() : std::vector<std::string>{}});
        lastLeft = std::move(schedule.unscheduled);
    }
    for (UnscheduledRow& row : lastLeft) {
        const std::size_t at = row.row;
        totals.remaining.push_back(RemainingTarget{std::move(row), observed[at]});
    }
    return totals;
}

}  // namespace yux3
