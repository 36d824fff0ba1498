#include <optional>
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

struct CapCase {
    const char* name;
    std::string bytes;
    std::size_t records;  // read before the failure
};

class LineCap : public ::testing::TestWithParam<CapCase> {};

// A line or a record past the cap ends the list; one at the cap is read.
TEST_P(LineCap, EndsTheList)
{
    const Read read = readAll(GetParam().bytes);
    EXPECT_EQ(read.records.size(), GetParam().records);
    EXPECT_EQ(read.failure, std::optional<std::string>(kLineTooLong));
}

INSTANTIATE_TEST_SUITE_P(Cases, LineCap,
                         ::testing::Values(CapCase{"Line", "a\n" + std::string(kMaxLineLength + 1, 'x') + "\nb\n", 1},
                                           CapCase{"QuotedRecordOfShortLines",
                                                   "a\n\"" + std::string(kMaxLineLength, '\n') + "\"\n", 1},
                                           CapCase{"Comment", "#" + std::string(kMaxLineLength, 'x') + "\n", 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CsvReader, LineAtTheCapIsRead)
{
    const Read read = readAll(std::string(kMaxLineLength, 'x') + "\n");
    EXPECT_FALSE(read.failure);
    EXPECT_EQ(read.records.size(), 1u);
}

}  // namespace
}  // namespace yux3
