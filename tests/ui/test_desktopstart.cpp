// A start from the desktop menu: the user's start folder, prepared on the
// first start so that every command works, and never rewritten afterwards.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <system_error>

#include "startup.h"
#include "tform1.h"
#include "uitestsupport.h"
#include "workfolder.h"

using yux3::test::readAll;
using yux3::test::ScriptedQuestions;
using yux3::test::writeFile;

namespace {

// Exercises a start from the desktop menu: which folder is chosen, what is put into it, and what
// is said when it cannot be made. The cases build a FreshHome first, because the folder is worked
// out from HOME and the XDG variables, then call the startup functions in this process or, in the
// last case, run the program as a child. Environment and current folder belong to the whole
// process, so FreshHome and InFolder put them back in their destructors, which also run when a
// failed QVERIFY or QCOMPARE returns early. ScriptedQuestions takes the place of message boxes,
// and its log is compared with the exact texts expected.
const QString kSampleSettings = QStringLiteral(YUX3_ASSETS_DIR "/sample/setting.txt");

// Every file and folder under `root` with its content (folders as "/"), and
// the modification times, so that "nothing changed" is one comparison.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    const QDir dir(root);
    // Sorting by name makes two snapshots comparable entry by entry. Hidden entries are listed so
    // that a stray dot file shows, and "." and ".." must stay out or the recursion would not end.
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& info : infos) {
        const QString stamp = info.lastModified().toString(Qt::ISODateWithMs);
        if (info.isDir()) {
            // The folder's own time is recorded too, since making or removing an entry in it
            // changes that time even when no file is left behind.
            entries << info.fileName() + QStringLiteral("/ ") + stamp;
            // Each level puts its folder name in front, so setting.txt inside yux3 ends up as
            // "yux3/setting.txt", then its time and its bytes.
            for (const QString& inner : snapshot(info.filePath()))
                entries << info.fileName() + QLatin1Char('/') + inner;
        } else {
            // Hex keeps the comparison exact to the byte, line ends included, and stays readable
            // when a mismatch is printed.
            entries << info.fileName() + QLatin1Char(' ') + stamp + QLatin1Char(' ') +
                           QString::fromLatin1(readAll(info.filePath()).toHex());
        }
    }
    return entries;
}

// A fresh home folder for the test's life: HOME points at it and no XDG
// variable from the machine running the test gets in.
class FreshHome {
public:
    FreshHome()
    {
        // The two XDG variables stay unset after this loop; a case that wants one sets it itself
        // and needs no cleanup, because the destructor restores all three names.
        for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"}) {
            // qgetenv gives an empty array both for an unset and for an empty variable, so the
            // flag is what tells the destructor whether to set or unset. The value must be taken
            // before the qunsetenv below.
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
            qunsetenv(name);
        }
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    }
    // The body runs before m_dir is destroyed, so HOME has its old value back by the time the
    // temporary folder is deleted.
    ~FreshHome()
    {
        for (const auto& [name, value, set] : m_saved) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    // A copy would restore the environment a second time, possibly while the first object is still
    // in use.
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    std::vector<std::tuple<const char*, QByteArray, bool>> m_saved;
};

// Makes `path` the current folder while it lives.
class InFolder {
public:
    // m_previous is filled before the body changes the folder, so it holds the folder to go back
    // to even if setCurrent fails.
    explicit InFolder(const QString& path) : m_previous(QDir::currentPath()) { m_ok = QDir::setCurrent(path); }
    // Declare an InFolder after the temporary folder it enters: locals are destroyed in reverse,
    // so the process leaves the folder before it is deleted.
    ~InFolder() { QDir::setCurrent(m_previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_previous;
    bool m_ok = false;
};

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row with new locals, so no row sees another's home folder.
class TestDesktopStart : public yux3::test::WatchedTest {
    Q_OBJECT
private slots:
    // Where a desktop start works. Paths in the rows are relative to the
    // fresh home; "/ABS" stands for an absolute folder outside it.
    void startFolderFollowsDocumentsFolder_data()
    {
        // An empty value in the first three columns means "not there": the variable stays unset,
        // or no user-dirs.dirs file is written.
        QTest::addColumn<QString>("documentsVariable");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QByteArray>("userDirs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing named") << QString() << QString() << QByteArray() << QStringLiteral("yux3");
        QTest::newRow("variable") << QStringLiteral("/ABS/Papers") << QString() << QByteArray()
                                  << QStringLiteral("/ABS/Papers/yux3");
        // A relative value must not be joined to the home folder: "Papers" has to give yux3 in the
        // home, not Papers/yux3.
        QTest::newRow("relative variable ignored")
            << QStringLiteral("Papers") << QString() << QByteArray() << QStringLiteral("yux3");
        QTest::newRow("user-dirs under $HOME")
            << QString() << QString()
            << QByteArray("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n")
            << QStringLiteral("Dokumente/yux3");
        QTest::newRow("user-dirs absolute") << QString() << QString() << QByteArray("XDG_DOCUMENTS_DIR=\"/ABS/docs\"\n")
                                            << QStringLiteral("/ABS/docs/yux3");
        // An entry naming the home itself counts as no documents folder, and the trailing slash
        // must not spoil the comparison or the resulting path.
        QTest::newRow("user-dirs disabled (home itself)")
            << QString() << QString() << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/\"\n") << QStringLiteral("yux3");
        // The file is written to "elsewhere" in the home and no .config folder exists, so Docs can
        // only be found by following XDG_CONFIG_HOME.
        QTest::newRow("user-dirs in XDG_CONFIG_HOME")
            << QString() << QStringLiteral("elsewhere") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n")
            << QStringLiteral("Docs/yux3");
        // Both sources name a folder here, and they differ, so the result shows which one wins.
        QTest::newRow("variable before user-dirs")
            << QStringLiteral("/ABS/Papers") << QString() << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n")
            << QStringLiteral("/ABS/Papers/yux3");
    }
    void startFolderFollowsDocumentsFolder()
    {
        QFETCH(QString, documentsVariable);
        QFETCH(QString, configHome);
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, expected);
        FreshHome home;
        QVERIFY(home.isValid());
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        // Turns a row's path into a real one: "/ABS/Papers/yux3" loses its first 4 characters and
        // becomes "/Papers/yux3" below the outside folder, while "yux3" is placed below the fresh
        // home.
        const auto resolve = [&](QString path) {
            if (path.startsWith(QStringLiteral("/ABS")))
                return outside.path() + path.mid(4);
            return QDir::isAbsolutePath(path) ? path : home.file(path);
        };
        // Only "/ABS" values are resolved. A relative one goes in as it stands, because resolving
        // it would make it absolute and the row would test nothing.
        if (!documentsVariable.isEmpty())
            qputenv("XDG_DOCUMENTS_DIR",
                    QFile::encodeName(documentsVariable.startsWith(QStringLiteral("/ABS")) ? resolve(documentsVariable)
                                                                                           : documentsVariable));
        QString config = home.file(QStringLiteral(".config"));
        if (!configHome.isEmpty()) {
            config = home.file(configHome);
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        }
        if (!userDirs.isEmpty()) {
            // "/ABS" is filled in here, but "$HOME" is left in the text for the code under test to
            // expand.
            userDirs.replace("/ABS", QFile::encodeName(outside.path()));
            // The fresh home is empty, so the configuration folder has to exist before a file can
            // be written in it.
            QVERIFY(QDir().mkpath(config));
            QVERIFY(writeFile(config + QStringLiteral("/user-dirs.dirs"), userDirs));
        }
        // Only the path is compared: folders such as Dokumente are not created by this case, so
        // the answer may not depend on their existence.
        QCOMPARE(yux3::ui::desktopStartFolder(), resolve(expected));
    }

    void firstStartPreparesEverything()
    {
        FreshHome home;
        QVERIFY(home.isValid());
        const QString folder = yux3::ui::desktopStartFolder();
        QCOMPARE(folder, home.file(QStringLiteral("yux3")));
        QVERIFY(yux3::ui::prepareStartFolder(folder));

        QCOMPARE(readAll(folder + QStringLiteral("/setting.txt")), readAll(kSampleSettings));
        // The file holds one line: the work folder's full path with a closing slash, then CR LF.
        // For a start folder /h/yux3 that is "/h/yux3/work/" and the line end.
        QCOMPARE(readAll(folder + QStringLiteral("/expphot.ini")),
                 QFile::encodeName(folder + QStringLiteral("/work/")) + "\r\n");
        QVERIFY(QFileInfo(folder + QStringLiteral("/work")).isDir());
        // The whole listing is compared, hidden entries included, so a leftover temporary file
        // would fail the case as surely as a missing one.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("expphot.ini"), QStringLiteral("setting.txt"), QStringLiteral("work")}));
        QVERIFY(QDir(folder + QStringLiteral("/work")).isEmpty());

        // The window starts there without a word and finds its working folder.
        InFolder in(folder);
        QVERIFY(in.ok());
        ScriptedQuestions questions;
        // The program is handed a pointer to questions, which is declared first and so outlives
        // it.
        yux3::ui::MainProgram program(&questions);
        QCOMPARE(questions.log, std::vector<std::string>{});
        yux3::readWorkingFolder(program.form1().session());
        // The line end from expphot.ini must be gone from the session's folder, while the closing
        // slash stays.
        QCOMPARE(QString::fromStdString(program.form1().session().workingFolder), folder + QStringLiteral("/work/"));
    }

    void laterStartsChangeNothing()
    {
        FreshHome home;
        QVERIFY(home.isValid());
        const QString folder = yux3::ui::desktopStartFolder();
        QVERIFY(yux3::ui::prepareStartFolder(folder));
        // The whole home is recorded, not just the start folder, so that a file made beside it
        // would be noticed too.
        const QStringList before = snapshot(home.path());
        QTest::qWait(20);  // a rewrite would show in the times as well
        // Finding everything in place already counts as success, so the second call returns true
        // as well.
        QVERIFY(yux3::ui::prepareStartFolder(folder));
        QCOMPARE(snapshot(home.path()), before);
    }

    // What the user has is kept; only what is missing is made.
    void existingFilesAreNeverTouched_data()
    {
        // Whether the user has a file is kept apart from its content, because an empty file of the
        // user's is a case of its own and differs from having none.
        QTest::addColumn<bool>("ownSettings");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("ownWorkFile");
        QTest::addColumn<QByteArray>("workFile");
        // The work folder is made only together with a new expphot.ini. When the user's own file
        // is there, it decides the working folder and an unused "work" must not appear.
        QTest::addColumn<bool>("workFolderMade");
        const QByteArray own("20\r\n");  // not even a whole settings file: still the user's
        const QByteArray night("/data/night/\r\n");
        QTest::newRow("own settings") << true << own << false << QByteArray() << true;
        QTest::newRow("own working folder") << false << QByteArray() << true << night << false;
        // Files of zero length still count as the user's: existence decides, not content, so they
        // must stay empty.
        QTest::newRow("empty files") << true << QByteArray() << true << QByteArray() << false;
        QTest::newRow("both") << true << own << true << night << false;
    }
    void existingFilesAreNeverTouched()
    {
        QFETCH(bool, ownSettings);
        QFETCH(QByteArray, settings);
        QFETCH(bool, ownWorkFile);
        QFETCH(QByteArray, workFile);
        QFETCH(bool, workFolderMade);
        FreshHome home;
        QVERIFY(home.isValid());
        const QString folder = home.file(QStringLiteral("yux3"));
        // The folder itself exists beforehand in each row, so preparing must accept it and go on
        // to the single files.
        QVERIFY(QDir().mkpath(folder));
        if (ownSettings)
            QVERIFY(writeFile(folder + QStringLiteral("/setting.txt"), settings));
        if (ownWorkFile)
            QVERIFY(writeFile(folder + QStringLiteral("/expphot.ini"), workFile));

        QVERIFY(yux3::ui::prepareStartFolder(folder));

        QCOMPARE(readAll(folder + QStringLiteral("/setting.txt")), ownSettings ? settings : readAll(kSampleSettings));
        QCOMPARE(readAll(folder + QStringLiteral("/expphot.ini")),
                 ownWorkFile ? workFile : QFile::encodeName(folder + QStringLiteral("/work/")) + "\r\n");
        QCOMPARE(QFileInfo(folder + QStringLiteral("/work")).isDir(), workFolderMade);
    }

    void unwritableHomeIsNoFailure()
    {
        FreshHome home;
        QVERIFY(home.isValid());
        // A plain file where the folder should be: nothing can be made there,
        // whoever runs the test.
        QVERIFY(writeFile(home.file(QStringLiteral("yux3")), "x"));
        // Failure comes back as a plain false; telling the user is left to
        // enterDesktopStartFolder, which is given the questions object.
        QVERIFY(!yux3::ui::prepareStartFolder(home.file(QStringLiteral("yux3"))));
        QCOMPARE(readAll(home.file(QStringLiteral("yux3"))), QByteArray("x"));
    }

    // A start folder that cannot be made is named in an error box with the
    // system's reason, and the start goes on in the current folder.
    void unmakeableFolderIsReported_data()
    {
        QTest::addColumn<QString>("blocker");    // a plain file, relative to the home
        QTest::addColumn<QString>("documents");  // XDG_DOCUMENTS_DIR below the home, or empty
        QTest::addColumn<QString>("folder");     // the start folder, relative to the home
        QTest::addColumn<int>("reason");         // the errno the box names
        // The blocker is the start folder itself here and its parent in the next row. A bare mkdir
        // on an existing file would report EEXIST, yet both rows expect ENOTDIR, the reason that
        // helps the user.
        QTest::newRow("file in the folder's place") << "yux3"
                                                    << ""
                                                    << "yux3" << ENOTDIR;
        QTest::newRow("file in the documents folder's place") << "Documents"
                                                              << "Documents"
                                                              << "Documents/yux3" << ENOTDIR;
    }
    void unmakeableFolderIsReported()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, documents);
        QFETCH(QString, folder);
        QFETCH(int, reason);
        FreshHome home;
        QVERIFY(home.isValid());
        QVERIFY(writeFile(home.file(blocker), "x"));
        if (!documents.isEmpty())
            qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.file(documents)));
        QTemporaryDir current;
        QVERIFY(current.isValid());
        InFolder in(current.path());
        QVERIFY(in.ok());

        ScriptedQuestions questions;
        QVERIFY(!yux3::ui::enterDesktopStartFolder(questions));
        // The expected wording is built from the errno instead of being written out, so it follows
        // the C++ library's own text for that error.
        const QString why = QString::fromLocal8Bit(std::generic_category().message(reason).c_str());
        // Comparing the whole log also proves that exactly one box came up. The three texts go
        // into a single arg call, so a "%1" inside a path would not be replaced in turn.
        QCOMPARE(questions.log, std::vector<std::string>{
                                    QStringLiteral("error: The start folder %1 could not be made: %2.\n\nyux3 works "
                                                   "in the current folder %3 instead.")
                                        .arg(home.file(folder), why, QDir::currentPath())
                                        .toStdString()});
        // The temporary folder may be reached through a symbolic link, and the current path is
        // reported resolved, so the canonical form is compared.
        QCOMPARE(QDir::currentPath(), QDir(current.path()).canonicalPath());
        QCOMPARE(readAll(home.file(blocker)), QByteArray("x"));
    }

    // Without a home folder there is no start folder to make: the box says
    // so and the start goes on in the current folder, making nothing.
    void noHomeFolderIsReported_data()
    {
        QTest::addColumn<QByteArray>("home");  // "-" for unset
        QTest::newRow("unset") << QByteArray("-");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("relative") << QByteArray("home");
    }
    void noHomeFolderIsReported()
    {
        QFETCH(QByteArray, home);
        FreshHome fresh;
        QVERIFY(fresh.isValid());
        // The test's own change to HOME needs no undoing here, as fresh restores the saved value.
        if (home == "-")
            qunsetenv("HOME");
        else
            qputenv("HOME", home);
        QTemporaryDir current;
        QVERIFY(current.isValid());
        InFolder in(current.path());
        QVERIFY(in.ok());
        QCOMPARE(yux3::ui::desktopStartFolder(), QString());
        ScriptedQuestions questions;
        QVERIFY(!yux3::ui::enterDesktopStartFolder(questions));
        QCOMPARE(questions.log, std::vector<std::string>{
                                    QStringLiteral("error: There is no home folder to make the start folder in: HOME "
                                                   "names none.\n\nyux3 works in the current folder %1 instead.")
                                        .arg(QDir::currentPath())
                                        .toStdString()});
        QCOMPARE(QDir::currentPath(), QDir(current.path()).canonicalPath());
        // With HOME set to "home", a careless join would make home/yux3 right here in the current
        // folder; an empty folder shows that it did not.
        QVERIFY(QDir(current.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/yux3")) || QFileInfo(QStringLiteral("/yux3")).isDir());
    }

    void desktopStartEntersThePreparedFolder()
    {
        FreshHome home;
        QVERIFY(home.isValid());
        QTemporaryDir current;
        QVERIFY(current.isValid());
        InFolder in(current.path());
        QVERIFY(in.ok());
        ScriptedQuestions questions;
        QVERIFY(yux3::ui::enterDesktopStartFolder(questions));
        QCOMPARE(questions.count(), std::size_t{0});
        // The current folder is now inside the fresh home. Since in is declared after home, it
        // leaves that folder before home deletes it.
        QCOMPARE(QDir::currentPath(), QDir(home.file(QStringLiteral("yux3"))).canonicalPath());
        // The relative name is looked up in the current folder, so this checks the entering and
        // the preparing at once.
        QVERIFY(QFileInfo::exists(QStringLiteral("setting.txt")));
    }

    // The desktop entry's own command line, run in a fresh home as the
    // installed program would be: the prepared folder, and a plain start
    // from a terminal still uses the current folder.
    void desktopEntryCommandPreparesTheFolder()
    {
        QFile entry(QStringLiteral(YUX3_DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QString exec;
        while (!entry.atEnd()) {
            const QString line = QString::fromUtf8(entry.readLine()).trimmed();
            // The match is at the start of the line, so a TryExec= line is not taken. The 5
            // characters of "Exec=" are cut off, and a later Exec= line would replace an earlier
            // one.
            if (line.startsWith(QStringLiteral("Exec=")))
                exec = line.mid(5);
        }
        // The split is at blanks only and knows no quoting, so an argument with a quoted blank in
        // the entry would arrive here in pieces.
        QStringList words = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(!words.isEmpty() && words.first() == QStringLiteral("yux3"), qPrintable(exec));
        // The bare name would be looked up in PATH; it is dropped so that the built program is
        // started with the entry's remaining arguments.
        words.removeFirst();

        FreshHome home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        // the tests' own offscreen screen, large enough for the window
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM"));
        // Makes Qt write its messages to standard error even where it would use the system log;
        // the search for the message box below depends on that output.
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        QTemporaryDir elsewhere;  // the session's current folder: left alone
        QVERIFY(elsewhere.isValid());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(elsewhere.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(YUX3_PROGRAM), words);
        QVERIFY(process.waitForStarted(30000));
        // The files are made before the window: once both are there, the
        // program is given a moment to show that it goes on running.
        const QString folder = home.file(QStringLiteral("yux3"));
        const auto prepared = [&] {
            return QFileInfo::exists(folder + QStringLiteral("/setting.txt")) &&
                   QFileInfo::exists(folder + QStringLiteral("/expphot.ini"));
        };
        QElapsedTimer clock;
        clock.start();
        // waitForFinished serves as a pause of 100 ms that ends early if the program exits. The
        // loop stops when both files exist, after 60 seconds, or when the process is gone.
        while (!prepared() && clock.elapsed() < 60000 && process.state() == QProcess::Running)
            process.waitForFinished(100);
        if (process.state() == QProcess::Running)
            process.waitForFinished(1000);
        // The state has to be read before kill, after which every run would look like one that had
        // ended.
        const bool running = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished(10000);
        // Read only after the process has been waited for, so that output written up to its end is
        // included.
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(running, err.constData());
        // The offscreen platform's word for a message box coming up.
        QVERIFY2(!err.contains("propagateSizeHints"), err.constData());

        QCOMPARE(readAll(folder + QStringLiteral("/setting.txt")), readAll(kSampleSettings));
        QCOMPARE(readAll(folder + QStringLiteral("/expphot.ini")),
                 QFile::encodeName(folder + QStringLiteral("/work/")) + "\r\n");
        // The child was started in this folder, so a file here would mean that it worked in the
        // session's folder and not in the prepared one.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }
};

YUX3_UI_TEST_MAIN(TestDesktopStart)
#include "test_desktopstart.moc"
