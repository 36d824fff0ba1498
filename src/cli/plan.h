#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "questions.h"

// The exposure planner behind yux3-plan: loads a settings file the way the
// window does at start-up, then for each star field loads its magnitudes the
// way "Load values" does, runs Compute and prints the plan.
namespace yux3 {

// Answers the window's questions on a terminal: message and error boxes
// become "message: TEXT" and "error: TEXT" lines; the planner never needs
// an answer, so input boxes give their default and dialogs are cancelled.
class TerminalQuestions : public Questions {
public:
    explicit TerminalQuestions(std::ostream& err) : m_err(err) {}

    void message(const std::string& text) override;
    void error(const std::string& text) override;
    std::string inputBox(const std::string& title, const std::string& prompt,
                         const std::string& defaultText) override;
    std::optional<std::string> chooseFolder(const std::string& startFolder) override;
    std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                              const std::string& filterName,
                                              const std::string& filterPattern) override;

    int errorCount() const { return m_errors; }

private:
    std::ostream& m_err;
    int m_errors = 0;
};

std::string plannerUsage();

// args are the command-line arguments without the program name. Returns the
// exit status: 0 when every run completed, 1 when an error was reported,
// 2 on a usage error.
int runPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace yux3
