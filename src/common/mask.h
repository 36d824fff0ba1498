#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The masked text model: a field text always has the pattern's length, '9'
// positions hold a digit or a blank, literal positions hold their literal.
namespace yux3 {

class MaskPattern {
public:
    // definition is the three-part form, e.g. "99.9;1;_".
    explicit MaskPattern(std::string_view definition);

    const std::string& mask() const { return m_mask; }  // "99.9"
    std::size_t length() const { return m_mask.size(); }
    bool isDigitPosition(std::size_t pos) const;
    char blankChar() const { return m_blank; }  // shown for empty positions
    std::string emptyText() const;              // "  . " for "99.9"

    // Fits an assigned text to the pattern (literals anchor the parts,
    // short parts are padded behind, long parts cut).
    std::string fit(std::string_view text) const;
    // What the screen shows: each blank digit position as the blank char.
    std::string display(std::string_view text) const;

private:
    std::string m_mask;
    char m_blank = '_';
};

// Keyboard editing of one masked field, as pure functions on a value state.
// The widget forwards keys here and shows the resulting text and caret.
struct MaskEditState {
    std::string text;
    std::size_t caret = 0;     // position the caret covers (length() = after the end)
    std::size_t selStart = 0;  // selection, empty when selLength == 0
    std::size_t selLength = 0;
    std::string restoreText;  // what Escape goes back to
    bool typed = false;       // the user changed the text since restoreText was taken
    // One level of undo: the text before the user's last change. Undoing
    // swaps it with the text, so a second undo takes the change back again.
    std::string undoText;
    bool canUndo = false;
};

// The Select keys move the caret like their plain namesakes but extend the
// selection from its fixed end (the anchor) to the caret.
enum class MaskKey {
    Character,
    Backspace,
    Delete,
    Escape,
    Left,
    Right,
    Home,
    End,
    SelectLeft,
    SelectRight,
    SelectHome,
    SelectEnd,
    SelectAll,
    Undo
};

struct MaskEditOutcome {
    // Every text the field passes through, in order; each one is a change the
    // field reports (a selection emptied and then a digit typed gives two).
    std::vector<std::string> changes;
    bool beep = false;  // the key was refused
};

namespace maskedit {

// A fresh state for a field holding text (nothing selected, caret at 0).
MaskEditState initial(const MaskPattern& pattern, std::string_view text);
// The field gets the focus by Tab: the whole text is selected.
void focusByTab(const MaskPattern& pattern, MaskEditState& state);
// The field gets the focus by a click on position pos.
void focusByClick(const MaskPattern& pattern, MaskEditState& state, std::size_t pos);
// The field's window became active again while the field held the focus:
// caret and selection stay, and the text now shown is what Escape restores.
void focusByWindow(const MaskPattern& pattern, MaskEditState& state);
// The program assigned a (fitted) text: it becomes the text Escape restores.
void assigned(const MaskPattern& pattern, MaskEditState& state, std::string_view text);
// A key press; ch is the typed character for MaskKey::Character.
MaskEditOutcome key(const MaskPattern& pattern, MaskEditState& state, MaskKey key, char ch = 0);
// Pasted text is typed character by character, and undone as one change.
MaskEditOutcome paste(const MaskPattern& pattern, MaskEditState& state, std::string_view text);
// The user put a whole new text into the field at once (a pasted number):
// it is fitted, reported as one change and undone as one; the caret goes
// behind the last position.
MaskEditOutcome replace(const MaskPattern& pattern, MaskEditState& state, std::string_view text);

// The fixed end of the selection: where a drag or Shift+key started.
std::size_t anchor(const MaskEditState& state);
// Selects from the anchor to pos, which becomes the caret (a mouse drag or a
// Shift+click); pos == anchor leaves just the caret.
void selectTo(const MaskPattern& pattern, MaskEditState& state, std::size_t pos);
// Selects from anchorPos to caretPos (either way round), caret on caretPos.
void select(const MaskPattern& pattern, MaskEditState& state, std::size_t anchorPos, std::size_t caretPos);
// The selected part as the field shows it, without the blank character of
// empty positions: what a copy puts on the clipboard ("5_.5" gives "5.5").
std::string selectedText(const MaskPattern& pattern, const MaskEditState& state);
// The selection holds a filled digit position, so Delete (or a cut) empties
// something.
bool canDelete(const MaskPattern& pattern, const MaskEditState& state);

}  // namespace maskedit
}  // namespace yux3
