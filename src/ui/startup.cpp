#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "pictures.h"
#include "qtquestions.h"
#include "tform1.h"
#include "tform3.h"
#include "windowstyle.h"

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
           "  -h, --help  print this text and exit\n"
           "  --version   print the version and build and exit\n"
           "\n"
           "The toolkit's own options (-platform NAME, -style NAME, -display NAME, -reverse\n"
           "and the like) are passed on to it; any other word is a usage error.\n"
           "\n"
           "See yux3(1); yux3-plan(1) plans from the same files on the command line.\n";
}

namespace {

// The toolkit's own options that a user may reasonably pass to a window
// program; the toolkit takes them off the command line itself. Both "-name"
// and "--name" are its forms.
const char* const kToolkitOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-style",         "-stylesheet", "-session",
    "-display",     "-geometry",
};
const char* const kToolkitFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

template <std::size_t N>
bool listed(const char* const (&names)[N], std::string_view word)
{
    return std::find(std::begin(names), std::end(names), word) != std::end(names);
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i] ? argv[i] : "";
        if (word == "--help" || word == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
    }
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i] ? argv[i] : "";
        if (word == "--version") {
            version = true;
            continue;
        }
        if (word == kDesktopOption) {
            line.desktop = true;
            continue;
        }
        const bool withValue = word.find('=') != std::string_view::npos;
        std::string_view name = word.substr(0, word.find('='));
        if (name.size() > 2 && name.substr(0, 2) == "--")
            name.remove_prefix(1);
        if (!withValue && listed(kToolkitFlags, name))
            continue;
        if (listed(kToolkitOptionsWithValue, name)) {
            if (withValue)
                continue;
            if (i + 1 < argc) {
                ++i;
                continue;
            }
            line.action = CommandLine::Action::UsageError;
            line.problem = "option '" + std::string(word) + "' needs a value";
            return line;
        }
        line.action = CommandLine::Action::UsageError;
        line.problem = !word.empty() && word.front() == '-' ? "unknown option '" + std::string(word) + "'"
                                                            : "unexpected argument '" + std::string(word) + "'";
        return line;
    }
    if (version)
        line.action = CommandLine::Action::Version;
    return line;
}

std::string usageErrorText(const std::string& problem)
{
    return "yux3: " + problem +
           "\n"
           "Usage: yux3 [--desktop | --help | --version]\n"
           "Try 'yux3 --help' for more information.\n";
}

std::string noDisplayText()
{
    return "yux3: no display to open the window on: yux3 needs a desktop session; "
           "yux3-plan plans from a terminal\n";
}

std::string toolkitFailureText(const QStringList& said)
{
    // The toolkit names a platform it has no plugin for in one line and the
    // plugins it has in its final one; without a display it says so first.
    static const QRegularExpression missing(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression offered(QStringLiteral("Available platform plugins are: ([^\\n]*[^.\\n])"));
    QString platform;
    QString plugins;
    for (const QString& line : said) {
        if (line.contains(QLatin1String("could not connect to display")))
            return noDisplayText();
        if (const auto match = missing.match(line); match.hasMatch())
            platform = match.captured(1);
        if (const auto match = offered.match(line); match.hasMatch())
            plugins = match.captured(1);
    }
    if (platform.isEmpty())
        return noDisplayText();
    std::string text = "yux3: the window platform '" + platform.toStdString() + "' could not be loaded";
    if (!plugins.isEmpty())
        text += "; the platforms at hand are " + plugins.toStdString();
    return text + "\n";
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

// While the toolkit starts, what it says is held back: where it finds no
// display it gives up with a fatal message, and the user gets one line of
// ours instead of its dump of plugin names and an abort. Once it is up, what
// was held back goes out as usual.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
bool g_toolkitStarting = false;
std::vector<HeldMessage> g_held;

// Run as root without a desktop session (a container, a remote shell), the
// toolkit announces on every start that it falls back to a runtime folder of
// its own. That is no news to the user, and the fallback itself is what we
// want, so only this one line is dropped; everything else goes on as before.
void quietRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_toolkitStarting) {
        if (type == QtFatalMsg) {
            QStringList said;
            for (const HeldMessage& held : g_held)
                said << held.text;
            said << message;
            std::fputs(toolkitFailureText(said).c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(1);
        }
        g_held.push_back({type, QByteArray(context.category ? context.category : ""), message});
        return;
    }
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
    // The toolkit takes the root folder for a missing home; a start folder
    // made there would be nobody's.
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return {};
    QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (documents.isEmpty() || !QDir::isAbsolutePath(documents))
        documents = userDirsDocuments(home);
    if (documents.isEmpty() || QDir(documents) == QDir(home))
        documents = home;
    return QDir::cleanPath(documents + QStringLiteral("/yux3"));
}

bool prepareStartFolder(const QString& folder, QString* why)
{
    // The system's own words for why a folder cannot be made ("Permission
    // denied", "Not a directory") are what the user can act on.
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, error);
    if (!error && !std::filesystem::is_directory(path, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
        if (why)
            *why = QString::fromLocal8Bit(error.message().c_str());
        return false;
    }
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

bool enterDesktopStartFolder(Questions& questions)
{
    const QString folder = desktopStartFolder();
    const QString current = QDir::toNativeSeparators(QDir::currentPath());
    if (folder.isEmpty()) {
        questions.error(QStringLiteral("There is no home folder to make the start folder in: HOME names none.\n\n"
                                       "yux3 works in the current folder %1 instead.")
                            .arg(current)
                            .toStdString());
        return false;
    }
    QString why;
    if (prepareStartFolder(folder, &why)) {
        QDir::setCurrent(folder);
        return true;
    }
    const QString text = QStringLiteral("The start folder %1 could not be made: %2.\n\nyux3 works in the current "
                                        "folder %3 instead.")
                             .arg(QDir::toNativeSeparators(folder), why, current);
    questions.error(text.toStdString());
    return false;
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
    g_toolkitStarting = true;
    QApplication app(argc, argv);
    g_toolkitStarting = false;
    for (const HeldMessage& held : std::exchange(g_held, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         held.category.isEmpty() ? nullptr : held.category.constData());
        quietRuntimeFolder(held.type, context, held.text);
    }
    // The toolkit takes over the user's locale; numbers keep '.' regardless.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(applicationTitle(QString::fromLocal8Bit(argc > 0 && argv[0] ? argv[0] : "yux3")));
    QApplication::setWindowIcon(applicationIcon());
    installWindowStyle();

    // From the desktop menu the current folder is whatever the session had,
    // usually the home folder; the program's files belong in a folder of
    // their own, which has to work on the very first start.
    // The command line was checked before the toolkit took its own options off.
    if (parseCommandLine(argc, argv).desktop) {
        QtQuestions questions(nullptr);
        enterDesktopStartFolder(questions);
    }

    MainProgram program;
    program.show();
    if (shown)
        shown(program);
    return QApplication::exec();
}

}  // namespace yux3::ui
