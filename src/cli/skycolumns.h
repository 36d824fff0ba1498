#pragma once

#include <optional>
#include <string>
#include <vector>

#include "columns.h"
#include "skyplan.h"
#include "starfieldplan.h"
#include "utctime.h"

// The sky's columns: where a target stands when it is planned, its night,
// and the sky a band is planned with, with the numbers as every format
// prints them, so that text, csv and json show the same digits.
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

// Where the target stands: the moment, its altitude, azimuth and airmass,
// the Moon's distance and altitude.
const std::vector<Column<TargetPosition>>& positionColumns();
// Its night (--night): rise, transit, set and the dark hours it is up.
const std::vector<Column<Observability>>& observabilityColumns();
// The band's sky, in magnitudes per square arcsecond.
const Column<BandRow>& skyMagColumn();

// The sky columns of a table, the band's sky last, empty for a field
// planned without a place. The airmass is the one planned with (a row's
// own airmass wins).
std::vector<Column<BandRow>> skyColumns(SkyColumns columns);

}  // namespace yux3
