#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "plotfiles.h"
#include "terminal.h"
#include "usage.h"

// yux3-plan: loads a settings file the way the window does at start-up,
// then for each star field loads its magnitudes the way "Load values" does,
// runs Compute and prints the plan.
namespace yux3 {

// What a run of the program reads and writes: standard input, output and
// error, and the drawing library's plot writer (none: --plot is refused).
struct PlannerIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    PlotWriter plot = {};
    NightPlotWriter nightPlot = {};  // the chart of a night (--plot with --night)
};

// Exit statuses.
inline constexpr int kExitPlanned = 0;  // every plan was computed
inline constexpr int kExitError = 1;    // an error was reported (running out of memory too)
inline constexpr int kExitUsage = 2;    // the command line was refused

// args are the command-line arguments without the program name. Returns the
// exit status. "-" among the star fields or target lists reads io.in.
int runPlanner(const std::vector<std::string>& args, const PlannerIo& io);
// The same, reporting through questions (which writes to io.err).
int runPlanner(const std::vector<std::string>& args, const PlannerIo& io, TerminalQuestions& questions);
// Without plots.
int runPlanner(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace yux3
