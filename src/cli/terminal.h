#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "planlines.h"

namespace yux3 {

// A planner run's lines on a terminal: message and error boxes become
// "NAME: message: TEXT" and "NAME: error: TEXT" lines, NAME being what the
// line is about and TEXT exactly what the box would show; both go through
// escapeControls, as either may quote a file's text.
class TerminalQuestions : public PlanQuestions {
public:
    explicit TerminalQuestions(std::ostream& err) : m_err(err) {}

protected:
    void write(const std::string& subject, const PlanLine& line) override;

private:
    std::ostream& m_err;
};

// text with its control characters (bytes 0x00-0x1F and 0x7F) made visible:
// \n, \r and \t, and \xHH for the others. Names and texts that come from
// files reach the terminal through it, so that no file can start a false
// output line or send the terminal a command. Backslashes and bytes from
// 0x80 up stay as they are: ordinary names, and UTF-8 ones, print unchanged.
std::string escapeControls(std::string_view text);

}  // namespace yux3
