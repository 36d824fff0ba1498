#include "schedulecolumns.h"

#include <algorithm>
#include <cmath>

#include "numtext.h"

namespace yux3 {

std::string secondsText(double seconds)
{
    const long double tenths = std::round(static_cast<long double>(seconds) * 10);
    if (std::fmod(tenths, 10.0L) == 0)
        return formatFixed(tenths / 10, 0);
    return formatFixed(tenths / 10, 1);
}

namespace {

std::string airmassOf(const TargetSky& sky)
{
    return sky.airmass ? airmassText(*sky.airmass) : std::string();
}

}  // namespace

std::vector<SkyValue> blockValues(const ScheduledBlock& scheduled)
{
    const Block& block = scheduled.block;
    return {
        {"start", isoText(block.start), false},
        {"end", isoText(block.end), false},
        {"planned_at", isoText(block.planTime), false},
        {"visit", block.visitBand ? std::string(bandLabel(*block.visitBand)) : std::string("target"), false},
        {"kind", scheduled.standard ? "standard" : "target", false},
        {"airmass_start", airmassOf(block.atStart)},
        {"airmass", airmassOf(block.atPlan)},
        {"airmass_end", airmassOf(block.atEnd)},
        {"best_airmass", block.bestAirmass ? airmassText(*block.bestAirmass) : std::string()},
        {"altitude_start_deg", degreesText(block.atStart.place.altitudeDeg)},
        {"altitude_end_deg", degreesText(block.atEnd.place.altitudeDeg)},
        {"moon_separation_deg", degreesText(block.atPlan.moonSeparationDeg)},
        {"exposure_s", secondsText(block.length.exposureS)},
        {"overhead_s", secondsText(block.length.overheadS)},
    };
}

std::vector<const BandPlan*> blockBands(const ScheduledBlock& block)
{
    std::vector<const BandPlan*> bands;
    for (const BandExposures& exposures : block.block.bands) {
        const auto plan =
            std::ranges::find_if(block.table.bands, [&](const BandPlan& band) { return band.band == exposures.band; });
        if (plan != block.table.bands.end())
            bands.push_back(&*plan);
    }
    return bands;
}

std::vector<SkyValue> blockBandValues(const ScheduledBlock& block, const BandPlan& band)
{
    std::vector<SkyValue> values;
    for (std::size_t column = 0; column < kResultColumns.size(); ++column)
        values.push_back({kResultColumns[column].key, band.texts[column]});
    values.push_back({kExposedColumn.key, band.exposed});
    values.push_back({"sky_mag", block.table.position ? skyText(*block.table.position, band.band) : std::string()});
    return values;
}

std::vector<SkyValue> scheduleRow(const ScheduledBlock& block, const BandPlan& band)
{
    std::vector<SkyValue> row{{"name", block.name, false}};
    std::vector<SkyValue> own = blockValues(block);
    row.insert(row.end(), own.begin(), own.begin() + 2);
    row.push_back({"band", std::string(bandLabel(band.band)), false});
    const std::vector<SkyValue> bands = blockBandValues(block, band);
    row.insert(row.end(), bands.begin(), bands.end());
    row.insert(row.end(), own.begin() + 2, own.end());
    return row;
}

std::vector<std::string_view> scheduleRowKeys()
{
    std::vector<std::string_view> keys;
    for (const SkyValue& value : scheduleRow(ScheduledBlock{}, BandPlan{Band::V, {}, {}, {}, {}}))
        keys.push_back(value.key);
    return keys;
}

std::string scheduleValueText(double value)
{
    return formatFixed(std::round(static_cast<long double>(value)), 0);
}

std::string scheduleRatioText(const ScheduleTotals& totals)
{
    if (!(totals.bound > 0))
        return std::string();
    return formatFixed(static_cast<long double>(std::min(1.0, totals.value / totals.bound)), 3);
}

std::string excessText(const ScheduleTotals& totals)
{
    return totals.excessMean ? formatFixed(static_cast<long double>(*totals.excessMean), 2) : std::string();
}

std::vector<SkyValue> scheduleTotalValues(const ScheduleTotals& totals)
{
    return {
        {"schedule_value", scheduleValueText(totals.value)},
        {"schedule_bound", scheduleValueText(totals.bound)},
        {"schedule_ratio", scheduleRatioText(totals)},
        {"airmass_excess_mean", excessText(totals)},
        {"dark_s", secondsText(totals.darkS)},
        {"exposure_s", secondsText(totals.exposureS)},
        {"overhead_s", secondsText(totals.overheadS)},
        {"idle_s", secondsText(totals.idleS)},
        {"scheduled", std::to_string(totals.scheduled)},
        {"unscheduled", std::to_string(totals.unscheduled)},
    };
}

std::vector<SkyValue> extinctionValues(const std::vector<BandExtinction>& errors)
{
    std::vector<SkyValue> values;
    for (const BandExtinction& error : errors)
        values.push_back(
            {bandLabel(error.band),
             error.error ? formatFixed(static_cast<long double>(*error.error), *error.error < 0.001 ? 4 : 3) : ""});
    return values;
}

}  // namespace yux3
