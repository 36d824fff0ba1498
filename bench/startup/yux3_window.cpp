// yux3 as the user starts it, from the same start-up code, ending itself
// once its main window is first painted. Run it in a start folder holding
// the sample setting.txt.
#include <QWidget>

#include "firstpaint.h"
#include "startup.h"
#include "tform1.h"

int main(int argc, char** argv)
{
    QuitAfterFirstPaint quit;
    return yux3::ui::runWindowProgram(
        // The controls stand on the client area, painted with them.
        argc, argv,
        [&quit](yux3::ui::MainProgram& program) { program.form1().clientArea()->installEventFilter(&quit); });
}
