// Prints, for every control of the main window that draws a frame around
// its text, the room its text gets and the room the text needs, in pixels:
// "name room need" a line. Run under the font dpi to be measured
// (QT_FONT_DPI); the window tests compare the two at several.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "controltable.h"
#include "maskedit.h"
#include "tform1.h"
#include "uitestsupport.h"
#include "windowstyle.h"

namespace {

// A QLineEdit keeps this much free on each side of its text.
constexpr int kLineEditMargin = 2;

struct Room {
    int room = 0;
    int need = 0;
};

Room comboRoom(QComboBox* box)
{
    const QFontMetrics fm(box->lineEdit()->font());
    int need = fm.horizontalAdvance(box->currentText());
    for (int i = 0; i < box->count(); ++i)
        need = std::max(need, fm.horizontalAdvance(box->itemText(i)));
    return {box->lineEdit()->contentsRect().width() - 2 * kLineEditMargin, need};
}

Room editRoom(yux3::ui::MaskEdit* edit)
{
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QRect last = edit->cellRect(edit->text().size() - 1);
    return {edit->width() - frame, last.right() + 1};
}

Room buttonRoom(QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    int need = button->fontMetrics().horizontalAdvance(button->text());
    if (!button->icon().isNull())
        need += button->iconSize().width();
    return {contents.width(), need};
}

Room boxRoom(QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = box->alignment();
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return {std::min(label.right() + 1, box->width()) - std::max(label.left(), 0),
            box->fontMetrics().horizontalAdvance(box->title())};
}

}  // namespace

int main(int argc, char** argv)
{
    yux3::test::prepareEnvironment();
    QApplication app(argc, argv);
    yux3::ui::installWindowStyle();
    yux3::test::ScriptedQuestions questions;
    yux3::ui::TForm1 form(nullptr, &questions);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    for (const yux3::ui::ControlEntry& entry : yux3::ui::controlTable()) {
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(entry.name.data(), entry.name.size()));
        Room room;
        if (auto* box = qobject_cast<QComboBox*>(w))
            room = comboRoom(box);
        else if (auto* edit = qobject_cast<yux3::ui::MaskEdit*>(w))
            room = editRoom(edit);
        else if (auto* button = qobject_cast<QPushButton*>(w))
            room = buttonRoom(button);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            room = boxRoom(group);
        else
            continue;
        std::printf("%.*s %d %d\n", static_cast<int>(entry.name.size()), entry.name.data(), room.room, room.need);
    }
    return 0;
}
