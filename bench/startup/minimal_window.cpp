// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show a window as large as yux3's main window.
#include <QApplication>
#include <QWidget>

#include "firstpaint.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(833, 730);
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
