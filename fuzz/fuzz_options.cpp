// yux3-plan's command line as anything a script may pass: the input is the
// arguments, separated by NUL bytes; after two NUL bytes in a row comes what
// standard input and the list file hold. The words @s, @f and @l stand for
// a settings file, a star field file and that list, so that runs get past
// the files to the planning.
//
// Properties:
// - the run ends with 0, 1 or 2 and never crashes;
// - a usage error (2) prints nothing on standard output and starts its
//   message with "yux3-plan: ";
// - whatever else went wrong, a json output is one valid JSON object.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "form.h"
#include "program.h"
#include "settings.h"
#include "support.h"
#include "textfile.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

struct Files {
    std::string settings, starField, list;
};

const Files& files()
{
    static const Files made = [] {
        const PrivateFolder& folder = PrivateFolder::get();
        Files f{folder.file("setting.txt"), folder.file("field.yux"), folder.file("list.csv")};
        Form form;
        test::loadWorkedExample(form);
        PrivateFolder::write(f.settings, joinLines(settingsLines(form)));
        std::vector<std::string> magnitudes;
        for (std::string_view name : starFieldOrder())
            magnitudes.push_back(form.text(name));
        PrivateFolder::write(f.starField, joinLines(magnitudes));
        return f;
    }();
    return made;
}

void run(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find(std::string_view("\0\0", 2));
    const std::string_view words = bytes.substr(0, split);
    const std::string content(split == std::string_view::npos ? std::string_view() : bytes.substr(split + 2));
    const Files& f = files();
    PrivateFolder::write(f.list, content);

    std::vector<std::string> args;
    for (std::size_t at = 0; !words.empty() && at <= words.size();) {
        const std::size_t end = std::min(words.find('\0', at), words.size());
        std::string word(words.substr(at, end - at));
        if (word == "@s")
            word = f.settings;
        else if (word == "@f")
            word = f.starField;
        else if (word == "@l")
            word = f.list;
        args.push_back(std::move(word));
        at = end + 1;
    }
    // Plots are drawn by a library the harness does not link: writers that
    // draw nothing stand in, so that --plot is planned too, with --night
    // as well.
    std::istringstream in(content);
    std::ostringstream out, err;
    PlannerIo io{in, out, err, [](const SnrPlotData&, const std::string&) { return std::string(); },
                 [](const NightPlotData&, const std::string&) { return std::string(); }};
    const int status = runPlanner(args, io);
    YUX3_REQUIRE(status == 0 || status == 1 || status == 2, "the run ended with " + std::to_string(status));
    if (status == 2) {
        YUX3_REQUIRE(out.str().empty(), "a usage error printed " + shown(out.str().substr(0, 200)));
        YUX3_REQUIRE(err.str().starts_with("yux3-plan: "), "a usage error said " + shown(err.str().substr(0, 200)));
        return;
    }
    // Which format won is the program's business (the last --format, an
    // option's value that looks like one...): an output that begins as
    // the json object (of plans or of a schedule) must be one. No other
    // format begins so.
    if (!out.str().starts_with("{\n  \""))
        return;
    const auto parsed = nlohmann::json::parse(out.str(), nullptr, false);
    YUX3_REQUIRE(!parsed.is_discarded() && parsed.is_object(),
                 "the json output does not parse: " + shown(out.str().substr(0, 400)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
