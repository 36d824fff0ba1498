#pragma once

#include <string>
#include <vector>

#include "form.h"
#include "questions.h"
#include "session.h"

// The instrument settings file: the 47 input fields, one text a line, in
// settingsOrder(). Loaded once when the main window is created, saved on
// "Save instrumental values".
namespace yux3 {

// The start-up load: the start folder becomes the current folder with a
// trailing '/', then setting.txt (bare name, current folder) is loaded by
// loadSettingsFile. Failures throw yux3::Failure.
void loadStartSettings(Form& form, Session& session, Questions& questions);

// The whole settings load from path: sets the start folder, reads 47 lines,
// trims each and assigns it (masked fields fit and run their rules as the
// texts change), then forms the focal ratio without a reset. A file that
// cannot be opened or read throws FileFailure before any field changes;
// a conversion failure of a change rule throws Failure with the fields up
// to that line loaded.
void loadSettingsFile(Form& form, Session& session, const std::string& path);

// "Save instrumental values": the start folder + "setting.txt", replaced all
// or nothing. The two drop-down lists are stored untrimmed, the rest trimmed.
void saveSettings(Form& form, Session& session, Questions& questions);

// The 47 lines a save writes, in file order.
std::vector<std::string> settingsLines(const Form& form);

}  // namespace yux3
