#include "settings.h"

#include "catalogue.h"
#include "numtext.h"
#include "textfile.h"

namespace yux3 {

void loadStartSettings(Form& form, Session& session, Questions& /*questions*/)
{
    loadSettingsFile(form, session, "setting.txt");
}

void loadSettingsFile(Form& form, Session& session, const std::string& path)
{
    session.startFolder = currentFolder() + "/";
    {
        LineReader reader(path);
        // The number of lines read never depends on the content: a short
        // file gives empty texts, lines after the 47th are never looked at.
        for (std::string_view name : settingsOrder())
            form.set(name, trim(reader.readLine()));
    }
    // The focal ratio of the loaded values: the rule alone, no reset.
    form.focalRatioRule();
}

std::vector<std::string> settingsLines(const Form& form)
{
    std::vector<std::string> lines;
    lines.reserve(settingsOrder().size());
    for (std::string_view name : settingsOrder()) {
        const std::string& text = form.text(name);
        // The two lists keep their blanks: the file stores what they hold.
        if (name == kAperture || name == kAirmass)
            lines.push_back(text);
        else
            lines.push_back(trim(text));
    }
    return lines;
}

void saveSettings(Form& form, Session& session, Questions& /*questions*/)
{
    const std::string content = joinLines(settingsLines(form));
    replaceFile(session.startFolder + "setting.txt", content);
}

}  // namespace yux3
