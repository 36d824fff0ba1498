#include "starfield.h"

#include <vector>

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

void loadStarField(Form& form, Session& session, Questions& questions)
{
    const std::optional<std::string> chosen = questions.chooseOpenFile(
        session.startFolder, "Search your  *.YUX  starfield file", "YUX3 starfield files", "*.yux");
    if (!chosen)
        return;
    loadStarFieldFile(form, *chosen);
}

}  // namespace yux3
