#pragma once

#include <string>
#include <string_view>

// Texts in astropy's Enhanced CSV, whose reader splits the file into lines
// at every Unicode line break (VT, FF, FS, GS, RS, NEL, LS and PS as well
// as CR and LF), takes a data line that starts with '#' for a comment, and
// reads the header's meta as YAML, which refuses C1 controls and the
// noncharacters U+FFFE and U+FFFF. Both kinds of text are written by one
// rule of which characters need what, so that no name, however made, can
// break a line, hide a row or spoil the header.
namespace yux3 {

enum class EcsvPlace {
    Cell,  // a text cell of a data row: csv quoting; no escapes exist there,
           // so a line break other than CR and LF is written as "\x0b",
           // "\u2028" and the like, as the text output shows controls
    Meta,  // a double-quoted YAML scalar of the header: YAML's escapes
};

// text as it goes into place; a byte that is no UTF-8 becomes U+FFFD.
std::string ecsvText(std::string_view text, EcsvPlace place);

}  // namespace yux3
