#include <cstdio>
#include <cstring>

#include "startup.h"

int main(int argc, char** argv)
{
    // Asked about itself, the program answers before any window (or display)
    // is needed, so that both work on a machine without a desktop.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("yux3 " YUX3_VERSION " (build " YUX3_BUILD_ID ")\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(yux3::ui::usageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return yux3::ui::runWindowProgram(argc, argv);
}
