/*
 * Builds schedule rows for tests, either made up from a seed or read from a target list file
 * through the CSV reader and the column functions.
 */
#include "schedulerows.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include "csvreader.h"
#include "inputbytes.h"
#include "targetlist.h"

namespace yux3::test {

// Rows are drawn one after another from one generator, so the same seed repeats them and a larger
// count just adds rows at the end. Adding or moving a draw changes the rows that follow.
std::vector<ScheduleRow> randomScheduleRows(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // Pads to four characters with a leading zero: 9.7 becomes "09.7".
    auto text = [](double magnitude) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04.1f", magnitude);
        return std::string(digits);
    };
    std::vector<ScheduleRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        ScheduleRow row;
        // As a list file would name it: its header is line 1.
        row.subject = "list:" + std::to_string(i + 2);
        row.name = "field " + std::to_string(i + 1);
        // The arcsine spreads the places evenly over the sphere; an evenly drawn angle would crowd
        // the poles. A draw of 0.75 gives asin(0.5), 30 degrees.
        row.place = Equatorial{unit(random) * 2 * 3.141592653589793, std::asin(2 * unit(random) - 1)};
        const double bright = 10.5 + (2 * unit(random) - 1);
        const double faint = 13 + (2 * unit(random) - 1);
        // Fills 1 to 4 and 6 to 9; 0 and 5 stay as they are. A bright value of 10.5 gives "10.5",
        // "10.1", "09.7", "09.3".
        for (std::size_t band = 1; band < 5; ++band) {
            row.magnitudes[band] = text(bright - 0.4 * static_cast<double>(band - 1));
            row.magnitudes[5 + band] = text(faint - 0.4 * static_cast<double>(band - 1));
        }
        row.cells.priority = std::uniform_int_distribution<long>(0, 2)(random);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ScheduleRow> listScheduleRows(const char* path)
{
    InputBytes input(path);
    CsvReader reader(input);
    CsvRecord record;
    std::vector<ScheduleRow> rows;
    std::optional<TargetColumns> columns;
    while (reader.next(record)) {
        if (record.cells.empty() || record.cells.front().starts_with('#'))
            continue;
        // The first record that is neither empty nor a "#" remark is the header. std::get throws
        // if the header or a later row was rejected, so a bad list stops the test.
        if (!columns) {
            columns = std::get<TargetColumns>(targetColumns(record.cells));
            continue;
        }
        const auto target = std::get<TargetRow>(targetRow(*columns, record));
        const auto place = std::get<std::optional<Equatorial>>(targetCoordinates(*columns, record));
        // A row without coordinates throws at value().
        rows.push_back(ScheduleRow{"", target.name, target.magnitudes, target.overrides, place.value(),
                                   std::get<ScheduleCells>(scheduleCells(*columns, record))});
    }
    return rows;
}

}  // namespace yux3::test
