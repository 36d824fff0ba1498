#pragma once

// What the storage's reading and saving of files share: the checks a name and
// a file pass before either, and memory failures turned into file failures.
// Only the storage's own files include it.
#include <new>
#include <string>

#include <sys/stat.h>

#include "textfile.h"

namespace yux3::fileaccess {

// Running out of memory is one more way a file cannot be read or written:
// the caller gets the failure it already handles instead of an exception it
// may not expect.
template <typename Work>
auto guardMemory(Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw FileFailure(kOutOfMemory);
    }
}

// The folder part of a name ("." for a bare name) and the last part.
std::string folderOf(const std::string& path);

std::string nameOf(const std::string& path);

bool isFolder(const std::string& path);

// A name the system would misread is refused before it reaches it: an
// embedded NUL would silently cut the name short and write somewhere else.
void checkName(const std::string& path);

// Root passes every permission check of the kernel, so the bits are looked
// at here: a file nobody may write to is read-only for this program.
bool grantsNoWrite(const struct stat& st);

bool grantsNoRead(const struct stat& st);

// Only regular files hold the program's texts. A named pipe could block a
// read or a write for ever, a device never ends or swallows what is
// written, and replacing any of them would put a plain file in its place.
// A folder keeps its own errno so that it reads like a refused open of it.
void requireRegular(const struct stat& st, const std::string& path);

}  // namespace yux3::fileaccess
