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
// yux3::FileFailure carrying one of the program's file failure texts;
// running out of memory inside this layer is a FileFailure too, with the
// text "Out of memory", so that a load that could not finish is never taken
// for one that stopped on a bad value.
//
// Only regular files are read or replaced. A named pipe, a socket or a
// device (also behind a link) is refused with "File access denied" before
// it is opened for writing or read from: reading one could block or never
// end, and a save would otherwise put a plain file in its place.
namespace yux3 {

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInvalidFilename = "Invalid filename";
inline constexpr const char* kTooManyOpenFiles = "Too many open files";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kLineTooLong = "Line too long";

// The longest line a file may hold, in bytes without its end. The longest
// line the program writes is a folder path (at most PATH_MAX bytes); the cap
// keeps a huge or endless line from being read into memory.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

// A failure of the file system (as opposed to a conversion failure while the
// loaded texts are applied). Callers that must tell the two apart catch it.
class FileFailure : public Failure {
public:
    // Thrown where no descriptor may be left (a full descriptor table): the
    // undefined behaviour sanitizer's check of the object's type needs one
    // to probe memory and, without it, reports a sound object as broken.
    __attribute__((no_sanitize("vptr"))) explicit FileFailure(const std::string& text, int err = 0)
        : Failure(text), m_errno(err)
    {
    }
    // The system's errno behind it; 0 for a failure the program found itself.
    int error() const { return m_errno; }

private:
    int m_errno = 0;
};

// The program's text for errno value err met while working on path:
// ENOENT is "File not found" when the folder exists and "Invalid filename"
// when a folder on the path is missing; a folder standing where a file is
// expected (EISDIR) is "File access denied", as a refused open of it.
std::string fileFailureText(int err, const std::string& path);
[[noreturn]] void throwFileFailure(int err, const std::string& path);

// The text of a failure to write path for the command line, where the
// window's texts keep their own wording: where the window's text lumps
// causes together, this one says which it was ("Folder does not exist" for
// a folder of the path that is missing, or no folder, "Name too long" for a
// name past the system's limits); else the window's text.
std::string writeFailureText(const FileFailure& failure, const std::string& path);

// The process's current folder, without a trailing separator ("." if the
// system cannot name it).
std::string currentFolder();

// True when path names an existing file; a folder does not count.
bool fileExists(const std::string& path);

// What a read takes besides regular files. A stream of bytes read as it
// comes (a target list) may also come through a pipe given by name: a
// shell's process substitution (/dev/fd/N) or a named pipe, read as
// standard input is, from what its writer writes; one that has no writer
// when it is opened reads as empty. Everything else is read whole from a
// regular file only.
enum class Pipes { Refused, Read };

// Opens path for reading with the checks of every read (a regular file
// only, or a pipe where pipes are read; also behind a link; never waiting
// on the open) and returns its descriptor, which the caller closes. Throws
// FileFailure.
int openForReading(const std::string& path, Pipes pipes = Pipes::Refused);

// Reads a text file line by line. The file is open from construction to
// close() or destruction, shared for reading. Opening never waits: anything
// but a regular file is refused before a byte is read.
class LineReader {
public:
    explicit LineReader(const std::string& path);  // throws FileFailure
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its end; empty once the data has ended. A line
    // longer than kMaxLineLength fails with kLineTooLong as soon as the cap
    // is passed, without reading the rest of the file; reads after a
    // failure give empty lines.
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
// beside it, is flushed to the disk and then renamed over the old name (the
// file a link points to is replaced, the link stays). On any failure the
// previous file stays byte for byte. A file whose permission bits grant no
// write access to anybody is read-only and refused, also for root; so is
// anything that is not a regular file.
//
// The new file has no name while it is written (an unnamed file of the
// folder), so a crash leaves nothing behind; it gets a hidden name
// ".yux3-<random>-<name>" only for the moment before the rename, and holds
// a lock on it until then, which ends with its process. Every save removes
// the hidden files of its folder that nobody holds a lock on, whichever file
// they were for: those of saves that were killed on the way; a running
// save's file stays. A file
// system without unnamed files gets that hidden file from the start, and it
// is removed on failure. When it cannot be removed the failure says so: its
// text is the failure's own text followed by ". The temporary file <path>
// could not be removed", e.g. "Disk full. The temporary file
// /home/u/.yux3-0123456789abcdef-setting.txt could not be removed".
//
// Where no file can be made beside the target (the folder is not writable
// or read-only, or the hidden name would pass the system's length limits
// while the target's name fits) but the target is a writable regular file,
// the target itself is rewritten in place, as QSaveFile's direct write
// fallback does. That is not all or nothing: a failure while writing leaves
// it short. Its mode, owner and links stay as they were.
void replaceFile(const std::string& path, std::string_view content);

// The same for a file the program makes anew each time (a plot): a link
// that stands at path is replaced itself, never followed, so that a planted
// link cannot send the content elsewhere; anything else that is not a
// regular file is refused as by replaceFile.
void replaceOutputFile(const std::string& path, std::string_view content);

// Creates path with content unless something of that name exists (a file,
// a link, also one that points nowhere, a named pipe...); never overwrites,
// also when the name appears while the content is written, and never leaves
// a partial file. Returns false when the name is taken. The content is
// written to an unnamed file that is linked to the name once complete.
bool createNewFile(const std::string& path, std::string_view content);

}  // namespace yux3
