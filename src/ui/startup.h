#pragma once

#include <functional>
#include <memory>

#include "questions.h"

namespace yux3::ui {

class TForm1;
class TForm3;

// The program's two windows from start-up to shutdown. Construction builds
// the main window with its initial texts, runs its creation handler (the
// settings load from the current folder, whose failure is shown before any
// window appears) and creates the diagram window hidden; show() then shows
// the main window at its place. Closing the main window ends the program,
// the diagram window with it.
class MainProgram {
public:
    // questions, when given, answers every question instead of the dialogs.
    explicit MainProgram(Questions* questions = nullptr);
    ~MainProgram();

    void show();

    TForm1& form1() { return *m_form1; }
    TForm3& form3() { return *m_form3; }

    // What closing the main window does after hiding the diagram window;
    // QCoreApplication::quit unless replaced.
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm3> m_form3;
    std::function<void()> m_quit;
};

}  // namespace yux3::ui
