#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>
#include <QStringList>

#include "questions.h"

namespace yux3::ui {

class TForm1;
class TForm3;

// What "yux3 --help" prints: how to start the program, which folder it works
// in and what its files are.
std::string usageText();

// What the command line asks for. Everything is decided before the toolkit
// starts, so that no answer needs a display.
struct CommandLine {
    enum class Action { Window, Help, Version, UsageError };
    Action action = Action::Window;
    bool desktop = false;  // --desktop: start in the user's start folder
    std::string problem;   // UsageError: what was not understood
};

// "--help" (or "-h") anywhere wins; then any word that is neither one of
// ours nor one of the toolkit's own options (-platform, -style, -display...)
// is a usage error; then "--version".
CommandLine parseCommandLine(int argc, const char* const* argv);
// What a usage error prints on standard error: the problem, the usage line
// and where to read more.
std::string usageErrorText(const std::string& problem);
// What a start without a display prints on standard error, one line.
std::string noDisplayText();
// What a start prints on standard error when the toolkit gave up, from what
// it said on the way: a platform it has no plugin for is named, with the
// ones it has; otherwise there was no display to use.
std::string toolkitFailureText(const QStringList& said);

// The option the desktop entry passes: start in the user's own start folder
// instead of the current folder (which, from a menu, is usually the home
// folder, holding none of the program's files).
inline constexpr const char* kDesktopOption = "--desktop";

// The start folder of a desktop start: "yux3" in the documents folder that
// XDG_DOCUMENTS_DIR names (the environment variable, or the user's
// user-dirs.dirs under XDG_CONFIG_HOME), or in the home folder when none is
// named or it names the home folder itself. Empty without a home folder
// (HOME unset, empty or relative).
QString desktopStartFolder();

// Makes `folder` a start folder in which every command works at once: the
// folder, the sample instrument as setting.txt, and an expphot.ini naming the
// working folder "work" inside it (created with it). Only what is missing is
// made; nothing that exists is ever rewritten. False when the folder could
// not be made; a file that could not be written is left for the program's
// own messages to report.
// why, when given, gets the reason the folder could not be made.
bool prepareStartFolder(const QString& folder, QString* why = nullptr);

// A start from the desktop menu: prepares the desktop start folder and makes
// it the current folder. When it cannot be made, says so in an error box
// (which folder, and why) and leaves the current folder as a plain start
// does. False in that case.
bool enterDesktopStartFolder(Questions& questions);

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

// The window program from its toolkit set-up to its end, as yux3 runs it
// (yux3's main() answers the command line itself, before this): the
// application, the start folder, both windows, the main window shown, the
// event loop. shown, when given, gets the program just after the main window
// is shown and before the event loop runs, so that a measuring program
// can watch the very same start as the user gets.
int runWindowProgram(int argc, char** argv, const std::function<void(MainProgram&)>& shown = {});

}  // namespace yux3::ui
