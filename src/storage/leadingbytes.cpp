/*
 * Judges the kind of a file from a bounded first piece of it. leadingBytesOf gathers that piece,
 * leadingBytes does so for a path and turns a file failure into an empty optional, and the two
 * tests look only at the bytes handed to them.
 */
#include "leadingbytes.h"

#include <algorithm>
#include <vector>

#include "csvreader.h"
#include "failure.h"
#include "lines.h"
#include "numtext.h"
#include "textfile.h"

namespace yux3 {

std::string leadingBytesOf(InputBytes& input)
{
    std::string bytes(11 * (kMaxLineLength + 2), '\0');
    std::size_t filled = 0;
    // A single read may give fewer bytes than asked for, so only a 0 or a full buffer ends the
    // gathering.
    while (filled < bytes.size()) {
        const std::size_t got = input.read(bytes.data() + filled, bytes.size() - filled);
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<std::string> leadingBytes(const std::string& path)
{
    try {
        InputBytes input(path);
        return leadingBytesOf(input);
    } catch (const FileFailure&) {
        return std::nullopt;
    }
}

bool looksLikeTargetList(std::string_view bytes)
{
    if (bytes.starts_with("\xef\xbb\xbf"))
        bytes.remove_prefix(3);
    while (!bytes.empty()) {
        // A last line without an end reaches to the end of bytes. CR LF counts as two ends here,
        // and the empty line between them is skipped as blank.
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (trimmedView(line).empty() || line.front() == '#')
            continue;
        std::size_t start = 0;
        // Runs one step past the last character so that the final cell is closed too: "id;name"
        // gives the cells "id" and "name".
        for (std::size_t at = 0; at <= line.size(); ++at) {
            if (at < line.size() && line[at] != ',' && line[at] != ';')
                continue;
            std::string cell = columnName(line.substr(start, at - start));
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
                cell = cell.substr(1, cell.size() - 2);
            if (cell == "name" && line.find_first_of(",;") != std::string_view::npos)
                return true;
            start = at + 1;
        }
        // The first line that is neither blank nor a comment decides alone; later lines are not
        // looked at.
        return false;
    }
    return false;
}

bool bareLineFeeds(std::string_view bytes, std::size_t lines)
{
    return std::ranges::any_of(splitLines(bytes, lines),
                               [](std::string_view line) { return line.find('\n') != std::string_view::npos; });
}

}  // namespace yux3
