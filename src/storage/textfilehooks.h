#pragma once

#include <functional>
#include <utility>

// A seam for the tests of the file layer only. Root passes every permission
// check, and some faults (a temporary file that cannot be removed, a file
// system without unnamed files) cannot be brought about on demand; the hook
// lets a test make one step of a save fail as the system would.
namespace yux3::detail {

enum class SaveStep {
    CreateTemp,   // creating the file for the new content beside the target
    OpenUnnamed,  // opening it as an unnamed file (the fallback is a hidden name)
    Written,      // the content is written and flushed, not yet under the target's name
    Rename,       // renaming it over the target
    RemoveTemp,   // removing the hidden name after a failure
};

// Called before each step; a nonzero result is the errno the step fails with.
using SaveHook = std::function<int(SaveStep)>;
void setSaveHook(SaveHook hook);

// The hook for one scope.
class ScopedSaveHook {
public:
    explicit ScopedSaveHook(SaveHook hook) { setSaveHook(std::move(hook)); }
    ~ScopedSaveHook() { setSaveHook({}); }
    ScopedSaveHook(const ScopedSaveHook&) = delete;
    ScopedSaveHook& operator=(const ScopedSaveHook&) = delete;
};

}  // namespace yux3::detail
