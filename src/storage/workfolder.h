#pragma once

#include "form.h"
#include "questions.h"
#include "session.h"

// The working folder: the one line of the start folder's "expphot.ini",
// read again right before every use. Nothing keeps a copy between commands.
namespace yux3 {

// Reads the first line of expphot.ini, untrimmed, into the session's
// working folder. Throws FileFailure when the file cannot be read.
void readWorkingFolder(Session& session);

// The two folder buttons: reads the working folder, offers it in the folder
// dialog and, on confirmation, stores the chosen folder with a trailing '/'
// as the file's one line (replaced all or nothing).
void chooseWorkingFolder(Form& form, Session& session, Questions& questions);

}  // namespace yux3
