#pragma once

#include <optional>
#include <string>
#include <vector>

#include "optionvalues.h"
#include "planrun.h"
#include "schedule.h"
#include "skyplan.h"
#include "solve.h"

// yux3-plan's command line.
namespace yux3 {

struct Options {
    Format format = Format::Text;
    SolveRequest solve;
    std::optional<std::string> plot;  // the file of the S/N plots
    std::string settings;
    std::vector<Source> starFields;  // star field files and target lists, in the order given
    bool starGiven = false;          // --star was given
    std::optional<SkyRequest> sky;   // --site with --at or --night
    // --schedule: the night's schedule of the target lists (with --night).
    std::optional<ScheduleOptions> schedule;
    // --nights N: the schedule of N nights from --night's, a campaign (0:
    // the one night).
    int nights = 0;
    bool help = false;
};

// args are the arguments without the program name. Throws UsageError.
Options parseArguments(const std::vector<std::string>& args);

// Whether more than one star field may be planned (a target list may hold
// any number).
bool severalStarFields(const Options& options);

}  // namespace yux3
