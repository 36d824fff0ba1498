// The change rules as the user meets them while typing and choosing. Which
// results each field's rule withdraws is the Form's business (tests/common);
// here one field shows that the window's typing reaches it.
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTestEventList>
#include <QWheelEvent>
#include <memory>
#include <set>

#include "catalogue.h"
#include "form.h"
#include "maskedit.h"
#include "tform1.h"
#include "uitestsupport.h"

using yux3::test::ScriptedQuestions;
using yux3::test::ShownMainWindow;
using yux3::ui::MaskEdit;

namespace {

// Select the list's text and type over it.
QTestEventList replacingWith(const QString& typed)
{
    // The first key replaces the selected text and the others append to it, so typing "35" passes
    // through "3" and makes two edits. The run counts further down rely on this.
    QTestEventList events;
    events.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    events.addKeyClicks(typed);
    return events;
}

QTestEventList pressing(Qt::Key key)
{
    QTestEventList events;
    events.addKeyClick(key);
    return events;
}

}  // namespace

// Each test builds its own window, so no text or logged question carries over from another. They
// check w.active before anything else, because a window that is not active gets no keyboard focus
// and the typing tests would then fail for the wrong reason.
class TestChangeRules : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    void typedMagnitudeWithdrawsItsBand()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        w.fillResults("X");
        MaskEdit* edit = w.edit("magb");
        QVERIFY(w.tabInto(edit));
        QTest::keyClicks(edit, "5");

        // The results expected to be withdrawn are those of band B and the two totals, which
        // include B's share. The loop below visits the results of the other bands as well, so a
        // rule that withdraws too much fails just like one that withdraws too little.
        std::set<std::string_view> reset(yux3::bandResults(yux3::Band::B).begin(),
                                         yux3::bandResults(yux3::Band::B).end());
        reset.insert(yux3::kTotalSeconds);
        reset.insert(yux3::kTotalMinutes);
        for (std::string_view name : yux3::test::allResults())
            QCOMPARE(w.label(name), reset.count(name) ? QStringLiteral("----") : QStringLiteral("X"));
        // The focal ratio does not depend on a magnitude, so it keeps the text it had before the
        // typing.
        QCOMPARE(w.label("focalratio"), QStringLiteral("-"));
        QVERIFY(w.questions.log.empty());
    }

    void tabAndDigitRunTheRuleTwice()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        w.form().set("magb", "15.0");
        int resets = 0;
        const int totalB = yux3::fieldIndex("totexp_b");
        // A run of the rule writes totexp_b once, so counting the writes to that one field counts
        // the runs. The label alone could not show this, as it reads the same after one run or
        // two.
        w.form().addObserver([&](int field, const std::string&) { resets += field == totalB; });
        QVERIFY(w.tabInto(w.edit("magb")));
        QTest::keyClicks(w.edit("magb"), "5");
        // The untyped places of the mask stay as blanks around the fixed point.
        QCOMPARE(w.form().text("magb"), std::string("5 . "));
        QCOMPARE(resets, 2);  // once for the emptied field, once for the digit
    }

    void focalLengthTypedAfterTab()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        QStringList ratioWhenShown;
        // The label is read while the message is up. Afterwards the digit has already replaced the
        // ratio, and the state during the error can no longer be seen.
        w.questions.onQuestion = [&](const ScriptedQuestions::Asked&) { ratioWhenShown << w.label("focalratio"); };
        MaskEdit* edit = w.edit("focalecm");
        QVERIFY(w.tabInto(edit));
        QTest::keyClicks(edit, "5");
        // The emptied field fails the conversion; then the digit gives 5 / 20.
        QCOMPARE(w.questions.errors(), std::vector<std::string>{"'   ' is not a valid floating point value."});
        QCOMPARE(ratioWhenShown, QStringList{"-"});
        // 5 / 20 is 0.25, a tie at one decimal, and the window rounds it up. A formatter that
        // rounds ties to even would show 0.2 here.
        QCOMPARE(w.label("focalratio"), QStringLiteral("0.3"));
    }

    void apertureChoices()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox1");
        int ratioWrites = 0;
        const int ratio = yux3::fieldIndex("focalratio");
        w.form().addObserver([&](int field, const std::string&) { ratioWrites += field == ratio; });
        box->setFocus(Qt::TabFocusReason);

        QTest::keyClick(box, Qt::Key_Down);  // "25"
        QCOMPARE(box->currentText(), QStringLiteral("25"));
        QCOMPARE(w.form().text("ComboBox1"), std::string("25"));
        // The ratio is the focal length over the aperture: 200 / 25 is 8.0, and below 200 / 30
        // gives 6.7 and 200 / 33 gives 6.1.
        QCOMPARE(w.label("focalratio"), QStringLiteral("8.0"));
        // A choice changes both the item and the text of the box. If each of them ran the rule,
        // this would be 2.
        QCOMPARE(ratioWrites, 1);  // a choice is one change

        QTest::keyClick(box, Qt::Key_Down);  // "30"
        QCOMPARE(w.label("focalratio"), QStringLiteral("6.7"));

        w.fillResults("X");
        replacingWith("33").simulate(box->lineEdit());
        QCOMPARE(w.form().text("ComboBox1"), std::string("33"));
        QCOMPARE(w.label("focalratio"), QStringLiteral("6.1"));
        QCOMPARE(w.label("totexp_u"), QStringLiteral("----"));

        // A zero aperture converts without error but has no ratio, so the label is withdrawn and
        // no message comes up.
        replacingWith("0").simulate(box->lineEdit());
        QCOMPARE(w.label("focalratio"), QStringLiteral("----"));
        QVERIFY(w.questions.log.empty());
    }

    void emptiedApertureShowsTheConversionError()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox1");
        box->setFocus(Qt::TabFocusReason);
        // Choosing "25" first puts a computed 8.0 in the label, so that the check after the error
        // can tell a kept ratio from one that was never set.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(w.label("focalratio"), QStringLiteral("8.0"));
        w.fillResults("X");
        QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        // Deleting the selection is a single edit, hence exactly one message.
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(w.questions.errors(), std::vector<std::string>{"'' is not a valid floating point value."});
        // The failed conversion leaves the old ratio standing, yet the results are withdrawn all
        // the same: they must not outlast an aperture that has changed.
        QCOMPARE(w.label("focalratio"), QStringLiteral("8.0"));
        for (std::string_view name : yux3::test::allResults())
            QCOMPARE(w.label(name), QStringLiteral("----"));
    }

    void binningMakesAFullReset()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        w.fillResults("X");
        auto* box = w.get<QComboBox>("ComboBox3");
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(w.form().text("ComboBox3"), std::string("2"));
        QCOMPARE(w.label("totexp_secglob"), QStringLiteral("----"));
        QCOMPARE(w.label("i_saturation"), QStringLiteral("----"));
        // The binning rule also works out the ratio, here 200 / 20, although neither of its inputs
        // changed. Without that run the label would still show "-".
        QCOMPARE(w.label("focalratio"), QStringLiteral("10.0"));
    }

    // With the focal length blanked, every run of the aperture's rule shows
    // one conversion message: the messages count the runs. Each row types
    // into the list first, then picks an item from its popup, leaves the
    // list for the next field, and turns the wheel over it, each if asked.
    void listRunsTheRuleOncePerAction_data()
    {
        QTest::addColumn<QString>("programText");  // "" leaves the initial "20"
        QTest::addColumn<QTestEventList>("keys");
        // Rows count from 0: row 0 is "20", row 1 is "25" and row 2 is "30".
        QTest::addColumn<int>("pickRow");  // -1: no pick
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("wheel");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("text");
        const QTestEventList none;
        // Picking the item already shown leaves the text as it was but still counts as an action,
        // so a rule tied to text changes alone would miss it.
        QTest::newRow("choose the shown item") << "" << none << 0 << false << false << 1 << "20";
        QTest::newRow("choose another item") << "" << none << 2 << false << false << 1 << "30";
        QTest::newRow("choose after a loaded text") << "30" << none << 0 << false << false << 1 << "20";
        QTest::newRow("choose the loaded text") << "30" << none << 2 << false << false << 1 << "30";
        // Typing gives two runs, for "3" and "35", and the pick adds the third.
        QTest::newRow("choose after typing") << "" << replacingWith("35") << 0 << false << false << 3 << "20";
        // The two runs come from "2" and "25". Leaving the list, or pressing Enter in the next
        // row, must not report the matching item once more.
        QTest::newRow("typed item, then leave") << "" << replacingWith("25") << -1 << true << false << 2 << "25";
        QTestEventList typedThenEnter = replacingWith("25");
        typedThenEnter.addKeyClick(Qt::Key_Return);
        QTest::newRow("typed item, then Enter") << "" << typedThenEnter << -1 << false << false << 2 << "25";
        QTest::newRow("key down") << "" << pressing(Qt::Key_Down) << -1 << false << false << 1 << "25";
        QTest::newRow("wheel with focus") << "" << none << -1 << false << true << 1 << "25";
        // Here leave serves to take the focus away before the wheel turns, so the box must ignore
        // the turn and keep "20".
        QTest::newRow("wheel without focus") << "" << none << -1 << true << true << 0 << "20";
    }

    void listRunsTheRuleOncePerAction()
    {
        QFETCH(QString, programText);
        QFETCH(QTestEventList, keys);
        QFETCH(int, pickRow);
        QFETCH(bool, leave);
        QFETCH(bool, wheel);
        QFETCH(int, runs);
        QFETCH(QString, text);
        ShownMainWindow w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox1");
        if (!programText.isEmpty())
            w.form().set("ComboBox1", programText.toStdString());
        // Blanking the field may itself raise a message. The log is cleared right after it, so
        // that only the runs caused by the actions below are counted.
        yux3::runHandler(w.questions, [&] { w.form().set("focalecm", ""); });
        w.questions.log.clear();
        box->setFocus(Qt::TabFocusReason);

        keys.simulate(box->lineEdit());
        if (pickRow >= 0) {
            box->showPopup();
            QAbstractItemView* view = box->view();
            // The popup opens and closes through the event loop, so both states are waited for.
            // The cell's position is read only once the view is visible.
            QTRY_VERIFY(view->isVisible());
            const QRect cell = view->visualRect(view->model()->index(pickRow, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            QTRY_VERIFY(!view->isVisible());
        }
        if (leave)
            w.get("focalecm")->setFocus(Qt::TabFocusReason);
        if (wheel) {
            const QPointF at(box->width() / 2.0, box->height() / 2.0);
            // A delta of -120 is one notch towards the user, which steps to the next item. The
            // event is sent straight to the box whether or not it has the focus, so refusing it is
            // left to the box.
            QWheelEvent turn(at, box->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &turn);
        }
        QCOMPARE(box->currentText(), text);
        QCOMPARE(QString::fromStdString(w.form().text("ComboBox1")), text);
        QCOMPARE(static_cast<int>(w.questions.errors().size()), runs);
    }

    // Down steps from the item the box shows, however that text got there.
    void downStepsFromTheShownItem_data()
    {
        QTest::addColumn<QString>("programText");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("next");
        QTest::newRow("initial text") << QString() << QTestEventList() << "1.5";
        // The case that a stale current item would break: if the box still stood on its initial
        // item, Down would give "1.5" instead of "2.5".
        QTest::newRow("set by the program") << "2" << QTestEventList() << "2.5";
        QTest::newRow("set by the program to the first item") << "0" << QTestEventList() << "1";
        QTest::newRow("typed") << QString() << replacingWith("3") << "3.5";
    }

    void downStepsFromTheShownItem()
    {
        QFETCH(QString, programText);
        QFETCH(QTestEventList, keys);
        QFETCH(QString, next);
        ShownMainWindow w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox2");
        if (!programText.isEmpty())
            w.form().set("ComboBox2", programText.toStdString());
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
        // The edit line has the box as its focus proxy, so a click on the line must show up as
        // focus on the box.
        QVERIFY(box->hasFocus());
        keys.simulate(box->lineEdit());
        QTest::keyClick(box->lineEdit(), Qt::Key_Down);
        QCOMPARE(box->currentText(), next);
        QCOMPARE(QString::fromStdString(w.form().text("ComboBox2")), next);
    }

    // The lists' edit lines offer the same editing keys and menu commands as
    // the masked fields, and an undo reaches the Form like typing.
    void listEditKeysAndMenu()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox1");
        QLineEdit* line = box->lineEdit();
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("20"));
        QTest::keyClicks(line, "30");
        QCOMPARE(QString::fromStdString(w.form().text("ComboBox1")), QStringLiteral("30"));
        // One undo takes back both typed digits and brings back the text they replaced.
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->currentText(), QStringLiteral("20"));
        QCOMPARE(QString::fromStdString(w.form().text("ComboBox1")), QStringLiteral("20"));
        QTest::keyClick(line, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(line, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(line->selectedText(), QStringLiteral("20"));

        // The caller owns the menu that createStandardContextMenu() returns.
        std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        }
        for (const char* command : {"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"})
            QVERIFY2(texts.contains(QLatin1String(command)), command);
    }

    void programTextIsNotReportedBack()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        w.fillResults("X");
        // The settings load sets the lists by program: no rule runs.
        w.form().set("ComboBox1", "30");
        w.form().set("ComboBox2", "2");
        QCOMPARE(w.get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("30"));
        QCOMPARE(w.get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("2"));
        QCOMPARE(w.label("totexp_b"), QStringLiteral("X"));
        // Had "30" been typed or chosen, the aperture's rule would have put 6.7 here and withdrawn
        // the "X" above.
        QCOMPARE(w.label("focalratio"), QStringLiteral("-"));
    }
};

YUX3_UI_TEST_MAIN(TestChangeRules)

#include "test_changerules.moc"
