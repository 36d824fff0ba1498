#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "coordinates.h"
#include "inputbytes.h"
#include "starfieldplan.h"

// Target lists: CSV files of star fields, one a row (RFC 4180 with '#'
// comment lines), with a header naming the columns.
namespace yux3 {

// One record of a target list: its cells, or why it cannot be read.
struct CsvRecord {
    std::size_t line = 0;    // where the record starts, from 1
    std::size_t offset = 0;  // the byte it starts at
    std::vector<std::string> cells;
    std::string separators;  // the one that ended each cell but the last
    std::optional<std::string> error;
};

// Records as RFC 4180 has them (cells between commas, quoted cells may hold
// commas, line ends and doubled quotes), with LF, CR LF or CR line ends,
// blank lines skipped, and lines that begin with '#' taken as comments. A
// spreadsheet's UTF-8 byte order mark is passed over. The bytes are read
// piece by piece: a list of any length holds one record at a time. A line
// or record longer than the file layer's line cap is read to its end without
// being kept and comes as a record whose error says so; one that has not
// ended kMaxSkippedBytes past the cap (endless input) ends the list with
// "Line too long" (a FileFailure, as a read error is).
inline constexpr std::size_t kMaxSkippedBytes = 16 * 1024 * 1024;

class CsvReader {
public:
    explicit CsvReader(InputBytes& input);
    bool next(CsvRecord& record);
    // The line the reader stands on, from 1.
    std::size_t line() const { return m_line; }
    // What ends a cell from the next record on: ',' unless set.
    void setSeparators(std::string separators) { m_separators = std::move(separators); }

private:
    int peek();
    int get();
    bool quotedCell(std::string& cell);
    bool isSeparator(int c) const;
    bool atLineEnd();
    void skipLineEnd();
    void skipRestOfLine();
    void countByte();
    void keep(std::string& text, int c) const;

    InputBytes& m_input;
    std::vector<char> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    std::size_t m_consumed = 0;  // bytes before the buffer's start
    bool m_ended = false;
    std::size_t m_line = 1;
    std::size_t m_lineBytes = 0;    // of the line read so far
    std::size_t m_recordBytes = 0;  // of the record read so far
    std::string m_separators = ",";
    bool m_tooLong = false;     // the record has passed the cap: nothing more of it is kept
    std::size_t m_skipped = 0;  // bytes of the record past the cap
};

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

// Whether the first bytes of a file read as a target list's header: its
// first line that is not blank or a comment names a column 'name' among
// cells separated by ',' or ';'. Files given for something else are
// recognised by it.
bool looksLikeTargetList(std::string_view leadingBytes);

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
