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

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "support.h"
#include "textfile.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

// The lines the documented rules give, up to the end of the data.
std::vector<std::string> referenceLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\x1a", pos), bytes.size());
        lines.emplace_back(bytes.substr(pos, end - pos));
        if (end == bytes.size() || bytes[end] == '\x1a')
            break;
        pos = end + 1;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

// Reads the file back and compares every line with the expected ones, then
// a few reads past the end.
void requireLines(const std::string& path, const std::vector<std::string>& expected, const std::string& what)
{
    LineReader reader(path);
    bool failed = false;
    for (std::size_t i = 0; i < expected.size() + 3; ++i) {
        const std::string want = i < expected.size() && !failed ? expected[i] : std::string();
        const bool tooLong = !failed && want.size() > kMaxLineLength;
        std::string got;
        try {
            got = reader.readLine();
        } catch (const FileFailure& failure) {
            YUX3_REQUIRE(tooLong && failure.text() == kLineTooLong,
                         what + ": reading line " + std::to_string(i + 1) + " failed with " + shown(failure.text()));
            failed = true;
            continue;
        }
        YUX3_REQUIRE(!tooLong, what + ": line " + std::to_string(i + 1) + " of " + std::to_string(want.size()) +
                                   " bytes was read although it is past the cap");
        YUX3_REQUIRE(got == want, what + ": line " + std::to_string(i + 1) + " reads as " + shown(got.substr(0, 80)) +
                                      " (" + std::to_string(got.size()) + " bytes) instead of " +
                                      shown(want.substr(0, 80)) + " (" + std::to_string(want.size()) + " bytes)");
    }
}

void run(const std::uint8_t* data, std::size_t size)
{
    const PrivateFolder& folder = PrivateFolder::get();
    const std::string content = expandRuns(data, size);

    const std::string path = folder.file("lines.txt");
    replaceFile(path, content);
    YUX3_REQUIRE(PrivateFolder::read(path) == content, "replaceFile did not leave the content in the file");
    requireLines(path, referenceLines(content), "the input file");

    // The same lines as the program writes them.
    std::vector<std::string> lines;
    std::string line;
    for (char c : content) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else if (c == '\n' && line.empty() && !lines.empty()) {
            line = "x\n";  // an LF first would merge with the line end before
        } else if (c != '\x1a') {
            line += c;
        }
    }
    lines.push_back(line);
    const std::string joined = joinLines(lines);
    const std::string created = folder.file("created.txt");
    ::unlink(created.c_str());
    YUX3_REQUIRE(createNewFile(created, joined), "createNewFile refused a free name");
    YUX3_REQUIRE(!createNewFile(created, "other\r\n"), "createNewFile took a name that is in use");
    YUX3_REQUIRE(PrivateFolder::read(created) == joined, "createNewFile did not leave the joined lines in the file");
    requireLines(created, lines, "joined lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
