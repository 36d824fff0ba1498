/*
 * Checks how a written table cell becomes the text of a field. Magnitude cells are rounded to one
 * decimal on their written digits and padded to the form 99.9, while airmass cells keep their text
 * and lose just the blanks around it. A reading ends with a text or with an error message, and the
 * two outcomes are tested in separate parameterised suites that share CellCase. Accepted
 * magnitudes are also passed through the field mask and the number conversion, so a change of
 * format that breaks either one shows up here.
 */
#include "tablecells.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "mask.h"
#include "numtext.h"

namespace {

using yux3::CellReading;

// The suites for accepted cells compare expected with read.text, those for refused cells with
// read.error.
struct CellCase {
    std::string cell;
    std::string expected;  // the field text, or the whole message when refused
};

// gtest prints a failing parameter through this operator; the quotes make blanks around a cell
// visible.
std::ostream& operator<<(std::ostream& os, const CellCase& c)
{
    return os << "'" << c.cell << "'";
}

// ---------------------------------------------------------------- magnitudes

class MagnitudeCellRead : public ::testing::TestWithParam<CellCase> {};

TEST_P(MagnitudeCellRead, RoundsOnTheDigitsAsWritten)
{
    const CellReading read = yux3::readMagnitudeCell(GetParam().cell, "mag_b");
    // A refused cell ends the test here and prints its message, since the checks below need a
    // text.
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.text, GetParam().expected);
    // The text is one the field holds as it stands, and Compute reads it.
    EXPECT_EQ(yux3::MaskPattern("99.9;1;_").fit(read.text), read.text);
    // It is enough that the conversion succeeds; the value itself is not compared.
    long double value = 0;
    EXPECT_TRUE(yux3::tryTextToFloat(read.text, value));
}

// The first digit after the tenths decides alone: 11.449 has a 4 there and gives 11.4, whereas
// rounding in two stages would pass through 11.45 to 11.5. Results are four characters wide, so 8
// becomes 08.0, and a minus sign takes the place of the leading digit, as in -0.5.
INSTANTIATE_TEST_SUITE_P(Cases, MagnitudeCellRead,
                         ::testing::Values(CellCase{"9.5", "09.5"}, CellCase{"12.34", "12.3"},
                                           CellCase{"12.35", "12.4"}, CellCase{"11.41", "11.4"},
                                           CellCase{"11.49", "11.5"}, CellCase{"11.499", "11.5"},
                                           CellCase{"11.449", "11.4"}, CellCase{"12.04", "12.0"}, CellCase{"8", "08.0"},
                                           CellCase{"5.", "05.0"}, CellCase{".5", "00.5"}, CellCase{"+7.25", "07.3"},
                                           CellCase{"0012.3", "12.3"},
                                           // blanks and control characters around a cell are no part of it
                                           CellCase{" 9.85 ", "09.9"}, CellCase{"\t15.0\r", "15.0"},
                                           // a carry reaches the whole digits
                                           CellCase{"9.95", "10.0"}, CellCase{"99.94", "99.9"},
                                           // halves away from zero on both sides; a zero has no sign
                                           CellCase{"-0.5", "-0.5"}, CellCase{"-0.45", "-0.5"},
                                           CellCase{"-9.94", "-9.9"}, CellCase{"-0.04", "00.0"}, CellCase{"-0", "00.0"},
                                           // no binary value comes between: as doubles 1.15 and 11.45
                                           // lie below their halves, the digits say half
                                           CellCase{"1.15", "01.2"}, CellCase{"11.45", "11.5"},
                                           CellCase{"2.449999999999999999999999", "02.4"}));

// A refusal has to leave the text empty as well as give the message.
class MagnitudeCellRefused : public ::testing::TestWithParam<CellCase> {};

TEST_P(MagnitudeCellRefused, NamesTheColumnAndQuotesTheCell)
{
    const CellReading read = yux3::readMagnitudeCell(GetParam().cell, "mag_b");
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error, GetParam().expected);
    EXPECT_EQ(read.text, "");
}

// Both texts begin with the quote that closes the cell, so a case writes the opening quote and the
// cell and then appends one of them.
const std::string kNotAMagnitude = "' is not a decimal magnitude such as 9.5 or 12.34";
const std::string kOutOfRange = "' does not fit the magnitude field (-9.9 to 99.9)";

// The range applies to the rounded value: 99.94 is accepted as 99.9, but 99.95 becomes 100.0 and
// -9.95 becomes -10.0, and both are refused. An exponent is refused here, though the airmass
// reader takes one.
INSTANTIATE_TEST_SUITE_P(Cases, MagnitudeCellRefused,
                         ::testing::Values(CellCase{"105", "column 'mag_b': '105" + kOutOfRange},
                                           CellCase{"123.4", "column 'mag_b': '123.4" + kOutOfRange},
                                           CellCase{"99.95",
                                                    "column 'mag_b': '99.95" + kOutOfRange},  // rounds to 100.0
                                           CellCase{"-10", "column 'mag_b': '-10" + kOutOfRange},
                                           CellCase{"-9.95", "column 'mag_b': '-9.95" + kOutOfRange},
                                           // quoted as written, blanks included
                                           CellCase{" 10.5x", "column 'mag_b': ' 10.5x" + kNotAMagnitude},
                                           CellCase{"NaN", "column 'mag_b': 'NaN" + kNotAMagnitude},
                                           CellCase{"inf", "column 'mag_b': 'inf" + kNotAMagnitude},
                                           CellCase{"1e1", "column 'mag_b': '1e1" + kNotAMagnitude},
                                           CellCase{"9,5", "column 'mag_b': '9,5" + kNotAMagnitude},
                                           CellCase{"9 .5", "column 'mag_b': '9 .5" + kNotAMagnitude},
                                           CellCase{"--1", "column 'mag_b': '--1" + kNotAMagnitude},
                                           CellCase{".", "column 'mag_b': '." + kNotAMagnitude},
                                           CellCase{"-", "column 'mag_b': '-" + kNotAMagnitude},
                                           CellCase{"  ", "column 'mag_b': '  " + kNotAMagnitude}));

TEST(MagnitudeCell, AVeryLongCellIsQuotedShort)
{
    // A well-formed number of 100001 digits, so it is refused for its size and not for its form.
    const std::string cell = "1" + std::string(100000, '0');
    const CellReading read = yux3::readMagnitudeCell(cell, "bright_v");
    EXPECT_EQ(read.error, "column 'bright_v': '" + yux3::quotedText(cell) + kOutOfRange);
}

// ---------------------------------------------------------------- airmass

class AirmassCellRead : public ::testing::TestWithParam<CellCase> {};

TEST_P(AirmassCellRead, TakesNumbersFromOne)
{
    const CellReading read = yux3::readAirmassCell(GetParam().cell, "airmass");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.text, GetParam().expected);
}

// The limit 1 is itself allowed. The text is not brought to a common form: 2. keeps its bare
// point, and 15e-1, which is 1.5, keeps its exponent.
INSTANTIATE_TEST_SUITE_P(Cases, AirmassCellRead,
                         ::testing::Values(CellCase{"1", "1"}, CellCase{" 1.5 ", "1.5"}, CellCase{"2.", "2."},
                                           CellCase{"1.000", "1.000"}, CellCase{"15e-1", "15e-1"}));

class AirmassCellRefused : public ::testing::TestWithParam<CellCase> {};

TEST_P(AirmassCellRefused, NamesTheColumnAndQuotesTheCell)
{
    const CellReading read = yux3::readAirmassCell(GetParam().cell, "airmass");
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error, GetParam().expected);
}

// The limit is compared without rounding, so 0.99999 is refused although it lies close to 1. Cells
// that convert to a number get the message about the limit; NaN and the empty cell get the other
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AirmassCellRefused,
    ::testing::Values(CellCase{"0.9", "column 'airmass': '0.9' is below 1, the airmass at the zenith"},
                      CellCase{"0", "column 'airmass': '0' is below 1, the airmass at the zenith"},
                      CellCase{"-1", "column 'airmass': '-1' is below 1, the airmass at the zenith"},
                      CellCase{"0.99999", "column 'airmass': '0.99999' is below 1, the airmass at the zenith"},
                      // the bare separator converts to 0, not to "nothing"
                      CellCase{".", "column 'airmass': '.' is below 1, the airmass at the zenith"},
                      CellCase{"1,5", "column 'airmass': '1,5' is not a number"},
                      CellCase{"high", "column 'airmass': 'high' is not a number"},
                      CellCase{"NaN", "column 'airmass': 'NaN' is not a number"},
                      CellCase{"", "column 'airmass': '' is not a number"}));

}  // namespace
