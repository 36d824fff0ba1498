#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "textfile.h"

// Bytes read piece by piece, from a file or from a stream (standard input),
// for readers with line rules of their own (a CSV list). A file is opened
// with the checks of every read: only a regular file, never waiting on the
// open. Whoever reads through it holds one piece at a time, so a file of any
// length needs no more memory than a short one.
namespace yux3 {

class InputBytes {
public:
    // Throws FileFailure when path cannot be opened or is no regular file
    // (nor a pipe, where pipes says they are read).
    explicit InputBytes(const std::string& path, Pipes pipes = Pipes::Refused);
    explicit InputBytes(std::istream& stream);
    ~InputBytes();
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;

    // Up to size bytes into buffer; 0 once the data has ended. A read error
    // throws FileFailure.
    std::size_t read(char* buffer, std::size_t size);

private:
    std::string m_path;
    int m_fd = -1;
    std::istream* m_stream = nullptr;
};

}  // namespace yux3
