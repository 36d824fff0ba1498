#pragma once

#include <string>
#include <utility>
#include <vector>

#include "form.h"
#include "night.h"
#include "nightschedule.h"
#include "schedule.h"
#include "standards.h"

// The standard fields' visits of a night, placed before the targets: each
// visit plans its field as a target's block is planned (every band with
// magnitudes, the usual overheads) but to the standards' own S/N, below
// their own airmass limit for the whole visit, one visit in each equal part
// of the dark time, the choice that spans the airmasses best (standards.h).
namespace yux3 {

struct StandardVisits {
    std::vector<ScheduledBlock> blocks;  // in time order, each marked standard
    std::vector<BandExtinction> extinction;
    // What the placement said: too few visits, a span short of the one asked.
    std::vector<std::pair<std::string, PlanLine>> lines;
};

// Each visit's counts are the ones the S/N search finds for the fainter
// standard star at the visit's airmass and sky, to the standards' own S/N
// (options.standards.snr); a field that reaches it at no moment is left
// out, with the reasons.
StandardVisits placeStandards(const Night& night, const Form& settings, const std::vector<ScheduleRow>& rows,
                              const ScheduleOptions& options, bool withMoon);

}  // namespace yux3
