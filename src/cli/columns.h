#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "starfieldplan.h"

// The columns of yux3-plan's outputs, described once. Each kind of row has
// one table (plancolumns.h, skycolumns.h, schedulecolumns.h,
// nightcolumns.h) that lists its columns in the order every format shows
// them: csv and ECSV take their header and cells from it, ECSV its types
// and units, json its keys and values. Adding a column to the outputs is
// adding a line to its table.
namespace yux3 {

enum class ColumnType {
    Text,   // names, ISO 8601 times
    Real,   // a number
    Count,  // a whole number: exposures, targets
    Flag,   // "true" or "false"
};

// A column: the key that names it in csv, ECSV and json, the type and unit
// of its values, and its value in a row as the formats print it. A missing
// value is "" (in the window's own texts also the placeholder): csv and
// ECSV leave its cell empty and json writes null; where the text output
// lists the column, it shows missing.
template <typename Row>
struct Column {
    std::string_view key;
    ColumnType type = ColumnType::Real;
    std::string_view unit = {};  // "" for none
    std::function<std::string(const Row&)> value;
    std::string_view missing = "none";
};

// One band of a planned star field, a row of the csv and ECSV tables.
struct BandRow {
    const PlanTable& table;
    const BandPlan& band;
};

// A column's value in row as a text output shows it: missing where it has
// none.
template <typename Row>
std::string shownValue(const Column<Row>& column, const Row& row)
{
    std::string text = column.value(row);
    return text.empty() ? std::string(column.missing) : text;
}

// The column of columns with key, which the table must hold.
template <typename Row>
const Column<Row>& columnNamed(const std::vector<Column<Row>>& columns, std::string_view key)
{
    const auto found = std::ranges::find(columns, key, &Column<Row>::key);
    if (found == columns.end())
        throw std::logic_error("no column " + std::string(key));
    return *found;
}

// A column of another kind of row with from's key, type, unit and missing
// form; value gives its value in such a row.
template <typename Row, typename From, typename Value>
Column<Row> columnOf(const Column<From>& from, Value value)
{
    return {from.key, from.type, from.unit, std::move(value), from.missing};
}

}  // namespace yux3
