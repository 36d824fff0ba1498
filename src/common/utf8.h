#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as the formats that require it (SVG, ECSV, file names on screen)
// read it: strictly, so that what one writer takes another reader takes too.
namespace yux3 {

inline bool isUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of text, 0 when the
// first byte starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, a sequence cut short).
std::size_t utf8SequenceLength(std::string_view text);

// text with each byte that starts no valid sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);

}  // namespace yux3
