#include "maskedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "qtstrings.h"

namespace yux3::ui {
namespace {

constexpr int kTextMargin = 2;

}  // namespace

MaskEdit::MaskEdit(const MaskPattern& pattern, const std::string& text, QWidget* parent)
    : QWidget(parent), m_pattern(pattern), m_state(maskedit::initial(pattern, text)), m_shown(m_state.text)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
}

QString MaskEdit::displayText() const
{
    return toQString(m_pattern.display(m_shown));
}

void MaskEdit::assignText(const std::string& text)
{
    if (m_reporting)
        return;
    maskedit::assigned(m_pattern, m_state, text);
    m_shown = m_state.text;
    update();
}

QSize MaskEdit::sizeHint() const
{
    QFontMetrics fm(font());
    return {fm.horizontalAdvance(displayText()) + 2 * (kTextMargin + 2), fm.height() + 8};
}

int MaskEdit::textLeft() const
{
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + kTextMargin;
}

int MaskEdit::charLeft(std::size_t pos) const
{
    QFontMetrics fm(font());
    const QString shown = displayText();
    return textLeft() + fm.horizontalAdvance(shown.left(static_cast<qsizetype>(pos)));
}

std::size_t MaskEdit::positionAt(int x) const
{
    // The position whose cell holds x; a click right of the text puts the
    // caret behind the last position.
    for (std::size_t pos = 0; pos < m_pattern.length(); ++pos) {
        if (x < charLeft(pos + 1))
            return pos;
    }
    return m_pattern.length();
}

void MaskEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QString shown = displayText();
    QFontMetrics fm(font());
    const int baseline = (height() - fm.height()) / 2 + fm.ascent();
    const int top = (height() - fm.height()) / 2;
    const QPalette& pal = palette();
    const bool focused = hasFocus();

    // Highlighted cells: the selection, or (when focused) the one position
    // the caret covers, since typing overwrites it.
    std::size_t markFrom = 0;
    std::size_t markTo = 0;
    if (focused && !m_reporting) {
        if (m_state.selLength > 0) {
            markFrom = m_state.selStart;
            markTo = m_state.selStart + m_state.selLength;
        } else if (m_state.caret < m_pattern.length()) {
            markFrom = m_state.caret;
            markTo = m_state.caret + 1;
        }
    }

    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(textLeft(), baseline, shown);
    if (markTo > markFrom) {
        const QRect cells(charLeft(markFrom), top, charLeft(markTo) - charLeft(markFrom), fm.height());
        painter.fillRect(cells, pal.color(QPalette::Highlight));
        painter.setPen(pal.color(QPalette::HighlightedText));
        painter.drawText(cells.left(), baseline,
                         shown.mid(static_cast<qsizetype>(markFrom), static_cast<qsizetype>(markTo - markFrom)));
    } else if (focused && !m_reporting && m_state.caret >= m_pattern.length()) {
        const int x = charLeft(m_pattern.length());
        painter.setPen(pal.color(QPalette::Text));
        painter.drawLine(x, top, x, top + fm.height() - 1);
    }
}

void MaskEdit::forward(MaskKey key, char ch)
{
    report(maskedit::key(m_pattern, m_state, key, ch));
}

void MaskEdit::report(const MaskEditOutcome& outcome)
{
    // Each text the model went through is a change of its own: a digit typed
    // into a selected field first empties it, and the field's rule sees that.
    // The field shows each text while its change is being handled, so a
    // message raised by the rule shows the field as the rule saw it.
    m_reporting = true;
    for (const std::string& change : outcome.changes) {
        m_shown = change;
        repaint();
        if (m_onChange)
            m_onChange(change);
    }
    m_reporting = false;
    m_shown = m_state.text;
    update();
    if (outcome.beep)
        QApplication::beep();
}

void MaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        // A paste is typed: each character goes through the editing rules.
        for (char ch : toStd(QApplication::clipboard()->text()))
            forward(MaskKey::Character, ch);
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Backspace:
        forward(MaskKey::Backspace);
        return;
    case Qt::Key_Delete:
        forward(MaskKey::Delete);
        return;
    case Qt::Key_Escape:
        forward(MaskKey::Escape);
        return;
    case Qt::Key_Left:
        forward(MaskKey::Left);
        return;
    case Qt::Key_Right:
        forward(MaskKey::Right);
        return;
    case Qt::Key_Home:
        forward(MaskKey::Home);
        return;
    case Qt::Key_End:
        forward(MaskKey::End);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (mods == Qt::NoModifier && typed.size() == 1 && typed.at(0).isPrint()) {
        const std::string bytes = toStd(typed);
        // A character outside one byte can never fit a digit position.
        forward(MaskKey::Character, bytes.size() == 1 ? bytes.front() : '\x7f');
        return;
    }
    // Enter, function keys, shortcuts: not the field's business.
    event->ignore();
}

void MaskEdit::focusInEvent(QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        // The click that brought the focus places the caret (mousePressEvent).
        m_focusFromMouse = true;
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        // The window came back: the field keeps its caret and selection.
        break;
    default:
        maskedit::focusByTab(m_pattern, m_state);
        break;
    }
    QWidget::focusInEvent(event);
    update();
}

void MaskEdit::focusOutEvent(QFocusEvent* event)
{
    m_focusFromMouse = false;
    QWidget::focusOutEvent(event);
    update();
}

void MaskEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::size_t pos = positionAt(event->position().toPoint().x());
    if (m_focusFromMouse) {
        maskedit::focusByClick(m_pattern, m_state, pos);
        m_focusFromMouse = false;
    } else {
        // Clicking inside a field that already has the focus only moves the
        // caret; what Escape goes back to stays as it was.
        const std::string restore = m_state.restoreText;
        const bool typed = m_state.typed;
        maskedit::focusByClick(m_pattern, m_state, pos);
        m_state.restoreText = restore;
        m_state.typed = typed;
    }
    update();
    event->accept();
}

}  // namespace yux3::ui
