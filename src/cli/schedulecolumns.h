#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nightschedule.h"
#include "skycolumns.h"

// The schedule's numbers as every format prints them: the block's values,
// each band's, and the night's totals, with their csv and json keys.
namespace yux3 {

// Seconds as a whole number when they are one ("600"), else to a tenth
// ("652.5").
std::string secondsText(double seconds);

// A block's own values, in the order the formats list them: its times, the
// target's airmass and altitude at its start, middle and end, the Moon's
// distance, and the time spent exposing and around the exposures.
std::vector<SkyValue> blockValues(const ScheduledBlock& block);

// The bands of a block in the order they are observed, with their plan.
std::vector<const BandPlan*> blockBands(const ScheduledBlock& block);

// A band of a block: its plan's columns (kResultColumns, then the exposed
// time) and the sky it was planned with.
std::vector<SkyValue> blockBandValues(const ScheduledBlock& block, const BandPlan& band);

// A row of the csv tables, one block and band: name, start, end, band,
// the band's values, then the block's other values.
std::vector<SkyValue> scheduleRow(const ScheduledBlock& block, const BandPlan& band);
std::vector<std::string_view> scheduleRowKeys();

// A schedule's value or bound, a whole number of weighted seconds.
std::string scheduleValueText(double value);
// The value over the bound, to a thousandth; "" without a bound.
std::string scheduleRatioText(const ScheduleTotals& totals);
// The mean airmass excess of the blocks, to a hundredth; "" without one.
std::string excessText(const ScheduleTotals& totals);

// The night's value, bound, their ratio and the blocks' mean airmass
// excess; its totals: dark time, exposure, overheads and idle time in
// seconds, and how many targets were and were not scheduled.
std::vector<SkyValue> scheduleTotalValues(const ScheduleTotals& totals);

// Each band's expected extinction error in magnitudes per airmass, keyed by
// the band's label: to a thousandth (a ten-thousandth below 0.001), ""
// where the standard visits measure no slope.
std::vector<SkyValue> extinctionValues(const std::vector<BandExtinction>& errors);

}  // namespace yux3
