// Target lists as anything a disk may hold: the input's bytes become a
// CSV list (expandRuns makes long lines and cells out of a short input),
// which is read record by record and planned.
//
// Properties:
// - reading never fails but with "Line too long" (a line or record still
//   unended far past the cap; one past the cap alone is a record's error),
//   and never crashes;
// - every record's line number is one more than the line ends before its
//   first byte, counting CR LF, CR and LF once each, inside quoted cells
//   too, after a UTF-8 byte order mark;
// - records come in order, each starting after the one before;
// - a row that reads as a star field plans exactly like the same ten
//   magnitudes in a .yux file: the same outcome, texts and lines (checked
//   for the first four such rows of an input).

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue.h"
#include "form.h"
#include "inputbytes.h"
#include "starfield.h"
#include "starfieldplan.h"
#include "support.h"
#include "targetlist.h"
#include "textfile.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

// The line numbers of bytes at rising offsets, line ends counted once
// each; each call counts on from the last one, so that a list is walked
// once however many records it holds.
class LineCounter {
public:
    explicit LineCounter(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t lineAt(std::size_t offset)
    {
        for (; m_at < offset; ++m_at)
            if (m_bytes[m_at] == '\n' ||
                (m_bytes[m_at] == '\r' && (m_at + 1 >= m_bytes.size() || m_bytes[m_at + 1] != '\n')))
                ++m_line;
        return m_line;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
};

const Form& settings()
{
    static const Form form = [] {
        Form loaded;
        test::loadWorkedExample(loaded);
        return loaded;
    }();
    return form;
}

bool sameTable(const PlanTable& a, const PlanTable& b)
{
    if (a.totalSeconds != b.totalSeconds || a.totalMinutes != b.totalMinutes || a.focalRatio != b.focalRatio ||
        a.bands.size() != b.bands.size())
        return false;
    for (std::size_t i = 0; i < a.bands.size(); ++i)
        if (a.bands[i].texts != b.bands[i].texts || a.bands[i].solved != b.bands[i].solved)
            return false;
    return true;
}

bool sameLines(const std::vector<PlanLine>& a, const std::vector<PlanLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text)
            return false;
    return true;
}

// The row's magnitudes as a .yux file holds them: only texts a file line
// can carry.
bool fitsAFile(const Magnitudes& magnitudes)
{
    for (const std::string& text : magnitudes)
        if (text.find_first_of("\r\x1a") != std::string::npos || (!text.empty() && text.front() == '\n'))
            return false;
    return true;
}

void planBothWays(const TargetRow& row)
{
    if (row.overrides.airmass || !fitsAFile(row.magnitudes))
        return;
    const PlanRequest request{SolveRequest{300.0L, Star::Fainter, 3600.0L}, false, {}};
    const StarFieldPlan fromRow = planStarField(settings(), row.magnitudes, {}, request);
    const std::string path = PrivateFolder::get().file("row.yux");
    PrivateFolder::write(path, joinLines(std::vector<std::string>(row.magnitudes.begin(), row.magnitudes.end())));
    const StarFieldPlan fromFile = planStarField(settings(), readStarFieldFile(path), {}, request);
    YUX3_REQUIRE(fromRow.outcome == fromFile.outcome && sameTable(fromRow.table, fromFile.table) &&
                     sameLines(fromRow.lines, fromFile.lines),
                 "the row " + shown(row.name) + " plans unlike its magnitudes in a .yux file");
}

void run(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = expandRuns(data, size);
    std::istringstream stream(bytes);
    InputBytes input(stream);
    CsvReader reader(input);
    CsvRecord record;
    std::optional<TargetColumns> columns;
    std::size_t previous = 0;
    bool first = true;
    int planned = 0;
    LineCounter lines(bytes);
    for (;;) {
        try {
            if (!reader.next(record))
                break;
        } catch (const FileFailure& failure) {
            YUX3_REQUIRE(failure.text() == kLineTooLong, "reading the list failed with " + shown(failure.text()));
            break;
        }
        YUX3_REQUIRE(first || record.offset > previous, "a record starts before the one ahead of it ends");
        YUX3_REQUIRE(record.offset <= bytes.size(), "a record starts past the end of the list");
        const std::size_t line = lines.lineAt(record.offset);
        YUX3_REQUIRE(record.line == line, "the record at byte " + std::to_string(record.offset) +
                                              " is said to start on line " + std::to_string(record.line) + ", not " +
                                              std::to_string(line));
        previous = record.offset;
        if (first) {
            first = false;
            if (record.error)
                break;
            auto header = targetColumns(record.cells);
            if (auto* found = std::get_if<TargetColumns>(&header))
                columns = *found;
            continue;
        }
        if (!columns)
            continue;
        // Planning is what costs: a few rows an input are enough, the
        // fuzzer varies which.
        auto row = targetRow(*columns, record);
        if (const auto* target = std::get_if<TargetRow>(&row); target && planned++ < 4)
            planBothWays(*target);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
