#pragma once

#include <QLabel>
#include <QSize>

namespace yux3::ui {

// What a caption's text takes in its face, as QLabel's size hint has it for
// a plain, unwrapped text without frame, margin or indent. The hint lays the
// text out three times (twice more for the minimum width and height); one
// layout gives the same size.
QSize textExtent(const QLabel* label);

// A shown value (a result, the focal ratio) the user can select and copy, by
// mouse, keyboard or context menu, but not change. A selectable label lays
// its text out as a document, whose line is a few pixels taller than the
// text; the field keeps the size of its text, as every caption does, so the
// grid of results stands where it stood, and the text is drawn the same.
// Tab passes the fields by: a click gives one the keyboard. No meta object
// of its own: to the toolkit and its styles it is a label.
//
// A label that can take the keyboard or select builds a text document of its
// own, which it then lays out on every change of text and paints through;
// for the window's 36 values that was a tenth of the start. So a value is a
// plain label until the user first reaches for it (a press, its menu, the
// focus given by the program), selectable from then on; the event that
// reaches for it is handed on to the selectable label. It looks the same
// either way.
class ShownValue : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return textExtent(this); }
    QSize minimumSizeHint() const override { return textExtent(this); }

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool becomeSelectable();
};

}  // namespace yux3::ui
