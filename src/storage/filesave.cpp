#include "textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileaccess.h"
#include "textfilehooks.h"

// Saving the program's text files: all or nothing, never through a name the
// save did not mean, with what a killed save left behind cleared away.
namespace yux3 {

using namespace fileaccess;

namespace detail {

namespace {

SaveHook& saveHook()
{
    static SaveHook hook;
    return hook;
}

}  // namespace

void setSaveHook(SaveHook hook)
{
    saveHook() = std::move(hook);
}

}  // namespace detail

namespace {

// No hard links here: the name can only be taken by creating it in place.
constexpr int kNoLinks = -1;

int stepFault(detail::SaveStep step)
{
    const detail::SaveHook& hook = detail::saveHook();
    return hook ? hook(step) : 0;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // best effort: the data itself is already on the disk
        ::close(fd);
    }
}

// 0 once every byte is written, else the errno.
int writeAll(int fd, std::string_view content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// 0 once the data is on the disk; files that cannot be synced count as done.
int syncFile(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS)
        return 0;
    return errno;
}

constexpr std::string_view kHiddenPrefix = ".yux3-";
constexpr std::size_t kHiddenDigits = 16;

// A hidden name beside target that says which file it belongs to.
std::string hiddenNameBeside(const std::string& target)
{
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    const std::string folder = folderOf(target);
    return (folder == "/" ? std::string() : folder) + "/" + std::string(kHiddenPrefix) + suffix + "-" + nameOf(target);
}

// Whether entry is a hidden name that hiddenNameBeside gives for some
// target: the prefix, the random digits, a dash and a name.
bool isHiddenName(std::string_view entry)
{
    if (entry.size() <= kHiddenPrefix.size() + kHiddenDigits + 1 || !entry.starts_with(kHiddenPrefix) ||
        entry[kHiddenPrefix.size() + kHiddenDigits] != '-')
        return false;
    const std::string_view digits = entry.substr(kHiddenPrefix.size(), kHiddenDigits);
    return std::ranges::all_of(digits, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A save's new file carries a lock on its open file description from before
// it gets a hidden name until it is renamed over the target: the lock ends
// with the process, so a hidden file nobody holds a lock on belongs to a
// save that died on the way. Where the file system has no such locks, none
// is taken and none is looked for.
bool lockAsWriter(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True only when the lock could be asked for and nobody holds it.
bool writerGone(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
}

// Removes the hidden files that saves which died on the way left in folder,
// whatever file they were saving: a killed save's file would otherwise stay
// in sight until that very file is saved again. A live save's file is
// locked and stays; anything that is not a regular file of that shape is
// never touched. Best effort: a folder that cannot be read or an entry that
// cannot be removed is left as it is.
//
// What remains: a save killed on the way leaves its hidden file until the
// next save into the same folder; a file system without open file
// description locks keeps such files for good (none is taken for dead
// there); and a save that has to create its hidden name before it can lock
// it (no unnamed files) may, for that moment, be taken for a dead one.
void removeDeadSaves(const std::string& folderPath)
{
    DIR* folder = ::opendir(folderPath.c_str());
    if (folder == nullptr)
        return;
    const int folderFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        if (!isHiddenName(entry->d_name))
            continue;
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writerGone(fd))
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

// Errors of making a file beside the target after which the target itself
// may still be written: the folder refuses new names, or the hidden name is
// longer than the system allows although the target's name fits.
bool allowsWriteInPlace(int err)
{
    return err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG;
}

// What a save does with a link that stands at the name it is given.
enum class Links {
    Follow,   // the file the link points to gets the content
    Replace,  // the link itself is replaced by the new file
};

// Where the folder has no room for a temporary file: the existing target
// is rewritten where it is. It is opened without waiting and only kept when
// it is still the regular file it was when looked at.
void writeInPlace(const std::string& target, const std::string& path, std::string_view content, Links links)
{
    const int noFollow = links == Links::Replace ? O_NOFOLLOW : 0;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow);
    if (fd < 0)
        throwFileFailure(errno, path);
    struct stat st {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (err == 0 && (!S_ISREG(st.st_mode) || grantsNoWrite(st))) {
        ::close(fd);
        throw FileFailure(kFileAccessDenied);
    }
    if (err == 0 && ::ftruncate(fd, 0) != 0)
        err = errno;
    if (err == 0)
        err = writeAll(fd, content);
    if (err == 0)
        err = syncFile(fd);
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    if (err != 0)
        throwFileFailure(err, path);
}

// The new content of a file, made in the folder of its target and put under
// the target's name only once it is complete. Where the file system allows
// it the file has no name while it is written, so that nothing is left
// behind whatever happens to the process; elsewhere it has a hidden name
// from the start, which is removed on failure. A hidden name that cannot be
// removed is named in the failure.
class NewContent {
public:
    // target is where the content goes, path the name the user gave, which
    // the failure texts are worked out for.
    NewContent(std::string target, std::string path) : m_target(std::move(target)), m_path(std::move(path)) {}

    ~NewContent()
    {
        // Removed while still locked: no other save can take it for a dead
        // one's and remove it first.
        if (!m_name.empty())
            ::unlink(m_name.c_str());
        closeQuietly();
    }

    NewContent(const NewContent&) = delete;
    NewContent& operator=(const NewContent&) = delete;

    // 0 once the file is open for writing, else the errno of making it.
    int create()
    {
        if (const int err = stepFault(detail::SaveStep::CreateTemp))
            return err;
        // Unnamed files are given their name through /proc, which every
        // user may do (a link from the descriptor itself needs a privilege).
        if (::access("/proc/self/fd", X_OK) == 0) {
            int err = stepFault(detail::SaveStep::OpenUnnamed);
            if (err == 0) {
                const int fd = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
                if (fd >= 0) {
                    m_fd = fd;
                    m_unnamed = true;
                    lockAsWriter(fd);  // before it can get a name
                    return 0;
                }
                err = errno;
            }
            // The file system has no unnamed files (older kernels say so
            // with EISDIR or EINVAL): a hidden name does instead.
            if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL)
                return err;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = hiddenNameBeside(m_target);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // Between the creation and the lock a concurrent save could
                // take the file for a dead one's; there is no way to create
                // a name already locked.
                lockAsWriter(fd);
                m_fd = fd;
                m_name = std::move(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    bool unnamed() const { return m_unnamed; }

    // Takes over the mode and owner of the file it is going to replace.
    void copyAttributes(const struct stat& st)
    {
        ::fchmod(m_fd, st.st_mode & 07777);
        if (::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
            // not permitted for ordinary users; the file is theirs then
        }
    }

    void write(std::string_view content)
    {
        if (const int err = writeAll(m_fd, content))
            fail(err);
    }

    // The content is on the disk afterwards. A hidden file is closed here,
    // where a network file system reports its late write errors; a second
    // descriptor of it keeps its lock until the rename. An unnamed one stays
    // open until it has a name.
    void finish()
    {
        if (const int err = syncFile(m_fd))
            fail(err);
        if (const int err = stepFault(detail::SaveStep::Written))
            fail(err);
        if (m_unnamed)
            return;
        const int fd = m_fd;
        m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (::close(fd) != 0 && errno != EINTR)
            fail(errno);
    }

    // Puts the content under the target's name unless that name is taken:
    // 0 when done, EEXIST when taken, kNoLinks when the file system can
    // neither link nor rename without replacing, else the errno. Nothing
    // but the hidden file (if any) is left on failure.
    int publishNew()
    {
        if (m_unnamed) {
            // Kept open on failure: a name taken meanwhile is replaced after
            // all, from the same file.
            const int err = linkUnnamed(m_target);
            if (err == 0)
                closeQuietly();
            return err;
        }
        if (::renameat2(AT_FDCWD, m_name.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0) {
            m_name.clear();
            return 0;
        }
        int err = errno;
        if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP)
            return err;
        // link() fails rather than replace an existing name, too.
        if (::link(m_name.c_str(), m_target.c_str()) == 0) {
            removeName();
            return 0;
        }
        err = errno;
        if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK)
            return kNoLinks;
        return err;
    }

    // Puts the content under the target's name, replacing what is there.
    // Returns 0 when done, or the errno when the content could not even be
    // given its hidden name (nothing is left then); a failed rename throws.
    int publishOver()
    {
        if (m_unnamed) {
            // The hidden name lives only for the moment before the rename.
            // It stays open, and locked, until the rename.
            int err = EEXIST;
            for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
                std::string name = hiddenNameBeside(m_target);
                err = linkUnnamed(name);
                if (err == 0)
                    m_name = std::move(name);
            }
            if (err != 0) {
                closeQuietly();
                return err;
            }
        }
        int err = stepFault(detail::SaveStep::Rename);
        if (err == 0 && ::rename(m_name.c_str(), m_target.c_str()) != 0)
            err = errno;
        if (err != 0)
            fail(err);
        m_name.clear();
        closeQuietly();
        return 0;
    }

    // Removes the hidden file; false when it could not be removed.
    bool removeName()
    {
        if (m_name.empty())
            return true;
        int err = stepFault(detail::SaveStep::RemoveTemp);
        if (err == 0 && ::unlink(m_name.c_str()) != 0 && errno != ENOENT)
            err = errno;
        if (err != 0)
            return false;
        m_name.clear();
        return true;
    }

    // Ends the save with err's failure text, after removing the hidden file.
    [[noreturn]] void fail(int err)
    {
        std::string text = fileFailureText(err, m_path);
        const bool removed = removeName();
        closeQuietly();
        if (!removed) {
            // The failure's own text comes first, as the user knows it.
            text += ". The temporary file " + m_name + " could not be removed";
            m_name.clear();
        }
        throw FileFailure(text, err);
    }

private:
    int linkUnnamed(const std::string& name) const
    {
        char fdPath[64];
        std::snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", m_fd);
        if (::linkat(AT_FDCWD, fdPath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        return errno;
    }

    void closeQuietly()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    std::string m_target;
    std::string m_path;
    std::string m_name;  // the hidden name on disk, if any
    int m_fd = -1;
    bool m_unnamed = false;
};

}  // namespace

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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return nameTaken(path);
        throwFileFailure(errno, path);
    }
    int err = writeAll(fd, content);
    if (err == 0)
        err = syncFile(fd);
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    if (err != 0) {
        ::unlink(path.c_str());
        throwFileFailure(err, path);
    }
    return true;
}

void replace(const std::string& path, std::string_view content, Links links)
{
    checkName(path);
    std::string target = path;
    struct stat st {};
    // A link that is replaced counts as no file: nothing of what it points
    // to is looked at or kept.
    const bool replacedLink = links == Links::Replace && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    const bool exists = !replacedLink && ::stat(path.c_str(), &st) == 0;
    if (exists) {
        requireRegular(st, path);
        if (grantsNoWrite(st))
            throw FileFailure(kFileAccessDenied);
        // Replace the file a link points to, not the link itself.
        struct stat lst {};
        if (links == Links::Follow && ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            if (char* resolved = ::realpath(path.c_str(), nullptr)) {
                target = resolved;
                std::free(resolved);
            }
        }
    } else if (!replacedLink && errno != ENOENT) {
        throwFileFailure(errno, path);
    }
    removeDeadSaves(folderOf(target));

    // Worked out now: once the new content is in place nothing may fail.
    const std::string folder = folderOf(target);
    NewContent next(target, path);
    int err = next.create();
    if (err == 0) {
        if (exists)
            next.copyAttributes(st);
        next.write(content);
        next.finish();
        // A new file needs no hidden name: it is linked to its name at
        // once, unless the name appeared meanwhile and is replaced after all.
        if (!exists && next.unnamed()) {
            err = next.publishNew();
            if (err == 0) {
                syncFolder(folder);
                return;
            }
            if (err != EEXIST)
                throwFileFailure(err, path);
        }
        err = next.publishOver();
        if (err == 0) {
            syncFolder(folder);
            return;
        }
    }
    if (!allowsWriteInPlace(err))
        throwFileFailure(err, path);
    if (exists) {
        writeInPlace(target, path, content, links);
        return;
    }
    // Nothing to rewrite; only a name too long for the hidden file leaves
    // the way of making the new file directly.
    if (err == ENAMETOOLONG && createInPlace(target, content))
        return;
    throwFileFailure(err, path);
}

bool createNew(const std::string& path, std::string_view content)
{
    checkName(path);
    // Whatever holds the name takes it, a link to nowhere or a named pipe
    // included; none of them is opened.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return nameTaken(path);
    if (errno != ENOENT)
        throwFileFailure(errno, path);

    removeDeadSaves(folderOf(path));
    const std::string folder = folderOf(path);
    NewContent next(path, path);
    int err = next.create();
    if (err == ENAMETOOLONG)  // the hidden name passes the limit, the name itself fits
        return createInPlace(path, content);
    if (err != 0)
        throwFileFailure(err, path);
    next.write(content);
    next.finish();
    // Linking fails rather than replace an existing name, which closes the
    // gap between the caller's existence test and this write.
    err = next.publishNew();
    if (err == 0) {
        syncFolder(folder);
        return true;
    }
    if (err == EEXIST)
        return nameTaken(path);
    if (err == kNoLinks) {
        next.removeName();
        return createInPlace(path, content);
    }
    next.fail(err);
}

}  // namespace

void replaceFile(const std::string& path, std::string_view content)
{
    guardMemory([&] { replace(path, content, Links::Follow); });
}

void replaceOutputFile(const std::string& path, std::string_view content)
{
    guardMemory([&] { replace(path, content, Links::Replace); });
}

bool createNewFile(const std::string& path, std::string_view content)
{
    return guardMemory([&] { return createNew(path, content); });
}

}  // namespace yux3
