#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "csvreader.h"
#include "inputbytes.h"
#include "textfile.h"

namespace yux3 {
namespace {

struct Read {
    std::vector<CsvRecord> records;
    std::optional<std::string> failure;
};

Read readAll(const std::string& bytes)
{
    std::istringstream stream(bytes);
    InputBytes input(stream);
    CsvReader reader(input);
    Read read;
    CsvRecord record;
    try {
        while (reader.next(record))
            read.records.push_back(record);
    } catch (const FileFailure& failure) {
        read.failure = failure.text();
    }
    return read;
}

// A record is read whole wherever the pieces the reader reads in end.
TEST(CsvReader, RecordsAcrossReadPieces)
{
    const std::string first(64 * 1024 - 3, 'a');
    const Read read = readAll(first + "\n\"b\r\nc\",d\r\ne\n");
    ASSERT_FALSE(read.failure);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].cells, std::vector<std::string>{first});
    EXPECT_EQ(read.records[1].line, 2u);
    EXPECT_EQ(read.records[1].cells, (std::vector<std::string>{"b\r\nc", "d"}));
    EXPECT_EQ(read.records[2].line, 4u);
    EXPECT_EQ(read.records[2].cells, std::vector<std::string>{"e"});
}

// What a record read shows: its first line and its cells, or its error.
struct Shown {
    std::size_t line;
    std::vector<std::string> cells;
    std::optional<std::string> error;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const std::vector<CsvRecord>& records)
{
    std::vector<Shown> all;
    for (const CsvRecord& record : records)
        all.push_back({record.line, record.cells, record.error});
    return all;
}

void PrintTo(const Shown& record, std::ostream* out)
{
    *out << "line " << record.line << ": " << (record.error ? *record.error : std::to_string(record.cells.size()));
}

const std::string kTooLong = "the row is longer than " + std::to_string(kMaxLineLength) + " bytes";

struct CapCase {
    const char* name;
    std::string bytes;
    std::vector<Shown> records;
};

class LineCap : public ::testing::TestWithParam<CapCase> {};

// A line or a record past the cap is an error of its own, none of its text
// kept; the records after it are read where they start.
TEST_P(LineCap, IsAnErrorOfItsRecord)
{
    const Read read = readAll(GetParam().bytes);
    EXPECT_FALSE(read.failure);
    EXPECT_EQ(shown(read.records), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineCap,
    ::testing::Values(CapCase{"Line",
                              "a\n" + std::string(kMaxLineLength + 1, 'x') + "\nb\n",
                              {{1, {"a"}, {}}, {2, {}, kTooLong}, {3, {"b"}, {}}}},
                      CapCase{"Cells",
                              "a\r\n" + std::string(kMaxLineLength + 1, ',') + "\r\nb\r\n",
                              {{1, {"a"}, {}}, {2, {}, kTooLong}, {3, {"b"}, {}}}},
                      CapCase{"BadRowPastTheCap",
                              "\"a\"" + std::string(kMaxLineLength, 'x') + "\nb\n",
                              {{1, {}, kTooLong}, {2, {"b"}, {}}}},
                      // read on to its closing quote, not to the end of the line it passed the cap on
                      CapCase{"QuotedRecordOfShortLines",
                              "a\n\"" + std::string(kMaxLineLength, '\n') + "\",c\nb\n",
                              {{1, {"a"}, {}}, {2, {}, kTooLong}, {kMaxLineLength + 3, {"b"}, {}}}},
                      CapCase{"Comment", "#" + std::string(kMaxLineLength, 'x') + "\nb\n", {{2, {"b"}, {}}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Only a line that does not end long after the cap (endless input) ends
// the list.
TEST(CsvReader, EndlessLineEndsTheList)
{
    const std::string endless(kMaxLineLength + kMaxSkippedBytes + 1, 'x');
    for (const std::string& bytes : {"a\n" + endless, "a\n\"" + endless}) {
        const Read read = readAll(bytes);
        EXPECT_EQ(shown(read.records), (std::vector<Shown>{{1, {"a"}, {}}}));
        EXPECT_EQ(read.failure, std::optional<std::string>(kLineTooLong));
    }
}

TEST(CsvReader, LineAtTheCapIsRead)
{
    const Read read = readAll(std::string(kMaxLineLength, 'x') + "\n");
    EXPECT_FALSE(read.failure);
    EXPECT_EQ(read.records.size(), 1u);
}

}  // namespace
}  // namespace yux3
