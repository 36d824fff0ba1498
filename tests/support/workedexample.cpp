/*
 * Loads the two sample files from the folder that YUX3_SAMPLE_DIR names at compile time, and
 * derives variants of such texts by swapping one line. The files are read in binary mode because
 * replaceLine finds its lines by their CR LF. A last line without that ending does not count as a
 * line there.
 */
#include "workedexample.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace yux3::test {

namespace {

std::string readSample(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

}  // namespace

std::string workedSettingsPath()
{
    return std::string(YUX3_SAMPLE_DIR) + "/setting.txt";
}

std::string workedStarFieldPath()
{
    return std::string(YUX3_SAMPLE_DIR) + "/starfield.yux";
}

std::string workedSettings()
{
    return readSample(workedSettingsPath());
}

std::string workedStarField()
{
    return readSample(workedStarFieldPath());
}

std::string replaceLine(const std::string& text, std::size_t line, const std::string& replacement)
{
    const std::out_of_range missing("no line " + std::to_string(line) + " to replace");
    if (line == 0)
        throw missing;
    std::size_t start = 0;
    for (std::size_t n = 1; n < line; ++n) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            throw missing;
        start = end + 2;
    }
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos)
        throw missing;
    return text.substr(0, start) + replacement + text.substr(end);
}

}  // namespace yux3::test
