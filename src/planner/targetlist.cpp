/*
 * Turns the records of a CSV target list into typed values, or into a message saying why they
 * cannot be read. The header goes first: chooseSeparator may rejoin its cells, so it has to run
 * before targetColumns records their positions. The row readers then look cells up through that
 * one TargetColumns. Only targetRow compares a record's cell count with the header's;
 * targetCoordinates and scheduleCells index straight into the cells, so they need a record that
 * targetRow has accepted. Numbers share one path that tries a decimal comma as a point first when
 * decimalComma is set.
 */
#include "targetlist.h"

#include <algorithm>

#include "angletext.h"
#include "numtext.h"
#include "skyerror.h"
#include "tablecells.h"

namespace yux3 {

// Decides from the header's separators alone: only ';' gives ';', both give ',' with a note, and
// anything else keeps ','. The note is set before the check for a broken header, so it is returned
// even when the cells are left untouched.
ListSeparator chooseSeparator(CsvRecord& header)
{
    ListSeparator chosen;
    const bool commas = header.separators.find(',') != std::string::npos;
    const bool semicolons = header.separators.find(';') != std::string::npos;
    if (semicolons && !commas)
        chosen.separator = ';';
    else if (semicolons)
        chosen.note = "the header holds both ',' and ';': its cells are taken as separated by ','";
    // A header that could not be read whole fails the list as it stands:
    // its last cell is missing, so cells and separators do not pair up.
    if (header.error || header.cells.size() != header.separators.size() + 1)
        return chosen;
    // The separator not chosen was really text inside a cell, so the cells on its two sides are
    // joined again with it between them. With ',' chosen, "a;b,c" arrives as the cells a, b, c and
    // leaves as "a;b" and "c". The size check above makes front() and every i + 1 valid.
    const char other = chosen.separator == ',' ? ';' : ',';
    std::vector<std::string> cells{std::move(header.cells.front())};
    for (std::size_t i = 0; i < header.separators.size(); ++i) {
        if (header.separators[i] == other)
            cells.back() += other + header.cells[i + 1];
        else
            cells.push_back(std::move(header.cells[i + 1]));
    }
    header.cells = std::move(cells);
    // Keeps one separator fewer than cells, all of them now the chosen one.
    header.separators.assign(header.cells.size() - 1, chosen.separator);
    return chosen;
}

// Normalises every header cell once, then looks up each known name; the first problem found ends
// the work. Unknown columns are never looked up, so they may even repeat. decimalComma is not set
// here and stays false until the caller sets it.
std::variant<TargetColumns, std::string> targetColumns(const std::vector<std::string>& header)
{
    TargetColumns columns;
    columns.count = header.size();
    std::vector<std::string> names;
    for (const std::string& cell : header)
        names.push_back(columnName(cell));
    // Three outcomes: a position, an empty optional for a column that is absent, or a message when
    // the name occurs again after its first place, so that neither of two equal columns wins
    // silently.
    auto find = [&](std::string_view name) -> std::variant<std::optional<std::size_t>, std::string> {
        const auto first = std::ranges::find(names, name);
        if (first == names.end())
            return std::optional<std::size_t>();
        if (std::find(first + 1, names.end(), name) != names.end())
            return "the column '" + std::string(name) + "' is given twice";
        return std::optional<std::size_t>(static_cast<std::size_t>(first - names.begin()));
    };
    // Here nullopt means "no error", not "found": an absent column also returns nullopt and leaves
    // at empty.
    auto optional = [&](std::string_view name, std::optional<std::size_t>& at) -> std::optional<std::string> {
        auto found = find(name);
        if (const auto* error = std::get_if<std::string>(&found))
            return *error;
        at = std::get<std::optional<std::size_t>>(found);
        return std::nullopt;
    };
    // Looked up through an optional because columns.name is a plain index, where 0 could not tell
    // a missing column from the first one.
    std::optional<std::size_t> name;
    if (auto error = optional("name", name))
        return *error;
    if (!name)
        return std::string("the header has no column 'name'");
    columns.name = *name;
    for (std::size_t i = 0; i < kMagnitudeColumns.size(); ++i)
        if (auto error = optional(kMagnitudeColumns[i], columns.magnitudes[i]))
            return *error;
    if (auto error = optional("airmass", columns.airmass))
        return *error;
    if (auto error = optional("ra", columns.ra))
        return *error;
    if (auto error = optional("dec", columns.dec))
        return *error;
    if (auto error = optional("priority", columns.priority))
        return *error;
    if (auto error = optional("min_altitude", columns.minAltitude))
        return *error;
    return columns;
}

namespace {

// cell with its one comma made a point; a cell with none or several stays
// as it is.
std::string decimalPointed(const std::string& cell)
{
    const std::size_t comma = cell.find(',');
    if (comma == std::string::npos || cell.find(',', comma + 1) != std::string::npos)
        return cell;
    std::string pointed = cell;
    pointed[comma] = '.';
    return pointed;
}

// A cell read by reader, with a decimal comma taken as the point where the
// list allows one; a refusal quotes the cell as written.
CellReading readNumberCell(CellReading (*reader)(std::string_view, std::string_view), const std::string& cell,
                           std::string_view column, bool decimalComma)
{
    // On success the reading carries the pointed text, so "9,5" goes on as "9.5". A refusal of the
    // pointed text is dropped and the cell read once more unchanged, which makes the message quote
    // what the user wrote.
    if (decimalComma && cell.find(',') != std::string::npos) {
        CellReading reading = reader(decimalPointed(cell), column);
        if (reading.ok())
            return reading;
    }
    return reader(cell, column);
}

}  // namespace

std::variant<TargetRow, std::string> targetRow(const TargetColumns& columns, const CsvRecord& record)
{
    if (record.error)
        return *record.error;
    // Equal counts are what make every position stored in columns a valid index into this record.
    if (record.cells.size() != columns.count)
        return "the row has " + std::to_string(record.cells.size()) + " cells, the header " +
               std::to_string(columns.count);
    TargetRow row;
    row.name = trim(record.cells[columns.name]);
    if (row.name.empty())
        return std::string("the row has no name");
    if (columns.airmass) {
        const std::string& cell = record.cells[*columns.airmass];
        // An empty cell keeps the settings' airmass.
        if (!trimmedView(cell).empty()) {
            CellReading airmass = readNumberCell(readAirmassCell, cell, "airmass", columns.decimalComma);
            if (!airmass.ok())
                return airmass.error;
            row.overrides.airmass = std::move(airmass.text);
        }
    }
    // The same i picks the column name, its position and the row's magnitude, so the three arrays
    // must keep one order.
    for (std::size_t i = 0; i < kMagnitudeColumns.size(); ++i) {
        // No column or an empty cell: no star in that band.
        if (!columns.magnitudes[i] || trimmedView(record.cells[*columns.magnitudes[i]]).empty())
            continue;
        CellReading magnitude = readNumberCell(readMagnitudeCell, record.cells[*columns.magnitudes[i]],
                                               kMagnitudeColumns[i], columns.decimalComma);
        if (!magnitude.ok())
            return magnitude.error;
        row.magnitudes[i] = std::move(magnitude.text);
    }
    return row;
}

std::optional<std::string> coordinateColumnsProblem(const TargetColumns& columns, std::string_view option)
{
    if (!columns.ra && !columns.dec)
        return "the list has no columns ra and dec, which " + std::string(option) + " needs";
    // Exactly one of the two is present here, as the case of neither has returned above.
    if (!columns.ra || !columns.dec)
        return std::string("the header has the column '") + (columns.ra ? "ra" : "dec") + "' but no column '" +
               (columns.ra ? "dec" : "ra") + "'";
    return std::nullopt;
}

std::variant<std::optional<Equatorial>, std::string> targetCoordinates(const TargetColumns& columns,
                                                                       const CsvRecord& record)
{
    if (!columns.ra || !columns.dec)
        return std::optional<Equatorial>();
    const std::string& ra = record.cells[*columns.ra];
    const std::string& dec = record.cells[*columns.dec];
    // A list that writes its magnitudes with a decimal comma writes its
    // degrees so too; a refusal quotes the cells as written.
    if (columns.decimalComma) {
        // Only a SkyInputError is swallowed, and only to let the unchanged cells be parsed below,
        // whose message is the one returned.
        try {
            return parseCoordinates(decimalPointed(ra), decimalPointed(dec));
        } catch (const SkyInputError&) {
        }
    }
    try {
        return parseCoordinates(ra, dec);
    } catch (const SkyInputError& error) {
        return std::string(error.what());
    }
}

namespace {

// A priority: a whole number with an optional sign, within kMaxPriority.
CellReading readPriorityCell(std::string_view cell, std::string_view column)
{
    const std::string_view text = trimmedView(cell);
    const std::size_t sign = !text.empty() && (text.front() == '-' || text.front() == '+') ? 1 : 0;
    const std::string_view digits = text.substr(sign);
    // The order of the tests matters: at most seven characters, all digits, can neither make stol
    // throw nor overflow a long. The value is compared last, so "1000000" passes while "1000001",
    // also seven digits, is refused.
    if (digits.empty() || digits.size() > 7 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stol(std::string(digits)) > kMaxPriority)
        return refusedCell(column, cell,
                           "is no whole number from -" + std::to_string(kMaxPriority) + " to " +
                               std::to_string(kMaxPriority));
    return {std::string(text), {}};
}

// A lowest altitude: decimal degrees from 0 to 90.
CellReading readMinAltitudeCell(std::string_view cell, std::string_view column)
{
    const auto degrees = angletext::decimal(cell);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!degrees || !(*degrees >= 0 && *degrees <= 90))
        return refusedCell(column, cell, "is no altitude from 0 to 90 degrees");
    return {std::string(trimmedView(cell)), {}};
}

}  // namespace

std::variant<ScheduleCells, std::string> scheduleCells(const TargetColumns& columns, const CsvRecord& record)
{
    ScheduleCells cells;
    if (columns.priority && !trimmedView(record.cells[*columns.priority]).empty()) {
        const CellReading priority =
            readNumberCell(readPriorityCell, record.cells[*columns.priority], "priority", columns.decimalComma);
        if (!priority.ok())
            return priority.error;
        // The reader has already vetted the text, and stol takes its optional sign, so "+5" gives
        // 5.
        cells.priority = std::stol(priority.text);
    }
    if (columns.minAltitude && !trimmedView(record.cells[*columns.minAltitude]).empty()) {
        const CellReading altitude = readNumberCell(readMinAltitudeCell, record.cells[*columns.minAltitude],
                                                    "min_altitude", columns.decimalComma);
        if (!altitude.ok())
            return altitude.error;
        // Converts the reader's text, not the raw cell: for "30,5" in a decimal comma list that is
        // "30.5".
        cells.minAltitudeDeg = angletext::decimal(altitude.text);
    }
    return cells;
}

}  // namespace yux3
