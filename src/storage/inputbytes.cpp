/*
 * Hands out bytes from one of two sources: a descriptor it opens and closes itself, or a stream it
 * only borrows, which must outlive the object. Whether m_stream is set decides the source at each
 * read.
 */
#include "inputbytes.h"

#include <cerrno>
#include <istream>

#include <unistd.h>

#include "textfile.h"

namespace yux3 {

InputBytes::InputBytes(const std::string& path, Pipes pipes) : m_path(path), m_fd(openForReading(path, pipes)) {}

InputBytes::InputBytes(std::istream& stream) : m_stream(&stream) {}

InputBytes::~InputBytes()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t InputBytes::read(char* buffer, std::size_t size)
{
    if (m_stream) {
        if (!*m_stream)
            return 0;
        m_stream->read(buffer, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(m_stream->gcount());
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        // A signal that interrupts the read before any byte came is no failure; the read is
        // repeated.
        if (errno != EINTR)
            throwFileFailure(errno, m_path);
    }
}

}  // namespace yux3
