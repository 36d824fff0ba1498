/*
 * Checks masked text input: the pattern that gives a text its shape, and the editing state that
 * keys, mouse positions and assignments act on. A MaskPattern is built from a definition and fits
 * or displays texts; the maskedit functions take it together with a MaskEditState and change that
 * state in place. In the key and selection tables, focused prepares the state, the keys are sent
 * to it one by one, and the end state is compared. The later tests cover what happens around the
 * keys, such as a new focus, an assignment, a drag, a paste and undo.
 */
#include "mask.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace yux3 {
namespace {

// ---------------------------------------------------------------- pattern

struct PatternCase {
    // Parts split by semicolons: the tests rely on the first as the mask and on the last as the
    // blank character.
    const char* definition;
    const char* mask;
    // The stored text of an empty field has a space in each digit position and keeps the literal.
    // The blank character appears only in the displayed text.
    const char* empty;
    const char* shownEmpty;
};

class MaskPatternShape : public ::testing::TestWithParam<PatternCase> {};

// Length and digit positions count the mask part alone: "99.9;1;_" has length 4, with digits at 0,
// 1 and 3 and the literal at 2.
TEST_P(MaskPatternShape, EmptyTextHasPatternLengthWithBlanksInDigitPositions)
{
    const PatternCase& c = GetParam();
    const MaskPattern pattern(c.definition);
    EXPECT_EQ(pattern.mask(), c.mask);
    EXPECT_EQ(pattern.length(), std::string(c.mask).size());
    EXPECT_EQ(pattern.blankChar(), '_');
    EXPECT_EQ(pattern.emptyText(), c.empty);
    EXPECT_EQ(pattern.display(pattern.emptyText()), c.shownEmpty);
    for (std::size_t pos = 0; pos < pattern.length(); ++pos)
        EXPECT_EQ(pattern.isDigitPosition(pos), c.mask[pos] == '9') << "position " << pos;
    // A caret may stand behind the last character, so the position equal to the length must be
    // answered too, with false.
    EXPECT_FALSE(pattern.isDigitPosition(pattern.length()));
}

INSTANTIATE_TEST_SUITE_P(PatternsInUse, MaskPatternShape,
                         ::testing::Values(PatternCase{"99.9;1;_", "99.9", "  . ", "__._"},
                                           PatternCase{"9999;1;_", "9999", "    ", "____"},
                                           PatternCase{"999;1;_", "999", "   ", "___"},
                                           PatternCase{"99.99;1;_", "99.99", "  .  ", "__.__"},
                                           PatternCase{"99999;1;_", "99999", "     ", "_____"},
                                           PatternCase{"9.999;1;_", "9.999", " .   ", "_.___"}));

// In "5 .5" only the space at position 1 is replaced, giving "5_.5". The replacement is taken from
// the definition, so with "*" the text " 12 " shows as "*12*".
TEST(MaskPatternDisplay, ShowsBlankCharOnlyForEmptyDigitPositions)
{
    const MaskPattern pattern("99.9;1;_");
    EXPECT_EQ(pattern.display("5 .5"), "5_.5");
    EXPECT_EQ(pattern.display("12.3"), "12.3");
    // A kept foreign character is shown as it is, not hidden as empty.
    EXPECT_EQ(pattern.display("x .5"), "x_.5");
    EXPECT_EQ(MaskPattern("9999;1;*").display(" 12 "), "*12*");
}

// ---------------------------------------------------------------- fitting

struct FitCase {
    const char* definition;
    std::string given;
    std::string fitted;
};

// googletest prints a case through this operator; the quotes make leading and trailing blanks
// visible in a failure.
std::ostream& operator<<(std::ostream& out, const FitCase& c)
{
    return out << c.definition << " <- '" << c.given << "'";
}

class MaskFit : public ::testing::TestWithParam<FitCase> {};

// The text is split at the literal, and each part goes left-aligned into its digit group, filled
// up with blanks or cut to the group's width. "5.5" gives "5 .5", and "123.456" gives "12", the
// point and "4".
TEST_P(MaskFit, FitsAndIsStableOnItsOwnResult)
{
    const FitCase& c = GetParam();
    const MaskPattern pattern(c.definition);
    const std::string fitted = pattern.fit(c.given);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_EQ(fitted.size(), pattern.length());
    // Reassigning what a field already holds must be a no-op, or every load
    // of unchanged values would withdraw results.
    EXPECT_EQ(pattern.fit(fitted), fitted);
}

// A text without the literal belongs wholly to the first group: "12" becomes "12. ", and "5,5" is
// cut to "5," before the point is added, giving "5,. ". A leading blank counts as a character, so
// " 2.50" is not shifted to the left.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskFit,
    ::testing::Values(
        // digits stay left-aligned against the previous literal
        FitCase{"99.99;1;_", "20.", "20.  "}, FitCase{"99.99;1;_", "20", "20.  "}, FitCase{"99.9;1;_", ".", "  . "},
        FitCase{"99.9;1;_", "", "  . "}, FitCase{"99999;1;_", "9999", "9999 "}, FitCase{"99.9;1;_", "5.5", "5 .5"},
        FitCase{"99.9;1;_", "05.5", "05.5"}, FitCase{"9.999;1;_", "7.25", "7.25 "}, FitCase{"99.9;1;_", ".5", "  .5"},
        FitCase{"99.9;1;_", "12", "12. "},
        // long parts keep their first characters
        FitCase{"99.9;1;_", "5.55", "5 .5"}, FitCase{"99.9;1;_", "123.456", "12.4"},
        FitCase{"9999;1;_", "12345", "1234"}, FitCase{"999;1;_", "2000", "200"},
        // texts already in the pattern's form come back unchanged
        FitCase{"99.9;1;_", "  . ", "  . "}, FitCase{"99.9;1;_", "12.5", "12.5"},
        FitCase{"99.99;1;_", " 2.50", " 2.50"}, FitCase{"9999;1;_", "    ", "    "}, FitCase{"999;1;_", "20 ", "20 "},
        // a second literal in the text lands in the last part and is cut
        FitCase{"99.9;1;_", "1.2.3", "1 .2"},
        // foreign characters are kept byte for byte; the number conversion
        // rejects them later instead of the field hiding a bad file line
        FitCase{"99.9;1;_", "x5.5", "x5.5"}, FitCase{"99.9;1;_", "5,5", "5,. "}, FitCase{"99.9;1;_", "\t5.5", "\t5.5"},
        FitCase{"9999;1;_", "-12", "-12 "}, FitCase{"99.9;1;_", "1e.5", "1e.5"}));

// ---------------------------------------------------------------- keys

struct Key {
    MaskKey key;
    // Stays 0 for the editing keys, where the key alone says what to do.
    char ch = 0;
};

Key ch(char c)
{
    return {MaskKey::Character, c};
}
const Key kBackspace{MaskKey::Backspace};
const Key kDelete{MaskKey::Delete};
const Key kEscape{MaskKey::Escape};
const Key kLeft{MaskKey::Left};
const Key kRight{MaskKey::Right};
const Key kHome{MaskKey::Home};
const Key kEnd{MaskKey::End};

// This is the largest size_t value, which no case uses as a click position, so one field can hold
// both kinds of focus.
constexpr std::size_t kTab = static_cast<std::size_t>(-1);  // focus by Tab, else click position

// A field holding start that got the focus by Tab or by a click on focus.
MaskEditState focused(const MaskPattern& pattern, std::string_view start, std::size_t focus)
{
    // The text is fitted first, since the focus calls work on a state that already has the
    // pattern's shape. A click past the end counts as the end: 40 in "99.9" becomes 4.
    MaskEditState state = maskedit::initial(pattern, start);
    if (focus == kTab)
        maskedit::focusByTab(pattern, state);
    else
        maskedit::focusByClick(pattern, state, focus);
    return state;
}

struct KeyCase {
    // Also becomes part of the test name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* definition;
    std::string start;
    std::size_t focus;
    std::vector<Key> keys;
    std::string final;
    std::vector<std::string> changes;  // every reported text over all keys
    // Runs from 0 to the pattern length, which means behind the last position.
    std::size_t caret;
    // Counts refused keys. A key that merely finds nothing to do, such as Backspace at the start,
    // does not beep.
    int beeps;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
    return out << c.name;
}

class MaskKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MaskKeys, TextChangesCaretAndBeeps)
{
    const KeyCase& c = GetParam();
    const MaskPattern pattern(c.definition);
    MaskEditState state = focused(pattern, c.start, c.focus);

    std::vector<std::string> changes;
    int beeps = 0;
    for (const Key& k : c.keys) {
        const MaskEditOutcome outcome = maskedit::key(pattern, state, k.key, k.ch);
        // One key can report several texts: a digit typed over a filled selection reports the
        // emptied text and then the text with the digit. Joining the reports of all keys checks
        // their order as well.
        changes.insert(changes.end(), outcome.changes.begin(), outcome.changes.end());
        if (outcome.beep)
            ++beeps;
        // Whatever the keys do, the text keeps the pattern's shape.
        ASSERT_EQ(pattern.fit(state.text), state.text);
        // Checked after each key, because a later key could bring a stray caret back into range
        // before the final comparison.
        ASSERT_LE(state.caret, pattern.length());
    }
    EXPECT_EQ(state.text, c.final);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(state.caret, c.caret);
    EXPECT_EQ(beeps, c.beeps);
}

// In TabOnFilledFieldTwoChangesThenOne, "4" empties "12.3" to "  . " and gives "4 . "; "5" then
// fills position 1 and the caret steps over the point to 3. This is why a point typed right behind
// the literal is accepted: after "05" the caret is already at 3, and the user's "." must not beep.
// Further behind it the point is refused. BackspaceOverLiteral starts at 3, passes the point and
// empties position 1, giving "1 .3". Escape changes the text but leaves the caret where it was.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MaskKeys,
    ::testing::Values(
        // Tab selects everything; the first digit empties it (no change when
        // already empty) and takes the first position.
        KeyCase{"TabDigitsFillInOrder",
                "99.9;1;_",
                "  . ",
                kTab,
                {ch('1'), ch('2'), ch('3')},
                "12.3",
                {"1 . ", "12. ", "12.3"},
                4,
                0},
        KeyCase{"TabPointSkipsToDecimals",
                "99.9;1;_",
                "  . ",
                kTab,
                {ch('5'), ch('.'), ch('5')},
                "5 .5",
                {"5 . ", "5 .5"},
                4,
                0},
        KeyCase{"TabLetterRefused", "99.9;1;_", "  . ", kTab, {ch('a')}, "  . ", {}, 0, 1},
        KeyCase{"OtherCharactersRefused",
                "99.9;1;_",
                "12.3",
                0,
                {ch('-'), ch(' '), ch('+'), ch(','), ch('e')},
                "12.3",
                {},
                0,
                5},
        KeyCase{"TabOnFilledFieldEmptiesThenTypes", "999;1;_", "200", kTab, {ch('5')}, "5  ", {"   ", "5  "}, 1, 0},
        KeyCase{"TabOnFilledFieldTwoChangesThenOne",
                "99.9;1;_",
                "12.3",
                kTab,
                {ch('4'), ch('5')},
                "45. ",
                {"  . ", "4 . ", "45. "},
                3,
                0},
        KeyCase{
            "TabLetterKeepsSelection", "99.9;1;_", "12.3", kTab, {ch('x'), ch('7')}, "7 . ", {"  . ", "7 . "}, 1, 1},
        KeyCase{"FullFieldRefusesAtEnd",
                "9999;1;_",
                "    ",
                kTab,
                {ch('1'), ch('2'), ch('3'), ch('4'), ch('5')},
                "1234",
                {"1   ", "12  ", "123 ", "1234"},
                4,
                1},
        // Overwrite at the caret, stepping over the literal.
        KeyCase{"ClickOverwritesAndStepsOverLiteral", "99.9;1;_", "12.3", 1, {ch('7')}, "17.3", {"17.3"}, 3, 0},
        KeyCase{"ClickOnLiteralTypesBehindIt", "99.9;1;_", "12.3", 2, {ch('7')}, "12.7", {"12.7"}, 4, 0},
        KeyCase{"ClickAtEndRefusesDigit", "99.9;1;_", "12.3", 4, {ch('7')}, "12.3", {}, 4, 1},
        KeyCase{"SameDigitIsNoChange", "99.9;1;_", "12.3", 0, {ch('1')}, "12.3", {}, 1, 0},
        KeyCase{"ClickPastEndIsEnd", "99.9;1;_", "12.3", 40, {ch('7')}, "12.3", {}, 4, 1},
        KeyCase{"PointKeepsSkippedPositions", "99.9;1;_", "12.3", 0, {ch('.'), ch('9')}, "12.9", {"12.9"}, 4, 0},
        KeyCase{"PointOnLiteralMovesBehindIt", "99.99;1;_", "20.  ", 2, {ch('.'), ch('5')}, "20.5 ", {"20.5 "}, 4, 0},
        KeyCase{"PointRightBehindLiteralAccepted", "99.9;1;_", "12.3", 3, {ch('.')}, "12.3", {}, 3, 0},
        KeyCase{"PointFurtherBehindLiteralRefused", "99.99;1;_", "12.34", 4, {ch('.')}, "12.34", {}, 4, 1},
        KeyCase{"PointAtEndRefused", "99.9;1;_", "12.3", 4, {ch('.')}, "12.3", {}, 4, 1},
        KeyCase{"PointInPatternWithoutLiteralRefused", "9999;1;_", "    ", kTab, {ch('.')}, "    ", {}, 0, 1},
        KeyCase{"OneDigitMagnitudeWithLeadingZero",
                "99.9;1;_",
                "  . ",
                kTab,
                {ch('0'), ch('5'), ch('.'), ch('5')},
                "05.5",
                {"0 . ", "05. ", "05.5"},
                4,
                0},
        // Backspace empties in front of the caret, going over the literal.
        KeyCase{"BackspaceOverLiteral", "99.9;1;_", "12.3", 3, {kBackspace}, "1 .3", {"1 .3"}, 1, 0},
        KeyCase{"BackspaceToStartThenNothing",
                "99.9;1;_",
                "12.3",
                4,
                {kBackspace, kBackspace, kBackspace, kBackspace},
                "  . ",
                {"12. ", "1 . ", "  . "},
                0,
                0},
        KeyCase{"BackspaceOnBlankMovesWithoutChange", "99.9;1;_", "1 .3", 2, {kBackspace}, "1 .3", {}, 1, 0},
        KeyCase{"BackspaceEmptiesSelection", "99.9;1;_", "12.3", kTab, {kBackspace}, "  . ", {"  . "}, 0, 0},
        // Delete empties under the caret and never moves it or the rest.
        KeyCase{"DeleteUnderCaret", "99.9;1;_", "12.3", 0, {kDelete, kDelete}, " 2.3", {" 2.3"}, 0, 0},
        KeyCase{"DeleteOnLiteralKeepsIt", "99.9;1;_", "12.3", 2, {kDelete}, "12.3", {}, 2, 0},
        KeyCase{"DeleteAtEndNothing", "99.9;1;_", "12.3", 4, {kDelete}, "12.3", {}, 4, 0},
        KeyCase{"DeleteSelectionThenDigitIsOneChange",
                "99.9;1;_",
                "12.3",
                kTab,
                {kDelete, ch('5')},
                "5 . ",
                {"  . ", "5 . "},
                1,
                0},
        KeyCase{"DeleteEmptySelectionNoChange", "99.99;1;_", "  .  ", kTab, {kDelete}, "  .  ", {}, 0, 0},
        // Escape goes back to the text the field had when it got the focus.
        KeyCase{"EscapeRestoresFocusText",
                "99.9;1;_",
                "12.3",
                0,
                {ch('4'), ch('5'), kEscape},
                "12.3",
                {"42.3", "45.3", "12.3"},
                3,
                0},
        KeyCase{
            "EscapeAfterTabRestores", "999;1;_", "200", kTab, {ch('5'), kEscape}, "200", {"   ", "5  ", "200"}, 1, 0},
        KeyCase{"EscapeTwiceRestoresOnce",
                "99.9;1;_",
                "12.3",
                0,
                {kDelete, kEscape, kEscape},
                "12.3",
                {" 2.3", "12.3"},
                0,
                0},
        KeyCase{"EscapeWithoutTypingNothing", "99.9;1;_", "12.3", kTab, {kEscape}, "12.3", {}, 0, 0},
        KeyCase{"EscapeAfterRefusedKeyNothing", "99.9;1;_", "12.3", 1, {ch('q'), kEscape}, "12.3", {}, 1, 1},
        KeyCase{"EscapeAfterTypingBackToSameText",
                "99.9;1;_",
                "12.3",
                0,
                {ch('4'), kLeft, ch('1'), kEscape},
                "12.3",
                {"42.3", "12.3"},
                1,
                0},
        // Caret movement drops the selection, so the next digit overwrites.
        KeyCase{"HomeAfterTabThenDigit", "99.9;1;_", "12.3", kTab, {kHome, ch('9')}, "92.3", {"92.3"}, 1, 0},
        KeyCase{"EndAfterTabRefuses", "99.9;1;_", "12.3", kTab, {kEnd, ch('9')}, "12.3", {}, 4, 1},
        KeyCase{"RightAfterTabGoesToEnd", "99.9;1;_", "12.3", kTab, {kRight}, "12.3", {}, 4, 0},
        KeyCase{"LeftAfterTabGoesToStart", "99.9;1;_", "12.3", kTab, {kLeft, ch('7')}, "72.3", {"72.3"}, 1, 0},
        KeyCase{"LeftFromEndThenDigit", "99.9;1;_", "12.3", kTab, {kEnd, kLeft, ch('9')}, "12.9", {"12.9"}, 4, 0},
        KeyCase{"ArrowsStopAtBothEnds",
                "999;1;_",
                "123",
                0,
                {kLeft, kRight, kRight, kRight, kRight, kRight},
                "123",
                {},
                3,
                0},
        KeyCase{"LongerPatternTypedAcrossLiteral",
                "9.999;1;_",
                " .   ",
                kTab,
                {ch('7'), ch('2'), ch('5')},
                "7.25 ",
                {"7.   ", "7.2  ", "7.25 "},
                4,
                0}),
    [](const ::testing::TestParamInfo<KeyCase>& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------- state handling

TEST(MaskEditState, InitialFitsTextAndHasNoSelection)
{
    const MaskPattern pattern("99.9;1;_");
    const MaskEditState state = maskedit::initial(pattern, "5.5");
    EXPECT_EQ(state.text, "5 .5");
    EXPECT_EQ(state.restoreText, "5 .5");
    EXPECT_EQ(state.caret, 0u);
    EXPECT_EQ(state.selLength, 0u);
    EXPECT_FALSE(state.typed);
}

TEST(MaskEditState, FocusTakesRestoreTextAndClearsTyped)
{
    const MaskPattern pattern("99.9;1;_");
    MaskEditState state = maskedit::initial(pattern, "12.3");
    maskedit::focusByClick(pattern, state, 0);
    // Overwrites position 0, so the text is "42.3" when the focus comes back.
    maskedit::key(pattern, state, MaskKey::Character, '4');
    ASSERT_TRUE(state.typed);

    // Focus comes back later: Escape now returns to "42.3", not "12.3".
    maskedit::focusByTab(pattern, state);
    EXPECT_FALSE(state.typed);
    EXPECT_EQ(state.restoreText, "42.3");
    EXPECT_EQ(state.selStart, 0u);
    EXPECT_EQ(state.selLength, 4u);
    // The selection covers all four positions, so the digit first empties the field and leaves "9
    // . ". Escape undoes both steps with a single reported change.
    maskedit::key(pattern, state, MaskKey::Character, '9');
    const MaskEditOutcome outcome = maskedit::key(pattern, state, MaskKey::Escape);
    EXPECT_EQ(outcome.changes, std::vector<std::string>{"42.3"});
    EXPECT_EQ(state.text, "42.3");
}

// An assignment replaces the text from outside while the field has the focus. It must move the
// Escape target along, or Escape would bring back "12.3" over the newly assigned value.
TEST(MaskEditState, AssignedTextBecomesEscapeTarget)
{
    const MaskPattern pattern("99.9;1;_");
    MaskEditState state = maskedit::initial(pattern, "12.3");
    maskedit::focusByClick(pattern, state, 4);
    // Empties position 3 and leaves the caret there. The assignment keeps that caret, which is why
    // the "9" typed later turns "07.5" into "07.9".
    maskedit::key(pattern, state, MaskKey::Backspace);
    ASSERT_TRUE(state.typed);

    maskedit::assigned(pattern, state, "07.5");
    EXPECT_EQ(state.text, "07.5");
    EXPECT_EQ(state.restoreText, "07.5");
    EXPECT_FALSE(state.typed);
    EXPECT_EQ(state.caret, 3u);

    // Nothing typed since the assignment: Escape does nothing.
    EXPECT_TRUE(maskedit::key(pattern, state, MaskKey::Escape).changes.empty());

    maskedit::key(pattern, state, MaskKey::Character, '9');
    EXPECT_EQ(state.text, "07.9");
    const MaskEditOutcome outcome = maskedit::key(pattern, state, MaskKey::Escape);
    EXPECT_EQ(outcome.changes, std::vector<std::string>{"07.5"});
    // Escape clears the flag again, so a second Escape would have nothing to restore.
    EXPECT_FALSE(state.typed);
}

TEST(MaskEditState, AssignedKeepsCaretAndSelectionInBounds)
{
    const MaskPattern pattern("999;1;_");
    MaskEditState state = maskedit::initial(pattern, "123");
    // The caret at 17 and a selection ending at 2 + 9 = 11 both lie outside the three positions.
    // The checks ask only for values in bounds, not for particular ones.
    state.caret = 17;
    state.selStart = 2;
    state.selLength = 9;
    maskedit::assigned(pattern, state, "4");
    EXPECT_EQ(state.text, "4  ");
    EXPECT_LE(state.caret, pattern.length());
    EXPECT_LE(state.selStart + state.selLength, pattern.length());
}

// The state is filled by hand instead of through initial, so text, caret and selection all break
// the pattern's limits.
TEST(MaskEditState, KeyOnMisshapenStateDoesNotRunPastTheText)
{
    // A widget that handed over a raw text must not make a key write out of range.
    const MaskPattern pattern("99.9;1;_");
    MaskEditState state;
    state.text = "1";
    state.caret = 9;
    state.selStart = 3;
    state.selLength = 8;
    // The key first brings the state into shape: "1" becomes "1 . ", and the selection from 3 is
    // cut at the end, 4. Position 3 is blank already, so Delete changes nothing, and the caret
    // ends at the selection's start. Fitting the raw text is not reported as a change.
    const MaskEditOutcome outcome = maskedit::key(pattern, state, MaskKey::Delete);
    EXPECT_EQ(state.text, "1 . ");
    EXPECT_TRUE(outcome.changes.empty());
    EXPECT_EQ(state.caret, 3u);
}

// ---------------------------------------------------------------- selection, copy, undo

struct SelectCase {
    const char* name;
    const char* definition;
    std::string start;
    std::size_t focus;  // click position, or kTab
    std::vector<Key> keys;
    std::size_t selStart;
    std::size_t selLength;
    // The moving end of the selection: its start after selecting to the left, its end after
    // selecting to the right.
    std::size_t caret;
    std::string copied;  // selectedText afterwards
    std::string final;
};

std::ostream& operator<<(std::ostream& out, const SelectCase& c)
{
    return out << c.name;
}

// These keys move the caret and keep the other end of the selection fixed, where the plain arrows
// drop the selection.
const Key kSelLeft{MaskKey::SelectLeft};
const Key kSelRight{MaskKey::SelectRight};
const Key kSelHome{MaskKey::SelectHome};
const Key kSelEnd{MaskKey::SelectEnd};
const Key kSelAll{MaskKey::SelectAll};

class MaskSelect : public ::testing::TestWithParam<SelectCase> {};

// The outcomes of the keys are ignored here; the MaskKeys table above checks changes and beeps.
TEST_P(MaskSelect, SelectionCaretCopyAndText)
{
    const SelectCase& c = GetParam();
    const MaskPattern pattern(c.definition);
    MaskEditState state = focused(pattern, c.start, c.focus);
    for (const Key& k : c.keys)
        maskedit::key(pattern, state, k.key, k.ch);
    EXPECT_EQ(state.selStart, c.selStart);
    EXPECT_EQ(state.selLength, c.selLength);
    EXPECT_EQ(state.caret, c.caret);
    EXPECT_EQ(maskedit::selectedText(pattern, state), c.copied);
    EXPECT_EQ(state.text, c.final);
}

// ShiftLeftAcrossTheAnchor starts at 2: right selects position 2, the first left empties the
// selection, and the second selects position 1 with the caret at 1. In SelectedPartThenDigits "8"
// empties positions 0 and 1 of "12.0" and gives "8 .0"; the point moves the caret to 3, and "5"
// makes "8 .5". DeleteEmptiesOnlyTheSelection covers positions 1 to 3 of "12.34", where the
// literal stays, so "1 . 4" is left.
INSTANTIATE_TEST_SUITE_P(
    Keys, MaskSelect,
    ::testing::Values(
        SelectCase{"ShiftRightTwice", "99.99;1;_", "02.00", 0, {kSelRight, kSelRight}, 0, 2, 2, "02", "02.00"},
        SelectCase{"ShiftLeftFromEnd", "99.99;1;_", "02.00", 5, {kSelLeft, kSelLeft}, 3, 2, 3, "00", "02.00"},
        SelectCase{"ShiftRightThenLeftShrinks",
                   "99.99;1;_",
                   "02.00",
                   1,
                   {kSelRight, kSelRight, kSelLeft},
                   1,
                   1,
                   2,
                   "2",
                   "02.00"},
        SelectCase{"ShiftLeftAcrossTheAnchor",
                   "99.99;1;_",
                   "02.00",
                   2,
                   {kSelRight, kSelLeft, kSelLeft},
                   1,
                   1,
                   1,
                   "2",
                   "02.00"},
        SelectCase{"ShiftEndFromMiddle", "99.9;1;_", "12.0", 1, {kSelEnd}, 1, 3, 4, "2.0", "12.0"},
        SelectCase{"ShiftHomeFromMiddle", "99.9;1;_", "12.0", 3, {kSelHome}, 0, 3, 0, "12.", "12.0"},
        SelectCase{"SelectAllPutsCaretBehindTheEnd", "99.99;1;_", "02.00", 2, {kSelAll}, 0, 5, 5, "02.00", "02.00"},
        // the blank character of empty positions is not copied
        SelectCase{"CopySkipsEmptyPositions", "99.9;1;_", "5 .5", 0, {kSelAll}, 0, 4, 4, "5.5", "5 .5"},
        SelectCase{"PlainArrowEndsTheSelection", "99.9;1;_", "12.0", 0, {kSelEnd, kLeft}, 0, 0, 0, "", "12.0"},
        // typing over a selection replaces it, as with Tab
        SelectCase{"SelectAllThenDigit", "99.99;1;_", "02.00", 3, {kSelAll, ch('5')}, 1, 0, 1, "", "5 .  "},
        SelectCase{"SelectedPartThenDigits",
                   "99.9;1;_",
                   "12.0",
                   0,
                   {kSelRight, kSelRight, ch('8'), ch('.'), ch('5')},
                   4,
                   0,
                   4,
                   "",
                   "8 .5"},
        SelectCase{"DeleteEmptiesOnlyTheSelection",
                   "99.99;1;_",
                   "12.34",
                   1,
                   {kSelRight, kSelRight, kSelRight, kDelete},
                   1,
                   0,
                   1,
                   "",
                   "1 . 4"}),
    [](const ::testing::TestParamInfo<SelectCase>& testInfo) { return std::string(testInfo.param.name); });

// The pressed position 2 stays fixed while the other end moves: up to 5 selects ".34", back to 0
// selects "12". The position is given between characters, so the end is not part of the selection.
TEST(MaskSelectTo, DragSelectsFromThePressedPositionEitherWay)
{
    const MaskPattern pattern("99.99;1;_");
    MaskEditState state = maskedit::initial(pattern, "12.34");
    maskedit::focusByClick(pattern, state, 2);
    maskedit::selectTo(pattern, state, 5);
    EXPECT_EQ(maskedit::selectedText(pattern, state), ".34");
    // The anchor must not follow the caret, or the next selectTo would start from 5 instead of 2.
    EXPECT_EQ(maskedit::anchor(state), 2u);
    maskedit::selectTo(pattern, state, 0);
    EXPECT_EQ(maskedit::selectedText(pattern, state), "12");
    EXPECT_EQ(state.caret, 0u);
    // back onto the pressed position: just the caret again
    maskedit::selectTo(pattern, state, 2);
    EXPECT_EQ(state.selLength, 0u);
    EXPECT_EQ(state.caret, 2u);
    // a position past the end is the end
    maskedit::selectTo(pattern, state, 40);
    EXPECT_EQ(state.selStart, 2u);
    EXPECT_EQ(state.selLength, 3u);
}

// Something can be deleted only if the range holds a digit position that is not blank. An empty
// field with everything selected fails this, and so does the point alone.
TEST(MaskSelectTo, DeleteNeedsAFilledDigitPosition)
{
    const MaskPattern pattern("99.9;1;_");
    MaskEditState empty = maskedit::initial(pattern, "  . ");
    maskedit::key(pattern, empty, MaskKey::SelectAll);
    EXPECT_FALSE(maskedit::canDelete(pattern, empty));

    MaskEditState state = maskedit::initial(pattern, "12.3");
    maskedit::focusByClick(pattern, state, 2);
    EXPECT_FALSE(maskedit::canDelete(pattern, state));
    maskedit::selectTo(pattern, state, 3);  // just the point
    EXPECT_FALSE(maskedit::canDelete(pattern, state));
    // Widening the range from 2 to 4 takes in the "3" behind the point, and that filled position
    // is enough.
    maskedit::selectTo(pattern, state, 4);
    EXPECT_TRUE(maskedit::canDelete(pattern, state));
}

// There is one undo step, and undoing swaps the current text with the saved one. From "81. " the
// first undo gives "8 . ", the second gives "81. " back, and a third would alternate again. Before
// any change, undo reports nothing.
TEST(MaskUndo, UndoesTheLastChangeAndASecondUndoRedoesIt)
{
    const MaskPattern pattern("99.9;1;_");
    MaskEditState state = maskedit::initial(pattern, "12.0");
    maskedit::focusByTab(pattern, state);
    EXPECT_TRUE(maskedit::key(pattern, state, MaskKey::Undo).changes.empty());
    // Tab selected everything: the digit is two changes, undone as one
    maskedit::key(pattern, state, MaskKey::Character, '8');
    ASSERT_EQ(state.text, "8 . ");
    maskedit::key(pattern, state, MaskKey::Character, '1');
    ASSERT_EQ(state.text, "81. ");
    MaskEditOutcome outcome = maskedit::key(pattern, state, MaskKey::Undo);
    EXPECT_EQ(outcome.changes, std::vector<std::string>{"8 . "});
    EXPECT_EQ(state.text, "8 . ");
    outcome = maskedit::key(pattern, state, MaskKey::Undo);
    EXPECT_EQ(outcome.changes, std::vector<std::string>{"81. "});
    // a key that changes nothing keeps the undo point
    maskedit::key(pattern, state, MaskKey::Left);
    // The letter is refused. If it saved an undo point all the same, the undo below would find
    // "81. " as its target and change nothing.
    maskedit::key(pattern, state, MaskKey::Character, 'x');
    outcome = maskedit::key(pattern, state, MaskKey::Undo);
    EXPECT_EQ(outcome.changes, std::vector<std::string>{"8 . "});
}

// replace takes the whole text, whatever is selected: positions 1 and 2 are selected, yet all of
// "12.00" gives way. Unlike a digit typed over a selection, it reports no emptied text in between.
TEST(MaskUndo, ReplacementIsOneChangeUndoneAsOne)
{
    const MaskPattern pattern("99.99;1;_");
    MaskEditState state = maskedit::initial(pattern, "12.00");
    maskedit::select(pattern, state, 1, 2);
    const MaskEditOutcome replaced = maskedit::replace(pattern, state, "02.50");
    EXPECT_EQ(replaced.changes, std::vector<std::string>{"02.50"});
    EXPECT_FALSE(replaced.beep);
    EXPECT_EQ(state.caret, pattern.length());
    EXPECT_EQ(state.selLength, 0u);
    EXPECT_TRUE(maskedit::replace(pattern, state, "02.50").changes.empty());  // same text: no change
    // The second replace must leave the undo point alone; had it saved the current text, this undo
    // would find "02.50" and report nothing.
    EXPECT_EQ(maskedit::key(pattern, state, MaskKey::Undo).changes, std::vector<std::string>{"12.00"});
}

TEST(MaskUndo, PasteIsOneChangeAndAnAssignmentEndsUndo)
{
    const MaskPattern pattern("99.9;1;_");
    MaskEditState state = maskedit::initial(pattern, "12.0");
    maskedit::focusByTab(pattern, state);
    // The characters go in as if typed over the selection made by Tab: the field is emptied, then
    // "0", "5" and "5" each report a text. The point is only stepped over and reports nothing, and
    // the "x" is refused with a beep without discarding the rest.
    const MaskEditOutcome pasted = maskedit::paste(pattern, state, "05.5x");
    EXPECT_EQ(state.text, "05.5");
    EXPECT_TRUE(pasted.beep);  // the x
    EXPECT_EQ(pasted.changes, (std::vector<std::string>{"  . ", "0 . ", "05. ", "05.5"}));
    // Four texts were reported, but undo treats the paste as one step and goes straight back to
    // "12.0".
    EXPECT_EQ(maskedit::key(pattern, state, MaskKey::Undo).changes, std::vector<std::string>{"12.0"});

    // Home puts the caret at 0, so the "9" makes "92.0" and sets a new undo point for the
    // assignment to clear.
    maskedit::key(pattern, state, MaskKey::Home);
    maskedit::key(pattern, state, MaskKey::Character, '9');
    ASSERT_TRUE(state.canUndo);
    // An undo kept across the assignment would bring back a text from before the new value, so
    // both the flag and the key are checked.
    maskedit::assigned(pattern, state, "07.5");
    EXPECT_FALSE(state.canUndo);
    EXPECT_TRUE(maskedit::key(pattern, state, MaskKey::Undo).changes.empty());
    EXPECT_EQ(state.text, "07.5");
}

}  // namespace
}  // namespace yux3
