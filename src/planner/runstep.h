#pragma once

#include <functional>

#include "questions.h"

// One step of a run (a star field, a list, the settings): its failure is
// reported and the run goes on.
namespace yux3 {

enum class Outcome { Done, Failed, OutOfMemory };

void reportOutOfMemory(Questions& questions);

// runHandler, with running out of memory reported like any other failure,
// also while a failure is being reported. By the time the report is written
// the step's memory has been released, so the next step may well succeed.
Outcome runStep(Questions& questions, const std::function<void()>& step);

}  // namespace yux3
