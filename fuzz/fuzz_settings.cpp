// The instrument settings file as anything a disk may hold: the bytes become
// setting.txt, a fresh form loads it, and what "Save instrumental values"
// writes of it must load back to the same fields. (Lines past the reader's
// cap are fuzz_lines' business; at this harness's input sizes none occurs.)
//
// Properties:
// - a load either succeeds or throws a yux3::Failure of the focal-ratio rule
//   (the aperture's or the focal length's text is no number, or the ratio
//   overflows) or "Line too long", exactly when one of the 47 lines is
//   longer than the reader's cap; nothing else is thrown, nothing aborts;
// - after a load every masked field fits its pattern, every result shows
//   "----" and the focal ratio is "----" or a number;
// - the save writes exactly the settings lines, none of which can break the
//   line structure (no CR, no Ctrl-Z, no LF in front);
// - the saved file loads without a failure, and load -> save is a fixed point
//   from the second round on; the first round may differ only in a field
//   whose trimmed ends held a control byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue.h"
#include "form.h"
#include "numtext.h"
#include "settings.h"
#include "lines.h"
#include "support.h"
#include "textfile.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

const std::string& settingsPath()
{
    static const std::string path = PrivateFolder::get().file("setting.txt");
    return path;
}

// Loads settingsPath() into form; the failure text when the load failed.
std::optional<std::string> load(Form& form)
{
    try {
        Session session;
        loadSettingsFile(form, session, settingsPath());
    } catch (const Failure& failure) {
        return failure.text();
    }
    return std::nullopt;
}

void requireKnownFailure(const Form& form, const std::string& text, bool tooLong)
{
    if (text == kLineTooLong) {
        YUX3_REQUIRE(tooLong, "the load reports a line too long, yet none of the 47 lines is");
        return;
    }
    const bool known = quotes(text, form.text("ComboBox1"), kNotFloat) ||
                       quotes(text, form.text("focalecm"), kNotFloat) || text == kOverflow;
    YUX3_REQUIRE(known, "the load failed with " + shown(text) + ", which is no failure of the focal-ratio rule");
}

void requireLoadedState(const Form& form, const std::string& when)
{
    requireShapes(form, when);
    for (const FieldInfo& field : fieldCatalogue()) {
        if (field.kind == FieldKind::Result)
            YUX3_REQUIRE(form.text(field.name) == kPlaceholder,
                         when + ": result " + std::string(field.name) + " shows " + shown(form.text(field.name)));
    }
    const std::string& ratio = form.text("focalratio");
    long double value = 0;
    YUX3_REQUIRE(ratio == kPlaceholder || tryTextToFloat(ratio, value),
                 when + ": the focal ratio shows " + shown(ratio));
}

// "Save instrumental values" into the private folder; the bytes it wrote.
std::string save(Form& form, const std::string& when)
{
    Session session;
    session.startFolder = PrivateFolder::get().path() + "/";
    RecordingQuestions questions;
    saveSettings(form, session, questions);
    YUX3_REQUIRE(questions.asked == 0 && questions.messages.empty() && questions.errors.empty(),
                 when + ": saving the settings asked or told the user something");

    const std::vector<std::string> lines = settingsLines(form);
    YUX3_REQUIRE(lines.size() == settingsOrder().size(), when + ": not one settings line per field");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        YUX3_REQUIRE(line.find('\r') == std::string::npos && line.find('\x1a') == std::string::npos &&
                         (line.empty() || line.front() != '\n'),
                     when + ": line " + std::to_string(i + 1) + " " + shown(line) + " would not read back as one line");
    }
    const std::string content = PrivateFolder::read(settingsPath());
    YUX3_REQUIRE(content == joinLines(lines), when + ": the file holds something else than the settings lines");
    return content;
}

void requireSameTexts(const Form& a, const Form& b, const std::string& what)
{
    for (std::string_view name : settingsOrder())
        YUX3_REQUIRE(a.text(name) == b.text(name),
                     what + ": " + std::string(name) + " was " + shown(a.text(name)) + ", then " + shown(b.text(name)));
    YUX3_REQUIRE(a.text("focalratio") == b.text("focalratio"), what + ": the focal ratio was " +
                                                                   shown(a.text("focalratio")) + ", then " +
                                                                   shown(b.text("focalratio")));
}

void run(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PrivateFolder::write(settingsPath(), bytes);
    const bool tooLong = longestLine(bytes, settingsOrder().size()) > kMaxLineLength;

    Form first;
    if (const auto failure = load(first)) {
        requireKnownFailure(first, *failure, tooLong);
        return;
    }
    YUX3_REQUIRE(!tooLong, "a line longer than the reader's cap was loaded");
    requireLoadedState(first, "first load");
    const std::string firstSave = save(first, "first save");

    Form second;
    if (const auto failure = load(second))
        violated("a saved settings file does not load again: " + shown(*failure) + "; it held " + shown(firstSave));
    requireLoadedState(second, "second load");
    for (std::string_view name : settingsOrder()) {
        if (!trimDropsControl(first.text(name)))
            YUX3_REQUIRE(first.text(name) == second.text(name), "save and load changed " + std::string(name) +
                                                                    " from " + shown(first.text(name)) + " to " +
                                                                    shown(second.text(name)));
    }
    const std::string secondSave = save(second, "second save");

    Form third;
    if (const auto failure = load(third))
        violated("a saved settings file does not load again: " + shown(*failure) + "; it held " + shown(secondSave));
    requireSameTexts(second, third, "second and third load differ");
    const std::string thirdSave = save(third, "third save");
    YUX3_REQUIRE(secondSave == thirdSave,
                 "the second and third save differ: " + shown(secondSave) + " then " + shown(thirdSave));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
