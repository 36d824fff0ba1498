#pragma once

#include <functional>
#include <optional>
#include <string>

// The modal questions a command may put to the user. The window answers
// them with dialogs, the planner on the terminal, tests from a script.
namespace yux3 {

class Questions {
public:
    virtual ~Questions() = default;

    // Plain message box: the text, one OK button, no icon.
    virtual void message(const std::string& text) = 0;
    // Error box: stop icon, one OK button. text is exactly what is shown
    // (shownErrorText already applied).
    virtual void error(const std::string& text) = 0;
    // One-line input box; Cancel or closing returns defaultText.
    virtual std::string inputBox(const std::string& title, const std::string& prompt,
                                 const std::string& defaultText) = 0;
    // Folder choice starting at startFolder; nullopt when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string& startFolder) = 0;
    // File-open choice; nullopt when cancelled.
    virtual std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                                      const std::string& filterName,
                                                      const std::string& filterPattern) = 0;
};

// Asks for a name with the input box until the answer is not empty; the
// answer is taken as typed (Cancel gives defaultText).
std::string askName(Questions& questions, const std::string& title, const std::string& prompt,
                    const std::string& defaultText);

// Runs one command handler: a Failure ends it and is shown in an error box.
// Returns false when the handler failed.
bool runHandler(Questions& questions, const std::function<void()>& handler);

}  // namespace yux3
