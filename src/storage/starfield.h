#pragma once

#include <string>

#include "form.h"
#include "questions.h"

// Star field files: the ten magnitudes in starFieldOrder(), one a line.
namespace yux3 {

// "Save values": asks for a name (asked again while empty), then creates
// last_choose_path + name + ".yux". An existing file is never touched: the
// message name + " already exist!" is shown instead.
void Button7Click(Form& form, Questions& questions);

// "Load values": the file-open dialog at program_path, then loadStarFieldFile.
void Button9Click(Form& form, Questions& questions);

// Reads ten lines, trims each and assigns it to its magnitude field (fitted;
// each field whose text changes withdraws its band's results).
void loadStarFieldFile(Form& form, const std::string& path);

}  // namespace yux3
