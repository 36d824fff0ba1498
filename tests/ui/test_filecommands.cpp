// The buttons that work with files, driven through the window with a
// working folder named in expphot.ini.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "maskedit.h"
#include "startup.h"
#include "tform1.h"
#include "uitestsupport.h"
#include "workedexample.h"

using yux3::test::readAll;
using yux3::test::ScriptedQuestions;
using yux3::test::StartFolder;
using yux3::test::writeFile;

namespace {

// Read by the Session constructor as the source of a copy, so a test that changes its settings
// leaves the worked example untouched.
const QString kSample = QString::fromStdString(yux3::test::workedSettingsPath());

// A start folder with the worked example's settings and a working folder
// "work" named in expphot.ini, and the program started in it.
struct Session {
    Session()
    {
        // The settings copy, the folder and expphot.ini must be in place before the program is
        // built. The && chain stops at the first failure and leaves ok false.
        ok = QFile::copy(kSample, folder.file("setting.txt")) && QDir(folder.path()).mkdir("work") &&
             writeFile(folder.file("expphot.ini"), (work() + "/\r\n").toLocal8Bit());
        program = std::make_unique<yux3::ui::MainProgram>(&questions);
        program->show();
        // Start-up must ask and report nothing, since the tests count questions and compare
        // message lists from an empty log.
        ok = ok && questions.log.empty();
    }

    QString work() const { return folder.file("work"); }
    // The name has to be the object name of a QPushButton below form1, because findChild gives
    // null for anything else.
    void click(const char* button) { QTest::mouseClick(widget<QPushButton>(button), Qt::LeftButton); }
    template <typename T = QWidget>
    T* widget(const char* name)
    {
        return program->form1().findChild<T*>(QString::fromLatin1(name));
    }
    QString label(const char* name) { return widget<QLabel>(name)->text(); }
    yux3::Form& form() { return program->form1().form(); }

    // Members are destroyed in reverse order, so the program goes first, then the questions object
    // it was given a pointer to, and last the folder.
    StartFolder folder;
    ScriptedQuestions questions;
    std::unique_ptr<yux3::ui::MainProgram> program;
    bool ok = false;
};

}  // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot it is
// named after. Every test builds its own Session, so files written for one row can't be seen by
// the next.
class TestFileCommands : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    void workingFolderButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("outputs, chosen") << "BitBtn1" << true;
        QTest::newRow("inputs, chosen") << "BitBtn2" << true;
        QTest::newRow("outputs, cancelled") << "BitBtn1" << false;
        QTest::newRow("inputs, cancelled") << "BitBtn2" << false;
    }

    void workingFolderButtons()
    {
        QFETCH(QString, button);
        QFETCH(bool, confirm);
        Session s;
        QVERIFY(s.ok);
        const QByteArray before = readAll(s.folder.file("expphot.ini"));
        const QString other = s.folder.file("other");
        // An answer stands for a confirmed dialog and nullopt for Cancel. The folder "other" is
        // not created; its path is just handed back.
        if (confirm)
            s.questions.folderAnswer = other.toStdString();
        else
            s.questions.folderAnswer = std::nullopt;
        s.click(button.toLatin1().constData());

        // The dialog starts at the folder read from expphot.ini.
        QCOMPARE(s.questions.of("folder"), std::vector<std::string>{(s.work() + "/").toStdString()});
        // A confirmed folder replaces the whole content with its path, a slash and a line end. A
        // cancelled dialog leaves the file byte for byte as it was.
        QCOMPARE(readAll(s.folder.file("expphot.ini")), confirm ? (other + "/\r\n").toLocal8Bit() : before);
        QVERIFY(s.questions.errors().empty());
    }

    void starFieldsSavedAndLoadedBack()
    {
        Session s;
        QVERIFY(s.ok);
        // Cancel keeps the default name.
        s.click("Button8");
        const QString saved = s.work() + "/StarField.yux";
        const QByteArray content = readAll(saved);
        QCOMPARE(content, QByteArray::fromStdString(yux3::test::workedStarField()));

        // The same name again is refused and the file stays as it was.
        s.form().set("magb", "16.0");
        s.click("Button8");
        QCOMPARE(s.questions.messages(), std::vector<std::string>{"StarField already exist!"});
        QCOMPARE(readAll(saved), content);

        // An empty answer is asked again.
        s.questions.inputs = {"", "M13"};
        s.click("Button8");
        // Four inputs so far: one for the first save, one for the refused save, then the empty
        // answer and "M13".
        QCOMPARE(s.questions.of("input").size(), std::size_t(4));
        QVERIFY(QFile::exists(s.work() + "/M13.yux"));

        // Load it back after Clear: the magnitudes return, their bands are withdrawn.
        s.click("Button3");
        s.click("Button6");
        // Shows that Clear emptied the fields, so what follows must come from the file.
        QCOMPARE(s.widget<yux3::ui::MaskEdit>("magv")->text(), std::string("  . "));
        s.questions.openAnswer = saved.toStdString();
        s.click("Button9");
        // The field held 16.0 before Clear, so 15.0 can only be the value saved first.
        QCOMPARE(s.widget<yux3::ui::MaskEdit>("magb")->text(), std::string("15.0"));
        QCOMPARE(s.widget<yux3::ui::MaskEdit>("bright_i")->text(), std::string("10.0"));
        QCOMPARE(s.label("totexp_b"), QStringLiteral("----"));
        QVERIFY(s.questions.errors().empty());
    }

    void planWrittenAfterCompute_data()
    {
        QTest::addColumn<QString>("brightB");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("worked example") << "12.0"
                                        << QByteArray("tpu=0\r\ntpb=300\r\ntpv=300\r\ntpr=236\r\ntpi=300\r\n"
                                                      "nu=0\r\nnb=14\r\nnv=6\r\nnr=3\r\nni=4\r\n");
        // A saturation warning withdraws B's total: its single exposure is not written.
        QTest::newRow("B saturated") << "03.0"
                                     << QByteArray("tpu=0\r\ntpb=0\r\ntpv=300\r\ntpr=236\r\ntpi=300\r\n"
                                                   "nu=0\r\nnb=0\r\nnv=6\r\nnr=3\r\nni=4\r\n");
    }

    void planWrittenAfterCompute()
    {
        QFETCH(QString, brightB);
        QFETCH(QByteArray, expected);
        Session s;
        QVERIFY(s.ok);
        // The brightness has to be set before Button3, whose results Button1 then writes.
        s.form().set("bright_b", brightB.toStdString());
        s.click("Button3");
        s.click("Button1");  // Cancel keeps "KEL_field"
        QCOMPARE(readAll(s.work() + "/KEL_field.txt"), expected);
        QVERIFY(s.questions.errors().empty());
    }

    void nothingComputedWritesZeros()
    {
        Session s;
        QVERIFY(s.ok);
        s.questions.inputs = {"NGC6940.txt"};
        s.click("Button1");
        // The suffix is added even to a name that already ends in .txt.
        QCOMPARE(readAll(s.work() + "/NGC6940.txt.txt"),
                 QByteArray("tpu=0\r\ntpb=0\r\ntpv=0\r\ntpr=0\r\ntpi=0\r\nnu=0\r\nnb=0\r\nnv=0\r\nnr=0\r\nni=0\r\n"));
    }
};

YUX3_UI_TEST_MAIN(TestFileCommands)

#include "test_filecommands.moc"
