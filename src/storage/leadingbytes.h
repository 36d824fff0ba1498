#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "inputbytes.h"

// The first bytes of a file, and what they show of its kind: a file given as
// one kind and read as another fails with that kind's errors, and its first
// bytes tell the user why.
namespace yux3 {

// Enough of a file's first bytes for its first ten lines at the longest:
// what input holds of them, or what is left of it.
std::string leadingBytesOf(InputBytes& input);

// The same of a regular file; nothing when it cannot be read.
std::optional<std::string> leadingBytes(const std::string& path);

// Whether the first bytes read as a target list's header: the first line
// that is not blank or a comment names a column 'name' among cells
// separated by ',' or ';'.
bool looksLikeTargetList(std::string_view bytes);

// Whether one of the first lines (ended by CR LF) holds a bare LF: the file
// was written with LF line ends and reads as one line.
bool bareLineFeeds(std::string_view bytes, std::size_t lines);

}  // namespace yux3
