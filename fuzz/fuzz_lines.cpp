// The line files every command reads and writes, below the commands: the
// input becomes a file's bytes (expandRuns turns 0xFF lo hi into a long run,
// so lines reach the reader's 64 KiB cap and cross its read boundaries),
// written with replaceFile, then read line by line.
//
// Properties:
// - replaceFile leaves exactly the content in the file;
// - the reader gives the lines the documented rules give: a line ends at CR,
//   an LF right behind the CR belongs to the end, a bare LF stays inside,
//   Ctrl-Z ends the data, past the end come empty lines; a line longer than
//   the cap fails with "Line too long", and every read after that gives an
//   empty line; nothing else fails;
// - lines written with joinLines and createNewFile come back as they were
//   (for lines without CR or Ctrl-Z where none but the first starts with an
//   LF, which the reader would take for part of the line end before it);
//   createNewFile never replaces a file that is there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "support.h"
#include "textfile.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

// The lines the documented rules give, one at a time, up to the end of the
// data. Taken one by one, as the reader gives them: an input of many short
// lines would otherwise cost a string and a vector slot per line, which made
// the harness far slower than the code it checks.
class ReferenceLines {
public:
    explicit ReferenceLines(std::string_view bytes) : m_bytes(bytes) {}

    std::optional<std::string_view> next()
    {
        if (m_ended || m_pos >= m_bytes.size())
            return std::nullopt;
        const std::size_t end = std::min(m_bytes.find_first_of("\r\x1a", m_pos), m_bytes.size());
        const std::string_view line = m_bytes.substr(m_pos, end - m_pos);
        m_ended = end == m_bytes.size() || m_bytes[end] == '\x1a';
        m_pos = end + 1;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
            ++m_pos;
        return line;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_ended = false;
};

// The given lines one at a time.
class ListedLines {
public:
    explicit ListedLines(const std::vector<std::string>& lines) : m_lines(lines) {}

    std::optional<std::string_view> next()
    {
        if (m_next >= m_lines.size())
            return std::nullopt;
        return std::string_view(m_lines[m_next++]);
    }

private:
    const std::vector<std::string>& m_lines;
    std::size_t m_next = 0;
};

// Reads the file back and compares every line with the expected ones, then
// a few reads past the end.
template <typename Expected>
void requireLines(const std::string& path, Expected expected, const std::string_view what)
{
    LineReader reader(path);
    bool failed = false;
    int pastTheEnd = 0;
    for (std::size_t i = 0; pastTheEnd < 3; ++i) {
        const std::optional<std::string_view> next = failed ? std::nullopt : expected.next();
        if (!next)
            ++pastTheEnd;
        const std::string_view want = next.value_or(std::string_view());
        const bool tooLong = want.size() > kMaxLineLength;
        std::string got;
        try {
            got = reader.readLine();
        } catch (const FileFailure& failure) {
            YUX3_REQUIRE(tooLong && failure.text() == kLineTooLong, std::string(what) + ": reading line " +
                                                                        std::to_string(i + 1) + " failed with " +
                                                                        shown(failure.text()));
            failed = true;
            continue;
        }
        YUX3_REQUIRE(!tooLong, std::string(what) + ": line " + std::to_string(i + 1) + " of " +
                                   std::to_string(want.size()) + " bytes was read although it is past the cap");
        YUX3_REQUIRE(got == want, std::string(what) + ": line " + std::to_string(i + 1) + " reads as " +
                                      shown(std::string_view(got).substr(0, 80)) + " (" + std::to_string(got.size()) +
                                      " bytes) instead of " + shown(want.substr(0, 80)) + " (" +
                                      std::to_string(want.size()) + " bytes)");
    }
}

void run(const std::uint8_t* data, std::size_t size)
{
    const PrivateFolder& folder = PrivateFolder::get();
    const std::string content = expandRuns(data, size);

    const std::string path = folder.file("lines.txt");
    replaceFile(path, content);
    YUX3_REQUIRE(PrivateFolder::read(path) == content, "replaceFile did not leave the content in the file");
    requireLines(path, ReferenceLines(content), "the input file");

    // The same lines as the program writes them: each CR ends a line, Ctrl-Z
    // is left out, and an LF that would start a line (and merge with the
    // line end before it) gets an x in front.
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\r')) + 1);
    std::string line;
    for (std::size_t pos = 0; pos < content.size();) {
        const std::size_t stop = std::min(content.find_first_of("\r\n\x1a", pos), content.size());
        line.append(content, pos, stop - pos);
        if (stop == content.size())
            break;
        if (content[stop] == '\r') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (content[stop] == '\n') {
            line += line.empty() && !lines.empty() ? "x\n" : "\n";
        }
        pos = stop + 1;
    }
    lines.push_back(std::move(line));
    const std::string joined = joinLines(lines);
    const std::string created = folder.file("created.txt");
    ::unlink(created.c_str());
    YUX3_REQUIRE(createNewFile(created, joined), "createNewFile refused a free name");
    YUX3_REQUIRE(!createNewFile(created, "other\r\n"), "createNewFile took a name that is in use");
    YUX3_REQUIRE(PrivateFolder::read(created) == joined, "createNewFile did not leave the joined lines in the file");
    requireLines(created, ListedLines(lines), "joined lines");
}

}  // namespace

// Every input allocates and frees buffers of up to 136 KiB several times;
// with the address sanitizer's default quarantine (256 MB) each of them
// lands on memory never touched before, and the page faults cost a third of
// the run. 32 MB still keeps what one input freed from being reused by it.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
