#pragma once

#include <optional>
#include <string>
#include <vector>

// What the chart of a night shows, worked out by the planner and drawn by
// the plotting library: plain numbers only, as for the S/N plots. Times are
// seconds from 0h UTC of the night's date (past 86400 after midnight).
namespace yux3 {

struct AltitudeTrack {
    std::string name;
    std::vector<double> altitudesDeg;  // true altitude at each of the chart's times
    // The target's scheduled block in the chart's seconds, drawn thick along
    // its line. The plot reads the line's height at the block's ends between
    // the samples, so that the thick piece lies on the thin line it covers.
    std::optional<double> blockStart = std::nullopt;
    std::optional<double> blockEnd = std::nullopt;
    bool standard = false;  // a standard field's visit: its block in a colour of its own
};

// Where the right-hand axis marks an airmass: the altitude that has it.
struct AirmassTick {
    double airmass = 1;
    double altitudeDeg = 90;
};

struct NightPlotData {
    std::string title;
    std::vector<double> times;  // rising
    std::vector<AltitudeTrack> targets;
    std::vector<double> moonAltitudesDeg;  // at the same times
    // The Sun's events within the chart, as the run's twilight defines the
    // dark time; missing where the night has none.
    std::optional<double> sunset;
    std::optional<double> darkStart;
    std::optional<double> darkEnd;
    std::optional<double> sunrise;
    double minAltitudeDeg = 0;
    std::vector<AirmassTick> airmassScale;
};

}  // namespace yux3
