#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "coordinates.h"
#include "csvreader.h"
#include "starfieldplan.h"

// Target lists: CSV files of star fields, one a row (RFC 4180 with '#'
// comment lines), with a header naming the columns.
namespace yux3 {

// The ten magnitude columns of a target list, in the order of a star field
// file's lines.
inline constexpr std::array<std::string_view, 10> kMagnitudeColumns{
    "bright_u", "bright_b", "bright_v", "bright_r", "bright_i", "mag_u", "mag_b", "mag_v", "mag_r", "mag_i",
};

// Where each column of a target list's header stands; a magnitude column
// that is missing means no star in that band.
struct TargetColumns {
    std::size_t count = 0;  // cells of the header
    std::size_t name = 0;
    std::array<std::optional<std::size_t>, kMagnitudeColumns.size()> magnitudes{};
    std::optional<std::size_t> airmass;
    std::optional<std::size_t> ra;  // ra and dec come together
    std::optional<std::size_t> dec;
    // Read by the schedule only.
    std::optional<std::size_t> priority;
    std::optional<std::size_t> minAltitude;  // "min_altitude"
    // A list separated by ';' comes from where the comma is the decimal
    // mark: its numbers may be written with one ("9,5").
    bool decimalComma = false;
};

// The header's columns, or why it is no target list's header. Names are
// matched without regard to case and outer blanks; only name is required,
// and other columns (coordinates, notes) are left alone.
std::variant<TargetColumns, std::string> targetColumns(const std::vector<std::string>& header);

// A header read with both ',' and ';' ending cells: the separator of the
// list, ',' unless only ';' occurs (as a spreadsheet saves a list where the
// comma is the decimal mark), with the header's cells rejoined for it.
struct ListSeparator {
    char separator = ',';
    std::optional<std::string> note;  // which was taken, when both occur
};
ListSeparator chooseSeparator(CsvRecord& header);

// A row of a target list as a star field: its name, magnitudes and
// overrides, or why it is none.
struct TargetRow {
    std::string name;
    Magnitudes magnitudes;
    Overrides overrides;
};
std::variant<TargetRow, std::string> targetRow(const TargetColumns& columns, const CsvRecord& record);

// The ra and dec columns are read only when a target is to be placed in the
// sky (--at, --night): otherwise they are columns like any other. Why the
// header cannot place its rows, or nothing.
std::optional<std::string> coordinateColumnsProblem(const TargetColumns& columns, std::string_view option);
// A row's place: none when both cells are empty; else the place, or why it
// cannot be read (the message names the column).
std::variant<std::optional<Equatorial>, std::string> targetCoordinates(const TargetColumns& columns,
                                                                       const CsvRecord& record);

// What a schedule reads of a row besides its place: its priority (higher
// first; an empty cell or no column is 0) and its own lowest altitude in
// degrees (none: the run's). Or why a cell cannot be read (the message names
// the column and quotes the cell).
struct ScheduleCells {
    long priority = 0;
    std::optional<double> minAltitudeDeg;
};
inline constexpr long kMaxPriority = 1000000;
std::variant<ScheduleCells, std::string> scheduleCells(const TargetColumns& columns, const CsvRecord& record);

}  // namespace yux3
