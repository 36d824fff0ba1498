// Clear, the diagram button and Exit, and what the file buttons do before a
// working folder is known.
#include <QFile>
#include <QApplication>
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

class TestWindowCommands : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    void clearEmptiesTheMagnitudes()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("magb", "15.0");
        w.form().set("MaskEditb", "300");
        w.fillResults("X");
        QTest::mouseClick(w.get("Button6"), Qt::LeftButton);
        for (std::string_view name : yux3::starFieldOrder())
            QCOMPARE(w.edit(qs(name))->text(), std::string("  . "));
        // Only B had a magnitude: only B and the totals are withdrawn.
        QCOMPARE(w.label("totexp_b"), QStringLiteral("----"));
        QCOMPARE(w.label("totexp_secglob"), QStringLiteral("----"));
        QCOMPARE(w.label("totexp_v"), QStringLiteral("X"));
        QCOMPARE(w.edit("MaskEditb")->text(), std::string("300 "));
        QCOMPARE(w.label("focalratio"), QStringLiteral("-"));
    }

    // Return and keypad Enter press the focused button, as Space does; in a
    // field they start nothing, no button being the default.
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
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
        QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
        const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
        QCOMPARE(w.edit("magb")->text(), cleared ? std::string("  . ") : std::string("15.0"));
        QVERIFY(w.questions.log.empty());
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
        w.session().startFolder = folder.path().toStdString() + "/";
        QTest::mouseClick(w.get(button), Qt::LeftButton);
        QCOMPARE(w.questions.log.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(w.questions.log.front()), shown.arg(folder.path()));
    }

    void savedSettingsGoToTheStartFolder()
    {
        yux3::test::StartFolder folder;
        ShownMainWindow w;
        QVERIFY(w.active);
        w.session().startFolder = folder.path().toStdString() + "/";
        QTest::mouseClick(w.get("Button2"), Qt::LeftButton);
        QVERIFY(w.questions.log.empty());
        QVERIFY(QFile::exists(folder.file("setting.txt")));
    }

    void diagramShownOnceAndExitEndsTheProgram()
    {
        yux3::test::StartFolder folder;
        ScriptedQuestions questions;
        yux3::ui::MainProgram program(&questions);
        bool quit = false;
        program.setQuitAction([&] { quit = true; });
        program.show();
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
        QVERIFY(quit);
        QVERIFY(!program.form1().isVisible());
        QVERIFY(!program.form3().isVisible());
        QCOMPARE(questions.errors(), std::vector<std::string>{"File not found."});
    }
};

YUX3_UI_TEST_MAIN(TestWindowCommands)

#include "test_windowcommands.moc"
