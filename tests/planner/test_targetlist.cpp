#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "inputbytes.h"
#include "targetlist.h"

namespace yux3 {
namespace {

struct SeparatorCase {
    const char* name;
    std::vector<std::string> cells;  // as read with both ',' and ';' ending cells
    std::string separators;
    char separator;
    std::vector<std::string> header;  // rejoined for the separator taken
    bool note;
};

class Separator : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(Separator, IsTakenFromTheHeader)
{
    CsvRecord header;
    header.cells = GetParam().cells;
    header.separators = GetParam().separators;
    const ListSeparator chosen = chooseSeparator(header);
    EXPECT_EQ(chosen.separator, GetParam().separator);
    EXPECT_EQ(header.cells, GetParam().header);
    EXPECT_EQ(chosen.note.has_value(), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Separator,
    ::testing::Values(SeparatorCase{"Commas", {"name", "mag_v"}, ",", ',', {"name", "mag_v"}, false},
                      SeparatorCase{"Semicolons", {"name", "mag_v", "x"}, ";;", ';', {"name", "mag_v", "x"}, false},
                      SeparatorCase{"OneColumn", {"name"}, "", ',', {"name"}, false},
                      SeparatorCase{"BothTakeTheComma", {"name", "x", "mag_v"}, ";,", ',', {"name;x", "mag_v"}, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A header that stopped at a bad cell keeps the cells read before it; the
// separator's choice never reaches past them.
TEST(Separator, HeaderThatCouldNotBeReadKeepsItsCells)
{
    std::istringstream stream("name;x,b\"x,mag_v\n");
    InputBytes input(stream);
    CsvReader reader(input);
    CsvRecord header;
    ASSERT_TRUE(reader.next(header));
    CsvRecord rest;
    ASSERT_FALSE(reader.next(rest));
    ASSERT_TRUE(header.error);
    const std::vector<std::string> cells = header.cells;
    ASSERT_EQ(cells.size(), header.separators.size());
    chooseSeparator(header);
    EXPECT_EQ(header.cells, cells);
}

// A row's magnitudes come out as the field shows them, rounded on the
// digits as written; a band without its column has no star.
TEST(TargetRow, MagnitudesAsTheFieldShowsThem)
{
    const auto columns = targetColumns({"name", "MAG_B", " bright_b ", "mag_v", "bright_v", "mag_r", "bright_r"});
    ASSERT_TRUE(std::holds_alternative<TargetColumns>(columns));
    CsvRecord record;
    record.cells = {"a", "12.35", "9.5", "11.49", "8", "12.34", "-0.5"};
    const auto row = targetRow(std::get<TargetColumns>(columns), record);
    ASSERT_TRUE(std::holds_alternative<TargetRow>(row)) << std::get<std::string>(row);
    EXPECT_EQ(std::get<TargetRow>(row).magnitudes,
              (Magnitudes{"", "09.5", "08.0", "-0.5", "", "", "12.4", "11.5", "12.3", ""}));
}

}  // namespace
}  // namespace yux3
