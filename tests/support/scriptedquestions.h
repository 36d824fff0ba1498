#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "questions.h"

namespace yux3::test {

// Answers every modal question from a script instead of a dialog and keeps
// each one in order, so that a test states exactly what the user was asked.
// Nothing here blocks: an unscripted input box answers with its default text
// (as Cancel does), an unscripted folder or file choice is cancelled.
class ScriptedQuestions : public Questions {
public:
    // One question as it came up. kind is "message", "error", "input",
    // "folder" or "open"; text is what the log line shows after the kind.
    struct Asked {
        std::string kind;
        std::string text;
    };

    // Every question as "kind: text", e.g. "error: File not found.",
    // "input: title|prompt|default", "folder: start",
    // "open: folder|title|filter name|pattern".
    std::vector<std::string> log;
    // Answers of the input boxes in turn; nullopt is Cancel.
    std::deque<std::optional<std::string>> inputs;
    // The answer of every folder and file-open choice; nullopt is Cancel.
    std::optional<std::string> folderAnswer;
    std::optional<std::string> openAnswer;
    // Called as each question comes up, before it is answered: lets a test
    // look at the program at that moment, or fail on a question it forbids.
    std::function<void(const Asked&)> onQuestion;

    std::size_t count() const { return log.size(); }
    // The texts of the questions of one kind, in order.
    std::vector<std::string> of(std::string_view kind) const;
    std::vector<std::string> messages() const { return of("message"); }
    std::vector<std::string> errors() const { return of("error"); }

    void message(const std::string& text) override;
    void error(const std::string& text) override;
    std::string inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) override;
    std::optional<std::string> chooseFolder(const std::string& startFolder) override;
    std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                              const std::string& filterName, const std::string& filterPattern) override;

private:
    void record(std::string kind, std::string text);
};

}  // namespace yux3::test
