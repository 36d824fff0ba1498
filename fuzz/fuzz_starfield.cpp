// A star field file as anything a disk may hold: the bytes become a .yux
// file, "Load values" reads it into a fresh form, "Save values" writes the
// ten magnitudes again, and that file must load back to the same fields.
// (Lines past the reader's cap are fuzz_lines' business.)
//
// Properties:
// - loading a readable file fails only with "Line too long", exactly when
//   one of the ten lines is longer than the reader's cap; no number is
//   converted, so nothing else can fail;
// - the ten magnitude texts fit "99.9" (four bytes, '.' in the third place)
//   and every result still shows "----";
// - the save writes the ten texts as they are, one a line, and asks nothing
//   but the name;
// - load -> save is a fixed point from the second round on; the first round
//   may differ only in a field whose trimmed ends held a control byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue.h"
#include "form.h"
#include "starfield.h"
#include "lines.h"
#include "support.h"
#include "textfile.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

const std::string& inputPath()
{
    static const std::string path = PrivateFolder::get().file("input.yux");
    return path;
}

// "Save values" looks up the working folder in expphot.ini beside the
// program's files: both are the private folder.
const std::string& savedPath()
{
    static const std::string path = [] {
        const PrivateFolder& folder = PrivateFolder::get();
        PrivateFolder::write(folder.file("expphot.ini"), folder.path() + "/\r\n");
        return folder.file("saved.yux");
    }();
    return path;
}

void loadFrom(Form& form, const std::string& path, const std::string& when)
{
    loadStarFieldFile(form, path);  // any exception is a broken property
    for (std::string_view name : starFieldOrder()) {
        const std::string& text = form.text(name);
        YUX3_REQUIRE(text.size() == 4 && text[2] == '.',
                     when + ": " + std::string(name) + " holds " + shown(text) + ", which does not fit 99.9");
    }
    requireShapes(form, when);
    for (const FieldInfo& field : fieldCatalogue()) {
        if (field.kind == FieldKind::Result)
            YUX3_REQUIRE(form.text(field.name) == kPlaceholder,
                         when + ": result " + std::string(field.name) + " shows " + shown(form.text(field.name)));
    }
}

std::string save(Form& form, const std::string& when)
{
    ::unlink(savedPath().c_str());
    Session session;
    session.startFolder = PrivateFolder::get().path() + "/";
    RecordingQuestions questions;
    questions.answers = {"saved"};
    saveStarField(form, session, questions);
    YUX3_REQUIRE(questions.asked == 1 && questions.messages.empty() && questions.errors.empty(),
                 when + ": saving the star field asked or told the user more than the name");

    std::vector<std::string> lines;
    for (std::string_view name : starFieldOrder())
        lines.push_back(form.text(name));
    const std::string content = PrivateFolder::read(savedPath());
    YUX3_REQUIRE(content == joinLines(lines),
                 when + ": the file holds " + shown(content) + " instead of the ten magnitude texts");
    return content;
}

void run(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PrivateFolder::write(inputPath(), bytes);
    const bool tooLong = longestLine(bytes, starFieldOrder().size()) > kMaxLineLength;

    Form first;
    try {
        loadFrom(first, inputPath(), "first load");
    } catch (const FileFailure& failure) {
        YUX3_REQUIRE(failure.text() == kLineTooLong && tooLong,
                     "loading the star field failed with " + shown(failure.text()));
        return;
    }
    YUX3_REQUIRE(!tooLong, "a line longer than the reader's cap was loaded");
    const std::string firstSave = save(first, "first save");

    Form second;
    loadFrom(second, savedPath(), "second load");
    for (std::string_view name : starFieldOrder()) {
        if (!trimDropsControl(first.text(name)))
            YUX3_REQUIRE(first.text(name) == second.text(name), "save and load changed " + std::string(name) +
                                                                    " from " + shown(first.text(name)) + " to " +
                                                                    shown(second.text(name)));
    }
    const std::string secondSave = save(second, "second save");

    Form third;
    loadFrom(third, savedPath(), "third load");
    const std::string thirdSave = save(third, "third save");
    YUX3_REQUIRE(secondSave == thirdSave,
                 "the second and third save differ: " + shown(secondSave) + " then " + shown(thirdSave));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
