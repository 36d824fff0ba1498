#include "plotfile.h"

#include <utility>

#include "textfile.h"

namespace yux3 {

PlotWriter plotFileWriter(PlotRenderer render)
{
    return [render = std::move(render)](const SnrPlotData& data, const std::string& path) -> std::string {
        const std::string failure = "cannot write the plot: " + path + ": ";
        const std::optional<std::string> bytes = render(data, path);
        if (!bytes)
            return failure + "it could not be drawn";
        try {
            replaceOutputFile(path, *bytes);
        } catch (const FileFailure& fileFailure) {
            return failure + fileFailure.text();
        }
        return {};
    };
}

}  // namespace yux3
