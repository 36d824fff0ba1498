// The window program started as a child process: what it answers on the
// command line, and what a plain start prints.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "tform1.h"
#include "uitestsupport.h"

using yux3::test::ScriptedQuestions;

namespace {

// The version the window shows ("Ver. 2.50") is the one --version names.
const QString kVersion = QStringLiteral("2.50");

// An environment with no display at all: a program that tried to open its
// window there would fail instead of answering.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

struct Answer {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

Answer runToEnd(const QStringList& args, const QProcessEnvironment& env = withoutDisplay())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(YUX3_PROGRAM), args);
    Answer answer;
    answer.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    if (!answer.finished)
        process.kill();
    process.waitForFinished(5000);
    answer.exitCode = process.exitCode();
    answer.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    answer.err = QString::fromLocal8Bit(process.readAllStandardError());
    return answer;
}

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutOpeningTheWindow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("pattern");
        const QString version =
            QStringLiteral("^yux3 %1 \\(build [0-9a-z]+\\)\\n$").arg(QRegularExpression::escape(kVersion));
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << version;
        QTest::newRow("version with the start option")
            << QStringList{QStringLiteral("--desktop"), QStringLiteral("--version")} << version;
        const QString help =
            QStringLiteral("^Usage: yux3 \\[--desktop \\| --help \\| --version\\]\\n(.|\\n)*start folder"
                           "(.|\\n)*setting\\.txt(.|\\n)*expphot\\.ini(.|\\n)*yux3\\(1\\)");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << help;
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << help;
        QTest::newRow("help, more words") << QStringList{QStringLiteral("--help"), QStringLiteral("x")} << help;
        QTest::newRow("help after the start option")
            << QStringList{QStringLiteral("--desktop"), QStringLiteral("--help")} << help;
        QTest::newRow("help after an unknown option")
            << QStringList{QStringLiteral("-x"), QStringLiteral("--help")} << help;
        QTest::newRow("help wins over version")
            << QStringList{QStringLiteral("--version"), QStringLiteral("--help")} << help;
    }
    void answersWithoutOpeningTheWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, pattern);
        const Answer answer = runToEnd(args);
        QVERIFY2(answer.finished, qPrintable(answer.err));
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.err, QString());
        QVERIFY2(QRegularExpression(pattern).match(answer.out).hasMatch(), qPrintable(answer.out));
    }

    // A word the program does not know is a usage error on standard error,
    // before any window or display is needed.
    void refusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("misspelt help") << QStringList{QStringLiteral("--helpx")} << "unknown option '--helpx'";
        QTest::newRow("misspelt version") << QStringList{QStringLiteral("--versions")} << "unknown option '--versions'";
        QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << "unknown option '-x'";
        QTest::newRow("after the start option")
            << QStringList{QStringLiteral("--desktop"), QStringLiteral("--dekstop")} << "unknown option '--dekstop'";
        QTest::newRow("a file name") << QStringList{QStringLiteral("setting.txt")}
                                     << "unexpected argument 'setting.txt'";
        QTest::newRow("toolkit option without its value")
            << QStringList{QStringLiteral("-style")} << "option '-style' needs a value";
    }
    void refusesWhatItDoesNotKnow()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const Answer answer = runToEnd(args);
        QVERIFY2(answer.finished, qPrintable(answer.err));
        QCOMPARE(answer.exitCode, 2);
        QCOMPARE(answer.out, QString());
        QCOMPARE(answer.err, QStringLiteral("yux3: %1\nUsage: yux3 [--desktop | --help | --version]\n"
                                            "Try 'yux3 --help' for more information.\n")
                                 .arg(problem));
    }

    // Where no display can be opened (no DISPLAY, a remote shell), the start
    // says so in one line and ends with status 1 instead of an abort.
    void saysItNeedsADesktopSession_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("plain start") << QStringList{};
        QTest::newRow("desktop start") << QStringList{QStringLiteral("--desktop")};
        QTest::newRow("toolkit option") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")};
    }
    void saysItNeedsADesktopSession()
    {
        QFETCH(QStringList, args);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("HOME"), home.path());
        const Answer answer = runToEnd(args, env);
        QVERIFY2(answer.finished, qPrintable(answer.err));
        QCOMPARE(answer.exitCode, 1);
        QCOMPARE(answer.out, QString());
        QCOMPARE(answer.err, QStringLiteral("yux3: no display to open the window on: yux3 needs a desktop session; "
                                            "yux3-plan plans from a terminal\n"));
        QVERIFY(QDir(home.path()).isEmpty());
    }

    // A platform the toolkit has no plugin for is named, with the ones it
    // has: a display may well be there.
    void namesAPlatformItCannotLoad()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        const Answer answer = runToEnd({QStringLiteral("-platform"), QStringLiteral("nosuch")}, env);
        QVERIFY2(answer.finished, qPrintable(answer.err));
        QCOMPARE(answer.exitCode, 1);
        QCOMPARE(answer.out, QString());
        QVERIFY2(answer.err.startsWith(QStringLiteral("yux3: the window platform 'nosuch' could not be loaded; the "
                                                      "platforms at hand are ")),
                 qPrintable(answer.err));
        QVERIFY2(answer.err.contains(QStringLiteral("offscreen")), qPrintable(answer.err));
        QVERIFY2(!answer.err.contains(QStringLiteral("no display")), qPrintable(answer.err));
        QCOMPARE(answer.err.count(QLatin1Char('\n')), 1);
    }

    void versionIsTheWindowsVersion()
    {
        ScriptedQuestions questions;
        yux3::ui::TForm1 form(nullptr, &questions);
        auto* label = form.findChild<QLabel*>(QStringLiteral("StaticText55"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Ver. ") + kVersion);
    }

    // Without a desktop session (root in a container, a remote shell) the
    // start prints nothing of its own; the toolkit's own options start the
    // window as before.
    void startsQuietlyWithoutSession_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no argument") << QStringList{};
        QTest::newRow("toolkit option") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")};
        QTest::newRow("toolkit option with =")
            << QStringList{QStringLiteral("--style=fusion"), QStringLiteral("-reverse")};
    }
    void startsQuietlyWithoutSession()
    {
        QFETCH(QStringList, args);
        // No setting.txt: the start shows "File not found.", and the offscreen
        // platform says so when that box appears, which tells the test that
        // the toolkit is up and any line about the runtime folder is out.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(YUX3_PROGRAM), args);
        QVERIFY(process.waitForStarted(30000));
        QByteArray err;
        QElapsedTimer clock;
        clock.start();
        while (!err.contains("propagateSizeHints") && clock.elapsed() < 60000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            err += process.readAllStandardError();
        }
        const bool running = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished(10000);
        err += process.readAllStandardError();
        QVERIFY2(running, err.constData());
        QVERIFY2(err.contains("propagateSizeHints"), "the message box never came up");
        QVERIFY2(!err.contains("XDG_RUNTIME_DIR"), err.constData());
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }
};

YUX3_UI_TEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
