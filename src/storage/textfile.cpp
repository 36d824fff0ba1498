/*
 * Opens files under checks, reads them in chunks and turns errno values into the texts a failure
 * shows. openForReading does the checking and hands over a blocking descriptor; LineReader owns
 * one, fill loads the next chunk into its buffer and readLine cuts lines out of it, carrying a
 * line across chunks where needed. Once m_ended is set, no further chunk is read.
 */
#include "textfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileaccess.h"
#include "lines.h"

// Reading the program's text files, and the texts a file failure shows.
namespace yux3 {

using namespace fileaccess;

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

std::string fileFailureText(int err, const std::string& path)
{
    switch (err) {
    case ENOENT:
        // ENOENT does not say which part of the path is missing, so the folder is looked up
        // separately.
        return !nameOf(path).empty() && isFolder(folderOf(path)) ? kFileNotFound : kInvalidFilename;
    case ENOTDIR:
    case EINVAL:
    case ENAMETOOLONG:
    case ELOOP:
        return kInvalidFilename;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    default:
        return "I/O error " + std::to_string(err);
    }
}

void throwFileFailure(int err, const std::string& path)
{
    throw FileFailure(fileFailureText(err, path), err);
}

std::string writeFailureText(const FileFailure& failure, const std::string& path)
{
    const int err = failure.error();
    // fileFailureText gives "Invalid filename" for a missing folder as well as for a name that is
    // too long; the errno kept in the failure lets the two be told apart here.
    if ((err == ENOENT || err == ENOTDIR) && !isFolder(folderOf(path)))
        return "Folder does not exist";
    if (err == ENAMETOOLONG)
        return "Name too long";
    return failure.text();
}

std::string currentFolder()
{
    return guardMemory([] {
        std::vector<char> buffer(PATH_MAX);
        for (;;) {
            if (::getcwd(buffer.data(), buffer.size()) != nullptr)
                return std::string(buffer.data());
            // ERANGE means the path did not fit, so the buffer is doubled and the call repeated;
            // any other error gives up with ".".
            if (errno != ERANGE)
                return std::string(".");
            buffer.resize(buffer.size() * 2);
        }
    });
}

bool fileExists(const std::string& path)
{
    // c_str() would end at the NUL, and stat would then test a different, shorter name.
    if (path.find('\0') != std::string::npos)
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int openForReading(const std::string& path, Pipes pipes)
{
    checkName(path);
    auto readable = [&](const struct stat& st) {
        return (pipes == Pipes::Read && S_ISFIFO(st.st_mode)) || (S_ISREG(st.st_mode) && !grantsNoRead(st));
    };
    // Looked at before it is opened: opening a device may already do
    // something, and only a regular file (or a pipe) is read at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throwFileFailure(errno, path);
    if (!readable(st)) {
        requireRegular(st, path);
        throw FileFailure(kFileAccessDenied);
    }
    // Non-blocking while opening, and looked at again once open, so that
    // a named pipe put in its place meanwhile cannot hang the command: a
    // pipe opened this way never waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throwFileFailure(errno, path);
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so the cause is kept before the descriptor is released.
        const int err = errno;
        ::close(fd);
        throwFileFailure(err, path);
    }
    if (!readable(st)) {
        ::close(fd);
        requireRegular(st, path);
        throw FileFailure(kFileAccessDenied);
    }
    // Only the open had to be non-blocking. Left on, the flag would make a read from a pipe with a
    // writer but no data yet fail with EAGAIN, which the readers report as an error.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

LineReader::LineReader(const std::string& path)
{
    guardMemory([&] {
        // The file is opened last: a constructor that throws runs no destructor, so a failed
        // allocation after the open would leak the descriptor.
        m_path = path;
        m_buffer.resize(kReadChunk);
        m_fd = openForReading(path);
    });
}

LineReader::~LineReader()
{
    close();
}

void LineReader::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool LineReader::fill()
{
    // Overwrites the whole buffer, so it may be called only once m_pos has reached m_end. False
    // means that nothing more comes, and both positions stay equal.
    if (m_ended || m_fd < 0)
        return false;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Set before the throw, so that a later readLine gives an empty line instead of trying
            // the descriptor again.
            m_ended = true;
            throwFileFailure(errno, m_path);
        }
        if (n == 0) {
            m_ended = true;
            return false;
        }
        m_pos = 0;
        m_end = static_cast<std::size_t>(n);
        return true;
    }
}

std::string LineReader::readLine()
{
    return guardMemory([&] {
        std::string line;
        for (;;) {
            // Data that ends without a CR still yields its last line; with nothing gathered the
            // result is empty, just as for a blank line.
            if (m_pos == m_end && !fill())
                return line;
            const char* begin = m_buffer.data() + m_pos;
            const char* end = m_buffer.data() + m_end;
            const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == kEndOfData; });
            // line never holds more than the cap, so the subtraction below cannot wrap: with 65000
            // bytes gathered, 536 more fit and 537 fail.
            const std::size_t length = static_cast<std::size_t>(stop - begin);
            // Checked before the line grows: it never holds more than the
            // cap, and the rest of a huge line is never read.
            if (length > kMaxLineLength - line.size()) {
                m_ended = true;
                m_pos = m_end;
                throw FileFailure(kLineTooLong);
            }
            line.append(begin, stop);
            m_pos += length;
            // No line end in this chunk: what was found is kept in line and the search goes on in
            // the next one.
            if (stop == end)
                continue;
            ++m_pos;
            // Bytes already buffered behind the Ctrl-Z are dropped by moving m_pos to m_end;
            // otherwise the next call would return them as a line.
            if (*stop == kEndOfData) {
                m_ended = true;
                m_pos = m_end;
                return line;
            }
            // The CR was the last byte of the chunk, so its LF may be the first of the next.
            // Without this look ahead that LF would open the following line.
            if (m_pos == m_end)
                fill();
            if (m_pos < m_end && m_buffer[m_pos] == '\n')
                ++m_pos;
            return line;
        }
    });
}

std::string joinLines(const std::vector<std::string>& lines)
{
    return guardMemory([&] {
        std::string content;
        for (const std::string& line : lines) {
            content += line;
            content += "\r\n";
        }
        return content;
    });
}

}  // namespace yux3
