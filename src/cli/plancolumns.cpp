/*
 * Builds the columns that turn a planned band into table cells. Columns are first made for a
 * BandPlan alone; planColumns then wraps each one to read the band inside a BandRow. Cell texts
 * are found by position, so the indexes must follow the order of kResultColumns and of the solved
 * columns.
 */
#include "plancolumns.h"

namespace yux3 {

namespace {

ColumnType numberType(bool count)
{
    return count ? ColumnType::Count : ColumnType::Real;
}

}  // namespace

const std::vector<Column<BandPlan>>& bandColumns()
{
    static const std::vector<Column<BandPlan>> columns = [] {
        std::vector<Column<BandPlan>> list;
        for (std::size_t i = 0; i < kResultColumns.size(); ++i) {
            const ResultColumn& result = kResultColumns[i];
            // i is captured by value, since the loop variable is gone by the time a cell is read.
            // No range check here: band.texts needs an entry for every result column.
            list.push_back({result.key, numberType(result.count), result.unit,
                            [i](const BandPlan& band) { return band.texts[i]; }, kPlaceholder});
        }
        list.push_back({kExposedColumn.key, numberType(kExposedColumn.count), kExposedColumn.unit,
                        [](const BandPlan& band) { return band.exposed; }, kPlaceholder});
        return list;
    }();
    return columns;
}

Column<BandPlan> solvedColumn(const SolvedColumn& solved, std::size_t index)
{
    return {solved.key, numberType(solved.count), solved.unit,
            [index](const BandPlan& band) {
                // A band with fewer solved texts than columns shows the placeholder instead of
                // reading past the end.
                return index < band.solved.size() ? band.solved[index] : std::string(kPlaceholder);
            },
            kPlaceholder};
}

Column<BandPlan> reachedColumn(const SolvedColumn& solved, std::size_t index)
{
    return {solved.reachedKey,
            ColumnType::Flag,
            {},
            [index](const BandPlan& band) {
                // Without a solved text there is no search to judge, so the cell is empty, neither
                // true nor false.
                if (index >= band.solved.size() || band.solved[index] == kPlaceholder)
                    return std::string();
                return std::string(band.solved[index] == kNotReached ? "false" : "true");
            },
            kPlaceholder};
}

std::vector<Column<BandRow>> planColumns(const std::vector<SolvedColumn>& solved, SkyColumns sky, bool reachedFlags)
{
    std::vector<Column<BandRow>> columns{
        {"starfield", ColumnType::Text, {}, [](const BandRow& row) { return row.table.starField.value_or(""); }},
        {"band", ColumnType::Text, {}, [](const BandRow& row) { return std::string(bandLabel(row.band.band)); }},
    };
    const auto ofBand = [](const Column<BandPlan>& column) {
        // The column's function is copied into the wrapper, because solvedColumn and reachedColumn
        // return temporaries that end with the statement.
        return columnOf<BandRow>(column, [value = column.value](const BandRow& row) { return value(row.band); });
    };
    for (const Column<BandPlan>& column : bandColumns())
        columns.push_back(ofBand(column));
    for (std::size_t i = 0; i < solved.size(); ++i)
        columns.push_back(ofBand(solvedColumn(solved[i], i)));
    // Columns without a reachedKey are skipped, but i still counts them, so it keeps matching
    // band.solved.
    if (reachedFlags)
        for (std::size_t i = 0; i < solved.size(); ++i)
            if (!solved[i].reachedKey.empty())
                columns.push_back(ofBand(reachedColumn(solved[i], i)));
    for (Column<BandRow>& column : skyColumns(sky))
        columns.push_back(std::move(column));
    return columns;
}

}  // namespace yux3
