#include <QApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "pictures.h"
#include "qtquestions.h"
#include "startup.h"

namespace {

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

}  // namespace

int main(int argc, char** argv)
{
    // Asked about itself, the program answers before any window (or display)
    // is needed, so that both work on a machine without a desktop.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("yux3 " YUX3_VERSION " (build " YUX3_BUILD_ID ")\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(yux3::ui::usageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    g_toolkitHandler = qInstallMessageHandler(quietRuntimeFolder);
    // Every position is in pixels at 96 dpi; the window is laid out unscaled.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    // The toolkit takes over the user's locale; numbers keep '.' regardless.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(
        yux3::ui::applicationTitle(QString::fromLocal8Bit(argc > 0 && argv[0] ? argv[0] : "yux3")));
    QApplication::setWindowIcon(yux3::ui::applicationIcon());

    // From the desktop menu the current folder is whatever the session had,
    // usually the home folder; the program's files belong in a folder of
    // their own, which has to work on the very first start.
    if (argc > 1 && std::strcmp(argv[1], yux3::ui::kDesktopOption) == 0) {
        const QString folder = yux3::ui::desktopStartFolder();
        if (yux3::ui::prepareStartFolder(folder))
            QDir::setCurrent(folder);
    }

    yux3::ui::MainProgram program;
    program.show();
    return app.exec();
}
