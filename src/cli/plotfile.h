#pragma once

#include <functional>
#include <optional>
#include <string>

#include "plotfiles.h"
#include "nightplotdata.h"
#include "snrplotdata.h"

namespace yux3 {

// Draws a plot in memory: the content of a plot file of the given name
// (SVG or PNG by its extension), nullopt when it cannot be drawn.
using PlotRenderer = std::function<std::optional<std::string>(const SnrPlotData& data, const std::string& fileName)>;

// A plot writer that draws with render and saves the bytes as every file
// the program makes anew is saved: all or nothing, never through a link or
// into anything but a regular file. Its failure text names the file and
// the reason, e.g. "cannot write the plot: out/sn.svg: File access denied".
PlotWriter plotFileWriter(PlotRenderer render);

// The same for the chart of a night.
using NightPlotRenderer =
    std::function<std::optional<std::string>(const NightPlotData& data, const std::string& fileName)>;
NightPlotWriter nightPlotFileWriter(NightPlotRenderer render);

}  // namespace yux3
