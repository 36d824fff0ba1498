#pragma once

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// The scripted questions and the temporary folder are shared with the other
// modules' tests.
#include "scriptedquestions.h"
#include "tempdir.h"
#include "textfile.h"

namespace yux3::testing {

namespace fs = std::filesystem;

// Changes the current folder for one test and always changes it back.
class CurrentFolderGuard {
public:
    explicit CurrentFolderGuard(const fs::path& folder) : m_saved(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolderGuard()
    {
        std::error_code ec;
        fs::current_path(m_saved, ec);
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    fs::path m_saved;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// What a save said: "saved", or the text of its file failure.
inline std::string failureOf(const std::function<void()>& save)
{
    try {
        save();
    } catch (const FileFailure& failure) {
        return failure.text();
    }
    return "saved";
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string crlf(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& line : lines)
        s += line + "\r\n";
    return s;
}

// Every file below root with its bytes (folders as a marker), to show that a
// failed command changed nothing and left nothing behind.
inline std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(entry.path(), root).string();
        files[rel] = entry.is_directory() ? std::string("<folder>") : readBytes(entry.path().string());
    }
    return files;
}

// --- nodes that are not regular files ---------------------------------------
// None of these helpers opens what it makes: a named pipe opened for reading
// or writing could block the test.

inline bool makeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0666) == 0;
}

// A Unix socket file; false where the path does not fit a socket address.
inline bool makeSocket(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A character device of its own with the numbers of the null device, so that
// no test goes near the system's /dev; false without the privilege.
inline bool makeNullDevice(const std::string& path)
{
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// A writer that holds a named pipe open and never writes, so that a read
// from it waits. Holding both ends never blocks the opening. The pipe is let
// go after a deadline at the latest: a read that should never have started
// then ends instead of hanging the test.
class IdlePipeWriter {
public:
    explicit IdlePipeWriter(const std::string& fifo, std::chrono::seconds deadline = std::chrono::seconds(10))
        : m_fd(::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_fd < 0)
            throw std::runtime_error("cannot open " + fifo);
        m_watchdog = std::thread([this, deadline] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, deadline, [this] { return m_done; });
            ::close(m_fd);
        });
    }
    ~IdlePipeWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_watchdog.join();
    }
    IdlePipeWriter(const IdlePipeWriter&) = delete;
    IdlePipeWriter& operator=(const IdlePipeWriter&) = delete;

private:
    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watchdog;
};

// What a name is ("link", "fifo", ...), looking at the name itself; "none"
// when nothing is there.
inline std::string nodeKind(const std::string& path, bool followLinks = false)
{
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return "none";
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        return "file";
    case S_IFDIR:
        return "folder";
    case S_IFLNK:
        return "link";
    case S_IFIFO:
        return "fifo";
    case S_IFSOCK:
        return "socket";
    case S_IFCHR:
        return "char device";
    case S_IFBLK:
        return "block device";
    }
    return "other";
}

inline ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The temporary files of saves left in folder (by name only, never opened).
inline std::vector<std::string> leftoverTemps(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".yux3-", 0) == 0)
            names.push_back(name);
    }
    return names;
}

// The descriptor this process holds open on path, or -1.
inline int descriptorOf(const std::string& path)
{
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && target == path)
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

}  // namespace yux3::testing
