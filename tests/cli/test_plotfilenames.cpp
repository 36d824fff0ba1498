// From a star field's name to its plot file: what a name may not bring into
// a file name, how long names are cut, and how two star fields of a run are
// kept from writing the same file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plotfilenames.h"

namespace yux3 {
namespace {

// Two table-driven suites pin down how star field names become plot paths. The first feeds single
// names to plotFileNamePart and compares the cleaned text. The second gives one PlotFileNames
// object a run's names in order and compares the whole list of paths, since a path can depend on
// the names before it. Each table row also supplies its test's name.
struct PartCase {
    const char* name;
    // Held as std::string so that a row can carry a NUL byte; the Nul row passes its length, 3,
    // because the literal alone would end at "a".
    std::string given;
    std::string part;
};

class FileNamePart : public ::testing::TestWithParam<PartCase> {};

TEST_P(FileNamePart, IsSafeInAFileName)
{
    EXPECT_EQ(plotFileNamePart(GetParam().given), GetParam().part);
}

// Only a leading dot is replaced: "../../x" gives "_._.._x", while "a..b." stays as it is. Bytes
// that are not valid UTF-8 give one underscore each, so "\xed\xa0\x80" becomes three, but the
// valid two-byte control "\xc2\x85" becomes one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNamePart,
    ::testing::Values(
        PartCase{"Plain", "M 67", "M 67"}, PartCase{"Utf8", "\xce\xb1 Per", "\xce\xb1 Per"},
        PartCase{"Folders", "a/b", "a_b"}, PartCase{"Upwards", "../../x", "_._.._x"},
        PartCase{"Absolute", "/etc/passwd", "_etc_passwd"}, PartCase{"Dot", ".", "_"}, PartCase{"DotDot", "..", "_."},
        PartCase{"Hidden", ".profile", "_profile"}, PartCase{"InnerDots", "a..b.", "a..b."}, PartCase{"Empty", "", "_"},
        PartCase{"Controls", "a\tb\nc\rd\x1b[0m\x7f", "a_b_c_d_[0m_"}, PartCase{"Nul", std::string("a\0b", 3), "a_b"},
        PartCase{"SecondControls", "a\xc2\x85z\xc2\xa0", "a_z\xc2\xa0"}, PartCase{"NoUtf8", "\xff\xfe", "__"},
        PartCase{"CutSequence", "ab\xe2\x82", "ab__"}, PartCase{"Overlong", "\xc0\xaf", "__"},
        PartCase{"Surrogate", "\xed\xa0\x80", "___"}, PartCase{"Markup", "x</title><script>", "x<_title><script>"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct RunCase {
    const char* name;
    std::string file;
    // When false, the file is expected back unchanged, even with "%n" in it.
    bool several;
    std::vector<std::string> names;  // the star fields of the run, in order
    std::vector<std::string> paths;  // their plot files
};

class PlotFilesOfARun : public ::testing::TestWithParam<RunCase> {};

TEST_P(PlotFilesOfARun, AreSafeAndDistinct)
{
    const RunCase& c = GetParam();
    // A fresh object for each row, so numbering from one row cannot reach another.
    PlotFileNames files(c.file, c.several);
    std::vector<std::string> paths;
    for (const std::string& name : c.names)
        paths.push_back(files.next(name));
    EXPECT_EQ(paths, c.paths);
}

const std::string k300(300, 'x');
const std::string kCutTo200(200, 'x');

// 150 two-byte characters: 300 bytes, cut between characters.
std::string alphas(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "\xce\xb1";
    return text;
}

// The cut rows keep each path part within 200 bytes, suffix and extension included: 196 + 4 for
// ".svg", or 194 + 2 + 4 once "-2" is needed. With "%n-%n.svg" the 195 bytes left are shared, 97
// for each name. A numbered name can itself be taken: "a_b-2" arrives after "a_b" was given that
// name, and so becomes "a_b-2-2".
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotFilesOfARun,
    ::testing::Values(
        RunCase{"OneStarFieldIsFileItself", "out/%n.svg", false, {"../x"}, {"out/%n.svg"}},
        RunCase{"NameBeforeTheExtension", "out/sn.png", true, {"M 67", "a/b"}, {"out/sn-M 67.png", "out/sn-a_b.png"}},
        RunCase{"EveryPercentN", "%n/sn-%n.svg", true, {"M 67", ".."}, {"M 67/sn-M 67.svg", "_./sn-_..svg"}},
        RunCase{"NameHoldingPercentN", "p/%n.svg", true, {"%n"}, {"p/%n.svg"}},
        RunCase{"UpwardsStaysInTheFolder",
                "plots/%n/sn.svg",
                true,
                {"..", ".", "../../x", "/abs"},
                {"plots/_./sn.svg", "plots/_/sn.svg", "plots/_._.._x/sn.svg", "plots/_abs/sn.svg"}},
        RunCase{"EqualNames",
                "out/%n.svg",
                true,
                {"M 67", "M 67", "M 67"},
                {"out/M 67.svg", "out/M 67-2.svg", "out/M 67-3.svg"}},
        RunCase{"NamesMappedAlike",
                "out/%n.svg",
                true,
                {"a/b", "a_b", "\xff", "\xfe", "_", "a_b-2"},
                {"out/a_b.svg", "out/a_b-2.svg", "out/_.svg", "out/_-2.svg", "out/_-3.svg", "out/a_b-2-2.svg"}},
        RunCase{"LongNameIsCut",
                "out/%n.svg",
                true,
                {k300, k300},
                {"out/" + std::string(196, 'x') + ".svg", "out/" + std::string(194, 'x') + "-2.svg"}},
        RunCase{"LongNameInAFolderPart", "%n/sn.svg", true, {k300}, {kCutTo200 + "/sn.svg"}},
        RunCase{
            "TwiceInOnePart", "%n-%n.svg", true, {k300}, {std::string(97, 'x') + "-" + std::string(97, 'x') + ".svg"}},
        RunCase{"CutBetweenCharacters", "s%n.svg", true, {alphas(150)}, {"s" + alphas(97) + ".svg"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace yux3
