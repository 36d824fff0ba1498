#pragma once

#include "form.h"
#include "questions.h"

namespace yux3 {

// The Compute run: reads the input texts of form, writes the result texts,
// shows the saturation warnings through questions.message(). A failure
// throws yux3::Failure and leaves every text written before it.
void Button3Click(Form& form, Questions& questions);

}  // namespace yux3
