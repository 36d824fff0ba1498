#pragma once

#include <optional>
#include <string>

#include "nightplotdata.h"

// The chart of a night: each target's altitude against UTC, with an airmass
// scale, the twilights shaded and the Moon dashed; drawn as the S/N plots
// are (SVG or PNG in memory, no window system).
namespace yux3::plot {

// The content of a chart file called fileName: SVG for ".svg", PNG for
// ".png" (either case), nullopt for another name or a failed drawing.
std::optional<std::string> renderNightPlot(const NightPlotData& data, const std::string& fileName);

}  // namespace yux3::plot
