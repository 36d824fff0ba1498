#include "workfolder.h"

#include "textfile.h"

namespace yux3 {

void readWorkingFolder(Form& form)
{
    LineReader reader(form.program_path + "expphot.ini");
    form.last_choose_path = reader.readLine();
}

void BitBtn1Click(Form& form, Questions& questions)
{
    readWorkingFolder(form);
    std::string chosenDirectory = form.last_choose_path;
    const std::optional<std::string> chosen = questions.chooseFolder(chosenDirectory);
    if (!chosen)
        return;
    chosenDirectory = *chosen;
    // The next command reads the choice back from the file, not from here.
    replaceFile(form.program_path + "expphot.ini", joinLines({chosenDirectory + "/"}));
}

}  // namespace yux3
