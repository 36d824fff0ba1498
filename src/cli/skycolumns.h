#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skyplan.h"
#include "starfieldplan.h"
#include "utctime.h"

// The sky's numbers as every format prints them, so that text, csv and json
// show the same digits.
namespace yux3 {

// Which sky columns a run's output has.
enum class SkyColumns { None, At, Night };
SkyColumns skyColumns(const std::optional<SkyRequest>& sky);

// An angle to two decimals ("51.20"), an airmass as the field takes it
// ("1.28"), hours to one decimal ("5.2"), a time as ISO 8601 UTC or "".
std::string degreesText(double degrees);
std::string airmassText(double airmass);
std::string hoursText(double hours);
std::string timeText(const std::optional<UtcTime>& time);

// A sky magnitude as the sky field held it ("20.55"), or "" where none was
// written.
std::string skyText(const TargetPosition& position, Band band);

// A named value of a target's position or night, in the order the formats
// list them: text, csv and json keys come from here.
struct SkyValue {
    std::string_view key;
    std::string text;  // "" for none
    bool number = true;
};
std::vector<SkyValue> positionValues(const TargetPosition& position);
std::vector<SkyValue> observabilityValues(const Observability& seen);
// The sky columns of a table, the band's sky (sky_mag) last: their keys and
// whether they hold numbers (the texts are empty).
std::vector<SkyValue> skyKeys(SkyColumns columns);
// A band's cells under those keys: empty for a field planned without a
// place. The airmass is the one planned with (a row's own airmass wins).
std::vector<std::string> skyCells(const PlanTable& table, Band band, SkyColumns columns);

}  // namespace yux3
