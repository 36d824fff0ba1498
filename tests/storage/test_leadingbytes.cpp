/*
 * Checks what the leading bytes of a file reveal: whether they look like a target list, and
 * whether early lines end in a bare line feed. A table of byte strings drives those checks without
 * touching the disk. Separate tests cover how much is taken from a stream and what an unopenable
 * path gives.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "inputbytes.h"
#include "leadingbytes.h"
#include "textfile.h"

namespace yux3 {
namespace {

struct ShapeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    bool targetList;
    bool bareLineFeedInFirst;  // in the first line
    bool bareLineFeedInTen;    // in one of the first ten lines
};

class LeadingBytesShape : public ::testing::TestWithParam<ShapeCase> {};

// What a file's first bytes show of its kind.
TEST_P(LeadingBytesShape, TellsTheKind)
{
    const ShapeCase& c = GetParam();
    EXPECT_EQ(looksLikeTargetList(c.bytes), c.targetList);
    EXPECT_EQ(bareLineFeeds(c.bytes, 1), c.bareLineFeedInFirst);
    EXPECT_EQ(bareLineFeeds(c.bytes, 10), c.bareLineFeedInTen);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadingBytesShape,
                         ::testing::Values(ShapeCase{"StarField", "12.0\r\n15.0\r\n", false, false, false},
                                           ShapeCase{"StarFieldWithLf", "12.0\n15.0\n", false, true, true},
                                           ShapeCase{"LfAfterTheFirstLine", "12.0\r\n15.0\n", false, false, true},
                                           ShapeCase{"TargetList", "# list\n\n \"Name\" ,mag_v\nM 67,12\n", true, true,
                                                     true},
                                           ShapeCase{"SemicolonList", "\xef\xbb\xbfname;mag_v\r\n", true, false, false},
                                           ShapeCase{"NameAlone", "name\r\n", false, false, false},
                                           ShapeCase{"NameNotFirst", "x,y\r\nname,mag_v\r\n", false, false, false},
                                           ShapeCase{"Empty", "", false, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Enough bytes for ten lines at the longest, and no more.
TEST(LeadingBytes, StopAfterTenLongestLines)
{
    const std::string line(kMaxLineLength, 'x');
    std::string bytes;
    // Twelve lines exceed the eleven expected back, so taking the whole stream would fail.
    for (int i = 0; i < 12; ++i)
        bytes += line + "\r\n";
    std::istringstream stream(bytes);
    InputBytes input(stream);
    const std::string leading = leadingBytesOf(input);
    EXPECT_EQ(leading, bytes.substr(0, 11 * (kMaxLineLength + 2)));
}

TEST(LeadingBytes, NoneOfAFileThatCannotBeRead)
{
    // An optional holding an empty string would not equal nullopt, so failure stays distinct from
    // an empty file.
    EXPECT_EQ(leadingBytes("/nonexistent/folder/file.yux"), std::nullopt);
}

}  // namespace
}  // namespace yux3
