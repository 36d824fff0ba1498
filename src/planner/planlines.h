#pragma once

#include <optional>
#include <string>
#include <vector>

#include "questions.h"

// What a planner run says while it plans: the window's message and error
// boxes become lines about a subject (the settings file, a star field file,
// LIST:LINE of a target list). Where the lines go is the program's business.
namespace yux3 {

struct PlanLine {
    std::string kind;  // "message", "warning" or "error"
    std::string text;
};

// The questions of a planner run. The planner never needs an answer, so
// input boxes give their default and dialogs are cancelled.
class PlanQuestions : public Questions {
public:
    void message(const std::string& text) override;
    void error(const std::string& text) override;
    // What the window has no box for: why a star field gave no plan.
    void warning(const std::string& text);
    void say(const PlanLine& line);
    std::string inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) override;
    std::optional<std::string> chooseFolder(const std::string& startFolder) override;
    std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                              const std::string& filterName, const std::string& filterPattern) override;

    int errorCount() const { return m_errors; }

    // The subject of the lines that follow ("yux3-plan" until one is set).
    void setSubject(std::string subject) { m_subject = std::move(subject); }

    // While set, a text that quotes across a line end is cut to its first
    // line: for a file whose lines end in a bare LF, which reads as one
    // line, the quote would be the whole file.
    void setOneLineQuotes(bool on) { m_oneLineQuotes = on; }

    // The lines kept by the HeldLines guard that is alive, if any.
    const std::vector<PlanLine>& heldLines() const { return m_held; }

protected:
    // Where a line goes once nothing holds it.
    virtual void write(const std::string& subject, const PlanLine& line) = 0;

private:
    friend class HeldLines;
    void report(const char* kind, const std::string& text);
    void releaseHeld();

    int m_errors = 0;
    std::string m_subject = "yux3-plan";
    bool m_holding = false;
    bool m_oneLineQuotes = false;
    std::vector<PlanLine> m_held;
};

// While alive, the lines of its questions are kept instead of written, so
// that a star field's lines can follow its printed plan; release() writes
// them, and so does the end of the guard when an exception ends the work.
class HeldLines {
public:
    HeldLines(PlanQuestions& questions, std::string subject);
    ~HeldLines();
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;

    const std::vector<PlanLine>& lines() const { return m_questions.heldLines(); }
    void release();

private:
    PlanQuestions& m_questions;
    bool m_released = false;
};

}  // namespace yux3
