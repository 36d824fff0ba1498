#include "tempdir.h"

#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace yux3::test {

TempDir::TempDir(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Never throws: a test that left an unreadable folder behind must still
    // end with its own failure, not with one from here.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace yux3::test
