#include "shownvalue.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

namespace yux3::ui {

QSize textExtent(const QLabel* label)
{
    constexpr int kRoom = 2000;  // the room QLabel lays an unwrapped text out in
    return label->fontMetrics().boundingRect(0, 0, kRoom, kRoom, Qt::AlignLeft | Qt::AlignTop, label->text()).size();
}

bool ShownValue::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The toolkit gives the keyboard before it hands the press on,
        // and gave none to a plain label: the click takes it here.
        if (becomeSelectable())
            setFocus(Qt::MouseFocusReason);
        break;
    case QEvent::FocusIn:
    case QEvent::ContextMenu:
        becomeSelectable();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

// The toolkit's label offers its menu to a rich text only; a value is shown
// as plain text, so it brings the two commands that apply.
void ShownValue::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy =
        menu->addAction(tr("&Copy"), this, [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(hasSelectedText());
    menu->addSeparator();
    QAction* all =
        menu->addAction(tr("Select &All"), this, [this] { setSelection(0, static_cast<int>(text().size())); });
    all->setObjectName(QStringLiteral("select-all"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!text().isEmpty());
    menu->popup(event->globalPos());
    event->accept();
}

// Whether the value has just become selectable.
bool ShownValue::becomeSelectable()
{
    if (focusPolicy() != Qt::NoFocus)
        return false;
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab passes the values by: only a click gives one the keyboard.
    setFocusPolicy(Qt::ClickFocus);
    return true;
}

}  // namespace yux3::ui
