/*
 * Runs a step and turns its ending into an Outcome; both memory exceptions share one report.
 */
#include "runstep.h"

#include <new>
#include <stdexcept>

#include "failure.h"

namespace yux3 {

void reportOutOfMemory(Questions& questions)
{
    questions.error(shownErrorText(kOutOfMemory));
}

Outcome runStep(Questions& questions, const std::function<void()>& step)
{
    try {
        return runHandler(questions, step) ? Outcome::Done : Outcome::Failed;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {  // a size beyond what can be allocated
    }
    // Reached only through the empty handlers, since the try block otherwise returns or throws on.
    reportOutOfMemory(questions);
    return Outcome::OutOfMemory;
}

}  // namespace yux3
