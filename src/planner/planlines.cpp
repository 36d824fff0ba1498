/*
 * Turns each text said into a PlanLine, which report() either writes at once or, while a HeldLines
 * guard holds, appends to m_held. The guard's constructor sets the subject and starts the holding;
 * its release ends it and writes the lines in the order they came. Held lines carry no subject of
 * their own: they go out under the one set at release.
 */
#include "planlines.h"

#include <new>

namespace yux3 {

void PlanQuestions::message(const std::string& text)
{
    report("message", text);
}

void PlanQuestions::error(const std::string& text)
{
    // Counted before report(), so an error that is still held already shows in errorCount().
    ++m_errors;
    report("error", text);
}

void PlanQuestions::warning(const std::string& text)
{
    report("warning", text);
}

void PlanQuestions::say(const PlanLine& line)
{
    if (line.kind == "error")
        error(line.text);
    else if (line.kind == "warning")
        warning(line.text);
    else
        message(line.text);
}

namespace {

// "'a\nb\nc' is not ..." as "'a...' is not ...".
std::string firstLineOfQuote(const std::string& text)
{
    const std::size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd == std::string::npos)
        return text;
    // The last quote counts only past the line end: "'a\nb' is bad" gives "'a...' is bad", while
    // "it's\nb" gives just "it's...".
    const std::size_t closing = text.rfind('\'');
    return text.substr(0, lineEnd) + "..." +
           (closing != std::string::npos && closing > lineEnd ? text.substr(closing) : std::string());
}

}  // namespace

void PlanQuestions::report(const char* kind, const std::string& text)
{
    if (m_oneLineQuotes) {
        const std::string shortened = firstLineOfQuote(text);
        if (shortened != text) {
            // Goes round again because a line end after the closing quote survives the first cut;
            // a text without line ends comes back unchanged, which ends the recursion.
            report(kind, shortened);
            return;
        }
    }
    if (m_holding) {
        m_held.push_back(PlanLine{kind, text});
        return;
    }
    write(m_subject, PlanLine{kind, text});
}

void PlanQuestions::releaseHeld()
{
    m_holding = false;
    // Taken out before writing, so m_held is already empty if write() throws.
    std::vector<PlanLine> held = std::move(m_held);
    m_held.clear();
    for (const PlanLine& line : held)
        write(m_subject, line);
}

std::string PlanQuestions::inputBox(const std::string&, const std::string&, const std::string& defaultText)
{
    return defaultText;
}

std::optional<std::string> PlanQuestions::chooseFolder(const std::string&)
{
    return std::nullopt;
}

std::optional<std::string> PlanQuestions::chooseOpenFile(const std::string&, const std::string&, const std::string&,
                                                         const std::string&)
{
    return std::nullopt;
}

HeldLines::HeldLines(PlanQuestions& questions, std::string subject) : m_questions(questions)
{
    m_questions.setSubject(std::move(subject));
    m_questions.m_holding = true;
}

HeldLines::~HeldLines()
{
    if (m_released)
        return;
    // Out of memory while the lines are written: what is left of them is
    // lost, the run goes on to report the lack of memory itself.
    try {
        release();
    } catch (const std::bad_alloc&) {
        m_questions.m_holding = false;
        m_questions.m_held.clear();
    }
}

void HeldLines::release()
{
    // Set first, so that the destructor does not release again when a write throws.
    m_released = true;
    m_questions.releaseHeld();
}

}  // namespace yux3
