#include "textfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yux3 {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kReadChunk = 64 * 1024;

// Everything in front of the last separator ("." for a bare name).
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name the system would misread is refused before it reaches it: an
// embedded NUL would silently cut the name short and write somewhere else.
void checkName(const std::string& path)
{
    if (path.find('\0') != std::string::npos || nameOf(path).empty())
        throw FileFailure(kInvalidFilename);
}

// Root passes every permission check of the kernel, so the bits are looked
// at here: a file nobody may write to is read-only for this program.
bool grantsNoWrite(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool grantsNoRead(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // best effort: the data itself is already on the disk
        ::close(fd);
    }
}

// A new, not yet visible file beside the target. Removed on destruction
// unless it was handed over to its final name.
class TempFile {
public:
    TempFile(const std::string& target) : m_target(target)
    {
        static std::mt19937_64 random{std::random_device{}()};
        const std::string folder = folderOf(target);
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "%016llx",
                          static_cast<unsigned long long>(random()));
            std::string name = (folder == "/" ? std::string() : folder) + "/.yux3-" + suffix + ".tmp";
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_name = std::move(name);
                return;
            }
            if (errno != EEXIST)
                throwFileFailure(errno, target);
        }
        throwFileFailure(EEXIST, target);
    }

    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& name() const { return m_name; }

    // Takes over the mode and owner of the file it is going to replace.
    void copyAttributes(const struct stat& st)
    {
        ::fchmod(m_fd, st.st_mode & 07777);
        if (::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
            // not permitted for ordinary users; the file is theirs then
        }
    }

    void writeAll(std::string_view content)
    {
        const char* data = content.data();
        std::size_t left = content.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, data, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwFileFailure(errno, m_target);
            }
            if (n == 0)
                throw FileFailure(kDiskFull);
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }

    // Flushes and closes; the content is on the disk afterwards.
    void finish()
    {
        if (::fsync(m_fd) != 0) {
            const int err = errno;
            if (err != EINVAL && err != EROFS)  // files that cannot be synced
                throwFileFailure(err, m_target);
        }
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            throwFileFailure(errno, m_target);
    }

    // The file now lives under its final name: nothing to clean up.
    void release() { m_name.clear(); }

private:
    std::string m_target;
    std::string m_name;
    int m_fd = -1;
};

}  // namespace

std::string fileFailureText(int err, const std::string& path)
{
    switch (err) {
    case ENOENT:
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
    throw FileFailure(fileFailureText(err, path));
}

std::string currentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return buffer.data();
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
}

bool fileExists(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

LineReader::LineReader(const std::string& path) : m_path(path)
{
    checkName(path);
    // Non-blocking only while opening, so that a named pipe chosen by
    // mistake cannot hang the command before it is even looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throwFileFailure(errno, path);
    m_fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        close();
        throwFileFailure(err, path);
    }
    if (S_ISDIR(st.st_mode)) {
        close();
        throwFileFailure(EISDIR, path);
    }
    if (grantsNoRead(st)) {
        close();
        throw FileFailure(kFileAccessDenied);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_buffer.resize(kReadChunk);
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
    if (m_ended || m_fd < 0)
        return false;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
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
    std::string line;
    for (;;) {
        if (m_pos == m_end && !fill())
            return line;
        const char* begin = m_buffer.data() + m_pos;
        const char* end = m_buffer.data() + m_end;
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == kCtrlZ; });
        line.append(begin, stop);
        m_pos += static_cast<std::size_t>(stop - begin);
        if (stop == end)
            continue;
        ++m_pos;
        if (*stop == kCtrlZ) {
            m_ended = true;
            m_pos = m_end;
            return line;
        }
        if (m_pos == m_end)
            fill();
        if (m_pos < m_end && m_buffer[m_pos] == '\n')
            ++m_pos;
        return line;
    }
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += "\r\n";
    }
    return content;
}

void replaceFile(const std::string& path, std::string_view content)
{
    checkName(path);
    std::string target = path;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            throwFileFailure(EISDIR, path);
        if (grantsNoWrite(st))
            throw FileFailure(kFileAccessDenied);
        // Replace the file a link points to, not the link itself.
        struct stat lst {};
        if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            if (char* resolved = ::realpath(path.c_str(), nullptr)) {
                target = resolved;
                std::free(resolved);
            }
        }
    } else if (errno != ENOENT) {
        throwFileFailure(errno, path);
    }

    TempFile temp(target);
    if (exists)
        temp.copyAttributes(st);
    temp.writeAll(content);
    temp.finish();
    if (::rename(temp.name().c_str(), target.c_str()) != 0)
        throwFileFailure(errno, path);
    temp.release();
    syncFolder(folderOf(target));
}

namespace {

// The name is taken: by a folder, which cannot become the file, or by
// anything else, which is never overwritten.
bool nameTaken(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throwFileFailure(EISDIR, path);
    return false;
}

// Last resort for file systems without hard links or an exclusive rename:
// create the name exclusively and write in place, removing it on failure.
bool createInPlace(const std::string& path, std::string_view content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return nameTaken(path);
        throwFileFailure(errno, path);
    }
    int err = 0;
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        else if (n == 0)
            err = ENOSPC;
        else {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    if (err != 0) {
        ::unlink(path.c_str());
        throwFileFailure(err, path);
    }
    return true;
}

}  // namespace

bool createNewFile(const std::string& path, std::string_view content)
{
    checkName(path);
    TempFile temp(path);
    temp.writeAll(content);
    temp.finish();

    // link() fails rather than replace an existing name, which closes the
    // gap between the caller's existence test and this write.
    if (::link(temp.name().c_str(), path.c_str()) == 0) {
        syncFolder(folderOf(path));
        return true;  // the temporary name goes with temp
    }
    int err = errno;
    if (err == EEXIST)
        return nameTaken(path);
    if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK) {
        if (::renameat2(AT_FDCWD, temp.name().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            temp.release();
            syncFolder(folderOf(path));
            return true;
        }
        err = errno;
        if (err == EEXIST)
            return nameTaken(path);
        if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP)
            return createInPlace(path, content);
    }
    throwFileFailure(err, path);
}

}  // namespace yux3
