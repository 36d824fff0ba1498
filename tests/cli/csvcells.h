#pragma once

// Reading back what the planner writes as csv: cells as RFC 4180 has them.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace yux3::test {

// The cells of the row that starts at lines[next]; a quoted cell may go on
// over the next lines (joined by LF, as a line reader gives them back).
// next is left at the line after the row.
inline std::vector<std::string> csvCells(const std::vector<std::string>& lines, std::size_t& next)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    std::string line = lines[next++];
    for (std::size_t i = 0;; ++i) {
        if (i == line.size()) {
            if (!quoted || next == lines.size())
                break;
            cells.back() += '\n';
            line = lines[next++];
            i = std::string::npos;  // wraps to 0
            continue;
        }
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
            cells.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.emplace_back();
        else
            cells.back() += c;
    }
    EXPECT_FALSE(quoted) << "a quote left open";
    return cells;
}

// The cells of a row written on one line.
inline std::vector<std::string> csvCells(const std::string& line)
{
    const std::vector<std::string> lines{line};
    std::size_t next = 0;
    return csvCells(lines, next);
}

}  // namespace yux3::test
