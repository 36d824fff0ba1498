/*
 * Turns the blocks, bands and totals of a schedule into texts and table columns. The row lists are
 * layered: blockColumns reads a block, scheduleColumns combines it with the band columns for a row
 * of one block and band, and campaignColumns puts the night's date before those. A change to a
 * lower list therefore shows in the ones above it. Each list is a static built on first use and
 * returned by reference, so callers share it.
 */
#include "schedulecolumns.h"

#include <algorithm>
#include <cmath>

#include "numtext.h"
#include "plancolumns.h"
#include "skycolumns.h"

namespace yux3 {

// Rounds to tenths before choosing the decimals, so that a value that rounds to a whole second
// loses its ".0": 29.96 gives 300 tenths and shows as 30, while 12.34 gives 123 tenths and shows
// as 12.3.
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

// A block's times, which the rows of the csv tables show first.
constexpr std::size_t kBlockTimes = 2;

}  // namespace

const std::vector<Column<ScheduledBlock>>& blockColumns()
{
    using B = ScheduledBlock;
    constexpr ColumnType text = ColumnType::Text;
    constexpr ColumnType real = ColumnType::Real;
    // The order matters: scheduleColumns splits this list by position, so start and end must stay
    // the first kBlockTimes entries.
    static const std::vector<Column<B>> columns{
        {"start", text, {}, [](const B& b) { return isoText(b.block.start); }},
        {"end", text, {}, [](const B& b) { return isoText(b.block.end); }},
        {"planned_at", text, {}, [](const B& b) { return isoText(b.block.planTime); }},
        {"visit",
         text,
         {},
         [](const B& b) { return b.block.visitBand ? std::string(bandLabel(*b.block.visitBand)) : "target"; }},
        {"kind", text, {}, [](const B& b) { return std::string(b.standard ? "standard" : "target"); }},
        {"airmass_start", real, {}, [](const B& b) { return airmassOf(b.block.atStart); }, "-"},
        {"airmass", real, {}, [](const B& b) { return airmassOf(b.block.atPlan); }, "-"},
        {"airmass_end", real, {}, [](const B& b) { return airmassOf(b.block.atEnd); }, "-"},
        {"best_airmass",
         real,
         {},
         [](const B& b) { return b.block.bestAirmass ? airmassText(*b.block.bestAirmass) : std::string(); }},
        {"altitude_start_deg", real, "deg", [](const B& b) { return degreesText(b.block.atStart.place.altitudeDeg); }},
        {"altitude_end_deg", real, "deg", [](const B& b) { return degreesText(b.block.atEnd.place.altitudeDeg); }},
        {"moon_separation_deg", real, "deg", [](const B& b) { return degreesText(b.block.atPlan.moonSeparationDeg); }},
        {"exposure_s", real, "s", [](const B& b) { return secondsText(b.block.length.exposureS); }},
        {"overhead_s", real, "s", [](const B& b) { return secondsText(b.block.length.overheadS); }},
    };
    return columns;
}

// The plans come in the order of the block's exposures, not of the table. The pointers lead into
// the table's own bands, so they hold only while those bands are neither destroyed nor moved.
std::vector<const BandPlan*> blockBands(const ScheduledBlock& block)
{
    std::vector<const BandPlan*> bands;
    for (const BandExposures& exposures : block.block.bands) {
        const auto plan =
            std::ranges::find_if(block.table.bands, [&](const BandPlan& band) { return band.band == exposures.band; });
        // A band without a plan in the table is left out, so the result can be shorter than
        // block.bands.
        if (plan != block.table.bands.end())
            bands.push_back(&*plan);
    }
    return bands;
}

const std::vector<Column<BlockBandRow>>& scheduleColumns()
{
    static const std::vector<Column<BlockBandRow>> columns = [] {
        using R = BlockBandRow;
        // Copies the column's function into one that first picks the block out of the row, so the
        // cell texts are the same as in blockColumns.
        const auto ofBlock = [](const Column<ScheduledBlock>& column) {
            return columnOf<R>(column, [value = column.value](const R& row) { return value(row.block); });
        };
        const std::vector<Column<ScheduledBlock>>& block = blockColumns();
        std::vector<Column<R>> list{{"name", ColumnType::Text, {}, [](const R& row) { return row.block.name; }}};
        // The times go next to the name, ahead of the band; the loop at the end starts at the same
        // kBlockTimes, so no block column is lost or repeated.
        for (std::size_t i = 0; i < kBlockTimes; ++i)
            list.push_back(ofBlock(block[i]));
        list.push_back(
            {"band", ColumnType::Text, {}, [](const R& row) { return std::string(bandLabel(row.band.band)); }});
        for (const Column<BandPlan>& column : bandColumns())
            list.push_back(columnOf<R>(column, [value = column.value](const R& row) { return value(row.band); }));
        const Column<BandRow>& sky = skyMagColumn();
        // The sky column is written for a BandRow, so one is put together from the block's table
        // and the row's band at each call.
        list.push_back(columnOf<R>(sky, [value = sky.value](const R& row) {
            return value(BandRow{row.block.table, row.band});
        }));
        for (std::size_t i = kBlockTimes; i < block.size(); ++i)
            list.push_back(ofBlock(block[i]));
        return list;
    }();
    return columns;
}

const std::vector<Column<CampaignBandRow>>& campaignColumns()
{
    static const std::vector<Column<CampaignBandRow>> columns = [] {
        using R = CampaignBandRow;
        std::vector<Column<R>> list{
            {"night", ColumnType::Text, {}, [](const R& row) { return dateText(row.night.date); }}};
        // The layout of the schedule rows is taken over whole, with each function reading the row
        // held inside the campaign row.
        for (const Column<BlockBandRow>& column : scheduleColumns())
            list.push_back(columnOf<R>(column, [value = column.value](const R& row) { return value(row.row); }));
        return list;
    }();
    return columns;
}

// Whole numbers only, with halves rounded away from zero: 1234.5 becomes 1235.
std::string scheduleValueText(double value)
{
    return formatFixed(std::round(static_cast<long double>(value)), 0);
}

std::optional<double> scheduleRatio(const ScheduleTotals& totals)
{
    // Written as a negation so that a NaN bound is turned away too, along with zero and negative
    // ones; the division below then has a positive divisor.
    if (!(totals.bound > 0))
        return std::nullopt;
    // Capped at 1 for a value above the bound: 10.2 over 10 gives 1, while 47 over 50 gives 0.94.
    return std::min(1.0, totals.value / totals.bound);
}

std::string scheduleRatioText(const ScheduleTotals& totals)
{
    const std::optional<double> ratio = scheduleRatio(totals);
    // An empty text means there is no ratio, which keeps it apart from a true ratio of zero, shown
    // as 0.000.
    return ratio ? formatFixed(static_cast<long double>(*ratio), 3) : std::string();
}

std::string excessText(const ScheduleTotals& totals)
{
    return totals.excessMean ? formatFixed(static_cast<long double>(*totals.excessMean), 2) : std::string();
}

const std::vector<Column<ScheduleTotals>>& scheduleTotalColumns()
{
    using T = ScheduleTotals;
    constexpr ColumnType real = ColumnType::Real;
    constexpr ColumnType count = ColumnType::Count;
    static const std::vector<Column<T>> columns{
        {"schedule_value", real, {}, [](const T& t) { return scheduleValueText(t.value); }},
        {"schedule_bound", real, {}, [](const T& t) { return scheduleValueText(t.bound); }},
        {"schedule_ratio", real, {}, [](const T& t) { return scheduleRatioText(t); }},
        {"airmass_excess_mean", real, {}, [](const T& t) { return excessText(t); }},
        {"dark_s", real, "s", [](const T& t) { return secondsText(t.darkS); }},
        {"exposure_s", real, "s", [](const T& t) { return secondsText(t.exposureS); }},
        {"overhead_s", real, "s", [](const T& t) { return secondsText(t.overheadS); }},
        {"idle_s", real, "s", [](const T& t) { return secondsText(t.idleS); }},
        {"scheduled", count, {}, [](const T& t) { return std::to_string(t.scheduled); }},
        {"unscheduled", count, {}, [](const T& t) { return std::to_string(t.unscheduled); }},
    };
    return columns;
}

// Gives one entry for each error, in the same order; a band without a number keeps its entry, with
// an empty text. Errors below 0.001 get a fourth decimal, so that 0.0004 does not shrink to 0.000,
// while 0.012 stays at three.
std::vector<BandText> extinctionValues(const std::vector<BandExtinction>& errors)
{
    std::vector<BandText> values;
    for (const BandExtinction& error : errors)
        values.push_back(
            {bandLabel(error.band),
             error.error ? formatFixed(static_cast<long double>(*error.error), *error.error < 0.001 ? 4 : 3) : ""});
    return values;
}

}  // namespace yux3
