/*
 * Computes one form under changing skies: the constructor converts its texts once, and numbers()
 * lays the typed texts over those readings before running the arithmetic.
 */
#include "skyruns.h"

#include <vector>

#include "catalogue.h"
#include "mask.h"

namespace yux3 {

namespace {

// The sky fields' patterns, in the order of kComputedBands: the same for
// every form.
const std::vector<MaskPattern>& skyPatterns()
{
    // Built on the first call and then shared by all SkyRuns objects.
    static const std::vector<MaskPattern> patterns = [] {
        std::vector<MaskPattern> fitted;
        for (Band band : kComputedBands)
            fitted.emplace_back(fieldInfo(bandInputs(band).skyMagnitude).pattern);
        return fitted;
    }();
    return patterns;
}

}  // namespace

SkyRuns::SkyRuns(const Form& form) : m_readings(core::readInputs(form)) {}

ComputeNumbers SkyRuns::numbers(const TypedSky& typed) const
{
    // Work on a copy: m_readings must keep the form's own values, or one call's sky would leak
    // into the next.
    core::RunReadings readings = m_readings;
    if (typed.airmass)
        readings.airmass = core::readNumber(*typed.airmass);
    for (std::size_t i = 0; i < typed.sky.size(); ++i)
        if (const auto& text = typed.sky[i])
            readings.bands[i].skyMagnitude = core::readNumber(skyPatterns()[i].fit(*text));
    core::RunNumbers numbers;
    core::computeNumbers(readings, numbers);
    return core::shownNumbers(numbers);
}

}  // namespace yux3
