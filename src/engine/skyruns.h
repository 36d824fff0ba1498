#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "band.h"
#include "compute.h"
#include "computecore.h"
#include "form.h"

namespace yux3 {

// The texts typed over a form's own before a run: the airmass and the
// computed bands' sky magnitudes. Nothing keeps the form's text.
struct TypedSky {
    std::optional<std::string_view> airmass;
    std::array<std::optional<std::string_view>, kComputedBands.size()> sky;  // in the order of kComputedBands
};

// One form computed under many skies, for a planner that tries a star field
// at many moments of a night. The form's inputs are read once; each run then
// changes only the airmass and the bands' sky magnitudes, and works out its
// numbers alone: no text is written, no message shown. The numbers are
// exactly those runCompute gives on the form with the same texts typed in
// (the airmass list keeps a text as given, a sky field fits it to its
// pattern), at a small part of its cost.
class SkyRuns {
public:
    explicit SkyRuns(const Form& form);

    // Throws yux3::Failure where runCompute would; what that run showed
    // before the failure is then for runCompute to show.
    ComputeNumbers numbers(const TypedSky& typed) const;

private:
    core::RunReadings m_readings;
};

}  // namespace yux3
