#pragma once

#include <string>

namespace yux3 {

// What --help prints, and a usage error after its line.
std::string plannerUsage();

}  // namespace yux3
