/*
 * Runs the planner in memory with ECSV output and reads the text back in the order a reader would:
 * the commented YAML header, the line of column names, then the rows. The column types gathered
 * from the header decide how each later cell is checked, so the header has to be read first. A
 * second run feeds malformed bytes through a target name to check the encoding of text cells.
 */
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "csvcells.h"
#include "program.h"
#include "workedexample.h"

namespace yux3 {
namespace {

// One header entry. The unit stays empty when the entry gives none, and the defaulted comparison
// lets a whole list of columns be compared at once.
struct Column {
    std::string name, unit, datatype;
    bool operator==(const Column&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Column& column)
{
    return out << column.name << '/' << column.unit << '/' << column.datatype;
}

// A non-empty cell of a type not handled here fails, because the last line accepts float64 alone.
bool parsesAs(const std::string& cell, const std::string& datatype)
{
    if (cell.empty() || datatype == "string")
        return true;  // empty: a missing value
    if (datatype == "bool")
        return cell == "True" || cell == "False";
    if (datatype == "int64")
        return std::regex_match(cell, std::regex("-?[0-9]+"));
    char* end = nullptr;
    // The number must use up the whole cell: for "4240x" strtod stops at the x, so end is not the
    // end of the cell.
    std::strtod(cell.c_str(), &end);
    return datatype == "float64" && end == cell.c_str() + cell.size();
}

// Read back as astropy reads it: the YAML header's columns, then a header
// line of their names, then cells that each parse as their column's type.
TEST(Ecsv, HeaderDescribesEveryColumnAndEveryCellFitsItsType)
{
    // An S/N no band reaches within the search, and a row without B.
    const std::string list = "name,bright_b,mag_b,bright_v,mag_v\n\"a, b\",12,15,11,14\nv only,,,11,14\n";
    std::istringstream in(list);
    std::ostringstream out, err;
    ASSERT_EQ(runPlanner({"--format", "ecsv", "--snr", "100000", "--time", "600", test::workedSettingsPath(),
                          "--targets", "-"},
                         in, out, err),
              0)
        << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "# %ECSV 1.0");
    std::getline(lines, line);
    EXPECT_EQ(line, "# ---");
    std::vector<Column> columns;
    bool commaDelimiter = false;
    const std::regex entry(R"(# - \{name: ([a-z_]+)(?:, unit: ([a-z]+))?, datatype: ([a-z0-9]+)\})");
    // The loop stops on the first line without '#', which stays in line: it holds the column names
    // compared below.
    while (std::getline(lines, line) && line.starts_with("#")) {
        std::smatch match;
        if (std::regex_match(line, match, entry))
            columns.push_back({match[1], match[2], match[3]});
        else if (line == "# delimiter: ','")
            commaDelimiter = true;
        else
            EXPECT_TRUE(line == "# datatype:" || line == "# schema: astropy-2.0") << line;
    }
    EXPECT_TRUE(commaDelimiter);
    const std::vector<Column> expected{
        {"starfield", "", "string"},       {"band", "", "string"},
        {"total_s", "s", "float64"},       {"total_min", "min", "float64"},
        {"single_s", "s", "float64"},      {"exposures", "", "int64"},
        {"sn_bright", "", "float64"},      {"sn_faint", "", "float64"},
        {"saturation_s", "s", "float64"},  {"exposed_s", "s", "float64"},
        {"snr_exposures", "", "int64"},    {"snr_time_s", "s", "float64"},
        {"time_exposures", "", "int64"},   {"time_integration_s", "s", "float64"},
        {"time_sn_bright", "", "float64"}, {"time_sn_faint", "", "float64"},
        {"snr_reached", "", "bool"},       {"time_reached", "", "bool"},
    };
    EXPECT_EQ(columns, expected);
    std::vector<std::string> names;
    for (const Column& column : columns)
        names.push_back(column.name);
    EXPECT_EQ(test::csvCells(line), names);
    std::size_t rows = 0, missing = 0;
    while (std::getline(lines, line)) {
        const std::vector<std::string> cells = test::csvCells(line);
        ASSERT_EQ(cells.size(), columns.size()) << line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_TRUE(parsesAs(cells[i], columns[i].datatype)) << columns[i].name << ": " << cells[i];
            missing += cells[i].empty();
        }
        ++rows;
    }
    // Two targets with the four bands B, V, Rc and Ic each; a band without magnitudes still has
    // its row.
    EXPECT_EQ(rows, 8u);
    // The S/N search found nothing, so its two cells are empty; the time search gives 2 exposures
    // adding up to 600 s.
    EXPECT_NE(out.str().find("\n\"a, b\",B,4240,70.67,300,14,1396,260,1067,4200,,,2,600,"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(",False,True\n"), std::string::npos) << out.str();
    // After the name and the band, the other 16 of the 18 cells are missing values.
    EXPECT_NE(out.str().find("\nv only,B,,,,,,,,,,,,,,,,\n"), std::string::npos) << out.str();
    EXPECT_GT(missing, 0u);
}

// ECSV is UTF-8: a name from a list in another encoding keeps its valid
// characters, and each byte that starts none, overlong forms and
// surrogates included, becomes U+FFFD, as in json.
TEST(Ecsv, TextCellsAreUtf8)
{
    // The lone lead byte becomes one U+FFFD, the overlong pair two, the surrogate's three bytes
    // three, and the valid last character stays.
    std::istringstream in("name,bright_v,mag_v\n\"caf\xe9 \xc0\x80 \xed\xa0\x80 \xc3\xa9\",11,14\n");
    std::ostringstream out, err;
    ASSERT_EQ(runPlanner({"--format", "ecsv", test::workedSettingsPath(), "--targets", "-"}, in, out, err), 0)
        << err.str();
    const std::string replaced = "\xef\xbf\xbd";
    EXPECT_NE(out.str().find("\ncaf" + replaced + " " + replaced + replaced + " " + replaced + replaced + replaced +
                             " \xc3\xa9,V,"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace yux3
