/*
 * Checks the field catalogue and the Form that holds the texts of its fields. The Form tests write
 * an input and then read what followed: which results went back to the placeholder, which focal
 * ratio came out, or which writes an observer saw. The helpers take their expected sets from the
 * catalogue and from bandResults, so those sets follow a change there, while the fixed counts in
 * the catalogue test do not. Forms are built inside the tests, so no field text passes from one
 * test to another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "catalogue.h"
#include "failure.h"
#include "form.h"

using namespace yux3;

namespace {

std::vector<std::string> resultNames()
{
    std::vector<std::string> names;
    for (const auto& f : fieldCatalogue())
        if (f.kind == FieldKind::Result)
            names.emplace_back(f.name);
    return names;
}

// A form whose results all hold a stale value, so that a reset shows.
Form formWithStaleResults()
{
    // A new form already shows "----" in its results, so without the "7" resetFields would return
    // all of them whether or not a rule ran.
    Form form;
    for (const auto& name : resultNames())
        form.set(name, "7");
    return form;
}

// A result that kept its "7" is left out, so comparing the returned set for equality catches both
// a missing reset and one that goes too far.
std::set<std::string> resetFields(const Form& form)
{
    std::set<std::string> reset;
    for (const auto& name : resultNames())
        if (form.text(name) == kPlaceholder)
            reset.insert(name);
    return reset;
}

// The two totals belong to the scope of each band, because a change in one band makes them stale
// as well.
std::set<std::string> bandScope(Band band)
{
    std::set<std::string> s{std::string(kTotalSeconds), std::string(kTotalMinutes)};
    for (auto name : bandResults(band))
        s.emplace(name);
    return s;
}

std::set<std::string> fullScope()
{
    auto names = resultNames();
    return {names.begin(), names.end()};
}

}  // namespace

TEST(Catalogue, HoldsEveryFieldOnceWithItsInitialText)
{
    const auto& c = fieldCatalogue();
    // insert returns false in second for a name that is already there, so a duplicate fails with
    // its name.
    std::set<std::string_view> names;
    for (const auto& f : c)
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_EQ(resultNames().size(), 37u);

    // Begin and end come from two calls, so settingsOrder must hand out one lasting sequence, not
    // a new copy per call. The set drops duplicates, so 47 counts different names.
    std::set<std::string_view> settings(settingsOrder().begin(), settingsOrder().end());
    EXPECT_EQ(settings.size(), 47u);
    for (auto name : settingsOrder()) {
        // ASSERT leaves the test before fieldInfo is asked about a name the catalogue lacks.
        ASSERT_GE(fieldIndex(name), 0) << name;
        auto kind = fieldInfo(name).kind;
        EXPECT_TRUE(kind == FieldKind::Masked || kind == FieldKind::DropDown) << name;
    }
    // Every input field is saved in the settings file.
    for (const auto& f : c) {
        if (f.kind == FieldKind::Masked || f.kind == FieldKind::DropDown) {
            EXPECT_TRUE(settings.count(f.name)) << f.name;
        }
    }
    EXPECT_EQ(fieldIndex("nosuchfield"), -1);
}

// Masked fields start with blanks in their open digit positions, so the spaces in these texts
// count. The ratio starts as "-", which the reset cases below use as the sign that no ratio has
// been computed, while "----" marks a result without a value.
TEST(Form, StartsWithTheInitialTexts)
{
    Form form;
    EXPECT_EQ(form.text("ComboBox1"), "20");
    EXPECT_EQ(form.text("focalecm"), "200");
    EXPECT_EQ(form.text("MaskEditu"), "    ");
    EXPECT_EQ(form.text("magb"), "  . ");
    EXPECT_EQ(form.text("gain"), "  .  ");
    EXPECT_EQ(form.text("bias_adu"), "9999 ");
    EXPECT_EQ(form.text("pixsize_x"), "20.  ");
    EXPECT_EQ(form.text("q_v"), "45.50");
    EXPECT_EQ(form.text("ki"), "0.053");
    EXPECT_EQ(form.text("focalratio"), "-");
    for (const auto& name : resultNames())
        EXPECT_EQ(form.text(name), "----") << name;
}

struct ResetCase {
    const char* field;
    const char* text;
    bool byUser;
    // The exact set of results that must hold the placeholder; empty when no rule may run.
    std::set<std::string> expected;
    const char* focalRatio;  // expected focalratio afterwards
};

class FormResetScope : public ::testing::TestWithParam<ResetCase> {};

TEST_P(FormResetScope, ResetsExactlyTheDependentResults)
{
    const auto& c = GetParam();
    Form form = formWithStaleResults();
    if (c.byUser)
        form.setByUser(c.field, c.text);
    else
        form.set(c.field, c.text);
    EXPECT_EQ(resetFields(form), c.expected);
    EXPECT_EQ(form.text("focalratio"), c.focalRatio);
}

// The ratios follow from the initial focal length 200 and aperture 20: 200 / 20 = 10.0, 150 / 20 =
// 7.5, and 200 / 30 = 6.67, shown as 6.7. In the last cases "." fits to "  . ", which magb holds
// from the start, so nothing is reset.
INSTANTIATE_TEST_SUITE_P(
    Rules, FormResetScope,
    ::testing::Values(
        ResetCase{"magb", "12.3", false, bandScope(Band::B), "-"},
        ResetCase{"bright_u", "10.0", false, bandScope(Band::U), "-"},
        ResetCase{"magi", "13.0", true, bandScope(Band::Ic), "-"},
        ResetCase{"MaskEditb", "300", false, bandScope(Band::B), "-"},
        ResetCase{"maskeditr", "60", false, bandScope(Band::Rc), "-"},
        // The U maximum exposure shares its handler with the focal length.
        ResetCase{"MaskEditu", "300", false, fullScope(), "10.0"},
        ResetCase{"focalecm", "150", false, fullScope(), "7.5"}, ResetCase{"q_b", "41.00", false, fullScope(), "-"},
        ResetCase{"b_trasmit", "51.00", false, fullScope(), "-"},
        ResetCase{"b_skymag", "21.00", false, fullScope(), "-"}, ResetCase{"kb", "0.3", false, fullScope(), "-"},
        ResetCase{"fwhm", "03.00", false, fullScope(), "-"}, ResetCase{"saturation", "60000", false, fullScope(), "-"},
        // Drop-down lists run their rule only on the user's change.
        ResetCase{"ComboBox2", "2", true, fullScope(), "-"}, ResetCase{"ComboBox2", "2", false, {}, "-"},
        ResetCase{"ComboBox1", "30", true, fullScope(), "6.7"}, ResetCase{"ComboBox1", "30", false, {}, "-"},
        ResetCase{"ComboBox3", "2", true, fullScope(), "10.0"},
        // A text that fits to the current one is no change.
        ResetCase{"magb", ".", false, {}, "-"}, ResetCase{"magb", "", false, {}, "-"},
        ResetCase{"focalecm", "200", false, {}, "-"}));

struct RatioCase {
    const char* aperture;
    const char* focal;
    const char* expected;
};

class FocalRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(FocalRatio, FollowsApertureAndFocalLength)
{
    Form form;
    form.set("focalecm", GetParam().focal);
    // This write comes last and by the user, so the rule runs with both values in place. The case
    // 20 and 200 writes what the form already holds and still expects 10.0, so an unchanged list
    // text must run the rule too.
    form.setByUser("ComboBox1", GetParam().aperture);
    EXPECT_EQ(form.text("focalratio"), GetParam().expected);
}

// A zero, a lone point and a negative aperture give the placeholder instead of a failure. Blanks
// around the number are ignored: " 25 " with 20 gives 20 / 25 = 0.8.
INSTANTIATE_TEST_SUITE_P(Rules, FocalRatio,
                         ::testing::Values(RatioCase{"20", "200", "10.0"}, RatioCase{"25", "200", "8.0"},
                                           RatioCase{"30", "200", "6.7"}, RatioCase{"35", "200", "5.7"},
                                           RatioCase{"40", "200", "5.0"}, RatioCase{"50", "200", "4.0"},
                                           RatioCase{"0", "200", "----"}, RatioCase{".", "200", "----"},
                                           RatioCase{"-5", "200", "----"}, RatioCase{" 25 ", "20", "0.8"}));

struct RatioFailureCase {
    const char* aperture;
    std::string failure;
};

// googletest finds this by argument-dependent lookup and prints the aperture of a failing case
// instead of its raw bytes.
void PrintTo(const RatioFailureCase& c, std::ostream* os)
{
    *os << "aperture '" << c.aperture << "'";
}

class FocalRatioFailure : public ::testing::TestWithParam<RatioFailureCase> {};

TEST_P(FocalRatioFailure, LeavesTheResetAndTheOldRatio)
{
    Form form = formWithStaleResults();
    // Replaces the initial "-" by a real ratio, so that the last check can tell a kept ratio from
    // one never computed.
    form.focalRatioRule();
    ASSERT_EQ(form.text("focalratio"), "10.0");
    try {
        // The failure leaves the rule half done in a fixed order: the text is stored and the
        // results are reset before the ratio fails. With the reset after the division, stale
        // results would stay beside the new aperture.
        form.setByUser("ComboBox1", GetParam().aperture);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.text(), GetParam().failure);
    }
    EXPECT_EQ(form.text("ComboBox1"), GetParam().aperture);
    EXPECT_EQ(resetFields(form), fullScope());
    EXPECT_EQ(form.text("focalratio"), "10.0");
}

INSTANTIATE_TEST_SUITE_P(Rules, FocalRatioFailure,
                         ::testing::Values(RatioFailureCase{"", "'' is not a valid floating point value"},
                                           // a positive aperture so small the ratio leaves the range
                                           RatioFailureCase{"1e-4940", kOverflow}));

TEST(FocalRatio, BlankFocalLengthFailsWithItsText)
{
    Form form;
    try {
        // The text is fitted to the mask before the rule converts it, so the message quotes three
        // blanks.
        form.set("focalecm", "");
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.text(), "'   ' is not a valid floating point value");
    }
    EXPECT_EQ(form.text("focalecm"), "   ");
    EXPECT_EQ(form.text("focalratio"), "-");
    // A failure must not block the field: the next valid text runs the rule again, and 20 / 20
    // gives 1.0.
    form.set("focalecm", "20");
    EXPECT_EQ(form.text("focalratio"), "1.0");
}

TEST(Form, ObserversSeeEveryWriteInOrder)
{
    Form form;
    std::vector<std::string> seen;
    int id = form.addObserver([&](int field, const std::string& text) {
        seen.push_back(std::string(fieldCatalogue()[static_cast<std::size_t>(field)].name) + "=" + text);
    });
    form.set("magb", "15.0");
    std::vector<std::string> expected{"magb=15.0"};
    // These results held "----" before the write, so observers are told of a reset even when the
    // text stays the same.
    for (auto name : bandResults(Band::B))
        expected.push_back(std::string(name) + "=----");
    expected.push_back("totexp_secglob=----");
    expected.push_back("totexp_minglob=----");
    EXPECT_EQ(seen, expected);

    form.removeObserver(id);
    form.set("magb", "16.0");
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(Form, CopyTakesTheTextsButNotTheObservers)
{
    Form watched;
    int calls = 0;
    watched.addObserver([&](int, const std::string&) { ++calls; });
    watched.set("magb", "15.0");
    // One set also reports the results it resets, so the test compares with a stored count instead
    // of a fixed number.
    const int callsBefore = calls;

    Form copy(watched);
    copy.set("magb", "16.0");
    Form assigned;
    assigned = watched;
    assigned.set("magv", "14.0");
    EXPECT_EQ(calls, callsBefore);
    EXPECT_EQ(copy.text("magb"), "16.0");
    EXPECT_EQ(assigned.text("magb"), "15.0");
    EXPECT_EQ(watched.text("magb"), "15.0");
}

TEST(Form, ObserverMayRemoveObserversWhileTheyRun)
{
    Form form;
    std::vector<std::string> seen;
    // Declared ahead of the lambdas, which capture them by reference, because an id is known only
    // once addObserver has returned.
    int first = 0;
    int second = 0;
    first = form.addObserver([&](int, const std::string&) {
        seen.push_back("first");
        form.removeObserver(first);   // itself, while it runs
        form.removeObserver(second);  // one not yet called in this round
    });
    second = form.addObserver([&](int, const std::string&) { seen.push_back("second"); });
    form.addObserver([&](int, const std::string&) { seen.push_back("third"); });

    form.set("ComboBox2", "2");  // a list: one write, no rule
    form.set("ComboBox2", "3");
    // The first write calls first, skips the removed second and still reaches third; the second
    // write finds only third.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third", "third"}));
}

TEST(Form, KeepsTextsByteForByte)
{
    Form form;
    // These bytes are not valid UTF-8, so a conversion on the way through the form would show.
    const std::string latin1 = "\xe9t\xe9";
    form.set("ComboBox2", latin1);
    EXPECT_EQ(form.text("ComboBox2"), latin1);
    EXPECT_THROW(form.text("nosuchfield"), std::out_of_range);
}
