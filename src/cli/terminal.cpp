/*
 * Writes a planner run's messages as single lines, passing subject and text through escapeControls
 * so that a line break inside either cannot split the line.
 */
#include "terminal.h"

#include <ostream>

namespace yux3 {

void TerminalQuestions::write(const std::string& subject, const PlanLine& line)
{
    m_err << escapeControls(subject) << ": " << line.kind << ": " << escapeControls(line.text) << '\n';
}

std::string escapeControls(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test against
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            // High half first: 0x1B gives "\x1b".
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
        }
    }
    return shown;
}

}  // namespace yux3
