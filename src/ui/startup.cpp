#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <clocale>
#include <cstring>

#include "pictures.h"
#include "qtquestions.h"
#include "tform1.h"
#include "tform3.h"

namespace yux3::ui {

std::string usageText()
{
    return "Usage: yux3 [--desktop | --help | --version]\n"
           "\n"
           "Opens the window that plans CCD photometry exposures in the UBVRcIc bands.\n"
           "\n"
           "yux3 works in its start folder, which holds:\n"
           "  setting.txt   the instrument, loaded at start and written by\n"
           "                \"Save instrumental values\"\n"
           "  expphot.ini   one line naming the working folder, where \"Save values\"\n"
           "                writes star fields (NAME.yux) and \"Write to file\" writes\n"
           "                results (NAME.txt); the folder buttons choose it\n"
           "Started from a terminal, the start folder is the current folder, and\n"
           "yux3 creates neither file there: to use another folder, start yux3 in it.\n"
           "\n"
           "  --desktop   start in ~/yux3 instead (yux3 in the documents folder when\n"
           "              XDG_DOCUMENTS_DIR names one), as the desktop menu does;\n"
           "              what is missing there is made: the folder, the sample\n"
           "              setting.txt, and expphot.ini naming the working folder\n"
           "              work inside it; nothing that exists is changed\n"
           "  --help      print this text and exit\n"
           "  --version   print the version and build and exit\n"
           "\n"
           "See yux3(1); yux3-plan(1) plans from the same files on the command line.\n";
}

namespace {

// XDG_DOCUMENTS_DIR as xdg-user-dirs writes it: "$HOME/NAME" or an absolute
// path, in double quotes, on a line of its own.
QString userDirsDocuments(const QString& home)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = home + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression line(QStringLiteral("^\\s*XDG_DOCUMENTS_DIR\\s*=\\s*\"([^\"]*)\"\\s*$"));
    QString found;
    while (!file.atEnd()) {
        const auto match = line.match(QString::fromUtf8(file.readLine()).trimmed());
        if (match.hasMatch())
            found = match.captured(1);  // the last one counts, as in a shell
    }
    if (found == QStringLiteral("$HOME"))
        return home;
    if (found.startsWith(QStringLiteral("$HOME/")))
        return home + found.mid(5);
    return QDir::isAbsolutePath(found) ? found : QString();
}

QtMessageHandler g_toolkitHandler = nullptr;

// Run as root without a desktop session (a container, a remote shell), the
// toolkit announces on every start that it falls back to a runtime folder of
// its own. That is no news to the user, and the fallback itself is what we
// want, so only this one line is dropped; everything else goes on as before.
void quietRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, message);
}

bool writeNew(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // NewOnly: a file that turned up meanwhile is not replaced either.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.close();
        file.remove();  // half a file would look like the user's own
        return false;
    }
    return true;
}

}  // namespace

QString desktopStartFolder()
{
    const QString home = QDir::homePath();
    QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (documents.isEmpty() || !QDir::isAbsolutePath(documents))
        documents = userDirsDocuments(home);
    if (documents.isEmpty() || QDir(documents) == QDir(home))
        documents = home;
    return QDir::cleanPath(documents + QStringLiteral("/yux3"));
}

bool prepareStartFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QDir start(folder);
    if (!QFileInfo::exists(start.filePath(QStringLiteral("setting.txt")))) {
        QFile sample(QStringLiteral(":/yux3/sample/setting.txt"));
        if (sample.open(QIODevice::ReadOnly))
            writeNew(start.filePath(QStringLiteral("setting.txt")), sample.readAll());
    }
    if (!QFileInfo::exists(start.filePath(QStringLiteral("expphot.ini")))) {
        // Written as the folder buttons write it: the path, one separator, CR LF.
        const QString work = start.filePath(QStringLiteral("work"));
        if (start.mkpath(QStringLiteral("work")))
            writeNew(start.filePath(QStringLiteral("expphot.ini")),
                     QFile::encodeName(work + QLatin1Char('/')) + "\r\n");
    }
    return true;
}

MainProgram::MainProgram(Questions* questions) : m_quit([] { QCoreApplication::quit(); })
{
    m_form1 = std::make_unique<TForm1>(nullptr, questions);
    m_form1->FormCreate();
    m_form3 = std::make_unique<TForm3>();
    m_form1->setDiagramWindow(m_form3.get());
    // The diagram window alone must not keep the program running.
    QObject::connect(m_form1.get(), &TForm1::closed, m_form1.get(), [this] {
        m_form3->close();
        if (m_quit)
            m_quit();
    });
}

MainProgram::~MainProgram() = default;

void MainProgram::show()
{
    m_form1->show();
}

int runWindowProgram(int argc, char** argv, const std::function<void(MainProgram&)>& shown)
{
    g_toolkitHandler = qInstallMessageHandler(quietRuntimeFolder);
    // Every position is in pixels at 96 dpi; the window is laid out unscaled.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    // The toolkit takes over the user's locale; numbers keep '.' regardless.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(applicationTitle(QString::fromLocal8Bit(argc > 0 && argv[0] ? argv[0] : "yux3")));
    QApplication::setWindowIcon(applicationIcon());

    // From the desktop menu the current folder is whatever the session had,
    // usually the home folder; the program's files belong in a folder of
    // their own, which has to work on the very first start.
    if (argc > 1 && std::strcmp(argv[1], kDesktopOption) == 0) {
        const QString folder = desktopStartFolder();
        if (prepareStartFolder(folder))
            QDir::setCurrent(folder);
    }

    MainProgram program;
    program.show();
    if (shown)
        shown(program);
    return QApplication::exec();
}

}  // namespace yux3::ui
