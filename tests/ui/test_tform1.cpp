/*
 * Drives the real main window with keys, clicks and program writes, and checks what its widgets
 * show against what its Form stores. Input typed into a widget travels to the Form of the window,
 * whose rules withdraw results or work out the focal ratio; the changed texts then come back to
 * the widgets of the same names. The layout tests build a bare TForm1 and compare it with the
 * control table and the field catalogue. Most other tests use the Window helper, which answers
 * questions from a script, and they must see it active before they send keys.
 */
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <set>

#include "catalogue.h"
#include "controltable.h"
#include "form.h"
#include "maskedit.h"
#include "startup.h"
#include "testregistry.h"
#include "tform1.h"
#include "tform3.h"
#include "uitestsupport.h"

using yux3::test::ModalWatchdog;
using yux3::test::ScriptedQuestions;
using yux3::ui::MaskEdit;
using yux3::ui::TForm1;

namespace {

// Passes the length along because a string_view need not end in a zero.
QString qs(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The 37 result fields.
std::vector<std::string_view> allResults()
{
    // Five bands with seven results each make 35, and the two totals bring the list to 37. The
    // focal ratio is not among them, so the tests check it separately.
    std::vector<std::string_view> names;
    for (yux3::Band band : yux3::kAllBands)
        for (std::string_view name : yux3::bandResults(band))
            names.push_back(name);
    names.push_back(yux3::kTotalSeconds);
    names.push_back(yux3::kTotalMinutes);
    return names;
}

// The window under test, shown and active, answering from a script and
// failing the test on any real dialog.
class Window {
public:
    // The form is handed the address of questions, which is why questions is declared before it
    // below.
    Window() : form(std::make_unique<TForm1>(nullptr, &questions))
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        // A QVERIFY here would leave only the constructor and the test would carry on. The outcome
        // is kept instead, and the tests check it before they type: without an active window no
        // widget has the keyboard focus.
        active = QTest::qWaitForWindowActive(form.get());
    }

    template <typename T = QWidget>
    T* get(const char* name) const
    {
        // Gives null when no child has both this name and this type, so a wrong type looks the
        // same as a missing control.
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    MaskEdit* edit(const char* name) const { return get<MaskEdit>(name); }
    QString label(std::string_view name) const
    {
        return form->findChild<QLabel*>(qs(name))->text();
    }

    // Enters a control with the Tab key from the control before it.
    bool tabInto(QWidget* target)
    {
        // Walks backwards to the nearest widget that accepts Tab. Children of the target are
        // passed over, such as the line edit inside an editable combo box, because Tab from there
        // would leave the target instead of entering it. The test for previous != target ends the
        // walk if it comes full circle.
        QWidget* previous = target->previousInFocusChain();
        while (previous != target &&
               (!(previous->focusPolicy() & Qt::TabFocus) || previous->parentWidget() == target))
            previous = previous->previousInFocusChain();
        previous->setFocus(Qt::OtherFocusReason);
        // A real Tab press is used instead of setFocus on the target, because entering by Tab
        // selects the field's content and several tests build on that selection. The key goes to
        // whichever widget really has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    // Types into the focused masked field: characters as they are, and
    // \b Backspace, \x7f Delete, \x1b Escape, < Left, > Right, ^ Home, $ End.
    static void type(QWidget* widget, const QString& keys)
    {
        // The marker characters are taken, so a literal < > ^ or $ cannot be typed through this
        // function. Other characters go through Latin-1.
        for (QChar ch : keys) {
            switch (ch.unicode()) {
            case '\b': QTest::keyClick(widget, Qt::Key_Backspace); break;
            case 0x7f: QTest::keyClick(widget, Qt::Key_Delete); break;
            case 0x1b: QTest::keyClick(widget, Qt::Key_Escape); break;
            case '<': QTest::keyClick(widget, Qt::Key_Left); break;
            case '>': QTest::keyClick(widget, Qt::Key_Right); break;
            case '^': QTest::keyClick(widget, Qt::Key_Home); break;
            case '$': QTest::keyClick(widget, Qt::Key_End); break;
            default: QTest::keyClick(widget, ch.toLatin1()); break;
            }
        }
    }

    void fillResults(const char* text)
    {
        // Puts a marker into the results through the Form, so a later withdrawal can be seen: a
        // label that was reset shows "----", one that was left alone still shows the marker. Any
        // input a test sets beforehand must come before this call, or its rule may wipe the
        // marker.
        for (std::string_view name : allResults())
            form->form().set(name, text);
    }

    // Declared before form, so it is built first and destroyed last; the form holds a pointer to
    // it for its whole life.
    ScriptedQuestions questions;
    std::unique_ptr<TForm1> form;
    bool active = false;
};

}  // namespace

// The window's build: every control of the table where the table puts it.
class TestMainWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void window()
    {
        TForm1 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("YUX3:  UBVRcIc Photometric CCD exposure calculation"));
        QCOMPARE(form.size(), QSize(833, 730));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), QSize(833, 730));
        QCOMPARE(form.maximumSize(), QSize(833, 730));
        QCOMPARE(form.pos(), QPoint(297, 103));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form.findChildren<QMenuBar*>().isEmpty());
        // The open dialog is already a child of the window before any file has been asked for.
        // className() gives the object's own class, and it is compared as text.
        QCOMPARE(form.findChild<QWidget*>("OpenDialog1")->metaObject()->className(), "QFileDialog");
        // Two literal checks that do not go through the table.
        QCOMPARE(form.findChild<QWidget*>("Button3")->geometry(), QRect(208, 656, 521, 49));
        QCOMPARE(form.findChild<QWidget*>("totexp_i")->pos(), QPoint(15, 159));
    }

    // A row carries just its index into the table, and the test fetches the entry itself. The
    // expected values therefore come from the table, so a wrong entry there goes unnoticed here;
    // that is the use of the literal checks in window().
    void controls_data()
    {
        QTest::addColumn<int>("row");
        int row = 0;
        for (const auto& entry : yux3::ui::controlTable())
            QTest::newRow(entry.name) << row++;
    }

    void controls()
    {
        QFETCH(int, row);
        const auto& entry = yux3::ui::controlTable()[static_cast<std::size_t>(row)];
        TForm1 form;
        // Uses findChildren and not findChild, so that a name given to two controls is caught as
        // well as a missing one.
        const auto found = form.findChildren<QWidget*>(QString::fromLatin1(entry.name));
        QCOMPARE(found.size(), 1);
        QWidget* w = found.first();
        QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(entry.parent));
        QCOMPARE(w->pos(), QPoint(entry.left, entry.top));
        // A width of zero in the table means that the control takes the size its text needs.
        if (entry.width > 0)
            QCOMPARE(w->size(), QSize(entry.width, entry.height));
        else
            QCOMPARE(w->size(), w->sizeHint());  // sized to its text
        // The window is never shown in this test, so isVisible() would be false for its children.
        // isVisibleTo asks whether the control would appear along with the form.
        QVERIFY(w->isVisibleTo(&form));
        QVERIFY(w->isEnabled());

        using K = yux3::ui::ControlKind;
        // A control without a caption has a null pointer in the table, which becomes an empty
        // string here.
        const QString caption = entry.caption ? QString::fromLatin1(entry.caption) : QString();
        switch (entry.kind) {
        case K::GroupBox: QCOMPARE(qobject_cast<QGroupBox*>(w)->title(), caption); break;
        case K::Button: QCOMPARE(qobject_cast<QPushButton*>(w)->text(), caption); break;
        case K::PictureButton:
            QVERIFY(qobject_cast<QPushButton*>(w)->text().isEmpty());
            QVERIFY(!qobject_cast<QPushButton*>(w)->icon().isNull());
            break;
        case K::StaticText: QCOMPARE(qobject_cast<QLabel*>(w)->text(), caption); break;
        case K::MaskedEdit: QVERIFY(qobject_cast<MaskEdit*>(w)); break;
        case K::DropDown: QVERIFY(qobject_cast<QComboBox*>(w)->isEditable()); break;
        case K::Result:
        case K::FocalRatio: QVERIFY(qobject_cast<QLabel*>(w)); break;
        }

        // Compares the pixel size and the weight alone. The family is left out, as it may depend
        // on the fonts of the machine.
        const QFont expected = yux3::ui::roleFont(entry.font);
        QCOMPARE(w->font().pixelSize(), expected.pixelSize());
        QCOMPARE(w->font().bold(), expected.bold());
        if (entry.colour)
            QCOMPARE(w->palette().color(QPalette::WindowText), yux3::ui::bandColour(*entry.colour));
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // Default and auto-default buttons are the ones a Qt dialog presses when the user hits
            // Enter, so neither flag may be set.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }

    void fieldsShowInitialTexts()
    {
        TForm1 form;
        for (const auto& info : yux3::fieldCatalogue()) {
            QWidget* w = form.findChild<QWidget*>(qs(info.name));
            QVERIFY2(w, info.name.data());
            switch (info.kind) {
            case yux3::FieldKind::Masked:
                QCOMPARE(qobject_cast<MaskEdit*>(w)->text(), std::string(info.initialText));
                break;
            case yux3::FieldKind::DropDown: {
                auto* box = qobject_cast<QComboBox*>(w);
                QCOMPARE(box->currentText(), qs(info.initialText));
                QStringList items;
                for (auto item : info.items)
                    items << qs(item);
                // The items are compared as ordered lists, so a missing item, an extra one or a
                // changed order fails.
                QStringList shown;
                for (int i = 0; i < box->count(); ++i)
                    shown << box->itemText(i);
                QCOMPARE(shown, items);
                break;
            }
            case yux3::FieldKind::Result:
            case yux3::FieldKind::FocalRatio:
                QCOMPARE(qobject_cast<QLabel*>(w)->text(), qs(info.initialText));
                break;
            }
        }
        // An empty position is a blank in text() but an underscore on the screen: the same field
        // holds "  . " and shows "__._". The fixed point is present in both.
        QCOMPARE(form.findChild<MaskEdit*>("magb")->displayText(), QStringLiteral("__._"));
        QCOMPARE(form.findChild<MaskEdit*>("MaskEditu")->displayText(), QStringLiteral("____"));
        QCOMPARE(form.findChild<MaskEdit*>("pixsize_x")->displayText(), QStringLiteral("20.__"));
    }

    // Each text the Form stores reaches the widget of that field's name, and
    // only once the Form stores it.
    void everyFieldShowsItsFormText()
    {
        TForm1 form;
        for (const auto& info : yux3::fieldCatalogue()) {
            const QString name = qs(info.name);
            QWidget* w = form.findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            // A masked field pads what it is given, so "7" may be stored as "7 . ". The widget is
            // therefore compared with the Form's stored text, not with "7".
            form.form().set(info.name, "7");
            const QString stored = QString::fromStdString(form.form().text(info.name));
            // If the stored text equalled the initial one, the widget could pass without ever
            // having been updated.
            QVERIFY2(stored != qs(info.initialText), qPrintable(name));
            QString shown;
            if (auto* edit = qobject_cast<MaskEdit*>(w))
                shown = QString::fromStdString(edit->text());
            else if (auto* box = qobject_cast<QComboBox*>(w))
                shown = box->currentText();
            else
                shown = qobject_cast<QLabel*>(w)->text();
            QCOMPARE(shown, stored);
        }
    }

    void tabOrder()
    {
        TForm1 form;
        const QStringList expected = {
            "Button5", "ComboBox1", "focalecm", "MaskEditu", "MaskEditb", "maskeditv", "maskeditr", "maskediti",
            "bright_u", "magu", "bright_b", "magb", "bright_v", "magv", "bright_r", "magr", "bright_i", "magi",
            "Button6", "BitBtn2", "Button8", "Button9", "gain", "ron", "fdark", "bias_adu", "saturation",
            "pixsize_x", "pixsize_y", "ComboBox3", "q_u", "q_b", "q_v", "q_r", "q_i", "u_trasmit", "b_trasmit",
            "v_trasmit", "r_trasmit", "i_trasmit", "ComboBox2", "fwhm", "ku", "kb", "kv", "kr", "ki", "u_skymag",
            "b_skymag", "v_skymag", "r_skymag", "i_skymag", "Button2", "Button3", "BitBtn1", "Button1", "Button4"};
        QStringList chain;
        // The focus chain is a ring, so the walk may start anywhere. It begins at the first
        // expected control and must test its end after the step, because the start is also the end
        // mark.
        QWidget* w = form.findChild<QWidget*>("Button5");
        do {
            // Leaves out the window itself and the line edits inside the editable combo boxes,
            // which are not stops of their own. The masked fields do stay in the list, so MaskEdit
            // must not be a QLineEdit.
            if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QLineEdit*>(w) && w != &form)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w->objectName() != QStringLiteral("Button5"));
        QCOMPARE(chain, expected);
    }

    void compoundTextsAreDrawnOverTheOutputsBox()
    {
        TForm1 form;
        // "Compute" and "Exit" belong to the window but lie over the outputs box.
        auto* out = form.findChild<QWidget*>("GroupBox3");
        for (const char* name : {"Button3", "Button4"}) {
            QWidget* button = form.findChild<QWidget*>(name);
            QCOMPARE(button->parentWidget(), static_cast<QWidget*>(&form));
            QVERIFY(out->geometry().contains(button->geometry().center()));
            // childAt returns the topmost child at a point. The outputs box and the button are
            // siblings that overlap here, so a wrong stacking order would return the box, and
            // clicks would never reach the button.
            QCOMPARE(form.childAt(button->geometry().center()), button);
        }
    }
};

// Typing into the masked fields with the keyboard of the real window.
class TestMaskedTyping : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    // The column text holds blanks for empty positions and shown holds underscores. Fields are
    // entered with Tab, so their content starts out selected and the first accepted digit empties
    // the field before it is written.
    void typing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The mask has two digits, a fixed point and one digit. After "12" the caret passes the
        // point by itself, so "3" lands behind it and gives "12.3".
        QTest::newRow("three digits") << "magb" << "123" << "12.3" << "12.3";
        // A typed point jumps to the place after the fixed one and leaves the skipped position
        // empty: "5", then the point, then "5" gives "5 .5".
        QTest::newRow("one digit, point, digit") << "magb" << "5.5" << "5 .5" << "5_.5";
        QTest::newRow("leading zero") << "magb" << "05.5" << "05.5" << "05.5";
        // The last digit typed before the point is the one removed: the field goes from "12. " to
        // "1 . ", and the point itself stays.
        QTest::newRow("backspace skips the point") << "magb" << "12\b" << "1 . " << "1_._";
        // A refused letter must not touch the selection either; the field keeps its "40.00"
        // instead of being emptied.
        QTest::newRow("letter refused") << "q_b" << "a" << "40.00" << "40.00";
        QTest::newRow("delete empties the selection") << "q_b" << "\x7f" << "  .  " << "__.__";
        QTest::newRow("escape restores") << "q_b" << "12\x1b" << "40.00" << "40.00";
        // Left drops the selection and puts the caret on the first position, so "7" overwrites one
        // digit: "40.00" becomes "70.00". Typed straight after Tab it would have emptied the rest.
        QTest::newRow("left then overwrite") << "q_b" << "<7" << "70.00" << "70.00";
        QTest::newRow("end then backspace") << "q_b" << "$\b" << "40.0 " << "40.0_";
        // Home and Right put the caret on the second digit. Delete blanks that position and does
        // not pull the later digits forward: "40.00" becomes "4 .00".
        QTest::newRow("home, right, delete") << "q_b" << "^>\x7f" << "4 .00" << "4_.00";
        QTest::newRow("four digits") << "MaskEditb" << "1200" << "1200" << "1200";
        // The field has three positions, so the fourth digit is dropped and does not overwrite the
        // third.
        QTest::newRow("extra digit refused") << "focalecm" << "1234" << "123" << "123";
    }

    void typing()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Window w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit(field.toLatin1().constData());
        QVERIFY(w.tabInto(edit));
        Window::type(edit, keys);
        QCOMPARE(QString::fromStdString(edit->text()), text);
        QCOMPARE(edit->displayText(), shown);
        // The third view of the same text: what was typed must also have reached the Form, which
        // is where the rules and the calculation read it.
        QCOMPARE(QString::fromStdString(w.form->form().text(field.toStdString())), text);
    }

    void clickPlacesTheCaret()
    {
        Window w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit("q_b");
        // A click on the first position enters the field without selecting it:
        // the digit overwrites one position only.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        Window::type(edit, "7");
        QCOMPARE(edit->text(), std::string("70.00"));
    }

    void pasteIsTyped()
    {
        Window w;
        QVERIFY(w.active);
        // The pasted text goes in character by character under the rules for typing: the point
        // moves past the fixed point and the trailing x is refused, which leaves "12.5".
        QApplication::clipboard()->setText(QStringLiteral("12.5x"));
        MaskEdit* edit = w.edit("magb");
        QVERIFY(w.tabInto(edit));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), std::string("12.5"));
        QCOMPARE(w.form->form().text("magb"), std::string("12.5"));
    }

    void programTextBecomesTheEscapeTarget()
    {
        Window w;
        QVERIFY(w.active);
        MaskEdit* edit = w.edit("magv");
        QVERIFY(w.tabInto(edit));
        // The field has the focus while the program writes to it. "14" is padded to "14. ", and
        // this becomes the text that Escape returns to, replacing the one the field had when it
        // was entered.
        w.form->form().set("magv", "14");
        QCOMPARE(edit->text(), std::string("14. "));
        Window::type(edit, "9\x1b");
        QCOMPARE(edit->text(), std::string("14. "));
        QCOMPARE(w.form->form().text("magv"), std::string("14. "));
    }

};

// The change rules as the user meets them while typing.
class TestChangeRules : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    void resetScope_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("band");  // -1: full reset
        QTest::addColumn<QString>("focalRatio");
        QTest::newRow("magb") << "magb" << static_cast<int>(yux3::Band::B) << "-";
        QTest::newRow("bright_i") << "bright_i" << static_cast<int>(yux3::Band::Ic) << "-";
        QTest::newRow("MaskEditb") << "MaskEditb" << static_cast<int>(yux3::Band::B) << "-";
        // Among these rows this is the one field whose full reset also works out the focal ratio:
        // 200 / 20 = 10.0. q_b and kb reset just as much but leave the ratio at its initial dash.
        QTest::newRow("MaskEditu") << "MaskEditu" << -1 << "10.0";
        QTest::newRow("q_b") << "q_b" << -1 << "-";
        QTest::newRow("kb") << "kb" << -1 << "-";
    }

    void resetScope()
    {
        QFETCH(QString, field);
        QFETCH(int, band);
        QFETCH(QString, focalRatio);
        Window w;
        QVERIFY(w.active);
        w.fillResults("X");
        MaskEdit* edit = w.edit(field.toLatin1().constData());
        QVERIFY(w.tabInto(edit));
        Window::type(edit, "5");

        // Builds the expected set from the catalogue: the results of the named band, or of all
        // five for -1. The two totals are added in either case, because a total is stale as soon
        // as one of its bands is.
        std::set<std::string_view> reset;
        for (yux3::Band b : yux3::kAllBands)
            if (band < 0 || static_cast<int>(b) == band)
                for (std::string_view name : yux3::bandResults(b))
                    reset.insert(name);
        reset.insert(yux3::kTotalSeconds);
        reset.insert(yux3::kTotalMinutes);
        // Goes through the whole list and not just the reset names, so a rule that withdraws too
        // much fails as well: the other bands must still show X.
        for (std::string_view name : allResults())
            QCOMPARE(w.label(name), reset.count(name) ? QStringLiteral("----") : QStringLiteral("X"));
        QCOMPARE(w.label("focalratio"), focalRatio);
        QVERIFY(w.questions.shown.empty());
    }

    void tabAndDigitRunTheRuleTwice()
    {
        Window w;
        QVERIFY(w.active);
        w.form->form().set("magb", "15.0");
        int resets = 0;
        // Watches one result that the B rule withdraws. The observer adds 1 for each write to it
        // and 0 for writes to other fields, so resets counts the runs of the rule.
        const int totalB = yux3::fieldIndex("totexp_b");
        w.form->form().addObserver([&](int field, const std::string&) { resets += field == totalB; });
        QVERIFY(w.tabInto(w.edit("magb")));
        Window::type(w.edit("magb"), "5");
        QCOMPARE(w.form->form().text("magb"), std::string("5 . "));
        QCOMPARE(resets, 2);  // once for the emptied field, once for the digit
    }

    void focalLengthTypedAfterTab()
    {
        Window w;
        QVERIFY(w.active);
        QStringList ratioWhenShown;
        // Notes the ratio at the moment a message is shown, since by the end of the key press the
        // digit has already produced a new value.
        w.questions.onShown = [&](const ScriptedQuestions::Shown&) { ratioWhenShown << w.label("focalratio"); };
        MaskEdit* edit = w.edit("focalecm");
        QVERIFY(w.tabInto(edit));
        Window::type(edit, "5");
        // The emptied field fails the conversion; then the digit gives 5 / 20.
        QCOMPARE(w.questions.errors(), std::vector<std::string>{"'   ' is not a valid floating point value."});
        QCOMPARE(ratioWhenShown, QStringList{"-"});
        // 5 / 20 is 0.25, shown with one decimal as 0.3.
        QCOMPARE(w.label("focalratio"), QStringLiteral("0.3"));
    }

    void apertureChoices()
    {
        Window w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox1");
        // Counts the writes to the focal ratio, so a combo box that reports one choice through two
        // signals would show up as 2.
        int ratioWrites = 0;
        const int ratio = yux3::fieldIndex("focalratio");
        w.form->form().addObserver([&](int field, const std::string&) { ratioWrites += field == ratio; });
        box->setFocus(Qt::TabFocusReason);

        QTest::keyClick(box, Qt::Key_Down);  // "25"
        QCOMPARE(box->currentText(), QStringLiteral("25"));
        QCOMPARE(w.form->form().text("ComboBox1"), std::string("25"));
        // The focal length is 200, so the apertures below give 200 / 25 = 8.0, 200 / 30 = 6.7 and
        // 200 / 33 = 6.1.
        QCOMPARE(w.label("focalratio"), QStringLiteral("8.0"));
        QCOMPARE(ratioWrites, 1);  // a choice is one change

        QTest::keyClick(box, Qt::Key_Down);  // "30"
        QCOMPARE(w.label("focalratio"), QStringLiteral("6.7"));

        w.fillResults("X");
        // Selecting the old text first makes the first digit replace it. The rule runs for "3" and
        // again for "33"; the checks look at the state after the second.
        QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box->lineEdit(), "33");
        QCOMPARE(w.form->form().text("ComboBox1"), std::string("33"));
        QCOMPARE(w.label("focalratio"), QStringLiteral("6.1"));
        QCOMPARE(w.label("totexp_u"), QStringLiteral("----"));

        QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box->lineEdit(), "0");
        // A zero aperture is a valid number but no divisor, so the ratio turns to dashes without a
        // message. An emptied field is different and raises a conversion error, as the next test
        // shows.
        QCOMPARE(w.label("focalratio"), QStringLiteral("----"));
        QVERIFY(w.questions.shown.empty());
    }

    void emptiedApertureShowsTheConversionError()
    {
        Window w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox1");
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(w.label("focalratio"), QStringLiteral("8.0"));
        w.fillResults("X");
        QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(w.questions.errors(), std::vector<std::string>{"'' is not a valid floating point value."});
        // The conversion failed, so the ratio keeps the value from the last good aperture, 200 /
        // 25. The results are withdrawn all the same, as the loop below checks.
        QCOMPARE(w.label("focalratio"), QStringLiteral("8.0"));
        for (std::string_view name : allResults())
            QCOMPARE(w.label(name), QStringLiteral("----"));
    }

    void binningMakesAFullReset()
    {
        Window w;
        QVERIFY(w.active);
        w.fillResults("X");
        auto* box = w.get<QComboBox>("ComboBox3");
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(w.form->form().text("ComboBox3"), std::string("2"));
        QCOMPARE(w.label("totexp_secglob"), QStringLiteral("----"));
        QCOMPARE(w.label("i_saturation"), QStringLiteral("----"));
        // Like MaskEditu, the binning list works out the ratio along with its full reset. It stood
        // at its initial dash before the choice.
        QCOMPARE(w.label("focalratio"), QStringLiteral("10.0"));
    }

    // With the focal length blanked, every run of the aperture's rule shows
    // one conversion message: the messages count the runs.
    void listRunsTheRuleOncePerAction_data()
    {
        QTest::addColumn<QString>("programText");  // "" leaves the initial "20"
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("text");
        // Choosing the item already shown still counts as an action and runs the rule once,
        // although the text does not change.
        QTest::newRow("choose the shown item") << "" << "pick 0" << 1 << "20";
        QTest::newRow("choose another item") << "" << "pick 2" << 1 << "30";
        QTest::newRow("choose after a loaded text") << "30" << "pick 0" << 1 << "20";
        QTest::newRow("choose the loaded text") << "30" << "pick 2" << 1 << "30";
        // Typing runs the rule for each character, so "3", "35" and the pick make three runs.
        QTest::newRow("choose after typing") << "" << "type 35|pick 0" << 3 << "20";
        // The runs come from "2" and "25". Leaving the field, or pressing Enter in the next row,
        // must not report the same text a second time, even though it matches an item of the list.
        QTest::newRow("typed item, then leave") << "" << "type 25|leave" << 2 << "25";
        QTest::newRow("typed item, then Enter") << "" << "type 25|enter" << 2 << "25";
        QTest::newRow("key down") << "" << "down" << 1 << "25";
        QTest::newRow("wheel with focus") << "" << "wheel" << 1 << "25";
        // The box has lost the focus when the wheel turns, so the text stays at 20 and no rule
        // runs. This keeps a scroll over the window from changing the aperture unnoticed.
        QTest::newRow("wheel without focus") << "" << "leave|wheel" << 0 << "20";
    }

    void listRunsTheRuleOncePerAction()
    {
        QFETCH(QString, programText);
        QFETCH(QString, action);
        QFETCH(int, runs);
        QFETCH(QString, text);
        Window w;
        QVERIFY(w.active);
        auto* box = w.get<QComboBox>("ComboBox1");
        // Loaded before the focal length is blanked, and the messages are cleared afterwards, so
        // nothing from this preparation enters the count.
        if (!programText.isEmpty())
            w.form->form().set("ComboBox1", programText.toStdString());
        yux3::runHandler(w.questions, [&] { w.form->form().set("focalecm", ""); });
        // Blanking the focal length can raise a conversion message of its own. It is thrown away
        // here so that the count starts at zero.
        w.questions.shown.clear();
        box->setFocus(Qt::TabFocusReason);
        for (const QString& step : action.split('|')) {
            if (step.startsWith("pick ")) {
                // "pick " and "type " are both five characters long, so the argument starts at
                // position 5 in either step.
                const int row = step.mid(5).toInt();
                box->showPopup();
                QAbstractItemView* view = box->view();
                // The list opens and closes through the event loop, so both states are waited for.
                // Clicking before it is visible would miss the item, and checking before it has
                // closed could miss a late report.
                QTRY_VERIFY(view->isVisible());
                // visualRect is given in the coordinates of the viewport, which is why the click
                // goes there and not to the view.
                const QRect cell = view->visualRect(view->model()->index(row, 0));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                QTRY_VERIFY(!view->isVisible());
            } else if (step.startsWith("type ")) {
                QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box->lineEdit(), step.mid(5));
            } else if (step == "leave") {
                w.get("focalecm")->setFocus(Qt::TabFocusReason);
            } else if (step == "enter") {
                QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            } else if (step == "down") {
                QTest::keyClick(box, Qt::Key_Down);
            } else if (step == "wheel") {
                const QPointF at(box->width() / 2.0, box->height() / 2.0);
                // An angle of -120 is one notch of a usual wheel, turned towards the user, and
                // moves one item down. The event is sent straight to the box, with or without
                // focus, so ignoring it is left to the box.
                QWheelEvent wheel(at, box->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(box, &wheel);
            }
        }
        QCOMPARE(box->currentText(), text);
        QCOMPARE(QString::fromStdString(w.form->form().text("ComboBox1")), text);
        // Each run shows one conversion error for the blank focal length, so the number of errors
        // is the number of runs.
        QCOMPARE(static_cast<int>(w.questions.errors().size()), runs);
    }

    void programTextIsNotReportedBack()
    {
        Window w;
        QVERIFY(w.active);
        w.fillResults("X");
        // The settings load sets the lists by program: no rule runs.
        w.form->form().set("ComboBox1", "30");
        w.form->form().set("ComboBox2", "2");
        QCOMPARE(w.get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("30"));
        QCOMPARE(w.get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("2"));
        QCOMPARE(w.label("totexp_b"), QStringLiteral("X"));
        // The ratio still has its initial dash although the aperture is now 30, which confirms
        // that the aperture's rule did not run.
        QCOMPARE(w.label("focalratio"), QStringLiteral("-"));
    }

};

// Clear, the diagram button and Exit.
class TestAuxiliaryCommands : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    void clearEmptiesTheMagnitudes()
    {
        Window w;
        QVERIFY(w.active);
        w.form->form().set("magb", "15.0");
        w.form->form().set("MaskEditb", "300");
        // Comes after the two writes above, since setting magb runs the B rule and would wipe the
        // markers again.
        w.fillResults("X");
        QTest::mouseClick(w.get("Button6"), Qt::LeftButton);
        for (std::string_view name : yux3::starFieldOrder())
            QCOMPARE(w.edit(std::string(name).c_str())->text(), std::string("  . "));
        // Only B had a magnitude: only B and the totals are withdrawn.
        QCOMPARE(w.label("totexp_b"), QStringLiteral("----"));
        QCOMPARE(w.label("totexp_secglob"), QStringLiteral("----"));
        QCOMPARE(w.label("totexp_v"), QStringLiteral("X"));
        // The exposure time is kept: the button clears the magnitudes, not the other inputs. The
        // fourth position is the blank that pads "300".
        QCOMPARE(w.edit("MaskEditb")->text(), std::string("300 "));
        QCOMPARE(w.label("focalratio"), QStringLiteral("-"));
    }

    void fileCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        // Without expphot.ini the working folder cannot be read: the three
        // commands that need it stop before asking anything.
        QTest::newRow("folder button in the outputs") << "BitBtn1" << "error:File not found.";
        QTest::newRow("folder button in the inputs") << "BitBtn2" << "error:File not found.";
        QTest::newRow("Save values") << "Button8" << "error:File not found.";
        QTest::newRow("Write to file") << "Button1" << "error:File not found.";
        // This command does not need the working folder, so it gets as far as the file dialog. The
        // %1 stands for the start folder, which exists only once the test runs and is filled in
        // there.
        QTest::newRow("Load values") << "Button9"
                                     << "file:%1/|Search your  *.YUX  starfield file|YUX3 starfield files|*.yux";
    }

    void fileCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, shown);
        yux3::test::StartFolder folder;
        Window w;
        QVERIFY(w.active);
        // The Window helper builds the form without the launch steps of MainProgram, so the start
        // folder is set by hand, with the slash at its end that the program's paths carry.
        w.form->form().program_path = folder.path().toStdString() + "/";
        QTest::mouseClick(w.get(button.toLatin1().constData()), Qt::LeftButton);
        // Exactly one question: a command that went on after its error would ask a second one.
        QCOMPARE(w.questions.shown.size(), std::size_t(1));
        const auto& first = w.questions.shown.front();
        QCOMPARE(QString::fromStdString(first.kind + ":" + first.text), shown.arg(folder.path()));
    }

    void savedSettingsGoToTheStartFolder()
    {
        yux3::test::StartFolder folder;
        Window w;
        QVERIFY(w.active);
        w.form->form().program_path = folder.path().toStdString() + "/";
        QTest::mouseClick(w.get("Button2"), Qt::LeftButton);
        QVERIFY(w.questions.shown.empty());
        // The file appears under program_path, the same place where the program looks for it at
        // its next start.
        QVERIFY(QFile::exists(folder.file("setting.txt")));
    }

    void diagramShownOnceAndExitEndsTheProgram()
    {
        yux3::test::StartFolder folder;
        ScriptedQuestions questions;
        yux3::ui::MainProgram program(&questions);
        bool quit = false;
        // Replaces what Exit does at the end with a flag; really quitting would stop the test
        // application as well.
        program.setQuitAction([&] { quit = true; });
        program.show();
        QVERIFY(!program.form3().isVisible());

        auto* diagram = program.form1().findChild<QPushButton*>("Button5");
        QTest::mouseClick(diagram, Qt::LeftButton);
        QTest::mouseClick(diagram, Qt::LeftButton);
        QVERIFY(program.form3().isVisible());
        // Counts the visible diagram windows across the whole application, so a second window
        // opened by the second click would be found even though form3() returns just one.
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
        // The launch without a settings file gave this one error, and neither the diagram button
        // nor Exit has added another.
        QCOMPARE(questions.errors(), std::vector<std::string>{"File not found."});
    }

};

#include "test_tform1.moc"

YUX3_UI_TEST(TestMainWindowLayout);
YUX3_UI_TEST(TestMaskedTyping);
YUX3_UI_TEST(TestChangeRules);
YUX3_UI_TEST(TestAuxiliaryCommands);
