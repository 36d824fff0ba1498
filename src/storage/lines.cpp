/*
 * Cuts bytes into views, so the bytes must outlive the result. The length check and the checked
 * split both go through splitLines and so agree on where a line ends.
 */
#include "lines.h"

#include <algorithm>

#include "textfile.h"

namespace yux3 {

std::vector<std::string_view> splitLines(std::string_view bytes, std::size_t maxLines)
{
    std::vector<std::string_view> lines;
    const std::size_t end = std::min(bytes.find(kEndOfData), bytes.size());
    std::size_t at = 0;
    while (at < end && lines.size() < maxLines) {
        // Without a further CR the line runs to end, and at then passes end, which stops the loop:
        // "a\rb" gives "a" and "b", "a\r" only "a".
        const std::size_t cr = std::min(bytes.find('\r', at), end);
        lines.push_back(bytes.substr(at, cr - at));
        at = cr + 1;
        if (at < end && bytes[at] == '\n')
            ++at;
    }
    return lines;
}

std::size_t longestLine(std::string_view bytes, std::size_t maxLines)
{
    std::size_t longest = 0;
    for (std::string_view line : splitLines(bytes, maxLines))
        longest = std::max(longest, line.size());
    return longest;
}

std::vector<std::string_view> splitCheckedLines(std::string_view bytes, std::size_t maxLines)
{
    if (longestLine(bytes, maxLines) > kMaxLineLength)
        throw FileFailure(kLineTooLong);
    return splitLines(bytes, maxLines);
}

}  // namespace yux3
