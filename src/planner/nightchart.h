#pragma once

#include <optional>
#include <string>
#include <vector>

#include "coordinates.h"
#include "night.h"
#include "nightplotdata.h"
#include "utctime.h"

// The chart of a night (--plot with --night): every target's altitude, and
// the Moon's, from a little before sunset to a little after sunrise.
namespace yux3 {

// The time the schedule gives a target, drawn thick over its altitude.
struct ChartBlock {
    UtcTime start;
    UtcTime end;
};

struct ChartTarget {
    std::string name;
    Equatorial place;
    // None when the target is not scheduled; the initialiser lets {name, place}
    // leave it out.
    std::optional<ChartBlock> block = std::nullopt;
    bool standard = false;  // a standard field's visit, drawn in a colour of its own
};

// The airmasses the chart's right-hand axis marks.
inline constexpr double kChartAirmasses[] = {1.0, 1.2, 1.5, 2.0, 3.0};

// The chart's data: samples stepS apart from half an hour before sunset to
// half an hour after sunrise (kept within the night; the whole night when
// the Sun does not set or rise), one astrometry context per sample for all
// the targets and the Moon.
NightPlotData nightChart(const Night& night, const std::vector<ChartTarget>& targets, double minAltitudeDeg,
                         double stepS = 300);

}  // namespace yux3
