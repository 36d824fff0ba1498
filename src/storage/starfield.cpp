#include "starfield.h"

#include <vector>

#include "lines.h"
#include "numtext.h"
#include "tablecells.h"
#include "textfile.h"
#include "workfolder.h"

namespace yux3 {

void saveStarField(Form& form, Session& session, Questions& questions)
{
    readWorkingFolder(session);
    const std::string fieldName = askName(questions, "Test program", "Please type the Star field name", "StarField");
    const std::string name = session.workingFolder + fieldName + ".yux";
    const std::string alreadyExists = fieldName + " already exist!";
    if (fileExists(name)) {
        questions.message(alreadyExists);
        return;
    }
    std::vector<std::string> lines;
    for (std::string_view field : starFieldOrder())
        lines.push_back(form.text(field));
    // A file of that name may appear after the test: it is still never
    // overwritten, and the user hears about it as if it had been there.
    if (!createNewFile(name, joinLines(lines)))
        questions.message(alreadyExists);
}

namespace {

// The text a line gives its magnitude field. A line that fitted to the
// field reads as a number (or leaves the field empty) is taken as it always
// was, so a file the window saved means exactly what it did. A line that
// fitting would spoil, such as "9.85" (fitted "9 .8") or a right-aligned
// " 9.5" that lost its blank, is read as a catalogue prints a magnitude
// ("09.9", "09.5"). Anything else is still set as it stands, for Compute
// to refuse with the field's text.
std::string magnitudeLineText(const Form& form, std::string_view field, std::string_view line)
{
    std::string text = trim(line);
    long double ignored = 0;
    if (tryTextToFloat(form.pattern(fieldIndex(field)).fit(text), ignored))
        return text;
    CellReading asCatalogued = readMagnitudeCell(text, field);
    return asCatalogued.ok() ? std::move(asCatalogued.text) : text;
}

}  // namespace

void loadStarFieldFile(Form& form, const std::string& path)
{
    LineReader reader(path);
    for (std::string_view field : starFieldOrder())
        form.set(field, magnitudeLineText(form, field, reader.readLine()));
}

std::array<std::string, 10> readStarFieldFile(const std::string& path)
{
    std::array<std::string, 10> texts;
    LineReader reader(path);
    for (std::string& text : texts)
        text = trim(reader.readLine());
    return texts;
}

std::array<std::string, 10> starFieldFromBytes(std::string_view bytes)
{
    std::array<std::string, 10> texts;
    const std::vector<std::string_view> lines = splitCheckedLines(bytes, texts.size());
    for (std::size_t line = 0; line < lines.size(); ++line)
        texts[line] = trim(lines[line]);
    return texts;
}

void loadStarField(Form& form, Session& session, Questions& questions)
{
    const std::optional<std::string> chosen = questions.chooseOpenFile(
        session.startFolder, "Search your  *.YUX  starfield file", "YUX3 starfield files", "*.yux");
    if (!chosen)
        return;
    loadStarFieldFile(form, *chosen);
}

}  // namespace yux3
