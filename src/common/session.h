#pragma once

#include <string>

namespace yux3 {

// What one run of the program keeps beside the field texts. File names are
// formed by appending a name to these texts, so each keeps its trailing
// separator exactly as it was set or read.
struct Session {
    // The folder the program started in, with a trailing '/'; set once by
    // the start-up settings load, so that later saves land there even after
    // a dialog changed the current folder.
    std::string startFolder;
    // The working folder as last read from expphot.ini, untrimmed. Every
    // command that needs it reads the file again first.
    std::string workingFolder;
};

}  // namespace yux3
