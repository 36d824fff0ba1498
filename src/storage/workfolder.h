#pragma once

#include "form.h"
#include "questions.h"

// The working folder: the one line of program_path + "expphot.ini", read
// again right before every use. Nothing keeps a copy between commands.
namespace yux3 {

// Reads the first line of expphot.ini, untrimmed, into last_choose_path.
// Throws FileFailure when the file cannot be read.
void readWorkingFolder(Form& form);

// The two folder buttons: reads the working folder, offers it in the folder
// dialog and, on confirmation, stores the chosen folder with a trailing '/'
// as the file's one line (replaced all or nothing).
void BitBtn1Click(Form& form, Questions& questions);

}  // namespace yux3
