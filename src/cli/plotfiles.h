#pragma once

#include <functional>
#include <string>

#include "planrun.h"
#include "snrplotdata.h"

// The S/N plot files of a run: which file each star field's plot goes to,
// and the drawing library's writer that makes it.
namespace yux3 {

// Draws one star field's S/N plot into a file; returns "" on success, else
// why not. The program hands in the drawing library's writer.
using PlotWriter = std::function<std::string(const SnrPlotData& data, const std::string& path)>;

// The plot file of one star field: FILE itself for one star field; with
// several, %n in FILE replaced by the name, else -NAME before the extension.
std::string plotPath(const std::string& file, const std::string& name, bool several);

// The run's plot step: each star field's plot drawn by writer into its
// file, a failure told as "WHY: PATH".
PlotHook plotFiles(const std::string& file, bool several, PlotWriter writer);

}  // namespace yux3
