#pragma once

#include <string>

#include "form.h"
#include "questions.h"

namespace yux3 {

// The Compute run: reads the input texts of form, writes the result texts,
// shows the saturation warnings through questions.message(). A failure
// throws yux3::Failure and leaves every text written before it.
void runCompute(Form& form, Questions& questions);

// The texts of a total exposure of some seconds, as the window's totals
// show them: the seconds in the general form, the minutes with one
// decimal. Used for a run's totals and for a whole night's.
struct TotalTexts {
    std::string seconds;
    std::string minutes;
};
TotalTexts totalTexts(long double seconds);

}  // namespace yux3
