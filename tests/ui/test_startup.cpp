// From launch to the first shown window, and Compute on the loaded values.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "catalogue.h"
#include "form.h"
#include "maskedit.h"
#include "startup.h"
#include "tform1.h"
#include "tform3.h"
#include "uitestsupport.h"
#include "workedexample.h"

using yux3::test::ScriptedQuestions;
using yux3::test::StartFolder;
using yux3::test::writeFile;

namespace {

const QString kSample = QString::fromStdString(yux3::test::workedSettingsPath());

// The sample settings with line `line` (1-based) replaced.
QByteArray sampleWith(int line, const std::string& text)
{
    // Replaces one line and leaves the others in place, so a test can change a single input and
    // still expect the worked example's values for the rest.
    return QByteArray::fromStdString(yux3::test::replaceLine(yux3::test::workedSettings(), line, text));
}

// The name must belong to a QLabel of the window, because the found pointer is used at once. The
// length is passed along since a string_view need not end in a zero.
QString label(yux3::ui::TForm1& form, std::string_view name)
{
    return form.findChild<QLabel*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())))->text();
}

// Looks among the application's windows by object name instead of asking a MainProgram, so a
// question callback can use it even though it is set up before the program object exists.
bool anyVisibleMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("Form1") && w->isVisible())
            return true;
    return false;
}

}  // namespace

// Each test creates its StartFolder first, because the program looks for setting.txt there when it
// starts. The scripted questions come next, since MainProgram keeps using them until the end of
// the test.
class TestStartup : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    void missingSettingsReportedBeforeTheWindow()
    {
        StartFolder folder;
        QVERIFY(folder.isValid());
        ScriptedQuestions questions;
        // Starts as true so that the check below fails if no question was asked at all. The
        // callback samples the state at the moment of the error, before show() has returned.
        bool windowShownAtError = true;
        questions.onQuestion = [&](const ScriptedQuestions::Asked&) { windowShownAtError = anyVisibleMainWindow(); };
        yux3::ui::MainProgram program(&questions);
        program.show();

        QCOMPARE(questions.errors(), std::vector<std::string>{"File not found."});
        QVERIFY(!windowShownAtError);
        QVERIFY(program.form1().isVisible());
        QVERIFY(!program.form3().isVisible());
        auto& form = program.form1().form();
        QCOMPARE(QString::fromStdString(program.form1().session().startFolder), folder.path() + '/');
        for (const auto& info : yux3::fieldCatalogue())
            QCOMPARE(form.text(info.name), std::string(info.initialText));
        // The ratio is still a single dash here. After a successful load it is worked out, as the
        // later tests show with "10.0".
        QCOMPARE(label(program.form1(), "focalratio"), QStringLiteral("-"));
    }

    void initialTextsSavedAndLoadedBack()
    {
        StartFolder folder;
        {
            // The inner scope destroys the first program before the second is built, so the saved
            // file is what carries the values across.
            ScriptedQuestions questions;
            yux3::ui::MainProgram first(&questions);
            first.show();
            QTest::mouseClick(first.form1().findChild<QPushButton*>("Button2"), Qt::LeftButton);
            // This is still the one error from the launch without a settings file; saving has
            // added none.
            QCOMPARE(questions.errors(), std::vector<std::string>{"File not found."});
        }
        // The 47 lines of setting.txt: each field's initial text, trimmed.
        const QByteArray initialSettings = "20\r\n1\r\n.\r\n.\r\n.\r\n.\r\n"
                                           "\r\n\r\n\r\n\r\n\r\n"
                                           ".\r\n.\r\n.\r\n.\r\n.\r\n"
                                           "0.404\r\n0.265\r\n0.138\r\n0.084\r\n0.053\r\n"
                                           ".\r\n.\r\n.\r\n.\r\n.\r\n"
                                           "37.00\r\n40.00\r\n45.50\r\n50.00\r\n55.00\r\n"
                                           "40.00\r\n50.00\r\n55.00\r\n70.00\r\n80.00\r\n"
                                           ".\r\n.\r\n.\r\n.\r\n.\r\n"
                                           "9999\r\n65000\r\n20.\r\n20.\r\n1\r\n200\r\n";
        // Opened without the Text flag, so the CR LF line ends are compared byte for byte and are
        // not translated.
        QFile saved(folder.file("setting.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), initialSettings);

        ScriptedQuestions questions;
        yux3::ui::MainProgram second(&questions);
        second.show();
        // The file is found this time, so the same launch raises no question.
        QVERIFY(questions.log.empty());
        yux3::ui::TForm1& form1 = second.form1();
        for (const auto& info : yux3::fieldCatalogue()) {
            if (info.kind == yux3::FieldKind::Masked) {
                auto* edit = form1.findChild<yux3::ui::MaskEdit*>(QString::fromLatin1(info.name.data()));
                // The file holds trimmed texts, the field does not. A blank magnitude is saved as
                // "." and has to come back as "  . ", so loading must put the blanks of the mask
                // back.
                QCOMPARE(edit->text(), std::string(info.initialText));
            } else if (info.kind == yux3::FieldKind::DropDown) {
                auto* box = form1.findChild<QComboBox*>(QString::fromLatin1(info.name.data()));
                QCOMPARE(box->currentText().toStdString(), std::string(info.initialText));
            } else if (info.kind == yux3::FieldKind::Result) {
                QCOMPARE(label(form1, info.name), QStringLiteral("----"));
            }
        }
        // Loading also works out the focal ratio: the focal length of 200 over the aperture of 20
        // gives 10.0.
        QCOMPARE(label(form1, "focalratio"), QStringLiteral("10.0"));
    }

    void computeWorkedExample()
    {
        StartFolder folder;
        QVERIFY(QFile::copy(kSample, folder.file("setting.txt")));
        ScriptedQuestions questions;
        yux3::ui::MainProgram program(&questions);
        program.show();
        QVERIFY(questions.log.empty());
        QCOMPARE(label(program.form1(), "focalratio"), QStringLiteral("10.0"));

        QTest::mouseClick(program.form1().findChild<QPushButton*>("Button3"), Qt::LeftButton);
        QVERIFY(questions.log.empty());

        // One row per band in the order of letters, one column per entry of columns. The U row is
        // dashes throughout because the sample yields no result for that band. The minutes follow
        // from the seconds: 4240 / 60 = 70.67.
        const QStringList expected[] = {
            // total s, total min, single, number, S/N bright, S/N faint, saturation
            {"----", "----", "----", "----", "----", "----", "----"},
            {"4240", "70.67", "300", "14", "1396", "260", "1067"},
            {"1596", "26.60", "300", "6", "1326", "275", "636"},
            {"938", "15.63", "236", "3", "1429", "307", "263"},
            {"1100", "18.33", "300", "4", "1805", "369", "334"},
        };
        const char* columns[] = {"totexp_%1",    "totexp_m_%1", "%1_singlexp",  "expnum_%1",
                                 "sn_%1_bright", "sn_%1_ratio", "%1_saturation"};
        const char* letters[] = {"u", "b", "v", "r", "i"};
        for (int band = 0; band < 5; ++band)
            for (int c = 0; c < 7; ++c) {
                // The band letter stands at a different place in each name, so the pattern carries
                // it as %1: "%1_singlexp" with "b" becomes "b_singlexp".
                const QString name = QString::fromLatin1(columns[c]).arg(QLatin1String(letters[band]));
                QCOMPARE(label(program.form1(), name.toStdString()), expected[band][c]);
            }
        // The total is the sum of the bands that have a result: 4240 + 1596 + 938 + 1100 = 7874
        // seconds, and 7874 / 60 gives 131.2 minutes. U adds nothing.
        QCOMPARE(label(program.form1(), "totexp_secglob"), QStringLiteral("7874"));
        QCOMPARE(label(program.form1(), "totexp_minglob"), QStringLiteral("131.2"));
        // A result label grows to the right with its text.
        auto* total = program.form1().findChild<QLabel*>("totexp_b");
        QCOMPARE(total->pos(), QPoint(16, 88));
        QCOMPARE(total->size(), total->sizeHint());
    }

    void saturationWarningInTheMiddleOfARun()
    {
        StartFolder folder;
        // A very bright Rc star saturates at once (line 40: brighter Rc).
        QVERIFY(writeFile(folder.file("setting.txt"), sampleWith(40, "03.0")));
        ScriptedQuestions questions;
        yux3::ui::MainProgram program(&questions);
        program.show();
        QVERIFY(questions.log.empty());

        QStringList atMessage;
        // The labels are read inside the callback because the run goes on after the message; once
        // the click has returned, Ic is already filled in.
        questions.onQuestion = [&](const ScriptedQuestions::Asked&) {
            atMessage << label(program.form1(), "totexp_b") << label(program.form1(), "totexp_r")
                      << label(program.form1(), "totexp_i");
        };
        QTest::mouseClick(program.form1().findChild<QPushButton*>("Button3"), Qt::LeftButton);
        QCOMPARE(questions.messages(), std::vector<std::string>{"Rc saturation time too short!"});
        QVERIFY(questions.errors().empty());
        // B is done, Rc withdrawn, Ic not yet computed when the box shows.
        QCOMPARE(atMessage, (QStringList{"4240", "----", "----"}));
        QCOMPARE(label(program.form1(), "totexp_i"), QStringLiteral("1100"));
        QCOMPARE(label(program.form1(), "totexp_r"), QStringLiteral("----"));
        // The withdrawn band is left out of the total: 4240 + 1596 + 1100 = 6936, which is the
        // worked example's 7874 less the 938 of Rc.
        QCOMPARE(label(program.form1(), "totexp_secglob"), QStringLiteral("6936"));
    }
};

YUX3_UI_TEST_MAIN(TestStartup)

#include "test_startup.moc"
