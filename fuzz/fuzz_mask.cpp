// The masked text model: fitting an assigned text, the screen form, and the
// keyboard editing of a field, for every pattern of the field catalogue (and
// now and then a pattern made up from the input).
//
// Properties:
// - a fitted text has the pattern's length and every literal in place, and
//   fitting it again changes nothing. That holds for every pattern whose
//   literals differ from the blank ' ' that fills empty digit positions (all
//   catalogue patterns): with a blank literal, padding in front of it is
//   read back as the literal itself, so no idempotence is asked there;
// - the screen form keeps the length and the literals and shows exactly the
//   blank digit positions as the blank character;
// - after any sequence of focus changes, assignments and keys the text keeps
//   its shape and caret and selection lie within it; each reported change
//   differs from the text before it and the last one is the text now shown;
//   a refused key changes nothing; a digit lands on the first digit position
//   at or after the caret (the selection's start); Backspace and Delete only
//   empty positions; moving the caret changes no text; Escape brings back
//   the text taken when the field got its focus or value;
// - selecting changes no text and keeps the caret at one end of the
//   selection, Select All taking the whole text; Undo swaps the text with
//   the one before the last change, and changes nothing without one.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "catalogue.h"
#include "mask.h"
#include "support.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

const std::vector<std::string>& cataloguePatterns()
{
    static const std::vector<std::string> patterns = [] {
        std::set<std::string> distinct;
        for (const FieldInfo& field : fieldCatalogue())
            if (field.kind == FieldKind::Masked)
                distinct.emplace(field.pattern);
        return std::vector<std::string>(distinct.begin(), distinct.end());
    }();
    return patterns;
}

bool hasBlankLiteral(const MaskPattern& pattern)
{
    for (std::size_t pos = 0; pos < pattern.length(); ++pos)
        if (!pattern.isDigitPosition(pos) && pattern.mask()[pos] == ' ')
            return true;
    return false;
}

void checkFit(const MaskPattern& pattern, const std::string& definition, const std::string& text)
{
    const std::string what = "pattern " + shown(definition) + ", text " + shown(text);
    const std::string fitted = pattern.fit(text);
    YUX3_REQUIRE(hasShape(pattern, fitted), what + ": the fitted text " + shown(fitted) + " lost its shape");
    if (!hasBlankLiteral(pattern)) {
        const std::string again = pattern.fit(fitted);
        YUX3_REQUIRE(again == fitted, what + ": fitting " + shown(fitted) + " again gives " + shown(again));
    }

    for (const std::string& source : {fitted, text}) {
        const std::string display = pattern.display(source);
        YUX3_REQUIRE(display.size() == pattern.length(),
                     what + ": the screen form " + shown(display) + " has the wrong length");
        for (std::size_t pos = 0; pos < pattern.length(); ++pos) {
            if (!pattern.isDigitPosition(pos)) {
                if (source == fitted)
                    YUX3_REQUIRE(display[pos] == pattern.mask()[pos], what + ": the screen form moved a literal");
                continue;
            }
            const char held = pos < source.size() ? source[pos] : ' ';
            YUX3_REQUIRE(display[pos] == (held == ' ' ? pattern.blankChar() : held),
                         what + ": the screen form " + shown(display) + " shows position " + std::to_string(pos) +
                             " wrongly");
        }
    }

    const std::string empty = pattern.emptyText();
    YUX3_REQUIRE(hasShape(pattern, empty), what + ": the empty text " + shown(empty) + " has no shape");
    for (std::size_t pos = 0; pos < pattern.length(); ++pos)
        YUX3_REQUIRE(!pattern.isDigitPosition(pos) || empty[pos] == ' ', what + ": the empty text holds a digit");
}

std::size_t firstDigitAtOrAfter(const MaskPattern& pattern, std::size_t pos)
{
    while (pos < pattern.length() && !pattern.isDigitPosition(pos))
        ++pos;
    return pos;
}

template <typename Where>
void requireUsable(const MaskPattern& pattern, const MaskEditState& state, Where what)
{
    YUX3_REQUIRE(hasShape(pattern, state.text), what() + ": the text " + shown(state.text) + " lost its shape");
    YUX3_REQUIRE(state.caret <= pattern.length(), what() + ": the caret is past the end");
    YUX3_REQUIRE(state.selStart <= pattern.length() && state.selLength <= pattern.length() - state.selStart,
                 what() + ": the selection reaches past the end");
}

char keyCharacter(FuzzedDataProvider& input, const MaskPattern& pattern)
{
    const std::uint8_t choice = input.ConsumeIntegral<std::uint8_t>();
    switch (choice % 4) {
    case 0:
        return static_cast<char>('0' + (choice / 4) % 10);
    case 1:
        return pattern.mask().empty() ? '.' : pattern.mask()[(choice / 4) % pattern.length()];
    default:
        return input.ConsumeIntegral<char>();
    }
}

void edit(FuzzedDataProvider& input, const MaskPattern& pattern, const std::string& definition)
{
    MaskEditState state = maskedit::initial(pattern, input.ConsumeRandomLengthString(16));
    std::string history;  // the operations so far, for the report
    const auto where = [&] { return "pattern " + shown(definition) + history; };
    requireUsable(pattern, state, where);

    while (input.remaining_bytes() > 0) {
        const int op = input.ConsumeIntegralInRange<int>(0, 4 + static_cast<int>(MaskKey::Undo));
        const MaskEditState before = state;
        if (op == 0) {
            maskedit::focusByTab(pattern, state);
            history += " tab";
            YUX3_REQUIRE(state.selStart == 0 && state.selLength == pattern.length() &&
                             state.restoreText == state.text && !state.typed,
                         where() + ": Tab does not select the whole text");
        } else if (op == 1) {
            const std::size_t pos = input.ConsumeIntegralInRange<std::size_t>(0, pattern.length() + 2);
            maskedit::focusByClick(pattern, state, pos);
            history += " click" + std::to_string(pos);
            YUX3_REQUIRE(state.selLength == 0 && state.restoreText == state.text && !state.typed,
                         where() + ": a click left a selection or a typed mark");
        } else if (op == 2) {
            const std::string text = input.ConsumeRandomLengthString(16);
            maskedit::assigned(pattern, state, text);
            history += " assign" + shown(text);
            YUX3_REQUIRE(state.text == pattern.fit(text) && state.restoreText == state.text && !state.typed,
                         where() + ": the assigned text is not the fitted one");
        } else if (op == 3) {
            // A state handed in from outside, caret and selection anywhere.
            state.caret = input.ConsumeIntegral<std::size_t>();
            state.selStart = input.ConsumeIntegral<std::size_t>();
            state.selLength = input.ConsumeIntegral<std::size_t>();
            history += " wild(" + std::to_string(state.caret) + "," + std::to_string(state.selStart) + "," +
                       std::to_string(state.selLength) + ")";
            continue;  // nothing to check until a key normalises it
        } else {
            const auto key = static_cast<MaskKey>(op - 4);
            const char ch = key == MaskKey::Character ? keyCharacter(input, pattern) : 0;
            // The key works on the state as normalised: caret and selection
            // clamped into the text.
            const std::size_t len = pattern.length();
            const std::size_t selStart = std::min(before.selStart, len);
            const std::size_t selLength = std::min(before.selLength, len - selStart);
            const std::size_t start = selLength > 0 ? selStart : std::min(before.caret, len);

            const MaskEditOutcome outcome = maskedit::key(pattern, state, key, ch);
            history += " key" + std::to_string(op - 4) + (key == MaskKey::Character ? shown(std::string(1, ch)) : "");
            const auto& what = where;

            std::string previous = before.text;
            for (const std::string& change : outcome.changes) {
                YUX3_REQUIRE(hasShape(pattern, change), what() + ": the change " + shown(change) + " lost its shape");
                YUX3_REQUIRE(change != previous, what() + ": a change repeats the text before it");
                previous = change;
            }
            YUX3_REQUIRE(previous == state.text, what() + ": the last change is not the text shown");
            YUX3_REQUIRE(!outcome.beep || outcome.changes.empty(), what() + ": a refused key changed the text");
            if (!outcome.changes.empty() && key != MaskKey::Escape)
                YUX3_REQUIRE(state.typed, what() + ": a typed change is not marked as typed");

            switch (key) {
            case MaskKey::Character:
                if (ch >= '0' && ch <= '9' && !outcome.beep) {
                    const std::size_t pos = firstDigitAtOrAfter(pattern, start);
                    YUX3_REQUIRE(pos < len && state.text[pos] == ch,
                                 what() + ": the digit did not land on the first digit position at or after the caret");
                    YUX3_REQUIRE(state.caret == firstDigitAtOrAfter(pattern, pos + 1),
                                 what() + ": the caret did not move to the next digit position");
                }
                break;
            case MaskKey::Backspace:
            case MaskKey::Delete:
                for (std::size_t pos = 0; pos < len; ++pos)
                    YUX3_REQUIRE(state.text[pos] == before.text[pos] || state.text[pos] == ' ',
                                 what() + ": Backspace or Delete put something into a position");
                break;
            case MaskKey::Escape:
                if (before.typed)
                    YUX3_REQUIRE(state.text == before.restoreText && !state.typed,
                                 what() + ": Escape did not bring back " + shown(before.restoreText));
                else
                    YUX3_REQUIRE(state.text == before.text, what() + ": Escape without typing changed the text");
                break;
            case MaskKey::Left:
            case MaskKey::Right:
            case MaskKey::Home:
            case MaskKey::End:
                YUX3_REQUIRE(outcome.changes.empty() && state.selLength == 0,
                             what() + ": moving the caret changed something");
                break;
            case MaskKey::SelectLeft:
            case MaskKey::SelectRight:
            case MaskKey::SelectHome:
            case MaskKey::SelectEnd:
            case MaskKey::SelectAll:
                YUX3_REQUIRE(outcome.changes.empty(), what() + ": selecting changed the text");
                YUX3_REQUIRE(state.selLength == 0 || state.caret == state.selStart ||
                                 state.caret == state.selStart + state.selLength,
                             what() + ": the caret is not at an end of the selection");
                if (key == MaskKey::SelectAll)
                    YUX3_REQUIRE(state.selStart == 0 && state.selLength == len,
                                 what() + ": Select All does not select the whole text");
                break;
            case MaskKey::Undo:
                if (before.canUndo)
                    YUX3_REQUIRE(state.text == before.undoText && state.undoText == before.text,
                                 what() + ": Undo did not swap the text with " + shown(before.undoText));
                else
                    YUX3_REQUIRE(outcome.changes.empty(), what() + ": Undo with nothing to undo changed the text");
                break;
            }
        }
        requireUsable(pattern, state, where);
    }
}

void run(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::uint8_t choice = input.ConsumeIntegral<std::uint8_t>();
    const auto& patterns = cataloguePatterns();
    const std::string definition =
        choice < 224 ? patterns[choice % patterns.size()] : input.ConsumeRandomLengthString(24);
    const MaskPattern pattern(definition);

    checkFit(pattern, definition, input.ConsumeRandomLengthString(32));
    edit(input, pattern, definition);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
