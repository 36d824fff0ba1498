#include "starfield.h"

#include <vector>

#include "lines.h"
#include "numtext.h"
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

void loadStarFieldFile(Form& form, const std::string& path)
{
    LineReader reader(path);
    for (std::string_view field : starFieldOrder())
        form.set(field, trim(reader.readLine()));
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
