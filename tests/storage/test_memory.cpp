// Running out of memory inside the file layer: every allocation of a read or
// a save is made to fail in turn, and each time the caller sees the failure
// it already handles, never std::bad_alloc, and the files stay whole.
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <new>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "textfile.h"
#include "textfilehooks.h"

namespace {

// Allocations still to let through before one fails; negative: none fails.
thread_local long t_allocationsLeft = -1;
thread_local bool t_failed = false;

}  // namespace

void* operator new(std::size_t size)
{
    if (t_allocationsLeft == 0) {
        t_allocationsLeft = -1;  // only one: the failure itself must be reportable
        t_failed = true;
        throw std::bad_alloc();
    }
    if (t_allocationsLeft > 0)
        --t_allocationsLeft;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// Memory from the operator new above is the C library's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

#pragma GCC diagnostic pop

namespace yux3 {
namespace {

using test::TempDir;
using testing::leftoverTemps;
using testing::readBytes;
using testing::writeBytes;

// The names the work uses, made before any allocation may fail: only the
// file layer's own allocations are to fail.
struct Names {
    std::string existing;  // holds "old 1", "old 2"
    std::string fresh;     // does not exist
    std::string content;
    std::vector<std::string> lines;
};

struct MemoryCase {
    const char* name;
    std::function<void(const Names&)> work;
    // Looks at the files afterwards, told whether the work completed.
    std::function<void(const Names&, bool completed)> check;
    bool withoutUnnamedFiles = false;  // as on a file system that has none
};

class OutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, EndsInAFileFailure)
{
    detail::ScopedSaveHook hook([hidden = GetParam().withoutUnnamedFiles](detail::SaveStep step) {
        return hidden && step == detail::SaveStep::OpenUnnamed ? EOPNOTSUPP : 0;
    });
    for (long allowed = 0;; ++allowed) {
        TempDir dir;
        const Names names{dir / "a.txt", dir / "s.yux", "new\r\n", {"one", "two"}};
        writeBytes(names.existing, "old 1\r\nold 2\r\n");
        std::string failure;
        bool escaped = false;
        t_failed = false;
        t_allocationsLeft = allowed;
        try {
            GetParam().work(names);
        } catch (const FileFailure& f) {
            t_allocationsLeft = -1;
            failure = f.text();
        } catch (const std::bad_alloc&) {
            t_allocationsLeft = -1;
            escaped = true;
        }
        t_allocationsLeft = -1;
        const bool hit = t_failed;
        EXPECT_FALSE(escaped) << "after " << allowed << " allocations";
        EXPECT_EQ(failure, hit ? "Out of memory" : "") << "after " << allowed << " allocations";
        GetParam().check(names, !hit);
        EXPECT_TRUE(leftoverTemps(dir.path()).empty());
        if (!hit)
            break;  // every allocation of the work has failed once
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfMemory,
    ::testing::Values(
        MemoryCase{"Read",
                   [](const Names& names) {
                       LineReader reader(names.existing);
                       reader.readLine();
                       reader.readLine();
                   },
                   [](const Names&, bool) {}},
        MemoryCase{"Replace", [](const Names& names) { replaceFile(names.existing, names.content); },
                   [](const Names& names, bool completed) {
                       EXPECT_EQ(readBytes(names.existing), completed ? "new\r\n" : "old 1\r\nold 2\r\n");
                   }},
        MemoryCase{
            "ReplaceNew", [](const Names& names) { replaceFile(names.fresh, names.content); },
            [](const Names& names, bool completed) { EXPECT_EQ(std::filesystem::exists(names.fresh), completed); }},
        MemoryCase{"CreateNew", [](const Names& names) { createNewFile(names.fresh, names.content); },
                   [](const Names& names, bool completed) {
                       EXPECT_EQ(readBytes(names.fresh), completed ? "new\r\n" : "");
                       EXPECT_EQ(std::filesystem::exists(names.fresh), completed);
                   }},
        MemoryCase{"ReplaceHidden", [](const Names& names) { replaceFile(names.existing, names.content); },
                   [](const Names& names, bool completed) {
                       EXPECT_EQ(readBytes(names.existing), completed ? "new\r\n" : "old 1\r\nold 2\r\n");
                   },
                   true},
        MemoryCase{
            "CreateNewHidden", [](const Names& names) { createNewFile(names.fresh, names.content); },
            [](const Names& names, bool completed) { EXPECT_EQ(std::filesystem::exists(names.fresh), completed); },
            true},
        MemoryCase{"JoinLines", [](const Names& names) { joinLines(names.lines); }, [](const Names&, bool) {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace yux3
