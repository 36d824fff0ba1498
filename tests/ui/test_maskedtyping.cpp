// Typing into the masked fields with the keyboard of the real window.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <memory>
#include <QTest>
#include <QTestEventList>

#include "form.h"
#include "maskedit.h"
#include "tform1.h"
#include "uitestsupport.h"

using yux3::test::ShownMainWindow;
using yux3::ui::MaskEdit;

namespace {

// Characters typed, then keys pressed.
QTestEventList typed(const QString& typed, std::initializer_list<Qt::Key> then = {})
{
    // The clicks are only recorded here. Nothing is sent until simulate() is called with a widget,
    // which lets the data rows hold events before a window exists.
    QTestEventList events;
    events.addKeyClicks(typed);
    for (Qt::Key key : then)
        events.addKeyClick(key);
    return events;
}

// Keys pressed, then characters typed.
QTestEventList pressed(std::initializer_list<Qt::Key> pressed, const QString& typed = QString())
{
    // The reverse order of typed(): pressed({Qt::Key_Left}, "7") presses Left and then types 7.
    // Without a text it sends the keys alone.
    QTestEventList events;
    for (Qt::Key key : pressed)
        events.addKeyClick(key);
    events.addKeyClicks(typed);
    return events;
}

// Keys with their modifiers, in order.
QTestEventList chord(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys, const QString& typed = {})
{
    // A modifier belongs to its own key click and is not held over to the next one. The text that
    // follows is typed without modifiers, so Ctrl+A followed by "5" types a plain 5.
    QTestEventList events;
    for (const auto& [key, mods] : keys)
        events.addKeyClick(key, mods);
    events.addKeyClicks(typed);
    return events;
}

constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
// Lets plain digits stand in a chord before a Ctrl key, as in 1, 2, Ctrl+Z, which typed() can't
// express because its keys carry no modifiers.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

QPoint cellCentre(const MaskEdit* edit, int cell)
{
    // Cells count from 0 and the decimal point takes one too: in "40.00" the point is cell 2 and
    // the decimals are cells 3 and 4.
    return edit->cellRect(static_cast<std::size_t>(cell)).center();
}

// A mouse gesture on cells of the field: "drag a b" (press on cell a, move to
// cell b, release), "dclick a", "shiftclick a"; empty for none.
void gesture(MaskEdit* edit, const QString& script)
{
    // Skipping empty parts turns an empty script into an empty list, which is the case for rows
    // without a mouse gesture.
    const QStringList words = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QPoint first = cellCentre(edit, words.value(1).toInt());
    if (words[0] == QLatin1String("drag")) {
        const QPoint to = cellCentre(edit, words.value(2).toInt());
        // Press, move and release are sent one by one so that the field sees the button held down
        // while the pointer moves from one cell to the other.
        QTest::mousePress(edit, Qt::LeftButton, {}, first);
        QTest::mouseMove(edit, to);
        QTest::mouseRelease(edit, Qt::LeftButton, {}, to);
    } else if (words[0] == QLatin1String("dclick")) {
        // as a real double click arrives: press, release, double click, release
        QTest::mouseClick(edit, Qt::LeftButton, {}, first);
        QTest::mouseDClick(edit, Qt::LeftButton, {}, first);
    } else if (words[0] == QLatin1String("shiftclick")) {
        QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, first);
    } else {
        // QFAIL marks the row as failed but returns from this function only, so the calling test
        // still runs on to its own checks.
        QFAIL(qPrintable(QStringLiteral("unknown gesture ") + script));
    }
}

// Used in the entry column in place of a cell number. Real cells start at 0, so -1 can't be
// mistaken for one.
constexpr int kTabIn = -1;

}  // namespace

// Each test slot opens its own main window and first checks that it is active, as focus and
// keyboard input depend on that. The clipboard is shared by the whole process, so the tests that
// look at it set it themselves beforehand.
class TestMaskedTyping : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    // Each field is entered with Tab, which selects its whole text.
    void typing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QTestEventList>("events");
        // The text column has a blank for every empty position, while the shown column has an
        // underscore there, so "5 .5" is displayed as "5_.5".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The point is part of the mask and takes no typing: 1 and 2 fill the cells before it and
        // 3 lands behind it.
        QTest::newRow("three digits") << "magb" << typed("123") << "12.3"
                                      << "12.3";
        // A typed point moves on to the decimals and leaves the second cell empty. The digit 5 is
        // not shifted to the right.
        QTest::newRow("one digit, point, digit") << "magb" << typed("5.5") << "5 .5"
                                                 << "5_.5";
        QTest::newRow("leading zero") << "magb" << typed("05.5") << "05.5"
                                      << "05.5";
        // The digit 2 is emptied and the point stays where it is.
        QTest::newRow("backspace skips the point") << "magb" << typed("12", {Qt::Key_Backspace}) << "1 . "
                                                   << "1_._";
        // A refused character must not clear the selection either, so the selected 40.00 survives.
        QTest::newRow("letter refused") << "q_b" << typed("a") << "40.00"
                                        << "40.00";
        QTest::newRow("delete empties the selection") << "q_b" << pressed({Qt::Key_Delete}) << "  .  "
                                                      << "__.__";
        // Typing 12 has already replaced the selected text when Escape brings back what the field
        // held on entry.
        QTest::newRow("escape restores") << "q_b" << typed("12", {Qt::Key_Escape}) << "40.00"
                                         << "40.00";
        // Left drops the selection and puts the caret on the first cell, so 7 replaces the 4 and
        // the other digits stay.
        QTest::newRow("left then overwrite") << "q_b" << pressed({Qt::Key_Left}, "7") << "70.00"
                                             << "70.00";
        QTest::newRow("end then backspace") << "q_b" << pressed({Qt::Key_End, Qt::Key_Backspace}) << "40.0 "
                                            << "40.0_";
        // Delete empties the cell under the caret, here the 0 in cell 1. The digits behind it
        // don't move up, since each position has a fixed place value.
        QTest::newRow("home, right, delete")
            << "q_b" << pressed({Qt::Key_Home, Qt::Key_Right, Qt::Key_Delete}) << "4 .00"
            << "4_.00";
        QTest::newRow("four digits") << "MaskEditb" << typed("1200") << "1200"
                                     << "1200";
        // The field has three positions, so the 4 finds no room and is dropped without overwriting
        // the 3.
        QTest::newRow("extra digit refused") << "focalecm" << typed("1234") << "123"
                                             << "123";
        QTest::newRow("comma as the point") << "magb" << typed("12,5") << "12.5"
                                            << "12.5";
        // With no point in the mask the comma is ignored, and the 2 goes straight into the next
        // cell.
        QTest::newRow("comma refused without a point") << "MaskEditb" << typed("1,2") << "12  "
                                                       << "12__";
    }

    void typing()
    {
        QFETCH(QString, field);
        QFETCH(QTestEventList, events);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ShownMainWindow w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit(field);
        QVERIFY(w.tabInto(edit));
        // The events go directly to the field, which tabInto() has entered with its whole text
        // selected.
        events.simulate(edit);
        QCOMPARE(QString::fromStdString(edit->text()), text);
        QCOMPARE(edit->displayText(), shown);
        // The Form must hold the same text as the widget, blanks included, so this catches an edit
        // that is displayed but not passed on.
        QCOMPARE(QString::fromStdString(w.form().text(field.toStdString())), text);
    }

    // Selecting, copying and undoing as in any edit field. The field holds
    // start, is entered by Tab or by a click on a cell, then the mouse
    // gesture and the keys act.
    void selecting_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("mouse");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        // The clipboard expected at the end. "clip" is the marker put there beforehand, so finding
        // it again shows that the row left the clipboard alone. The value "12.5" also tells
        // selecting() to offer that text for pasting.
        QTest::addColumn<QString>("clipboard");

        const QTestEventList none;
        // A drag takes in the cell it starts on and the cell it ends on: from cell 0 to cell 1 it
        // selects "40".
        QTest::newRow("drag selects") << "q_b"
                                      << "40.00" << kTabIn << "drag 0 1" << none << "40.00"
                                      << "40"
                                      << "clip";
        // The direction makes no difference to what is covered: from cell 4 back to cell 3 both
        // decimals are selected.
        QTest::newRow("drag leftwards") << "q_b"
                                        << "40.00" << kTabIn << "drag 4 3" << none << "40.00"
                                        << "00"
                                        << "clip";
        QTest::newRow("drag then typing replaces") << "magb"
                                                   << "12.0" << kTabIn << "drag 0 3" << typed("08.5") << "08.5"
                                                   << ""
                                                   << "clip";
        QTest::newRow("double-click selects all") << "magb"
                                                  << "12.0" << 1 << "dclick 1" << none << "12.0"
                                                  << "12.0"
                                                  << "clip";
        QTest::newRow("double-click then typing replaces") << "magb"
                                                           << "12.0" << 1 << "dclick 1" << typed("08.0") << "08.0"
                                                           << ""
                                                           << "clip";
        // The first click puts the caret at cell 1. Shift+click on cell 3 selects up to and
        // including that cell, which gives 0, the point and 0.
        QTest::newRow("shift+click extends") << "q_b"
                                             << "40.00" << 1 << "shiftclick 3" << none << "40.00"
                                             << "0.0"
                                             << "clip";
        QTest::newRow("shift+right") << "q_b"
                                     << "40.00" << 0 << "" << chord({{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}})
                                     << "40.00"
                                     << "40"
                                     << "clip";
        // The caret stands before cell 2, so Shift+Left takes the cell to its left, the 0 in cell
        // 1.
        QTest::newRow("shift+left") << "q_b"
                                    << "40.00" << 2 << "" << chord({{Qt::Key_Left, kShift}}) << "40.00"
                                    << "0"
                                    << "clip";
        QTest::newRow("shift+end") << "q_b"
                                   << "40.00" << 3 << "" << chord({{Qt::Key_End, kShift}}) << "40.00"
                                   << "00"
                                   << "clip";
        QTest::newRow("shift+home") << "q_b"
                                    << "40.00" << 2 << "" << chord({{Qt::Key_Home, kShift}}) << "40.00"
                                    << "40"
                                    << "clip";
        // Only cells 0 and 1 are selected, so 08 replaces the 12 and the decimal outside the
        // selection is kept.
        QTest::newRow("shift+right then typing replaces")
            << "magb"
            << "12.0" << 0 << "" << chord({{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}}, "08") << "08.0"
            << ""
            << "clip";
        // The first digit empties everything that was selected before it is placed, so nothing of
        // 02.00 remains behind the 5. Without a selection it would overwrite a single cell.
        QTest::newRow("ctrl+a then digit") << "q_b"
                                           << "02.00" << 3 << "" << chord({{Qt::Key_A, kCtrl}}, "5") << "5 .  "
                                           << ""
                                           << "clip";
        // The Form fits 5.5 to the mask on its point, which leaves cell 1 blank. The blank is
        // dropped from both the selected and the copied text, so the clipboard gets a readable
        // number.
        QTest::newRow("ctrl+c copies without blanks")
            << "magb"
            << "5.5" << 0 << "" << chord({{Qt::Key_A, kCtrl}, {Qt::Key_C, kCtrl}}) << "5 .5"
            << "5.5"
            << "5.5";
        QTest::newRow("ctrl+insert copies")
            << "q_b"
            << "40.00" << 3 << "" << chord({{Qt::Key_End, kShift}, {Qt::Key_Insert, kCtrl}}) << "40.00"
            << "00"
            << "00";
        // Copying with just a caret must not empty the clipboard, so the marker has to survive.
        QTest::newRow("ctrl+c without a selection copies nothing")
            << "q_b"
            << "40.00" << 1 << "" << chord({{Qt::Key_C, kCtrl}}) << "40.00"
            << ""
            << "clip";
        // The cut cells become blank in place and the decimals don't move, because the point holds
        // its position.
        QTest::newRow("ctrl+x cuts") << "q_b"
                                     << "40.00" << 0 << ""
                                     << chord({{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, {Qt::Key_X, kCtrl}})
                                     << "  .00"
                                     << ""
                                     << "40";
        QTest::newRow("shift+delete cuts")
            << "q_b"
            << "40.00" << 3 << "" << chord({{Qt::Key_End, kShift}, {Qt::Key_Delete, kShift}}) << "40.  "
            << ""
            << "00";
        // The pasted 12.5 is filled up to the field's two decimals, giving 12.50, while the
        // clipboard keeps the text as it was.
        QTest::newRow("ctrl+v pastes over the selection")
            << "q_b"
            << "40.00" << 3 << "" << chord({{Qt::Key_A, kCtrl}, {Qt::Key_V, kCtrl}}) << "12.50"
            << ""
            << "12.5";
        QTest::newRow("shift+insert pastes") << "q_b"
                                             << "40.00" << kTabIn << "" << chord({{Qt::Key_Insert, kShift}}) << "12.50"
                                             << ""
                                             << "12.5";
        // One level of undo; a second Ctrl+Z takes the undo back.
        QTest::newRow("ctrl+z undoes the last change")
            << "q_b"
            << "40.00" << kTabIn << "" << chord({{Qt::Key_1, kNone}, {Qt::Key_2, kNone}, {Qt::Key_Z, kCtrl}}) << "1 .  "
            << ""
            << "clip";
        // The first Ctrl+Z goes from "12.  " back to "1 .  " and the second returns to "12.  ",
        // since undoing is itself a change that can be undone.
        QTest::newRow("ctrl+z twice redoes")
            << "q_b"
            << "40.00" << kTabIn << ""
            << chord({{Qt::Key_1, kNone}, {Qt::Key_2, kNone}, {Qt::Key_Z, kCtrl}, {Qt::Key_Z, kCtrl}}) << "12.  "
            << ""
            << "clip";
        // A paste counts as one change however many cells it fills, so a single Ctrl+Z returns to
        // 40.00.
        QTest::newRow("ctrl+z undoes a whole paste")
            << "q_b"
            << "40.00" << kTabIn << "" << chord({{Qt::Key_V, kCtrl}, {Qt::Key_Z, kCtrl}}) << "40.00"
            << ""
            << "12.5";
        // Undo restores the text of the field but not the clipboard, which still holds the 00 that
        // was cut.
        QTest::newRow("ctrl+z undoes a cut")
            << "q_b"
            << "40.00" << 3 << "" << chord({{Qt::Key_End, kShift}, {Qt::Key_X, kCtrl}, {Qt::Key_Z, kCtrl}}) << "40.00"
            << ""
            << "00";
        QTest::newRow("ctrl+z with nothing typed") << "q_b"
                                                   << "40.00" << 1 << "" << chord({{Qt::Key_Z, kCtrl}}) << "40.00"
                                                   << ""
                                                   << "clip";
    }

    void selecting()
    {
        QFETCH(QString, field);
        QFETCH(QString, start);
        QFETCH(int, entry);
        QFETCH(QString, mouse);
        QFETCH(QTestEventList, events);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(QString, clipboard);
        ShownMainWindow w;
        QVERIFY(w.active);
        // Set before the field is entered, so the start text is already there when Tab or the
        // click arrives.
        w.form().set(field.toStdString(), start.toStdString());
        // the rows that paste find "12.5" on the clipboard, the others "clip"
        QApplication::clipboard()->setText(clipboard == QLatin1String("12.5") ? clipboard : QStringLiteral("clip"));
        MaskEdit* edit = w.edit(field);
        if (entry == kTabIn) {
            QVERIFY(w.tabInto(edit));
        } else {
            // Entering with a click sets a caret without a selection, whereas Tab selects the
            // whole text. The rows rely on that difference.
            QTest::mouseClick(edit, Qt::LeftButton, {}, cellCentre(edit, entry));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        }
        gesture(edit, mouse);
        events.simulate(edit);
        QCOMPARE(QString::fromStdString(edit->text()), text);
        QCOMPARE(edit->selectedText(), selected);
        // Comes after the gesture and the keys, so it also catches a selection made with the mouse
        // that wrongly reaches the clipboard.
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        // every change went to the Form as the user's own
        QCOMPARE(QString::fromStdString(w.form().text(field.toStdString())), text);
    }

    void selectionIsDrawnInHighlightColoursWithTheCaret()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit("q_b");
        QTest::mouseClick(edit, Qt::LeftButton, {}, cellCentre(edit, 0));
        // Two steps to the right select cells 0 and 1 and leave the moving end, where the caret is
        // drawn, at the left edge of cell 2.
        chord({{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}}).simulate(edit);
        QCOMPARE(edit->selectedText(), QStringLiteral("40"));
        const QImage image = edit->grab().toImage();
        const QColor highlight = edit->palette().color(QPalette::Highlight);
        const QColor text = edit->palette().color(QPalette::Text);
        // Counts the pixels that have exactly the given colour. QRect's bottom() and right() are
        // the last row and column inside the area, hence the <= in both loops.
        const auto count = [&image](const QRect& area, const QColor& colour) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += image.pixelColor(x, y) == colour ? 1 : 0;
            return n;
        };
        // most of a selected cell is the highlight, none of an unselected one
        const QRect selected = edit->cellRect(0).united(edit->cellRect(1));
        // The digit drawn in a selected cell covers part of the background, so more than half of
        // the area is asked for and not all of it.
        QVERIFY2(count(selected, highlight) * 2 > selected.width() * selected.height(), "selection not highlighted");
        QCOMPARE(count(edit->cellRect(3).united(edit->cellRect(4)), highlight), 0);
        // the caret: a full-height line in the text colour at the moving end
        const QRect caret(edit->cellRect(2).left(), selected.top(), 1, selected.height());
        // The area is one pixel wide, so the count equals its height only if the line runs from
        // top to bottom without a gap.
        QCOMPARE(count(caret, text), caret.height());
    }

    // Each command of the context menu is enabled only when it can act.
    // Columns: the field's text, the cell clicked, the keys, the clipboard,
    // then the enabled commands.
    void contextMenuEnabling_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("clipboard");
        // The names must be listed in menu order, because the test collects the enabled actions in
        // that order and compares the lists directly.
        QTest::addColumn<QStringList>("enabled");
        const QTestEventList none;
        const QTestEventList twoRight = chord({{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}});
        QTest::newRow("caret only, empty clipboard") << "40.00" << 1 << none << "" << QStringList{"selectAll"};
        QTest::newRow("caret only, text on the clipboard")
            << "40.00" << 1 << none << "12" << QStringList{"paste", "selectAll"};
        QTest::newRow("digits selected") << "40.00" << 0 << twoRight << ""
                                         << QStringList{"cut", "copy", "delete", "selectAll"};
        // With the whole text selected there is nothing left to select, so selectAll is off.
        QTest::newRow("everything selected")
            << "40.00" << 0 << chord({{Qt::Key_A, kCtrl}}) << "" << QStringList{"cut", "copy", "delete"};
        // The point can be copied but not removed from the mask, so cut and delete are off
        // although there is a selection.
        QTest::newRow("only the point selected")
            << "40.00" << 2 << chord({{Qt::Key_Right, kShift}}) << "" << QStringList{"copy", "selectAll"};
        // Blanks are dropped when copying, so this selection has nothing to copy and nothing to
        // empty.
        QTest::newRow("only empty positions selected") << "  .  " << 0 << twoRight << "" << QStringList{"selectAll"};
        QTest::newRow("after typing") << "40.00" << 0 << typed("7") << "" << QStringList{"undo", "selectAll"};
    }

    void contextMenuEnabling()
    {
        QFETCH(QString, start);
        QFETCH(int, entry);
        QFETCH(QTestEventList, events);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, enabled);
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("q_b", start.toStdString());
        QApplication::clipboard()->setText(clipboard);
        MaskEdit* edit = w.edit("q_b");
        QTest::mouseClick(edit, Qt::LeftButton, {}, cellCentre(edit, entry));
        events.simulate(edit);
        // The caller owns the menu. It is never shown here, and as it is declared after the window
        // it is deleted before it.
        std::unique_ptr<QMenu> menu(edit->createContextMenu());
        QStringList names;
        QStringList on;
        for (QAction* action : menu->actions()) {
            // Separators carry no command and would add unnamed entries to the list.
            if (action->isSeparator())
                continue;
            names << action->objectName();
            if (action->isEnabled())
                on << action->objectName();
        }
        // Checks that all six commands are present and in order, so a command that has gone
        // missing is told apart from one that is merely disabled.
        QCOMPARE(names, (QStringList{"undo", "cut", "copy", "paste", "delete", "selectAll"}));
        QCOMPARE(on, enabled);
    }

    // A right click opens the menu without blocking; its commands act on the
    // field through the same rules as the keys.
    void contextMenuCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("clipboard");
        // Every row starts from 47.00 with cells 1 to 3 selected and "12" on the clipboard. Undo
        // takes back the typed 7 and leaves no selection.
        QTest::newRow("undo") << "undo"
                              << "40.00"
                              << ""
                              << "12";
        // The selection covers 7, the point and 0. The two digits become blank while the point
        // stays, and the clipboard receives all three characters.
        QTest::newRow("cut") << "cut"
                             << "4 . 0"
                             << ""
                             << "7.0";
        QTest::newRow("copy") << "copy"
                              << "47.00"
                              << "7.0"
                              << "7.0";
        // The number fills the whole field and not just the three selected cells, so the 4 in
        // front of the selection goes as well.
        QTest::newRow("paste") << "paste"
                               << "12.00"
                               << ""
                               << "12";
        // Empties the same cells as cut but leaves the clipboard at 12.
        QTest::newRow("delete") << "delete"
                                << "4 . 0"
                                << ""
                                << "12";
        QTest::newRow("selectAll") << "selectAll"
                                   << "47.00"
                                   << "47.00"
                                   << "12";
    }

    void contextMenuCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(QString, clipboard);
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("q_b", "40.00");
        QApplication::clipboard()->setText(QStringLiteral("12"));
        MaskEdit* edit = w.edit("q_b");
        // "7" typed on the second cell, then the three cells from it selected
        QTest::mouseClick(edit, Qt::LeftButton, {}, cellCentre(edit, 1));
        QTest::keyClicks(edit, "7");
        // Typing has moved the caret on, so a second click brings it back to cell 1. Three steps
        // to the right then cover cells 1 to 3 of 47.00.
        QTest::mouseClick(edit, Qt::LeftButton, {}, cellCentre(edit, 1));
        chord({{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}}).simulate(edit);
        QCOMPARE(edit->selectedText(), QStringLiteral("7.0"));

        const QPoint at = cellCentre(edit, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        // sendEvent returns once the handler has finished. A menu that ran its own event loop
        // would hold the test here, so reaching the next line shows that it opened without
        // blocking.
        QApplication::sendEvent(edit, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // the menu owns its actions
        QAction* action = menu->findChild<QAction*>(command);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();
        // Triggering an action from code doesn't close the menu the way a click on it would, so it
        // is closed by hand.
        menu->close();
        // The popup may take a moment to go, and the focus check after it needs it gone.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));

        QCOMPARE(QString::fromStdString(edit->text()), text);
        QCOMPARE(edit->selectedText(), selected);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        QCOMPARE(QString::fromStdString(w.form().text("q_b")), text);
    }

    void clickPlacesTheCaret()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit("q_b");
        // A click on the first position enters the field without selecting it:
        // the digit overwrites one position only.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QTest::keyClicks(edit, "7");
        // Had the click selected the whole text, the 7 would have emptied the rest and left "7 .
        // ".
        QCOMPARE(edit->text(), std::string("70.00"));
    }

    // A pasted text is taken as the number it reads as, fitted to the field
    // on its decimal point, or refused whole: never typed character by
    // character into a different value.
    void pasteTakesTheNumber_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");  // "40.00" etc.: the start text, unchanged
        // Shortens the rows to plain literals. Tabs, line ends and blanks in the clipboard text
        // are passed on exactly as written.
        const auto row = [](const char* name, const char* field, const char* clip, const char* text) {
            QTest::newRow(name) << field << clip << text;
        };
        // The number is lined up on its point, then filled with zeros on both sides: 2,5 becomes
        // 02.50 in a mask with two digits either way.
        row("comma as separator", "gain", "2,5", "02.50");
        row("point as separator", "gain", "2.5", "02.50");
        row("blanks around", "magb", " 3.5 ", "03.5");
        row("spreadsheet cell", "q_b", "\t45.5\r\n", "45.50");
        // Reading stops at the first line end, so the letters below it can't cause a refusal.
        row("first line only", "gain", "2.5\nabc", "02.50");
        row("whole number in a point field", "q_b", "7", "07.00");
        row("only a fraction", "q_b", ",5", "00.50");
        row("ends in the separator", "magb", "12.", "12.0");
        // A field without a point is filled from the left and keeps a blank at the end. A zero
        // added there would turn 300 into 3000.
        row("whole number field", "MaskEditb", "300", "300 ");
        // The decimals are all zero, so leaving them out doesn't change the value. Compare the row
        // with 2,5 further down, which is refused.
        row("zero fraction in a whole number field", "MaskEditb", "300,00", "300 ");
        // Four digits don't fit three positions, but the leading zero adds nothing to the value
        // and may go.
        row("leading zeros give way", "focalecm", "0200", "200");
        row("trailing zeros give way", "ku", "0.40400", "0.404");
        // refused: the field keeps its start text
        row("too many whole digits", "q_b", "123.4", "40.00");
        // The second decimal has no place in this field. The paste is refused, as cutting the
        // number to 12.3 would change its value.
        row("too many decimals", "magb", "12.34", "12.0");
        row("fraction in a whole number field", "MaskEditb", "2,5", "    ");
        row("two separators", "gain", "1.2.3", "  .  ");
        row("letter", "magb", "12.5x", "12.0");
        row("sign", "gain", "-2", "  .  ");
        // Blanks are accepted around a number but not within it.
        row("blank inside", "magb", "3 .5", "12.0");
        row("only blanks", "magb", "   ", "12.0");
        // The empty first line counts as the text to paste, so the field refuses it. The drop-down
        // lists behave differently and go on to the next line that has content.
        row("number on the second line", "gain", "\n2.5", "  .  ");
    }
    void pasteTakesTheNumber()
    {
        QFETCH(QString, field);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        ShownMainWindow w;
        QVERIFY(w.active);
        // Both fields are filled for every row, so a refused paste into either has a known text to
        // keep. The other fields are left as the window starts with them.
        w.form().set("q_b", "40.00");
        w.form().set("magb", "12.0");
        QApplication::clipboard()->setText(clipboard);
        MaskEdit* edit = w.edit(field);
        // entered with a click on the second cell: the whole field takes the
        // number wherever the caret is
        QTest::mouseClick(edit, Qt::LeftButton, {}, cellCentre(edit, 1));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(edit->text()), text);
        QCOMPARE(QString::fromStdString(w.form().text(field.toStdString())), text);
    }

    // What is selected in a field goes to the primary selection, and a middle
    // click into a field pastes it by the same rule as Ctrl+V.
    void middleButtonPastesTheSelection_data()
    {
        QTest::addColumn<QString>("mouse");  // on q_b, holding 40.25
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text");
        // The two whole digits selected in one field are read as the number 40 and filled up to
        // 40.0 in the other, whose mask has one decimal.
        QTest::newRow("drag") << "drag 0 1"
                              << "40"
                              << "magb"
                              << "40.0";
        QTest::newRow("double-click") << "dclick 1"
                                      << "40.25"
                                      << "gain"
                                      << "40.25";
        // The selected text is the point and 25, a fraction that a field without decimals can't
        // hold, so 200 stays.
        QTest::newRow("no number for the field") << "drag 2 4"
                                                 << ".25"
                                                 << "focalecm"
                                                 << "200";
    }
    void middleButtonPastesTheSelection()
    {
        QFETCH(QString, mouse);
        QFETCH(QString, offered);
        QFETCH(QString, target);
        QFETCH(QString, text);
        yux3::ui::primarySelection::useStandIn(true);
        // The guard switches the setting back on every way out, including the early return of a
        // failed check, so that later tests don't inherit it.
        const auto restore = qScopeGuard([] { yux3::ui::primarySelection::useStandIn(false); });
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("q_b", "40.25");
        w.form().set("focalecm", "200");
        MaskEdit* source = w.edit("q_b");
        QTest::mouseClick(source, Qt::LeftButton, {}, cellCentre(source, 0));
        gesture(source, mouse);
        // Checked before the second field is touched, so a wrong selection isn't mistaken for a
        // wrong paste.
        QCOMPARE(yux3::ui::primarySelection::text(), offered);
        MaskEdit* edit = w.edit(target);
        QTest::mouseClick(edit, Qt::MiddleButton, {}, cellCentre(edit, 2));
        // The middle click also has to enter the field it pastes into, since the focus was in the
        // source field until then.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QCOMPARE(QString::fromStdString(edit->text()), text);
        QCOMPARE(QString::fromStdString(w.form().text(target.toStdString())), text);
        // the source keeps its text; the clipboard is not involved
        QCOMPARE(QString::fromStdString(source->text()), QStringLiteral("40.25"));
    }

    // A drop-down list's text is one line of the settings file: a pasted
    // line break (or any control character) never gets into it.
    void dropDownTakesOneLine_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");  // -1: the whole text selected
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        // Everything from the line break on is dropped, and the 3 is not joined to the 2.
        QTest::newRow("two lines") << "1" << -1 << "2\n3"
                                   << "2";
        QTest::newRow("line end") << "1" << -1 << "1.5\r\n"
                                  << "1.5";
        // The caret stands between 2 and 5. Of the pasted text the 0 goes in there and the 9 on
        // the second line is left out, giving 205.
        QTest::newRow("into the middle") << "25" << 1 << "0\n9"
                                         << "205";
        // A tab is taken out and what stands on either side is joined, unlike a line break, which
        // ends the text.
        QTest::newRow("tab") << "1" << -1 << "3\t5"
                             << "35";
        QTest::newRow("plain text") << "1" << 1 << "0"
                                    << "10";
        QTest::newRow("comma as the point") << "1" << -1 << "2,5"
                                            << "2.5";
        // Empty lines at the start are passed over, so the first line with content is the one that
        // counts.
        QTest::newRow("first line empty") << "1" << -1 << "\n2.5\n"
                                          << "2.5";
        // The sequence has to go as a whole. Removing just the escape character would leave
        // "[1m3[0m" in the list.
        QTest::newRow("terminal colours") << "1" << -1 << "\x1b[1m3\x1b[0m"
                                          << "3";
        QTest::newRow("bracketed paste") << "1" << -1 << "\x1b[200~4.5\x1b[201~"
                                         << "4.5";
        // nothing to paste: refused, the list keeps its text
        QTest::newRow("only line ends") << "1.5" << -1 << "\r\n\r\n"
                                        << "1.5";
        // Nothing remains after cleaning, so the selected text must not be replaced by an empty
        // one.
        QTest::newRow("only an escape sequence") << "1.5" << -1 << "\x1b[0m"
                                                 << "1.5";
    }
    void dropDownTakesOneLine()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("ComboBox2", start.toStdString());
        auto* box = w.get<QComboBox>("ComboBox2");
        QVERIFY(box);
        QLineEdit* line = box->lineEdit();
        box->setFocus();
        // The list hands the focus to its inner line edit, and the check repeats until it has
        // arrived. The paste key is sent to that line edit.
        QTRY_VERIFY(line->hasFocus());
        if (caret < 0)
            line->selectAll();
        else
            line->setCursorPosition(caret);
        QApplication::clipboard()->setText(clipboard);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->currentText(), text);
        // The cleaned text must reach the Form as well, because that is where a stray line break
        // would do harm when the settings are saved.
        QCOMPARE(QString::fromStdString(w.form().text("ComboBox2")), text);
    }

    // A comma typed into a list is its decimal point, as in the masked fields.
    void listTakesACommaAsThePoint_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // The comma is replaced while typing, so the list shows 1.5 as soon as the keys have been
        // sent, with no need to leave it.
        QTest::newRow("airmass") << "ComboBox2"
                                 << "1,5"
                                 << "1.5";
        QTest::newRow("binning") << "ComboBox3"
                                 << "2,0"
                                 << "2.0";
        QTest::newRow("aperture") << "ComboBox1"
                                  << "35,5"
                                  << "35.5";
    }
    void listTakesACommaAsThePoint()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        ShownMainWindow w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>(list);
        QVERIFY(box);
        box->setFocus();
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        // The typed text has to replace the current entry. Without the selection it would be added
        // to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QCOMPARE(box->currentText(), text);
        QCOMPARE(QString::fromStdString(w.form().text(list.toStdString())), text);
    }

    // A paste the aperture list cleans is checked as what it became: the
    // number that stays gives the focal ratio, and a paste of nothing is no
    // change at all, so no conversion message pops up for what was pasted.
    void cleanedPasteIsCheckedAsItStands_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        // The ratio is the focal length of 200 divided by the aperture that remains: 200 / 40
        // gives 5.0 and 200 / 50 gives 4.0.
        QTest::addColumn<QString>("ratio");
        QTest::newRow("first line empty") << "\n40"
                                          << "40"
                                          << "5.0";
        QTest::newRow("escape sequence first") << "\x1b[0m\n50"
                                               << "50"
                                               << "4.0";
        // no change: no rule ran, the ratio is not even formed yet
        QTest::newRow("nothing") << "\n\x1b[0m\n"
                                 << "20"
                                 << "-";
    }
    void cleanedPasteIsCheckedAsItStands()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QFETCH(QString, ratio);
        ShownMainWindow w;
        QVERIFY(w.active);
        // Setting the focal length from the program doesn't form the ratio by itself, which is why
        // the row that pastes nothing still expects "-".
        w.form().set("focalecm", "200");
        auto* box = w.get<QComboBox>("ComboBox1");
        box->setFocus();
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        box->lineEdit()->selectAll();
        QApplication::clipboard()->setText(clipboard);
        QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->currentText(), text);
        QCOMPARE(QString::fromStdString(w.form().text("ComboBox1")), text);
        QCOMPARE(w.label("focalratio"), ratio);
        // Neither a question nor a message may appear, even though the raw clipboard text was not
        // a number.
        QCOMPARE(w.questions.count(), std::size_t{0});
    }

    // The user typed 03.00, went to another window and clicked straight back
    // into the field: Escape goes back to what the field showed then.
    void escapeAfterComingBackFromAnotherWindow_data()
    {
        QTest::addColumn<int>("cell");
        QTest::newRow("click on the caret's own cell") << 4;
        // Covers both ways back: a click that leaves the caret where it was and one that moves it.
        // The 9 then gives 03.09 or 93.00.
        QTest::newRow("click on another cell") << 0;
    }

    void escapeAfterComingBackFromAnotherWindow()
    {
        QFETCH(int, cell);
        ShownMainWindow w;
        QVERIFY(w.active);
        // Differs from the value typed next, so the last checks can tell which text Escape
        // returned to.
        w.form().set("q_b", "02.00");
        MaskEdit* edit = w.edit("q_b");
        QVERIFY(w.tabInto(edit));
        QTest::keyClicks(edit, "0300");
        QCOMPARE(edit->text(), std::string("03.00"));

        // A second top-level window takes the activation away from the main window. Declared after
        // it, this one is destroyed first.
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // the click brings the main window back, then lands in the field
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTest::mouseClick(edit, Qt::LeftButton, {}, cellCentre(edit, cell));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QTest::keyClicks(edit, "9");
        // Makes sure the 9 changed something, as otherwise Escape would pass without having
        // restored anything.
        QVERIFY(edit->text() != "03.00");
        QTest::keyClick(edit, Qt::Key_Escape);
        // It would be 02.00 if the field still remembered its text from the first entry with Tab.
        QCOMPARE(edit->text(), std::string("03.00"));
        QCOMPARE(w.form().text("q_b"), std::string("03.00"));
    }

    void programTextBecomesTheEscapeTarget()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit("magv");
        QVERIFY(w.tabInto(edit));
        // Set while the field already has the focus. The missing decimal stays blank here, whereas
        // a pasted number would be filled up with a zero.
        w.form().set("magv", "14");
        QCOMPARE(edit->text(), std::string("14. "));
        // Escape has to return to the text the program set and not to the one the field held when
        // Tab entered it.
        typed("9", {Qt::Key_Escape}).simulate(edit);
        QCOMPARE(edit->text(), std::string("14. "));
        QCOMPARE(w.form().text("magv"), std::string("14. "));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included in this
// file, after the class.
YUX3_UI_TEST_MAIN(TestMaskedTyping)

#include "test_maskedtyping.moc"
