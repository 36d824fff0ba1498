#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "columns.h"
#include "nightschedule.h"

// The schedule's columns: the block's, each band's, and the night's totals,
// with the numbers as every format prints them.
namespace yux3 {

// Seconds as a whole number when they are one ("600"), else to a tenth
// ("652.5").
std::string secondsText(double seconds);

// A block's own columns: its times, the target's airmass and altitude at
// its start, middle and end, the Moon's distance, and the time spent
// exposing and around the exposures.
const std::vector<Column<ScheduledBlock>>& blockColumns();

// The bands of a block in the order they are observed, with their plan.
std::vector<const BandPlan*> blockBands(const ScheduledBlock& block);

// One band of a scheduled block, a row of the csv and ECSV tables.
struct BlockBandRow {
    const ScheduledBlock& block;
    const BandPlan& band;
};

// The columns of those rows: name, start, end, band, the band's plan
// (bandColumns) and sky, then the block's other columns.
const std::vector<Column<BlockBandRow>>& scheduleColumns();

// A row of a campaign's csv and ECSV tables: a block's band on a night.
struct CampaignBandRow {
    const NightFacts& night;
    BlockBandRow row;
};

// The night's date ("night"), then the schedule's columns.
const std::vector<Column<CampaignBandRow>>& campaignColumns();

// A schedule's value or bound, a whole number of weighted seconds.
std::string scheduleValueText(double value);
// The value over the bound, at most 1; none without a bound. Its text is
// to a thousandth, "" without a bound.
std::optional<double> scheduleRatio(const ScheduleTotals& totals);
std::string scheduleRatioText(const ScheduleTotals& totals);
// The mean airmass excess of the blocks, to a hundredth; "" without one.
std::string excessText(const ScheduleTotals& totals);

// The night's value, bound, their ratio and the blocks' mean airmass
// excess; its totals: dark time, exposure, overheads and idle time in
// seconds, and how many targets were and were not scheduled.
const std::vector<Column<ScheduleTotals>>& scheduleTotalColumns();

// Each band's expected extinction error in magnitudes per airmass, keyed by
// the band's label: to a thousandth (a ten-thousandth below 0.001), ""
// where the standard visits measure no slope.
struct BandText {
    std::string_view band;
    std::string text;
};
std::vector<BandText> extinctionValues(const std::vector<BandExtinction>& errors);

}  // namespace yux3
