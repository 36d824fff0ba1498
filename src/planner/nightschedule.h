#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "form.h"
#include "night.h"
#include "schedule.h"
#include "standards.h"
#include "starfieldplan.h"
#include "targetlist.h"

// The schedule of a run's target lists: the rows gathered from the lists,
// each planned through the window's own Compute at the moment it would be
// observed, scheduled over the night, and each block's plan made again as
// --at makes it at the block's middle, for the outputs to print.
namespace yux3 {

// The most targets one schedule takes: on this machine a thousand take half
// a second and 28 MB, ten thousand some 4 s and 115 MB, most of it the
// plans made at the starts of each target's blocks.
inline constexpr std::size_t kMaxScheduledTargets = 10000;
// The most standard fields a night takes: each is planned at every start of
// the night, and a few dozen already cover the sky.
inline constexpr std::size_t kMaxStandardFields = 200;

// A row of a target list with its place in the sky.
struct ScheduleRow {
    std::string subject;  // LIST:LINE, for what is said about it
    std::string name;
    Magnitudes magnitudes;
    Overrides overrides;
    Equatorial place;
    ScheduleCells cells;
    // The bands observed on an earlier night of a campaign: they are left
    // out of every plan of the row, so that no band is observed twice.
    std::vector<Band> observed = {};
};

struct ScheduledBlock {
    std::string subject;
    std::string name;
    Block block;
    // The plan at the block's middle (Block::planTime), with where the
    // target stood then: the same texts --at gives at that moment.
    PlanTable table;
    // A visit of a standard field (its target indexes the standards), not
    // of a target: its time is overhead, it adds nothing to the value.
    bool standard = false;
};

struct UnscheduledRow {
    std::string subject;
    std::string name;
    Unscheduled reason = Unscheduled::NoTimeLeft;
    std::vector<Band> bands;  // the bands left out of a target observed in part; none: the whole target
    std::size_t row = 0;      // its index in the rows scheduled
};

struct NightSchedule {
    NightFacts facts;
    ScheduleOptions options;
    std::vector<ScheduledBlock> blocks;       // in time order
    std::vector<UnscheduledRow> unscheduled;  // in list order
    ScheduleTotals totals;
    // With standard fields: each band's expected extinction error.
    std::vector<BandExtinction> extinction;
    // What the plans said: the blocks' (a sky too bright for its field),
    // then why the unscheduled rows without a band have none.
    std::vector<std::pair<std::string, PlanLine>> lines;
};

// Bands as a text names them: "Rc, Ic".
std::string bandsText(const std::vector<Band>& bands);

// What an unscheduled row names: nothing for a whole target, else its
// bands left out, "Rc, Ic".
std::string unscheduledBandsText(const UnscheduledRow& row);

// The bands a plan's numbers give exposures for, in the window's order.
std::vector<BandExposures> plannedBands(const ComputeNumbers& numbers);

// The schedule's plan of a row (a PlanFunction): the moment's airmass and sky
// texts typed into the settings as planStarField types a target's place,
// then the row's star field planned on them, so that the plan is the one
// --at makes at a moment with those texts. The numbers come from the row's
// MomentPlanner; a moment that plans nothing is planned again by
// planStarField, which says why. With an S/N to reach, the counts are the
// ones the search finds at the moment's airmass and sky. It keeps what the first plan of a row
// without any band said, for the row's warnings.
class RowPlanner {
public:
    RowPlanner(const Form& settings, const std::vector<ScheduleRow>& rows, const SolveRequest& solve = {})
        : m_settings(settings), m_rows(rows), m_request{solve, false, {}, true}, m_planners(rows.size())
    {
    }

    std::vector<BandExposures> operator()(std::size_t row, const SkyTexts& texts);
    // What the first plan without a band said of the row, as warnings.
    const std::vector<PlanLine>& said(std::size_t row) const;
    // What each plan is asked besides the window's plan.
    const PlanRequest& request() const { return m_request; }

private:
    const Form& m_settings;
    const std::vector<ScheduleRow>& m_rows;
    // With an S/N to reach, every plan searches its counts and the numbers
    // alone (MomentPlanner) would not: each moment is planned in full.
    PlanRequest m_request;
    std::map<std::size_t, std::vector<PlanLine>> m_said;
    // By row, made at its first plan: many rows are never planned.
    std::vector<std::unique_ptr<MomentPlanner>> m_planners;
};

// The standard fields' visits are placed first (standardvisits.h), the rows
// scheduled in the time they leave.
NightSchedule scheduleRows(const Night& night, const Form& settings, const std::vector<ScheduleRow>& rows,
                           const std::vector<ScheduleRow>& standards, const ScheduleOptions& options, bool withMoon,
                           const SolveRequest& solve = {});

}  // namespace yux3
