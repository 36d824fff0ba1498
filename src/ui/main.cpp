#include <QApplication>
#include <clocale>

#include "pictures.h"
#include "qtquestions.h"
#include "startup.h"

int main(int argc, char** argv)
{
    // Every position is in pixels at 96 dpi; the window is laid out unscaled.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    // The toolkit takes over the user's locale; numbers keep '.' regardless.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(
        yux3::ui::applicationTitle(QString::fromLocal8Bit(argc > 0 && argv[0] ? argv[0] : "yux3")));
    QApplication::setWindowIcon(yux3::ui::applicationIcon());

    yux3::ui::MainProgram program;
    program.show();
    return app.exec();
}
