#pragma once

#include <array>
#include <string>
#include <string_view>

#include "form.h"
#include "questions.h"
#include "session.h"

// Star field files: the ten magnitudes in starFieldOrder(), one a line.
namespace yux3 {

// "Save values": reads the working folder, asks for a name (asked again
// while empty), then creates working folder + name + ".yux". An existing
// file is never touched: the message name + " already exist!" is shown
// instead.
void saveStarField(Form& form, Session& session, Questions& questions);

// "Load values": the file-open dialog at the start folder, then
// loadStarFieldFile.
void loadStarField(Form& form, Session& session, Questions& questions);

// Reads ten lines, trims each and assigns it to its magnitude field (fitted;
// each field whose text changes withdraws its band's results). A line that
// fitting would turn into no number, such as "9.85", is first read as a
// catalogue magnitude ("09.9").
void loadStarFieldFile(Form& form, const std::string& path);

// The ten trimmed magnitude texts of a star field file, in starFieldOrder(),
// as loadStarFieldFile reads them (throws FileFailure).
std::array<std::string, 10> readStarFieldFile(const std::string& path);

// The same for a star field's bytes already in memory (standard input):
// missing lines are empty, a line past the cap fails with "Line too long".
std::array<std::string, 10> starFieldFromBytes(std::string_view bytes);

}  // namespace yux3
