#include "plotfiles.h"

#include <memory>
#include <utility>

#include "plotfilenames.h"
#include "utctime.h"

namespace yux3 {

PlotHook plotFiles(const std::string& file, bool several, PlotWriter writer)
{
    // The names already given out live as long as the run's hook, so that no
    // two star fields of the run share a file.
    auto names = std::make_shared<PlotFileNames>(file, several);
    return [names, writer = std::move(writer)](const SnrPlotData& data, const std::string& name) {
        // The writer's failure names the file and says why.
        return writer(data, names->next(name));
    };
}

NightPlotHook nightPlotFile(const std::string& file, bool campaign, NightPlotWriter writer)
{
    auto names = std::make_shared<PlotFileNames>(file, campaign);
    return [names, numbered = hasNameMark(file),
            writer = std::move(writer)](const NightPlotData& data, std::size_t number, const CalendarDate& date) {
        return writer(data, names->next(numbered ? std::to_string(number) : dateText(date)));
    };
}

}  // namespace yux3
