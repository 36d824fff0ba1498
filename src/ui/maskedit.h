#pragma once

#include <QClipboard>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mask.h"

class QMenu;

namespace yux3::ui {

// A comma typed or pasted into a field that holds a number is its decimal
// point: it is the decimal key of many keyboards and the separator of many
// locales, while every number here is written and read with '.'.
QString withDecimalPoint(QString text);

// A pasted text read as a number and written the way the field holds one:
// its first line, blanks around it dropped, '.' or ',' as the decimal
// separator; the digits before the point filled up with leading zeros and
// those behind it with trailing zeros ("2,5" gives "02.50" in a "99.99"
// field), a whole number in a field without a point left-aligned as an
// assigned text is. Nothing when the text reads as no number or the number
// does not fit the field (zeros that carry no value may be dropped for it).
std::optional<std::string> pastedNumber(const MaskPattern& pattern, std::string_view text);

// The X11 primary selection: what is selected in a field is offered to the
// middle button, and a middle click pastes it. Where the platform has no
// such selection, a stand-in inside the program can take its place (tests).
namespace primarySelection {
bool available();
QString text();
void setText(const QString& text);
void useStandIn(bool on);
}  // namespace primarySelection

// An edit field with a fixed digit pattern. The editing itself is the pure
// model of mask.h: this widget turns key presses and clicks into calls of
// that model, draws the outcome, and hands every text the model passes
// through to its change handler (which reports it to the Form as the
// user's change). Texts set by the program arrive through assignText().
class MaskEdit : public QWidget {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const std::string& text)>;

    MaskEdit(const MaskPattern& pattern, const std::string& text, QWidget* parent = nullptr);

    const std::string& text() const { return m_state.text; }
    // What the field shows: '_' in every empty digit position.
    QString displayText() const;

    // The program assigned a (fitted) text. Ignored while the field reports
    // the user's own change, which comes back here from the Form.
    void assignText(const std::string& text);
    void setChangeHandler(ChangeHandler handler) { m_onChange = std::move(handler); }

    QSize sizeHint() const override;

    // What a copy puts on the clipboard: the selected part as shown, without
    // the blank character of empty positions.
    QString selectedText() const;
    // Where position pos is drawn, in the field's own pixels.
    QRect cellRect(std::size_t pos) const;

    // The edit commands of the keyboard and of the context menu.
    void undo();
    void cut();
    void copy() const;
    // A paste takes the text as a number (pastedNumber); a text that is no
    // number for this field is refused with a beep and changes nothing.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void deleteSelection();
    void selectAll();

    // The context menu, each command enabled only when it can act; the
    // caller owns it. Offered on a right click.
    QMenu* createContextMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void forward(MaskKey key, char ch = 0);
    void offerSelection() const;
    void report(const MaskEditOutcome& outcome);
    std::size_t positionAt(int x) const;
    void extendTo(std::size_t pos);
    bool editKey(QKeyEvent* event);
    int textLeft() const;
    int charLeft(std::size_t pos) const;

    MaskPattern m_pattern;
    MaskEditState m_state;
    std::string m_shown;  // the text being drawn; differs from m_state.text only while reporting
    ChangeHandler m_onChange;
    bool m_reporting = false;
    bool m_focusFromMouse = false;
    std::size_t m_pressPos = 0;  // the cell a drag started on
};

}  // namespace yux3::ui
