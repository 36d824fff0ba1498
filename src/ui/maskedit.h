#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "mask.h"

class QMenu;

namespace yux3::ui {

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
    void paste();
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
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void forward(MaskKey key, char ch = 0);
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
