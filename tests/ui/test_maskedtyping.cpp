// Typing into the masked fields with the keyboard of the real window.
#include <QClipboard>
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
    QTestEventList events;
    events.addKeyClicks(typed);
    for (Qt::Key key : then)
        events.addKeyClick(key);
    return events;
}

// Keys pressed, then characters typed.
QTestEventList pressed(std::initializer_list<Qt::Key> pressed, const QString& typed = QString())
{
    QTestEventList events;
    for (Qt::Key key : pressed)
        events.addKeyClick(key);
    events.addKeyClicks(typed);
    return events;
}

}  // namespace

class TestMaskedTyping : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    // Each field is entered with Tab, which selects its whole text.
    void typing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three digits") << "magb" << typed("123") << "12.3"
                                      << "12.3";
        QTest::newRow("one digit, point, digit") << "magb" << typed("5.5") << "5 .5"
                                                 << "5_.5";
        QTest::newRow("leading zero") << "magb" << typed("05.5") << "05.5"
                                      << "05.5";
        QTest::newRow("backspace skips the point") << "magb" << typed("12", {Qt::Key_Backspace}) << "1 . "
                                                   << "1_._";
        QTest::newRow("letter refused") << "q_b" << typed("a") << "40.00"
                                        << "40.00";
        QTest::newRow("delete empties the selection") << "q_b" << pressed({Qt::Key_Delete}) << "  .  "
                                                      << "__.__";
        QTest::newRow("escape restores") << "q_b" << typed("12", {Qt::Key_Escape}) << "40.00"
                                         << "40.00";
        QTest::newRow("left then overwrite") << "q_b" << pressed({Qt::Key_Left}, "7") << "70.00"
                                             << "70.00";
        QTest::newRow("end then backspace") << "q_b" << pressed({Qt::Key_End, Qt::Key_Backspace}) << "40.0 "
                                            << "40.0_";
        QTest::newRow("home, right, delete")
            << "q_b" << pressed({Qt::Key_Home, Qt::Key_Right, Qt::Key_Delete}) << "4 .00"
            << "4_.00";
        QTest::newRow("four digits") << "MaskEditb" << typed("1200") << "1200"
                                     << "1200";
        QTest::newRow("extra digit refused") << "focalecm" << typed("1234") << "123"
                                             << "123";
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
        events.simulate(edit);
        QCOMPARE(QString::fromStdString(edit->text()), text);
        QCOMPARE(edit->displayText(), shown);
        QCOMPARE(QString::fromStdString(w.form().text(field.toStdString())), text);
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
        QCOMPARE(edit->text(), std::string("70.00"));
    }

    void pasteIsTyped()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        QApplication::clipboard()->setText(QStringLiteral("12.5x"));
        MaskEdit* edit = w.edit("magb");
        QVERIFY(w.tabInto(edit));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), std::string("12.5"));
        QCOMPARE(w.form().text("magb"), std::string("12.5"));
    }

    void programTextBecomesTheEscapeTarget()
    {
        ShownMainWindow w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit("magv");
        QVERIFY(w.tabInto(edit));
        w.form().set("magv", "14");
        QCOMPARE(edit->text(), std::string("14. "));
        typed("9", {Qt::Key_Escape}).simulate(edit);
        QCOMPARE(edit->text(), std::string("14. "));
        QCOMPARE(w.form().text("magv"), std::string("14. "));
    }
};

YUX3_UI_TEST_MAIN(TestMaskedTyping)

#include "test_maskedtyping.moc"
