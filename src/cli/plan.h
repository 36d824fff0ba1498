#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "questions.h"
#include "snrplotdata.h"

// The exposure planner behind yux3-plan: loads a settings file the way the
// window does at start-up, then for each star field loads its magnitudes the
// way "Load values" does, runs Compute and prints the plan.
namespace yux3 {

// Answers the window's questions on a terminal: message and error boxes
// become "NAME: message: TEXT" and "NAME: error: TEXT" lines, NAME being what
// the line is about (the settings file, a star field file, FILE:LINE of a
// target list) and TEXT exactly what the box would show; both go through
// escapeControls, as either may quote a file's text. The planner never needs
// an answer, so input boxes give their default and dialogs are cancelled.
class TerminalQuestions : public Questions {
public:
    struct Line {
        std::string kind;  // "message", "warning" or "error"
        std::string text;
    };

    explicit TerminalQuestions(std::ostream& err) : m_err(err) {}

    void message(const std::string& text) override;
    void error(const std::string& text) override;
    // What the window has no box for: why a star field gave no plan.
    void warning(const std::string& text);
    std::string inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) override;
    std::optional<std::string> chooseFolder(const std::string& startFolder) override;
    std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                              const std::string& filterName, const std::string& filterPattern) override;

    int errorCount() const { return m_errors; }

    // The NAME of the lines that follow ("yux3-plan" until one is set).
    void setSubject(std::string subject) { m_subject = std::move(subject); }

    // While held, lines are kept instead of written, so that a star field's
    // lines can follow its printed plan; release() writes them.
    void hold();
    void release();
    const std::vector<Line>& heldLines() const { return m_held; }

private:
    void report(const char* kind, const std::string& text);

    std::ostream& m_err;
    int m_errors = 0;
    std::string m_subject = "yux3-plan";
    bool m_holding = false;
    std::vector<Line> m_held;
};

// text with its control characters (bytes 0x00-0x1F and 0x7F) made visible:
// \n, \r and \t, and \xHH for the others. Names and texts that come from
// files reach the terminal through it, so that no file can start a false
// output line or send the terminal a command. Backslashes and bytes from
// 0x80 up stay as they are: ordinary names, and UTF-8 ones, print unchanged.
std::string escapeControls(std::string_view text);

std::string plannerUsage();

// Draws one star field's S/N plot into a file; returns "" on success, else
// the error to report, which names the file and the reason. The program
// hands in a writer made of the drawing library (see plotfile.h); without
// one, --plot is refused.
using PlotWriter = std::function<std::string(const SnrPlotData& data, const std::string& path)>;
void setPlotWriter(PlotWriter writer);

// args are the command-line arguments without the program name. Returns the
// exit status: 0 when every run completed, 1 when an error was reported
// (running out of memory too), 2 on a usage error.
// "-" among the star fields or target lists reads in (std::cin when not
// given).
int runPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runPlanner(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
// The same, reporting through questions (which writes to err).
int runPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               TerminalQuestions& questions);
int runPlanner(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               TerminalQuestions& questions);

}  // namespace yux3
