#pragma once

#include <functional>
#include <string>

#include "nightplotdata.h"
#include "planrun.h"
#include "snrplotdata.h"

// The S/N plot files of a run: which file each star field's plot goes to,
// and the drawing library's writer that makes it.
namespace yux3 {

// Draws one star field's S/N plot into a file; returns "" on success, else
// why not, naming the file. The program hands in the drawing library's writer.
using PlotWriter = std::function<std::string(const SnrPlotData& data, const std::string& path)>;

// Draws the chart of a night into a file, as PlotWriter does.
using NightPlotWriter = std::function<std::string(const NightPlotData& data, const std::string& path)>;

// The run's plot step: each star field's plot drawn by writer into the file
// PlotFileNames gives it; a failure is the writer's text.
PlotHook plotFiles(const std::string& file, bool several, PlotWriter writer);

// With --night: the one chart of the night, drawn by writer into file. With
// a campaign, one chart per night: FILE's %n stands for the night's number,
// or, without %n, -DATE goes before the extension.
NightPlotHook nightPlotFile(const std::string& file, bool campaign, NightPlotWriter writer);

}  // namespace yux3
