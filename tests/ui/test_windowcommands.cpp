// Clear, the diagram button and Exit, what the file buttons do before a
// working folder is known, and copying a shown value.
#include <QFile>
#include <QImage>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "catalogue.h"
#include "form.h"
#include "maskedit.h"
#include "startup.h"
#include "tform1.h"
#include "tform3.h"
#include "uitestsupport.h"

using yux3::test::qs;
using yux3::test::ScriptedQuestions;
using yux3::test::ShownMainWindow;

// Drives a shown main window the way a user would, with simulated clicks and keys, then compares
// the field texts, the clipboard, the keyboard focus and the log of questions and errors. Qt Test
// runs the private slots as test functions, and a slot whose name ends in _data supplies the rows
// for the one it is named after, which then runs once per row. Every run builds its own window, so
// no field text carries over from one row to the next. The clipboard does carry over, being shared
// by the whole process, so the tests that read it first put a known text there.
class TestWindowCommands : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    void clearEmptiesTheMagnitudes()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("magb", "15.0");
        w.form().set("MaskEditb", "300");
        // Results need a text other than "----" before the click, or a withdrawn result could not
        // be told from an untouched one: afterwards B reads "----" while V still reads "X".
        w.fillResults("X");
        QTest::mouseClick(w.get("Button6"), Qt::LeftButton);
        for (std::string_view name : yux3::starFieldOrder())
            QCOMPARE(w.edit(qs(name))->text(), std::string("  . "));
        // Only B had a magnitude: only B and the totals are withdrawn.
        QCOMPARE(w.label("totexp_b"), QStringLiteral("----"));
        QCOMPARE(w.label("totexp_secglob"), QStringLiteral("----"));
        QCOMPARE(w.label("totexp_v"), QStringLiteral("X"));
        // Clear leaves the exposure limit alone. The trailing blank comes from the field's
        // four-place mask: "300" fills three places and the fourth reads back as a space.
        QCOMPARE(w.edit("MaskEditb")->text(), std::string("300 "));
        QCOMPARE(w.label("focalratio"), QStringLiteral("-"));
    }

    // Return and keypad Enter press the focused button, as Space does; in a
    // field they start nothing, no button being the default.
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        // Keys travel as plain int, a type QTest columns already know, and are cast back to
        // Qt::Key when sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Return on Clear") << "Button6" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter on Clear") << "Button6" << int(Qt::Key_Enter) << true;
        QTest::newRow("Space on Clear") << "Button6" << int(Qt::Key_Space) << true;
        QTest::newRow("Return in a field") << "magv" << int(Qt::Key_Return) << false;
        QTest::newRow("Return in a list") << "ComboBox2" << int(Qt::Key_Return) << false;
    }
    void returnPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, cleared);
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("magb", "15.0");
        QWidget* target = w.get(focus);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        // Focus may rest on the control itself or on a child, such as the line edit inside an
        // editable list, so both are accepted. The key below goes to whichever widget really holds
        // the focus.
        QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
        // Qt marks keys of the numeric pad with KeypadModifier, so Key_Enter is sent with it to
        // look like the real key, while Return and Space go without.
        const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
        QCOMPARE(w.edit("magb")->text(), cleared ? std::string("  . ") : std::string("15.0"));
        // An empty log shows that the key set off no command that asks or reports something.
        QVERIFY(w.questions.log.empty());
    }

    // A result or the focal ratio is selected whole and copied by keyboard,
    // mouse or context menu. Columns: the field, its text, how it is copied.
    void shownValuesAreCopied_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("how");
        QTest::newRow("result, Ctrl+A Ctrl+C") << "totexp_b"
                                               << "7874"
                                               << "select all";
        QTest::newRow("total, Ctrl+A Ctrl+C") << "totexp_minglob"
                                              << "131.2"
                                              << "select all";
        QTest::newRow("result, Shift+End Ctrl+C") << "sn_v_bright"
                                                  << "512.3"
                                                  << "shift end";
        QTest::newRow("result, dragged over") << "r_singlexp"
                                              << "12.75"
                                              << "drag";
        QTest::newRow("total, context menu") << "totexp_secglob"
                                             << "7874"
                                             << "menu";
        QTest::newRow("focal ratio, context menu") << "focalratio"
                                                   << "6.0"
                                                   << "menu";
        QTest::newRow("result, context menu before any click") << "expnum_v"
                                                               << "40"
                                                               << "menu at once";
    }
    void shownValuesAreCopied()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, how);
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set(field.toStdString(), text.toStdString());
        auto* label = w.get<QLabel>(field);
        QVERIFY(label);
        // Seeding the clipboard keeps a copy left by an earlier row from passing for this one:
        // totexp_b and totexp_secglob both expect "7874", so a failed copy in the later row would
        // otherwise go unnoticed.
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        // The left edge at half height is where a drag must begin for the selection to include the
        // first character.
        const QPoint start(0, label->height() / 2);
        // The "menu at once" row skips this click, so the context menu event is the first input
        // the label gets. That covers a value that has never had the keyboard.
        if (how != QLatin1String("menu at once")) {
            QTest::mouseClick(label, Qt::LeftButton, {}, start);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(label));
        }
        if (how == QLatin1String("select all")) {
            QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        } else if (how == QLatin1String("shift end")) {
            // Home puts the caret before the first character wherever the click left it, so
            // Shift+End then selects the whole text.
            QTest::keyClick(label, Qt::Key_Home);
            QTest::keyClick(label, Qt::Key_End, Qt::ShiftModifier);
        } else if (how == QLatin1String("drag")) {
            const QPoint end(label->width() - 1, start.y());
            QTest::mousePress(label, Qt::LeftButton, {}, start);
            // QTest::mouseMove takes no button argument, so the move is built by hand: no button
            // causes the event, but the left one is held. Without a held button the move would be
            // mere hovering and would select nothing.
            QMouseEvent move(QEvent::MouseMove, end, label->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(label, &move);
            QTest::mouseRelease(label, Qt::LeftButton, {}, end);
        }
        if (how.startsWith(QLatin1String("menu"))) {
            // Select All, then Copy, each from a context menu of its own
            for (const char* command : {"select-all", "edit-copy"}) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, start, label->mapToGlobal(start));
                QApplication::sendEvent(label, &event);
                // The menu has to open without blocking, because sendEvent must return before the
                // test can look for the popup.
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                // Looking the action up by object name keeps the test independent of the caption,
                // which can be translated or carry a shortcut.
                auto* action = menu->findChild<QAction*>(QLatin1String(command));
                QVERIFY2(action, command);
                // On the second pass this also shows that the selection outlived the first menu,
                // since Copy is of use only with something selected.
                QVERIFY(action->isEnabled());
                action->trigger();
                menu->close();
                // Waiting until the popup is gone makes sure the next pass finds its own menu and
                // not the closing one. Neither menu nor action is used after the close.
                QTRY_VERIFY(!QApplication::activePopupWidget());
            }
        } else {
            QCOMPARE(label->selectedText(), text);
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        }
        QCOMPARE(QApplication::clipboard()->text(), text);
        // selecting changed nothing shown
        QCOMPARE(label->text(), text);
    }

    // A shown value takes no typing, cutting, pasting or deleting.
    void shownValuesAreReadOnly_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("a digit") << int(Qt::Key_5) << int(Qt::NoModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    }
    void shownValuesAreReadOnly()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("totexp_v", "2400");
        // "99" serves two rows: Ctrl+V would bring it into the label, and Ctrl+X would replace it
        // with "2400". It must therefore be gone from neither the clipboard nor appear in the
        // field.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        auto* label = w.get<QLabel>(QStringLiteral("totexp_v"));
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(0, label->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(label));
        // With everything selected, a key that was wrongly accepted would replace or remove the
        // whole value, which the comparisons below cannot miss.
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(label, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(label->text(), QStringLiteral("2400"));
        // The form's stored text is checked besides the label, as a change could reach one without
        // the other.
        QCOMPARE(w.form().text("totexp_v"), std::string("2400"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("99"));
        QVERIFY(w.questions.log.empty());
    }

    // Tab passes the shown values by; a click gives one the keyboard, the
    // first click as every later one.
    void shownValuesTakeNoTab()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        std::vector<std::string_view> values = yux3::test::allResults();
        values.push_back("focalratio");
        for (std::string_view name : values) {
            QWidget* field = w.get(qs(name));
            QVERIFY(field);
            // Focus policies are bit sets: ClickFocus is 2 and TabFocus is 1, so 2 & 1 gives 0 and
            // passes, whereas StrongFocus, 11, contains the Tab bit and fails.
            QVERIFY2(!(field->focusPolicy() & Qt::TabFocus), name.data());
            for (int click = 0; click < 2; ++click) {
                // Moving the focus away before each click makes the second one prove something
                // too; otherwise the field would still have the keyboard from the first.
                w.get("Button3")->setFocus();
                QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(0, field->height() / 2));
                QTRY_COMPARE(QApplication::focusWidget(), field);
                // Checked after each click, because making the text selectable must not widen the
                // policy to include Tab.
                QCOMPARE(field->focusPolicy(), Qt::ClickFocus);
            }
        }
    }

    // A value looks the same before the user first reaches for it and after,
    // pixel for pixel, whatever it shows; only the keyboard's caret, while it
    // has the keyboard, is new. Columns: the text of every value.
    void shownValuesLookTheSameOnceReached_data()
    {
        QTest::addColumn<QString>("text");
        // A null string, as opposed to an empty one, tells the test to store nothing and leave
        // every value with the text it was built with.
        QTest::newRow("as built") << QString();
        QTest::newRow("a number") << "123456.7";
        QTest::newRow("an error") << "Err";
    }
    void shownValuesLookTheSameOnceReached()
    {
        QFETCH(QString, text);
        ShownMainWindow w;
        QVERIFY(w.active);
        std::vector<std::string_view> values = yux3::test::allResults();
        values.push_back("focalratio");
        if (!text.isNull())
            for (std::string_view name : values)
                w.form().set(name, text.toStdString());
        QWidget* elsewhere = w.get("Button3");
        elsewhere->setFocus();
        // The focus must have left the values before either set of pictures is taken, or a caret
        // would make them differ.
        QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
        std::vector<QImage> before;
        // Pictures are stored in the order of values, so before[i] belongs to values[i] in the
        // final comparison.
        for (std::string_view name : values)
            before.push_back(w.get(qs(name))->grab().toImage());
        for (std::string_view name : values) {
            QWidget* field = w.get(qs(name));
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(0, field->height() / 2));
            QTRY_COMPARE(QApplication::focusWidget(), field);
        }
        elsewhere->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const QImage after = w.get(qs(values[i]))->grab().toImage();
            // Two null images compare equal, so a grab that failed both times would pass without
            // this check.
            QVERIFY2(!after.isNull(), values[i].data());
            QVERIFY2(after == before[i], values[i].data());
        }
    }

    void fileCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        // Without expphot.ini the working folder cannot be read: the three
        // commands that need it stop before asking anything.
        QTest::newRow("folder button in the outputs") << "BitBtn1"
                                                      << "error: File not found.";
        QTest::newRow("folder button in the inputs") << "BitBtn2"
                                                     << "error: File not found.";
        QTest::newRow("Save values") << "Button8"
                                     << "error: File not found.";
        QTest::newRow("Write to file") << "Button1"
                                       << "error: File not found.";
        // %1 stands for the start folder, filled in when the test compares: for a folder /tmp/x
        // the entry begins "open: /tmp/x/|".
        QTest::newRow("Load values") << "Button9"
                                     << "open: %1/|Search your  *.YUX  starfield file|YUX3 starfield files|*.yux";
    }

    void fileCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, shown);
        yux3::test::StartFolder folder;
        ShownMainWindow w;
        QVERIFY(w.active);
        // The start folder is set with its closing slash and before the click, since the command
        // uses it when it runs.
        w.session().startFolder = folder.path().toStdString() + "/";
        QTest::mouseClick(w.get(button), Qt::LeftButton);
        // Exactly one entry means the command stopped after its first question or error. It also
        // guards front() below, which needs a log that is not empty.
        QCOMPARE(w.questions.log.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(w.questions.log.front()), shown.arg(folder.path()));
    }

    void savedSettingsGoToTheStartFolder()
    {
        yux3::test::StartFolder folder;
        ShownMainWindow w;
        QVERIFY(w.active);
        // Must come before the click, so that the settings land in this test's own folder, where
        // the last line looks for them.
        w.session().startFolder = folder.path().toStdString() + "/";
        QTest::mouseClick(w.get("Button2"), Qt::LeftButton);
        QVERIFY(w.questions.log.empty());
        QVERIFY(QFile::exists(folder.file("setting.txt")));
    }

    void diagramShownOnceAndExitEndsTheProgram()
    {
        yux3::test::StartFolder folder;
        // Declared before the program, which is given a pointer to it, so that it is destroyed
        // after the program.
        ScriptedQuestions questions;
        yux3::ui::MainProgram program(&questions);
        bool quit = false;
        // The quit action only records that it was called, so the test process keeps running and
        // can check the windows afterwards.
        program.setQuitAction([&] { quit = true; });
        program.show();
        // The diagram window object exists from the start and is merely hidden, so the button has
        // to show it rather than create it.
        QVERIFY(!program.form3().isVisible());

        auto* diagram = program.form1().findChild<QPushButton*>("Button5");
        QTest::mouseClick(diagram, Qt::LeftButton);
        QTest::mouseClick(diagram, Qt::LeftButton);
        QVERIFY(program.form3().isVisible());
        int shownDiagrams = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shownDiagrams += qobject_cast<yux3::ui::TForm3*>(w) && w->isVisible();
        QCOMPARE(shownDiagrams, 1);

        // A minimised diagram window comes back when the button is pressed.
        program.form3().showMinimized();
        QTest::mouseClick(diagram, Qt::LeftButton);
        QVERIFY(!program.form3().isMinimized());
        QVERIFY(program.form3().isVisible());

        QTest::mouseClick(program.form1().findChild<QPushButton*>("Button4"), Qt::LeftButton);
        // Exit has to do both: call the quit action and hide the two windows.
        QVERIFY(quit);
        QVERIFY(!program.form1().isVisible());
        QVERIFY(!program.form3().isVisible());
        // Over the whole run, from start to Exit, this one error is reported and no other; a
        // second report of the same text would fail as well, since the full list is compared.
        QCOMPARE(questions.errors(), std::vector<std::string>{"File not found."});
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output included below is needed for its
// slots to be found and the program to link.
YUX3_UI_TEST_MAIN(TestWindowCommands)

#include "test_windowcommands.moc"
