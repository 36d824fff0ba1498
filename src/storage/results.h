#pragma once

#include <string>
#include <vector>

#include "form.h"
#include "questions.h"
#include "session.h"

// The results file: the single exposure time and the number of exposures of
// every band, ten "key=value" lines.
namespace yux3 {

// The ten lines tpu= .. tpi=, nu= .. ni= from the current result texts; a
// band whose total (for tp) or count (for n) reads "----" gets "0".
std::vector<std::string> resultsLines(const Form& form);

// "Write to file": reads the working folder, asks for the object name
// (asked again while empty) and replaces working folder + name + ".txt"
// all or nothing.
void writeResultsFile(Form& form, Session& session, Questions& questions);

}  // namespace yux3
