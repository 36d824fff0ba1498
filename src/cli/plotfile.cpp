/*
 * Joins a renderer that yields a plot's bytes to the step that saves them, with one template
 * serving both kinds of plot. The save starts only after the drawing has succeeded, and both
 * failures return text with the same prefix.
 */
#include "plotfile.h"

#include <utility>

#include "textfile.h"

namespace yux3 {

namespace {

// Draws with render and saves the bytes: "" when done, else why not.
template <typename Data, typename Render>
std::string drawAndSave(const Render& render, const Data& data, const std::string& path)
{
    const std::string failure = "cannot write the plot: " + path + ": ";
    const std::optional<std::string> bytes = render(data, path);
    if (!bytes)
        return failure + "it could not be drawn";
    // Only a FileFailure becomes text; other exceptions, such as std::bad_alloc, go on to the
    // caller.
    try {
        replaceOutputFile(path, *bytes);
    } catch (const FileFailure& fileFailure) {
        return failure + writeFailureText(fileFailure, path);
    }
    return {};
}

}  // namespace

PlotWriter plotFileWriter(PlotRenderer render)
{
    return [render = std::move(render)](const SnrPlotData& data, const std::string& path) {
        return drawAndSave(render, data, path);
    };
}

NightPlotWriter nightPlotFileWriter(NightPlotRenderer render)
{
    return [render = std::move(render)](const NightPlotData& data, const std::string& path) {
        return drawAndSave(render, data, path);
    };
}

}  // namespace yux3
