#include "fileaccess.h"

#include <cerrno>
#include <filesystem>

namespace yux3::fileaccess {

// The folder part of a name ("." for a bare name) and the last part.
std::string folderOf(const std::string& path)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

std::string nameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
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

// Only regular files hold the program's texts. A named pipe could block a
// read or a write for ever, a device never ends or swallows what is
// written, and replacing any of them would put a plain file in its place.
// A folder keeps its own errno so that it reads like a refused open of it.
void requireRegular(const struct stat& st, const std::string& path)
{
    if (S_ISDIR(st.st_mode))
        throwFileFailure(EISDIR, path);
    if (!S_ISREG(st.st_mode))
        throw FileFailure(kFileAccessDenied);
}

}  // namespace yux3::fileaccess
