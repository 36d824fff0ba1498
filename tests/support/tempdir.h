#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace yux3::test {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes; each test gets its own, so no test
// sees another's files.
class TempDir {
public:
    // prefix names the folder, so that one left behind by a crash shows
    // which program made it. Throws std::runtime_error when no folder can be
    // made.
    explicit TempDir(std::string_view prefix = "yux3-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace yux3::test
