#pragma once

#include <string>

#include "form.h"
#include "snrplotdata.h"
#include "solve.h"

namespace yux3 {

// One planned star field's S/N against integration for each planned band,
// with its planned integration and saturation-limited single exposure; the
// curves reach past every integration the plan and the request name.
SnrPlotData plotData(const Form& form, const std::string& title, const SolveRequest& request);

}  // namespace yux3
