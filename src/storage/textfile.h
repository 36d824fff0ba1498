#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"

// Line-oriented text files as every command of the program uses them: lines
// end with CR LF on writing; on reading a line ends at its CR (an LF right
// behind it is skipped, a bare LF stays inside the line), Ctrl-Z ends the
// data and reading past the end gives empty lines. Every failure becomes a
// yux3::FileFailure carrying one of the program's file failure texts.
namespace yux3 {

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInvalidFilename = "Invalid filename";
inline constexpr const char* kTooManyOpenFiles = "Too many open files";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kDiskFull = "Disk full";

// A failure of the file system (as opposed to a conversion failure while the
// loaded texts are applied). Callers that must tell the two apart catch it.
class FileFailure : public Failure {
public:
    explicit FileFailure(const std::string& text) : Failure(text) {}
};

// The program's text for errno value err met while working on path:
// ENOENT is "File not found" when the folder exists and "Invalid filename"
// when a folder on the path is missing; a folder standing where a file is
// expected (EISDIR) is "File access denied", as a refused open of it.
std::string fileFailureText(int err, const std::string& path);
[[noreturn]] void throwFileFailure(int err, const std::string& path);

// The process's current folder, without a trailing separator ("." if the
// system cannot name it).
std::string currentFolder();

// True when path names an existing file; a folder does not count.
bool fileExists(const std::string& path);

// Reads a text file line by line. The file is open from construction to
// close() or destruction, shared for reading.
class LineReader {
public:
    explicit LineReader(const std::string& path);  // throws FileFailure
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its end; empty once the data has ended.
    std::string readLine();
    void close();

private:
    bool fill();

    std::string m_path;
    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_ended = false;  // end of file or Ctrl-Z met
};

// Each text followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// Replaces path with content all or nothing: the content goes to a new file
// beside it, is flushed to the disk and then renamed over the old name. On
// any failure the previous file stays byte for byte and no temporary file is
// left. A file whose permission bits grant no write access to anybody is
// read-only and refused, also for root.
void replaceFile(const std::string& path, std::string_view content);

// Creates path with content unless a file of that name exists; never
// overwrites, also when the name appears while the content is written, and
// never leaves a partial file. Returns false when the name is taken.
bool createNewFile(const std::string& path, std::string_view content);

}  // namespace yux3
