#include "plotfiles.h"

namespace yux3 {

namespace {

// The star field's name as a part of a file name: no folders, no controls.
std::string fileNamePart(std::string name)
{
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    return name;
}

}  // namespace

std::string plotPath(const std::string& file, const std::string& name, bool several)
{
    if (!several)
        return file;
    const std::string part = fileNamePart(name);
    std::string path = file;
    if (path.find("%n") != std::string::npos) {
        for (std::size_t at = path.find("%n"); at != std::string::npos; at = path.find("%n", at + part.size()))
            path.replace(at, 2, part);
        return path;
    }
    return path.insert(path.size() - 4, "-" + part);
}

PlotHook plotFiles(const std::string& file, bool several, PlotWriter writer)
{
    return [file, several, writer = std::move(writer)](const SnrPlotData& data, const std::string& name) {
        const std::string path = plotPath(file, name, several);
        const std::string failure = writer(data, path);
        return failure.empty() ? failure : failure + ": " + path;
    };
}

}  // namespace yux3
