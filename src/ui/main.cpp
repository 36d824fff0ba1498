#include <cstdio>

#include "startup.h"

int main(int argc, char** argv)
{
    // The command line is answered before any window (or display) is needed,
    // so that it works on a machine without a desktop too.
    const yux3::ui::CommandLine line = yux3::ui::parseCommandLine(argc, argv);
    switch (line.action) {
    case yux3::ui::CommandLine::Action::Help:
        std::fputs(yux3::ui::usageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case yux3::ui::CommandLine::Action::Version:
        std::fputs("yux3 " YUX3_VERSION " (build " YUX3_BUILD_ID ")\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case yux3::ui::CommandLine::Action::UsageError:
        std::fputs(yux3::ui::usageErrorText(line.problem).c_str(), stderr);
        return 2;
    case yux3::ui::CommandLine::Action::Window:
        break;
    }
    return yux3::ui::runWindowProgram(argc, argv);
}
