#include "mask.h"

#include <algorithm>

namespace yux3 {

namespace {

constexpr char kDigitSlot = '9';
constexpr char kEmpty = ' ';

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

}  // namespace

MaskPattern::MaskPattern(std::string_view definition)
{
    // "<mask>;<keep literals>;<blank char>". Every field keeps its literals in
    // the text, so the middle part is read past; a missing or empty third part
    // leaves the usual underscore.
    const auto first = definition.find(';');
    m_mask = std::string(definition.substr(0, first));
    if (first == std::string_view::npos)
        return;
    const auto second = definition.find(';', first + 1);
    if (second == std::string_view::npos)
        return;
    if (second + 1 < definition.size())
        m_blank = definition[second + 1];
}

bool MaskPattern::isDigitPosition(std::size_t pos) const
{
    return pos < m_mask.size() && m_mask[pos] == kDigitSlot;
}

std::string MaskPattern::emptyText() const
{
    std::string text = m_mask;
    for (char& ch : text) {
        if (ch == kDigitSlot)
            ch = kEmpty;
    }
    return text;
}

std::string MaskPattern::fit(std::string_view text) const
{
    // Each literal anchors a part: the characters up to its first occurrence
    // in the given text belong to the digit positions in front of it, kept
    // left-aligned. Characters are copied as they are, digits or not: texts
    // come from files byte for byte and the number conversion is what judges
    // them, so fitting must not silently turn "x5.5" into something valid.
    std::string result;
    result.reserve(m_mask.size());
    std::size_t from = 0;   // next unread character of text
    std::size_t slots = 0;  // digit positions since the previous literal

    const auto emitPart = [&](std::string_view part) {
        const std::size_t kept = std::min(part.size(), slots);
        result.append(part.substr(0, kept));
        result.append(slots - kept, kEmpty);
        slots = 0;
    };

    for (char m : m_mask) {
        if (m == kDigitSlot) {
            ++slots;
            continue;
        }
        const std::string_view rest = from < text.size() ? text.substr(from) : std::string_view{};
        const auto at = rest.find(m);
        if (at == std::string_view::npos) {
            emitPart(rest);
            from = text.size();
        } else {
            emitPart(rest.substr(0, at));
            from += at + 1;
        }
        result.push_back(m);
    }
    emitPart(from < text.size() ? text.substr(from) : std::string_view{});
    return result;
}

std::string MaskPattern::display(std::string_view text) const
{
    std::string shown(m_mask.size(), m_blank);
    for (std::size_t pos = 0; pos < m_mask.size(); ++pos) {
        const bool digit = isDigitPosition(pos);
        const char ch = pos < text.size() ? text[pos] : (digit ? kEmpty : m_mask[pos]);
        shown[pos] = (digit && ch == kEmpty) ? m_blank : ch;
    }
    return shown;
}

namespace maskedit {

namespace {

// First digit position at or after pos; length() when there is none.
std::size_t digitAtOrAfter(const MaskPattern& pattern, std::size_t pos)
{
    while (pos < pattern.length() && !pattern.isDigitPosition(pos))
        ++pos;
    return std::min(pos, pattern.length());
}

// Keeps a state that came from outside usable: the text has the pattern's
// shape and caret and selection lie within it, so no key can index past it.
void normalise(const MaskPattern& pattern, MaskEditState& state)
{
    if (state.text.size() != pattern.length())
        state.text = pattern.fit(state.text);
    const std::size_t len = pattern.length();
    state.caret = std::min(state.caret, len);
    state.selStart = std::min(state.selStart, len);
    state.selLength = std::min(state.selLength, len - state.selStart);
}

void clearSelection(MaskEditState& state)
{
    state.selStart = state.caret;
    state.selLength = 0;
}

// Records the text as a change when it differs from the last one reported.
void commit(MaskEditState& state, std::string next, MaskEditOutcome& outcome)
{
    if (next == state.text)
        return;
    state.text = std::move(next);
    state.typed = true;
    outcome.changes.push_back(state.text);
}

// Empties the digit positions of the selection; the caret lands on its start.
void emptySelection(const MaskPattern& pattern, MaskEditState& state, MaskEditOutcome& outcome)
{
    std::string next = state.text;
    for (std::size_t pos = state.selStart; pos < state.selStart + state.selLength; ++pos) {
        if (pattern.isDigitPosition(pos))
            next[pos] = kEmpty;
    }
    state.caret = state.selStart;
    clearSelection(state);
    commit(state, std::move(next), outcome);
}

void typeDigit(const MaskPattern& pattern, MaskEditState& state, char digit, MaskEditOutcome& outcome)
{
    // A selection is emptied first, and that is a change of its own: the
    // field's rule sees the blank text before the digit arrives.
    if (state.selLength > 0)
        emptySelection(pattern, state, outcome);
    const std::size_t pos = digitAtOrAfter(pattern, state.caret);
    if (pos >= pattern.length()) {
        outcome.beep = true;
        return;
    }
    std::string next = state.text;
    next[pos] = digit;
    state.caret = digitAtOrAfter(pattern, pos + 1);
    clearSelection(state);
    commit(state, std::move(next), outcome);
}

void typeLiteral(const MaskPattern& pattern, MaskEditState& state, char literal, MaskEditOutcome& outcome)
{
    const std::size_t from = state.selLength > 0 ? state.selStart : state.caret;
    // Typing "05.5" as written: after "05" the caret has already stepped over
    // the point, so the point the user types is taken as said, not refused.
    if (state.selLength == 0 && from > 0 && !pattern.isDigitPosition(from - 1) && pattern.mask()[from - 1] == literal)
        return;
    for (std::size_t pos = from; pos < pattern.length(); ++pos) {
        if (pattern.isDigitPosition(pos))
            continue;
        if (pattern.mask()[pos] == literal) {
            state.caret = pos + 1;
            clearSelection(state);
            return;
        }
    }
    outcome.beep = true;
}

void backspace(const MaskPattern& pattern, MaskEditState& state, MaskEditOutcome& outcome)
{
    if (state.selLength > 0) {
        emptySelection(pattern, state, outcome);
        return;
    }
    std::size_t pos = state.caret;
    while (pos > 0) {
        --pos;
        if (!pattern.isDigitPosition(pos))
            continue;
        std::string next = state.text;
        next[pos] = kEmpty;
        state.caret = pos;
        clearSelection(state);
        commit(state, std::move(next), outcome);
        return;
    }
}

void deleteKey(const MaskPattern& pattern, MaskEditState& state, MaskEditOutcome& outcome)
{
    if (state.selLength > 0) {
        emptySelection(pattern, state, outcome);
        return;
    }
    if (!pattern.isDigitPosition(state.caret))
        return;
    std::string next = state.text;
    next[state.caret] = kEmpty;
    commit(state, std::move(next), outcome);
}

void escape(MaskEditState& state, MaskEditOutcome& outcome)
{
    if (!state.typed)
        return;
    clearSelection(state);
    commit(state, state.restoreText, outcome);
    state.typed = false;
}

void move(const MaskPattern& pattern, MaskEditState& state, MaskKey key)
{
    const bool selected = state.selLength > 0;
    switch (key) {
    case MaskKey::Left:
        if (selected)
            state.caret = state.selStart;
        else if (state.caret > 0)
            --state.caret;
        break;
    case MaskKey::Right:
        if (selected)
            state.caret = state.selStart + state.selLength;
        else if (state.caret < pattern.length())
            ++state.caret;
        break;
    case MaskKey::Home:
        state.caret = 0;
        break;
    case MaskKey::End:
        state.caret = pattern.length();
        break;
    default:
        break;
    }
    clearSelection(state);
}

void extend(const MaskPattern& pattern, MaskEditState& state, MaskKey key)
{
    switch (key) {
    case MaskKey::SelectLeft:
        selectTo(pattern, state, state.caret > 0 ? state.caret - 1 : 0);
        break;
    case MaskKey::SelectRight:
        selectTo(pattern, state, state.caret + 1);
        break;
    case MaskKey::SelectHome:
        selectTo(pattern, state, 0);
        break;
    case MaskKey::SelectEnd:
        selectTo(pattern, state, pattern.length());
        break;
    case MaskKey::SelectAll:
        // As in any edit field: the anchor at the start, the caret behind the
        // end, so Shift+Left gives back the last position first.
        state.selStart = 0;
        state.selLength = pattern.length();
        state.caret = pattern.length();
        break;
    default:
        break;
    }
}

void undo(MaskEditState& state, MaskEditOutcome& outcome)
{
    if (!state.canUndo)
        return;
    std::string before = state.text;
    clearSelection(state);
    commit(state, state.undoText, outcome);
    state.undoText = std::move(before);
}

// The text before a user's change becomes the undo point; a key that
// changed nothing leaves the previous one.
void rememberUndo(MaskEditState& state, std::string before, const MaskEditOutcome& outcome)
{
    if (outcome.changes.empty() || before == state.text)
        return;
    state.undoText = std::move(before);
    state.canUndo = true;
}

}  // namespace

std::size_t anchor(const MaskEditState& state)
{
    if (state.selLength == 0)
        return state.caret;
    return state.caret == state.selStart ? state.selStart + state.selLength : state.selStart;
}

void selectTo(const MaskPattern& pattern, MaskEditState& state, std::size_t pos)
{
    select(pattern, state, anchor(state), pos);
}

void select(const MaskPattern& pattern, MaskEditState& state, std::size_t anchorPos, std::size_t caretPos)
{
    normalise(pattern, state);
    const std::size_t from = std::min(anchorPos, pattern.length());
    const std::size_t to = std::min(caretPos, pattern.length());
    state.caret = to;
    state.selStart = std::min(from, to);
    state.selLength = std::max(from, to) - state.selStart;
    if (state.selLength == 0)
        clearSelection(state);
}

std::string selectedText(const MaskPattern& pattern, const MaskEditState& state)
{
    const std::string shown = pattern.display(state.text);
    std::string copied;
    const std::size_t end = std::min(state.selStart + state.selLength, shown.size());
    for (std::size_t pos = state.selStart; pos < end; ++pos) {
        if (pattern.isDigitPosition(pos) && state.text[pos] == kEmpty)
            continue;
        copied.push_back(shown[pos]);
    }
    return copied;
}

bool canDelete(const MaskPattern& pattern, const MaskEditState& state)
{
    for (std::size_t pos = state.selStart; pos < state.selStart + state.selLength; ++pos) {
        if (pattern.isDigitPosition(pos) && pos < state.text.size() && state.text[pos] != kEmpty)
            return true;
    }
    return false;
}

MaskEditState initial(const MaskPattern& pattern, std::string_view text)
{
    MaskEditState state;
    state.text = pattern.fit(text);
    state.restoreText = state.text;
    return state;
}

void focusByTab(const MaskPattern& pattern, MaskEditState& state)
{
    normalise(pattern, state);
    state.caret = 0;
    state.selStart = 0;
    state.selLength = pattern.length();
    state.restoreText = state.text;
    state.typed = false;
}

void focusByClick(const MaskPattern& pattern, MaskEditState& state, std::size_t pos)
{
    normalise(pattern, state);
    state.caret = std::min(pos, pattern.length());
    clearSelection(state);
    state.restoreText = state.text;
    state.typed = false;
}

void focusByWindow(const MaskPattern& pattern, MaskEditState& state)
{
    normalise(pattern, state);
    state.restoreText = state.text;
    state.typed = false;
}

void assigned(const MaskPattern& pattern, MaskEditState& state, std::string_view text)
{
    state.text = pattern.fit(text);
    state.restoreText = state.text;
    state.typed = false;
    // Undoing would bring back a text the program has replaced.
    state.canUndo = false;
    state.undoText.clear();
    normalise(pattern, state);
}

MaskEditOutcome key(const MaskPattern& pattern, MaskEditState& state, MaskKey key, char ch)
{
    normalise(pattern, state);
    MaskEditOutcome outcome;
    std::string before = state.text;
    switch (key) {
    case MaskKey::Character:
        if (isDigit(ch)) {
            typeDigit(pattern, state, ch, outcome);
        } else if (ch != 0 && pattern.mask().find(ch) != std::string::npos) {
            typeLiteral(pattern, state, ch, outcome);
        } else {
            outcome.beep = true;
        }
        break;
    case MaskKey::Backspace:
        backspace(pattern, state, outcome);
        break;
    case MaskKey::Delete:
        deleteKey(pattern, state, outcome);
        break;
    case MaskKey::Escape:
        escape(state, outcome);
        break;
    case MaskKey::Left:
    case MaskKey::Right:
    case MaskKey::Home:
    case MaskKey::End:
        move(pattern, state, key);
        break;
    case MaskKey::SelectLeft:
    case MaskKey::SelectRight:
    case MaskKey::SelectHome:
    case MaskKey::SelectEnd:
    case MaskKey::SelectAll:
        extend(pattern, state, key);
        break;
    case MaskKey::Undo:
        undo(state, outcome);
        return outcome;
    }
    rememberUndo(state, std::move(before), outcome);
    return outcome;
}

MaskEditOutcome paste(const MaskPattern& pattern, MaskEditState& state, std::string_view text)
{
    normalise(pattern, state);
    std::string before = state.text;
    MaskEditOutcome outcome;
    for (char ch : text) {
        MaskEditOutcome one = key(pattern, state, MaskKey::Character, ch);
        outcome.changes.insert(outcome.changes.end(), one.changes.begin(), one.changes.end());
        outcome.beep = outcome.beep || one.beep;
    }
    rememberUndo(state, std::move(before), outcome);
    return outcome;
}

MaskEditOutcome replace(const MaskPattern& pattern, MaskEditState& state, std::string_view text)
{
    normalise(pattern, state);
    std::string before = state.text;
    MaskEditOutcome outcome;
    commit(state, pattern.fit(text), outcome);
    state.caret = pattern.length();
    clearSelection(state);
    rememberUndo(state, std::move(before), outcome);
    return outcome;
}

}  // namespace maskedit
}  // namespace yux3
