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

// The code point of the valid sequence at the start of text (see
// utf8SequenceLength), U+FFFD where none starts there.
char32_t utf8CodePoint(std::string_view text);

// The columns a character takes on a terminal: 2 for the wide ones (CJK,
// most emoji), 0 for combining marks and other zero-width ones, 1 for the
// rest (a control too, so that a width never runs short). The Unicode
// data of the C library, whatever locale the user has chosen.
int displayWidth(char32_t code);

// The columns of a text; a byte that starts no sequence counts as U+FFFD.
std::size_t displayWidth(std::string_view text);

}  // namespace yux3
