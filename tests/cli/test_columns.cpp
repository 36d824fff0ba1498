// The column tables every output format renders.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "nightcolumns.h"
#include "plancolumns.h"
#include "schedulecolumns.h"
#include "skycolumns.h"

namespace yux3 {
namespace {

template <typename Row>
std::vector<std::string_view> keysOf(const std::vector<Column<Row>>& columns)
{
    std::vector<std::string_view> keys;
    for (const Column<Row>& column : columns)
        keys.push_back(column.key);
    return keys;
}

std::vector<std::string_view> nightKeys(bool moon)
{
    std::vector<std::string_view> keys;
    for (const NightFact& fact : nightFacts())
        if (fact.moon == moon)
            keys.push_back(fact.column.key);
    return keys;
}

SolveRequest bothSearches()
{
    SolveRequest request;
    request.snr = 100;
    request.time = 600;
    return request;
}

struct TableCase {
    const char* name;
    std::vector<std::string_view> keys;
    std::size_t least;  // columns the table has at the least
};

class ColumnTable : public testing::TestWithParam<TableCase> {};

// A key names one column of its table: json would keep only the last of
// two, and a reader of csv or ECSV could not tell them apart.
TEST_P(ColumnTable, KeysAreNamedAndUnique)
{
    const TableCase& table = GetParam();
    EXPECT_GE(table.keys.size(), table.least);
    std::set<std::string_view> seen;
    for (std::string_view key : table.keys) {
        EXPECT_FALSE(key.empty());
        EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ColumnTable,
    testing::Values(TableCase{"PlanWithEverything",
                              keysOf(planColumns(solvedColumns(bothSearches()), SkyColumns::Night, true)), 31},
                    TableCase{"Schedule", keysOf(scheduleColumns()), 24},
                    TableCase{"Block", keysOf(blockColumns()), 13},
                    TableCase{"ScheduleTotals", keysOf(scheduleTotalColumns()), 10},
                    TableCase{"Night", nightKeys(false), 6}, TableCase{"Moon", nightKeys(true), 4}),
    [](const testing::TestParamInfo<TableCase>& test) { return std::string(test.param.name); });

class SkyColumnsOf : public testing::TestWithParam<SkyColumns> {};

// A field planned without a place has no sky: every sky cell is missing,
// not a position made up from nothing.
TEST_P(SkyColumnsOf, AFieldWithoutAPlaceHasNone)
{
    PlanTable table;
    table.airmass = "1.2";
    const BandPlan band{Band::V, {}, "10", {}, {}};
    const std::vector<Column<BandRow>> columns = skyColumns(GetParam());
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.back().key, "sky_mag");
    for (const Column<BandRow>& column : columns)
        EXPECT_EQ(column.value(BandRow{table, band}), "") << column.key;
}

INSTANTIATE_TEST_SUITE_P(Outputs, SkyColumnsOf, testing::Values(SkyColumns::At, SkyColumns::Night));

}  // namespace
}  // namespace yux3
