#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "program.h"
#ifdef YUX3_HAVE_PLOT
#include "plotfile.h"
#include "nightplot.h"
#include "snrplot.h"
#endif

namespace {

// Standard output written straight to its descriptor. The plan is only worth
// anything whole, so the first failed write is kept with its errno: by the
// time the program ends, errno has long been overwritten by other calls.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd) : m_fd(fd) { setp(m_buffer, m_buffer + sizeof m_buffer); }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first failed write, 0 while every write succeeded.
    int failure() const { return m_failure; }

protected:
    int_type overflow(int_type c) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain()
    {
        const char* next = pbase();
        while (m_failure == 0 && next < pptr()) {
            const ssize_t written = ::write(m_fd, next, static_cast<std::size_t>(pptr() - next));
            if (written > 0)
                next += written;
            else if (written < 0 && errno != EINTR)
                m_failure = errno;
            else if (written == 0)
                m_failure = EIO;  // no progress and no reason: never loop on it
        }
        // After a failure the rest is dropped: nothing more can reach the
        // reader in one piece.
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return m_failure == 0;
    }

    int m_fd;
    int m_failure = 0;
    char m_buffer[16384];
};

// A program started with descriptor 0, 1 or 2 closed would get it back for
// the first file it opens, and its output or messages would go there. A
// descriptor open for reading only holds the place instead: writes to it
// fail with EBADF, which is then reported like any failed write.
void holdStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    holdStandardDescriptors();
    DescriptorOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    int status = 0;
    // Asked for its version the program plans nothing, whatever else is given.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        out << "yux3-plan " YUX3_VERSION " (build " YUX3_BUILD_ID ")\n";
    } else {
        yux3::PlannerIo io{std::cin, out, std::cerr};
#ifdef YUX3_HAVE_PLOT
        io.plot = yux3::plotFileWriter(yux3::plot::renderSnrPlot);
        io.nightPlot = yux3::nightPlotFileWriter(yux3::plot::renderNightPlot);
#endif
        try {
            std::vector<std::string> args(argv + 1, argv + argc);
            status = yux3::runPlanner(args, io);
        } catch (const std::bad_alloc&) {
            // Not even the arguments fit: said without asking for memory.
            std::cerr << "yux3-plan: error: Out of memory.\n";
            status = 1;
        }
    }
    out.flush();
    if (const int failure = buffer.failure()) {
        // A reader that has gone (yux3-plan ... | head -1) wanted no more;
        // that is no failure to tell anybody about. With SIGPIPE at its
        // default the program has already ended by that signal.
        if (failure != EPIPE)
            std::cerr << "yux3-plan: " << std::strerror(failure) << '\n';
        return 1;
    }
    return status;
}
