#pragma once

#include <stdexcept>
#include <string>

namespace yux3 {

// A site, time or coordinate text that cannot be used. what() is the whole
// message as the user reads it: it names the option or column and quotes the
// text ("--site needs ..., not '91,0'"), so the program only adds where it
// came from.
class SkyInputError : public std::runtime_error {
public:
    explicit SkyInputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace yux3
