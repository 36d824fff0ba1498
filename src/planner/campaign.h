#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "form.h"
#include "night.h"
#include "nightschedule.h"

// A campaign: the same target lists scheduled over consecutive nights, each
// night with its own sky, standard visits and schedule. Each band of a
// target is observed once over the campaign: what one night observes is
// left out of the nights after it. With target visits a target scheduled
// is done; with band visits a target observed in part is continued, its
// remaining bands, on the next night.
namespace yux3 {

// The most nights a campaign takes: a month is the longest run of nights an
// observer plans ahead, and each night costs as much as a night alone.
inline constexpr int kMaxCampaignNights = 31;

// The date of the night days after date (of the proleptic Gregorian
// calendar); a date past the sky's years throws SkyInputError, as
// parseNightDate does.
CalendarDate nightAfter(const CalendarDate& date, int days);

struct CampaignRequest {
    const Night& first;  // the run's night: the campaign's first
    int nights = 1;
    const Form& settings;
    const std::vector<ScheduleRow>& rows;
    const std::vector<ScheduleRow>& standards;
    const ScheduleOptions& options;
    bool withMoon = true;
    SolveRequest solve = {};
};

// One night of a campaign, as it is handed over. The schedule's blocks name
// their target by its index in the request's rows (standards: in its
// standards), whatever rows the night was left to schedule.
struct CampaignNight {
    std::size_t number = 0;  // 1 for the first
    const Night& night;
    const NightSchedule& schedule;
    // What the observer is told of the night (no darkness, a year past the
    // known leap seconds); the first night's are the run's own.
    std::vector<std::string> warnings;
};

// A target the campaign has not finished: why the last night left it (or
// some of its bands: left.bands) out, and the bands the nights observed.
struct RemainingTarget {
    UnscheduledRow left;
    std::vector<Band> observed;
};

struct CampaignTotals {
    std::size_t nights = 0;
    // The sums of the nights' values and bounds. Each night's bound is a
    // bound of that night's value given the targets and bands the nights
    // before it left; their sum bounds no other choice of the earlier
    // nights, only this campaign's nights taken one by one.
    double value = 0;
    double bound = 0;
    // The targets still to observe after the last night, in list order,
    // with why the last night left them out.
    std::vector<RemainingTarget> remaining;
};

// Schedules the nights one after the other, each handed to done as soon as
// it is scheduled, so that a campaign holds one night at a time.
CampaignTotals scheduleCampaign(const CampaignRequest& request, const std::function<void(const CampaignNight&)>& done);

}  // namespace yux3
