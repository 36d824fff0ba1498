#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "campaign.h"
#include "form.h"
#include "nightchart.h"
#include "nightschedule.h"
#include "planlines.h"
#include "runtotals.h"
#include "skyplan.h"
#include "snrplotdata.h"
#include "starfieldplan.h"

// A whole run of the planner: the settings loaded once, then each star
// field of the sources planned in order and handed to the output as soon as
// it is planned, so that a run of any length holds one star field at a time.
namespace yux3 {

// A star field file, or a list of them.
struct Source {
    std::string path;  // "-" is standard input
    bool targets = false;
    // A list of standard fields, visited for the night's extinction (with
    // targets set: it is read as a target list is).
    bool standards = false;
};

inline constexpr std::string_view kStandardInput = "(standard input)";

// Where a run's plans go: the program's output formats. Every call is
// pure, so that an output that wraps another cannot forget to pass one on.
class PlanOutput {
public:
    virtual ~PlanOutput() = default;
    virtual void begin() = 0;
    // With --night, after begin: the night's facts, before any plan.
    virtual void night(const NightFacts&) = 0;
    // A planned star field, with what its run said.
    virtual void planned(const PlanTable& table, const std::vector<PlanLine>& lines) = 0;
    // The texts a run left that gave no plan (the window shows them too).
    virtual void unplanned(const PlanTable& table) = 0;
    // With --schedule, once every list is read: the night's schedule.
    // Returns whether it shows why targets were left out; if not, the run
    // says it for each.
    virtual bool schedule(const NightSchedule&) = 0;
    // With a campaign (--nights), instead of schedule: each night's
    // schedule as soon as it is made, its facts with it. Returns whether it
    // shows why targets were left out, as schedule does.
    virtual bool campaignNight(const CampaignNight&) = 0;
    // Then, once: the campaign's sums and what it leaves to observe.
    virtual void campaign(const CampaignTotals&) = 0;
    // A star field, list or row that gave no plan: where it is, its name
    // when known, and what was said about it.
    virtual void failure(const std::string& source, const std::optional<std::string>& name,
                         const std::vector<PlanLine>& lines) = 0;
    // Before end, when the run stopped before its end (out of memory): why,
    // as a text of the window's kind. What was handed over is all there is.
    virtual void cutShort(const std::string& why) = 0;
    virtual void end(const RunTotals& totals) = 0;
    // Called before lines about what was just handed over are written.
    virtual void flush() = 0;
};

// Draws one star field's plot; returns "" when done, else what to report.
using PlotHook = std::function<std::string(const SnrPlotData& data, const std::string& name)>;

// Draws the chart of a night of the run: the one night (number 0), or a
// campaign's night number (1 for the first) of that date; returns "" when
// done, else what to report.
using NightPlotHook =
    std::function<std::string(const NightPlotData& data, std::size_t number, const CalendarDate& date)>;

struct RunRequest {
    std::string settings;         // the settings file, as given
    std::vector<Source> sources;  // none: the settings' own magnitudes
    SolveRequest solve;
    PlotHook plot;  // empty: no plots
    // A site and a moment or night: target list rows with coordinates are
    // planned where they stand.
    std::optional<SkyRequest> sky;
    // With a night: the chart of every target with coordinates, drawn once
    // the last star field is planned (empty: no chart).
    NightPlotHook nightPlot;
    // With a night: the target lists' rows are gathered and scheduled
    // instead of planned one by one.
    std::optional<ScheduleOptions> schedule;
    // With a schedule: a campaign of this many nights from the run's night
    // (0: the night alone, as it always was).
    int nights = 0;
};

// The window as it stands after start-up with the settings of path loaded,
// or nothing when there is nothing to plan (the reason is said).
std::optional<Form> loadRunSettings(PlanQuestions& questions, const std::string& path);

// Plans every star field of request on settings; in is standard input.
void runPlan(const RunRequest& request, const Form& settings, std::istream& in, PlanQuestions& questions,
             PlanOutput& output);

// The name a star field file gives its plot: its last part without the
// extension.
std::string plotName(const std::string& path);

}  // namespace yux3
