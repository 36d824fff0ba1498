#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The line rule of every text file, for bytes already in memory (standard
// input, a diagnosis of a file's first lines): a line ends at its CR, an LF
// right behind the CR belongs to the end, a bare LF stays inside the line,
// and Ctrl-Z ends the data. LineReader reads files by the same rule.
namespace yux3 {

inline constexpr char kEndOfData = '\x1a';  // Ctrl-Z

// At most maxLines lines of bytes, views into it, without any length check.
std::vector<std::string_view> splitLines(std::string_view bytes, std::size_t maxLines);

// The length of the longest of the first maxLines lines.
std::size_t longestLine(std::string_view bytes, std::size_t maxLines);

// The same lines, failing with "Line too long" when one of them is longer
// than kMaxLineLength.
std::vector<std::string_view> splitCheckedLines(std::string_view bytes, std::size_t maxLines);

}  // namespace yux3
