#include "workfolder.h"

#include "textfile.h"

namespace yux3 {

void readWorkingFolder(Session& session)
{
    LineReader reader(session.startFolder + "expphot.ini");
    session.workingFolder = reader.readLine();
}

void chooseWorkingFolder(Form& /*form*/, Session& session, Questions& questions)
{
    readWorkingFolder(session);
    const std::optional<std::string> chosen = questions.chooseFolder(session.workingFolder);
    if (!chosen)
        return;
    // The next command reads the choice back from the file, not from here.
    replaceFile(session.startFolder + "expphot.ini", joinLines({*chosen + "/"}));
}

}  // namespace yux3
