#include "skycolumns.h"

#include "numtext.h"
#include "skytexts.h"

namespace yux3 {

SkyColumns skyColumns(const std::optional<SkyRequest>& sky)
{
    if (!sky)
        return SkyColumns::None;
    return sky->night ? SkyColumns::Night : SkyColumns::At;
}

std::string degreesText(double degrees)
{
    return formatFixed(static_cast<long double>(degrees), 2);
}

std::string airmassText(double airmass)
{
    return airmassFieldText(airmass);
}

std::string hoursText(double hours)
{
    return formatFixed(static_cast<long double>(hours), 1);
}

std::string timeText(const std::optional<UtcTime>& time)
{
    return time ? isoText(*time) : std::string();
}

std::string skyText(const TargetPosition& position, Band band)
{
    const auto& magnitude = position.sky[static_cast<std::size_t>(bandIndex(band))];
    if (!magnitude)
        return {};
    return skyFieldText(band, *magnitude).value_or(std::string());
}

std::vector<SkyValue> positionValues(const TargetPosition& position)
{
    return {
        {"time", isoText(position.time), false},
        {"altitude_deg", degreesText(position.altitudeDeg)},
        {"azimuth_deg", degreesText(position.azimuthDeg)},
        {"airmass", airmassText(position.airmass)},
        {"moon_separation_deg", degreesText(position.moonSeparationDeg)},
        {"moon_altitude_deg", degreesText(position.moonAltitudeDeg)},
    };
}

std::vector<SkyValue> observabilityValues(const Observability& seen)
{
    return {
        {"rise", timeText(seen.rise), false},
        {"transit", timeText(seen.transit), false},
        {"transit_altitude_deg", seen.transit ? degreesText(seen.transitAltitudeDeg) : std::string()},
        {"transit_airmass", seen.transitAirmass ? airmassText(*seen.transitAirmass) : std::string()},
        {"set", timeText(seen.set), false},
        {"dark_hours_up", hoursText(seen.darkHoursUp)},
    };
}

std::vector<SkyValue> skyKeys(SkyColumns columns)
{
    std::vector<SkyValue> keys;
    if (columns == SkyColumns::None)
        return keys;
    keys = positionValues(TargetPosition{});
    if (columns == SkyColumns::Night)
        for (const SkyValue& value : observabilityValues(Observability{}))
            keys.push_back(value);
    keys.push_back({"sky_mag", {}});
    for (SkyValue& key : keys)
        key.text.clear();
    return keys;
}

std::vector<std::string> skyCells(const PlanTable& table, Band band, SkyColumns columns)
{
    std::vector<std::string> cells;
    if (columns == SkyColumns::None)
        return cells;
    for (const SkyValue& value : positionValues(table.position.value_or(TargetPosition{})))
        cells.push_back(!table.position ? std::string() : value.key == "airmass" ? table.airmass : value.text);
    if (columns == SkyColumns::Night)
        for (const SkyValue& value : observabilityValues(table.observability.value_or(Observability{})))
            cells.push_back(table.observability ? value.text : std::string());
    cells.push_back(table.position ? skyText(*table.position, band) : std::string());
    return cells;
}

}  // namespace yux3
