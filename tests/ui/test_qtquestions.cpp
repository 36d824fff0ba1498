// The dialogs behind the questions, opened for real and answered by a timer.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "qtquestions.h"
#include "uitestsupport.h"

using yux3::ui::QtQuestions;

namespace {

// Runs answer on the next modal dialog that opens (it must close it);
// gives up after two seconds so that a test fails instead of hanging.
class DialogAnswer {
public:
    // The question under test returns only once its dialog has closed, so the timer has to work
    // from inside the dialog's own event loop. For that reason the object is created before the
    // question is asked. The timer is a member, so polling ends with the object's scope and the
    // lambda never outlives the this it captures.
    explicit DialogAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // m_seen is set before the answer runs, so one object answers one dialog. A dialog
            // still open on a later tick falls through to the counting branch and is ended there
            // once the limit is passed.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !m_seen) {
                m_seen = true;
                m_answer(modal);
            } else if (++m_ticks > 200) {
                // Unanswered, or the answer did not close it.
                m_timer.stop();
                // Rejecting the open dialogs lets the blocked question return, so the test goes on
                // to its own checks and fails there. The timer has been stopped first, so this
                // happens once.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                        d->done(QDialog::Rejected);
            }
        });
        m_timer.start();
    }
    // True means that a modal dialog came up and the answer was started. It does not mean that the
    // answer ran to its end, because a failed QVERIFY inside the lambda leaves the lambda early.
    bool seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    // Counts ticks without a dialog as well as ticks after the answer. At 10 ms each, the 201st
    // such tick is the one that gives up.
    int m_ticks = 0;
    bool m_seen = false;
};

}  // namespace

// The dialog tests copy what they need from the dialog while it is open and compare it after the
// question has returned. A failed QVERIFY inside an answer leaves only the lambda, so the dialog
// then stays open until DialogAnswer rejects it.
class TestQtQuestions : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the rule together: take the part after the last slash or backslash, cut it at
    // its first point, keep the first character and put the rest in lower case. So
    // C:\Programs\YUX3.EXE gives YUX3.EXE, then YUX3, then Yux3, while aBC keeps its small a and
    // becomes abc.
    void applicationTitle_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/yux3"
                               << "yux3";
        QTest::newRow("upper case with extension") << "C:\\Programs\\YUX3.EXE"
                                                   << "Yux3";
        QTest::newRow("cut at the first point") << "./My.Prog.exe"
                                                << "My";
        QTest::newRow("first character kept") << "aBC"
                                              << "abc";
        QTest::newRow("relative") << "bin/Yux3"
                                  << "Yux3";
    }

    void applicationTitle()
    {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QCOMPARE(yux3::ui::applicationTitle(program), title);
    }

    void boxes_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("icon");
        QTest::newRow("error") << true << static_cast<int>(QMessageBox::Critical);
        QTest::newRow("message") << false << static_cast<int>(QMessageBox::NoIcon);
    }

    void boxes()
    {
        QFETCH(bool, error);
        QFETCH(int, icon);
        QWidget window;
        QtQuestions questions(&window);
        QString text, title;
        // The starting values differ from the expected ones, so an answer that never ran cannot
        // pass: -1 is no QMessageBox icon (NoIcon is 0), AutoText is not PlainText, and modal
        // starts as false.
        int shownIcon = -1;
        QList<QAbstractButton*> buttons;
        bool modal = false;
        Qt::TextFormat format = Qt::AutoText;
        DialogAnswer answer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            title = box->windowTitle();
            shownIcon = box->icon();
            // The buttons belong to the box and may be gone when it has closed. After the question
            // returns only the length of this list is used, never the pointers in it.
            buttons = box->buttons();
            modal = box->isModal();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        });
        // The markup is there on purpose. With automatic format detection Qt would draw "File" in
        // bold and hide the tags; as plain text the user sees the string exactly as given.
        const std::string shown = "<b>File</b> not found.";
        if (error)
            questions.error(shown);
        else
            questions.message(shown);
        QVERIFY(answer.seen());
        QCOMPARE(text, QString::fromStdString(shown));
        // text() returns the same string in either format, so the comparison before this one
        // cannot tell whether the tags are shown. The format needs a check of its own.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(title, QApplication::applicationName());
        QCOMPARE(shownIcon, icon);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(modal);
    }

    // An accepted empty line is a real answer and comes back empty. Cancel drops whatever was
    // typed and gives back the default, so "M 13" followed by Cancel returns "StarField".
    void inputBox_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("OK with a name") << true << "M 13"
                                        << "M 13";
        QTest::newRow("OK with nothing") << true << ""
                                         << "";
        QTest::newRow("Cancel") << false << "M 13"
                                << "StarField";
    }

    void inputBox()
    {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QWidget window;
        QtQuestions questions(&window);
        QString title, prompt, prefilled, selected;
        int maxLength = 0;
        DialogAnswer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QVERIFY(dialog);
            auto* line = dialog->findChild<QLineEdit*>();
            title = dialog->windowTitle();
            prompt = dialog->labelText();
            // The text and the selection have to be read before setText below, which replaces the
            // one and drops the other.
            prefilled = line->text();
            selected = line->selectedText();
            maxLength = line->maxLength();
            line->setText(typed);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const std::string got = questions.inputBox("Test program", "Please type the Star field name", "StarField");
        QVERIFY(answer.seen());
        QCOMPARE(QString::fromStdString(got), result);
        QCOMPARE(title, QStringLiteral("Test program"));
        QCOMPARE(prompt, QStringLiteral("Please type the Star field name"));
        QCOMPARE(prefilled, QStringLiteral("StarField"));
        QCOMPARE(selected, QStringLiteral("StarField"));
        // A QLineEdit takes 32767 characters unless told otherwise, so 255 shows that the question
        // sets its own limit.
        QCOMPARE(maxLength, 255);
    }

    void openDialogRemembersTheChoice()
    {
        yux3::test::StartFolder folder;
        QWidget window;
        QtQuestions questions(&window);
        // No file-open dialog until a file is asked for; then one, kept for
        // every later choice.
        QVERIFY(window.findChildren<QFileDialog*>().isEmpty());
        // Set by the first answer and used again by the second. The pointer stays good between the
        // two calls because the dialog is a child of window, which lives to the end of the test.
        QFileDialog* dialog = nullptr;

        QString title, directory, shownFilter;
        QStringList filters;
        QWidget* answered = nullptr;
        DialogAnswer first([&](QWidget* w) {
            answered = w;
            // The dialog is looked up as a named child of window instead of being taken from w.
            // The comparison with answered further down then proves that the kept dialog and the
            // modal one are the same object.
            dialog = window.findChild<QFileDialog*>("OpenDialog1");
            // Without the expected child the modal dialog is still closed, so that the question
            // returns at once and QVERIFY(dialog) reports the failure.
            if (!dialog) {
                static_cast<QDialog*>(w)->reject();
                return;
            }
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // fileTypeCombo and fileNameEdit are the object names inside Qt's own file dialog; a
            // native dialog has no such children. If the combo box is missing, shownFilter stays
            // empty and its comparison fails.
            if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
                shownFilter = types->currentText();
            directory = dialog->directory().absolutePath();
            // A name that does not exist yet is accepted.
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                QTest::keyClicks(name, "m13.yux");
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own handling of the typed name still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        // The start folder is passed with a slash at its end, while the dialog reports its
        // directory without one. That is why directory is compared with the bare folder.path().
        const std::string initial = folder.path().toStdString() + "/";
        auto chosen =
            questions.chooseOpenFile(initial, "Search your  *.YUX  starfield file", "YUX3 starfield files", "*.yux");
        QVERIFY(first.seen());
        QVERIFY(dialog);
        QCOMPARE(answered, static_cast<QWidget*>(dialog));
        QCOMPARE(window.findChildren<QFileDialog*>().size(), 1);
        QVERIFY(chosen);
        // Only "m13.yux" was typed, so the full path shows that the name was completed with the
        // dialog's folder.
        QCOMPARE(QString::fromStdString(*chosen), folder.file("m13.yux"));
        QCOMPARE(title, QStringLiteral("Search your  *.YUX  starfield file"));
        QCOMPARE(filters, QStringList{"YUX3 starfield files (*.yux)"});
        // The user sees the filter's name alone, not its pattern.
        QCOMPARE(shownFilter, QStringLiteral("YUX3 starfield files"));
        QCOMPARE(directory, folder.path());

        QStringList offered;
        // The selection is read before anything is typed or clicked, so it is what the dialog
        // offers on its own: the file chosen the first time, although the same start folder was
        // passed again.
        DialogAnswer second([&](QWidget*) {
            offered = dialog->selectedFiles();
            dialog->reject();
        });
        QVERIFY(!questions.chooseOpenFile(initial, "t", "YUX3 starfield files", "*.yux"));
        QVERIFY(second.seen());
        QCOMPARE(offered, QStringList{folder.file("m13.yux")});
        QCOMPARE(window.findChildren<QFileDialog*>(), QList<QFileDialog*>{dialog});
    }

    // A name typed into the open dialog pops up the completion list; Enter
    // takes the name and closes the dialog, and the list goes with it
    // instead of staying over the main window and eating the next click.
    void noPopupOutlivesTheOpenDialog()
    {
        yux3::test::StartFolder folder;
        // Both names begin with "m1", so typing that much leaves two completions to list, and
        // "3.yux" then settles on the first file. The files can stay empty, since just their names
        // matter here.
        for (const char* name : {"m13.yux", "m15.yux"}) {
            QFile file(folder.file(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtQuestions questions(&window);
        bool popupShown = false;
        DialogAnswer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            QVERIFY(name->completer());
            // The dialog reads the folder in a thread of its own. Typed
            // before both files are in, the name finds nothing to complete,
            // and nothing brings the list up later: on a busy machine that
            // happened. So the names are typed once the folder is read.
            auto* model = dialog->findChild<QFileSystemModel*>();
            QVERIFY(model);
            const bool folderRead =
                QTest::qWaitFor([&] { return model->rowCount(model->index(folder.path())) >= 2; }, 60000);
            QVERIFY(folderRead);
            name->setFocus();
            QTest::keyClicks(name, "m1");
            QAbstractItemView* popup = name->completer()->popup();
            popupShown = QTest::qWaitFor([popup] { return popup->isVisible(); }, 60000);
            QTest::keyClicks(name, "3.yux");
            // While the list is open a real key press would go to it, so Return is sent there;
            // otherwise it goes to the line edit. The cast gives both branches of the choice one
            // common type.
            QTest::keyClick(popup->isVisible() ? static_cast<QWidget*>(popup) : name, Qt::Key_Return);
            // If Return closed the list alone, the dialog is ended here so that the question can
            // return. A rejected dialog yields no file, so the test then fails at QVERIFY(chosen).
            if (dialog->isVisible())
                dialog->reject();
        });
        const auto chosen =
            questions.chooseOpenFile(folder.path().toStdString() + "/", "t", "YUX3 starfield files", "*.yux");
        QVERIFY(answer.seen());
        QVERIFY(popupShown);
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(*chosen), folder.file("m13.yux"));
        // Events still waiting after the dialog has closed are handled first, so that the search
        // below sees the settled state of the windows.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(nullptr));
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(top == &window || !top->isVisible(), qPrintable(top->metaObject()->className()));
    }

    void folderChoice_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("named start folder") << true;
        QTest::newRow("empty start folder") << false;
    }

    void folderChoice()
    {
        QFETCH(bool, named);
        // Two folders are needed to tell the cases apart. The second one becomes the current
        // folder, so a named start folder that was ignored would show up as other.path() instead
        // of current.path().
        yux3::test::StartFolder current;
        yux3::test::StartFolder other;  // the current folder from here on
        QWidget window;
        QtQuestions questions(&window);
        QString startedAt;
        DialogAnswer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            startedAt = dialog->directory().absolutePath();
            dialog->reject();
        });
        auto chosen = questions.chooseFolder(named ? current.path().toStdString() : std::string());
        QVERIFY(answer.seen());
        QVERIFY(!chosen);
        QCOMPARE(startedAt, named ? current.path() : other.path());
    }
};

YUX3_UI_TEST_MAIN(TestQtQuestions)

#include "test_qtquestions.moc"
