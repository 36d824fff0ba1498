/*
 * Logs a question first, then calls the test's hook, and only then gives the scripted answer if
 * the kind has one. A hook that reads the log therefore finds the current question as its last
 * line, and one that fills inputs or an answer field is still in time for that question. The log
 * holds plain lines, so of() recovers kind and text by splitting them again.
 */
#include "scriptedquestions.h"

#include <utility>

namespace yux3::test {

namespace {

constexpr std::string_view kSeparator = ": ";

}  // namespace

std::vector<std::string> ScriptedQuestions::of(std::string_view kind) const
{
    std::vector<std::string> texts;
    for (const std::string& line : log) {
        // The kinds are single words, so the first separator ends the kind
        // even when the text itself holds ": ".
        const std::size_t end = line.find(kSeparator);
        // For "error: File not found." end is 5 and the text starts at 7.
        if (end != std::string::npos && std::string_view(line).substr(0, end) == kind)
            texts.push_back(line.substr(end + kSeparator.size()));
    }
    return texts;
}

void ScriptedQuestions::message(const std::string& text)
{
    record("message", text);
}

void ScriptedQuestions::error(const std::string& text)
{
    record("error", text);
}

std::string ScriptedQuestions::inputBox(const std::string& title, const std::string& prompt,
                                        const std::string& defaultText)
{
    record("input", title + "|" + prompt + "|" + defaultText);
    if (inputs.empty())
        return defaultText;  // a script that ran out cancels
    // Taken out before pop_front(), which destroys the front element.
    const std::optional<std::string> answer = std::move(inputs.front());
    inputs.pop_front();
    return answer ? *answer : defaultText;
}

std::optional<std::string> ScriptedQuestions::chooseFolder(const std::string& startFolder)
{
    record("folder", startFolder);
    return folderAnswer;
}

std::optional<std::string> ScriptedQuestions::chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                                             const std::string& filterName,
                                                             const std::string& filterPattern)
{
    record("open", initialFolder + "|" + title + "|" + filterName + "|" + filterPattern);
    return openAnswer;
}

void ScriptedQuestions::record(std::string kind, std::string text)
{
    // The line is built before kind and text are moved into Asked, which may leave them empty.
    log.push_back(kind + std::string(kSeparator) + text);
    if (onQuestion)
        onQuestion(Asked{std::move(kind), std::move(text)});
}

}  // namespace yux3::test
