#include "maskedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "qtstrings.h"

namespace yux3::ui {
namespace {

constexpr int kTextMargin = 2;

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

bool isDigitChar(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool g_standInSelection = false;
QString& standInSelectionText()
{
    static QString text;
    return text;
}

}  // namespace

QString withDecimalPoint(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

std::optional<std::string> pastedNumber(const MaskPattern& pattern, std::string_view pasted)
{
    const std::string points = toStd(withDecimalPoint(toQString(pasted)));
    std::string_view text = points;
    // A cell copied from a spreadsheet comes with a line end; anything on
    // further lines is no part of one field's value.
    text = text.substr(0, text.find_first_of("\r\n"));
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    const std::size_t separator = text.find('.');
    std::string whole(text.substr(0, separator));
    std::string fraction(separator == std::string_view::npos ? std::string_view{} : text.substr(separator + 1));
    const auto allDigits = [](const std::string& part) { return std::all_of(part.begin(), part.end(), isDigitChar); };
    if (!allDigits(whole) || !allDigits(fraction) || whole.size() + fraction.size() == 0)
        return std::nullopt;

    const std::string& mask = pattern.mask();
    const std::size_t point = mask.find('.');
    const std::size_t wholeSlots = point == std::string::npos ? mask.size() : point;
    const std::size_t fractionSlots = point == std::string::npos ? 0 : mask.size() - point - 1;
    // Only zeros that carry no value give way: leading ones of the whole
    // part, trailing ones of the fraction.
    while (whole.size() > wholeSlots && whole.front() == '0')
        whole.erase(0, 1);
    while (fraction.size() > fractionSlots && fraction.back() == '0')
        fraction.pop_back();
    if (whole.size() > wholeSlots || fraction.size() > fractionSlots)
        return std::nullopt;
    if (point == std::string::npos)
        return pattern.fit(whole.empty() ? std::string("0") : whole);
    return std::string(wholeSlots - whole.size(), '0') + whole + '.' + fraction +
           std::string(fractionSlots - fraction.size(), '0');
}

namespace primarySelection {

bool available()
{
    return g_standInSelection || QApplication::clipboard()->supportsSelection();
}

QString text()
{
    if (g_standInSelection)
        return standInSelectionText();
    return QApplication::clipboard()->supportsSelection() ? QApplication::clipboard()->text(QClipboard::Selection)
                                                          : QString();
}

void setText(const QString& text)
{
    if (g_standInSelection)
        standInSelectionText() = text;
    else if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(text, QClipboard::Selection);
}

void useStandIn(bool on)
{
    g_standInSelection = on;
    standInSelectionText().clear();
}

}  // namespace primarySelection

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

QRect MaskEdit::cellRect(std::size_t pos) const
{
    QFontMetrics fm(font());
    const int top = (height() - fm.height()) / 2;
    return {charLeft(pos), top, charLeft(pos + 1) - charLeft(pos), fm.height()};
}

QString MaskEdit::selectedText() const
{
    return toQString(maskedit::selectedText(m_pattern, m_state));
}

void MaskEdit::undo()
{
    forward(MaskKey::Undo);
}

void MaskEdit::cut()
{
    if (!maskedit::canDelete(m_pattern, m_state))
        return;
    copy();
    forward(MaskKey::Delete);
}

void MaskEdit::copy() const
{
    const QString copied = selectedText();
    if (!copied.isEmpty())
        QApplication::clipboard()->setText(copied);
}

void MaskEdit::paste(QClipboard::Mode mode)
{
    // Typed character by character, "2,5" would become "25." and " 3.5"
    // "3 .5": a pasted value is taken as the number it reads as, or not at all.
    const QString pasted =
        mode == QClipboard::Selection ? primarySelection::text() : QApplication::clipboard()->text(mode);
    if (pasted.isEmpty())
        return;
    const std::optional<std::string> number = pastedNumber(m_pattern, toStd(pasted));
    if (!number) {
        QApplication::beep();
        return;
    }
    report(maskedit::replace(m_pattern, m_state, *number));
}

void MaskEdit::offerSelection() const
{
    if (m_state.selLength == 0 || !primarySelection::available())
        return;
    const QString selected = selectedText();
    if (!selected.isEmpty())
        primarySelection::setText(selected);
}

void MaskEdit::deleteSelection()
{
    if (m_state.selLength > 0)
        forward(MaskKey::Delete);
}

void MaskEdit::selectAll()
{
    forward(MaskKey::SelectAll);
}

QMenu* MaskEdit::createContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("maskEditMenu"));
    const auto add = [this, menu](const QString& text, QKeySequence::StandardKey keys, bool enabled,
                                  const std::function<void()>& command, const char* name) {
        QString label = text;
        const QKeySequence shortcut(keys);
        if (!shortcut.isEmpty())
            label += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(label);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    const bool selected = m_state.selLength > 0;
    add(
        tr("&Undo"), QKeySequence::Undo, m_state.canUndo, [this] { undo(); }, "undo");
    menu->addSeparator();
    add(
        tr("Cu&t"), QKeySequence::Cut, maskedit::canDelete(m_pattern, m_state), [this] { cut(); }, "cut");
    add(
        tr("&Copy"), QKeySequence::Copy, selected && !selectedText().isEmpty(), [this] { copy(); }, "copy");
    add(
        tr("&Paste"), QKeySequence::Paste, !QApplication::clipboard()->text().isEmpty(), [this] { paste(); }, "paste");
    add(
        tr("Delete"), QKeySequence::UnknownKey, maskedit::canDelete(m_pattern, m_state), [this] { deleteSelection(); },
        "delete");
    menu->addSeparator();
    add(
        tr("Select All"), QKeySequence::SelectAll, m_state.selLength < m_pattern.length(), [this] { selectAll(); },
        "selectAll");
    return menu;
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Not run modally: the menu closes itself and the field keeps its state
    // (the focus comes back for a popup, which takes no Escape target).
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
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
        const QRect cells = cellRect(markFrom).united(cellRect(markTo - 1));
        painter.fillRect(cells, pal.color(QPalette::Highlight));
        painter.setPen(pal.color(QPalette::HighlightedText));
        painter.drawText(cells.left(), baseline,
                         shown.mid(static_cast<qsizetype>(markFrom), static_cast<qsizetype>(markTo - markFrom)));
    }
    // With a selection the caret is the line at its moving end; without one,
    // the covered cell above shows where typing goes, or the line behind
    // the last cell.
    if (focused && !m_reporting && (m_state.selLength > 0 || m_state.caret >= m_pattern.length())) {
        const int x = std::min(charLeft(m_state.caret), width() - 1);
        painter.setPen(pal.color(QPalette::Text));
        painter.drawLine(x, top, x, top + fm.height() - 1);
    }
}

void MaskEdit::forward(MaskKey key, char ch)
{
    report(maskedit::key(m_pattern, m_state, key, ch));
    offerSelection();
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

bool MaskEdit::editKey(QKeyEvent* event)
{
    // The standard bindings of the platform, and the classic ones of every
    // desktop where the platform names others.
    const QKeyCombination combo(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    const auto is = [event, combo](QKeySequence::StandardKey standard, std::initializer_list<QKeyCombination> classic) {
        if (event->matches(standard))
            return true;
        return std::find(classic.begin(), classic.end(), combo) != classic.end();
    };
    if (is(QKeySequence::Undo, {Qt::CTRL | Qt::Key_Z}))
        undo();
    else if (is(QKeySequence::SelectAll, {Qt::CTRL | Qt::Key_A}))
        selectAll();
    else if (is(QKeySequence::Copy, {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}))
        copy();
    else if (is(QKeySequence::Cut, {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete}))
        cut();
    else if (is(QKeySequence::Paste, {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}))
        paste();
    else
        return false;
    return true;
}

void MaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (editKey(event)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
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
        forward(shift ? MaskKey::SelectLeft : MaskKey::Left);
        return;
    case Qt::Key_Right:
        forward(shift ? MaskKey::SelectRight : MaskKey::Right);
        return;
    case Qt::Key_Home:
        forward(shift ? MaskKey::SelectHome : MaskKey::Home);
        return;
    case Qt::Key_End:
        forward(shift ? MaskKey::SelectEnd : MaskKey::End);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (mods == Qt::NoModifier && typed.size() == 1 && typed.at(0).isPrint()) {
        // Where the decimal key gives a comma, it still means the point.
        const std::string bytes = toStd(withDecimalPoint(typed));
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
        // The window came back (often by a click into this very field, which
        // then arrives as a click inside a focused field): caret and
        // selection stay, and Escape goes back to what the field shows now,
        // not to a text from before the user went to the other window.
        maskedit::focusByWindow(m_pattern, m_state);
        break;
    case Qt::PopupFocusReason:
        // A menu or list closed: the field keeps its caret, selection and
        // what Escape goes back to.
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
    const std::size_t pos = positionAt(event->position().toPoint().x());
    if (event->button() == Qt::MiddleButton && primarySelection::available()) {
        if (m_focusFromMouse) {
            maskedit::focusByClick(m_pattern, m_state, pos);
            m_focusFromMouse = false;
        }
        paste(QClipboard::Selection);
        update();
        event->accept();
        return;
    }
    if (m_focusFromMouse) {
        // Any button that brought the focus places the caret, so a right
        // click's menu acts on a field in a known state.
        maskedit::focusByClick(m_pattern, m_state, pos);
        m_focusFromMouse = false;
    } else if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    } else if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        extendTo(pos);
    } else {
        // Clicking inside a field that already has the focus only moves the
        // caret; what Escape goes back to stays as it was.
        maskedit::select(m_pattern, m_state, pos, pos);
    }
    m_pressPos = pos;
    update();
    event->accept();
}

void MaskEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The selection covers the cells from the pressed one to the one under
    // the mouse; staying on the pressed cell selects nothing, so a shaky
    // click is still a click.
    const std::size_t pos = positionAt(event->position().toPoint().x());
    if (pos >= m_pressPos)
        maskedit::select(m_pattern, m_state, m_pressPos, pos == m_pressPos ? pos : pos + 1);
    else
        maskedit::select(m_pattern, m_state, m_pressPos + 1, pos);
    update();
    event->accept();
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        offerSelection();
    QWidget::mouseReleaseEvent(event);
}

void MaskEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    selectAll();
    event->accept();
}

void MaskEdit::extendTo(std::size_t pos)
{
    // Shift+click: from the selection's fixed end to the clicked cell,
    // that cell included.
    const std::size_t from = maskedit::anchor(m_state);
    if (pos >= from)
        maskedit::select(m_pattern, m_state, from, pos + 1);
    else
        maskedit::select(m_pattern, m_state, from, pos);
}

}  // namespace yux3::ui
