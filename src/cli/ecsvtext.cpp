#include "ecsvtext.h"

#include <cstdio>

#include "utf8.h"

namespace yux3 {

namespace {

// A line break to the reader other than CR and LF, which a quoted csv cell
// holds as they are.
bool breaksLine(char32_t code)
{
    return code == 0x0B || code == 0x0C || (code >= 0x1C && code <= 0x1E) || code == 0x85 || code == 0x2028 ||
           code == 0x2029;
}

// White space as the reader strips it from a line's ends.
bool isBlank(char32_t code)
{
    return code <= 0x20 || code == 0x85 || code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) ||
           code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000;
}

// Not among the characters a YAML stream may hold as they are (C0 and C1
// controls, DEL, the byte order mark and U+FFFE, U+FFFF), or a line break
// to YAML (NEL, LS, PS).
bool escapedInYaml(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 || code == 0xFEFF ||
           code == 0xFFFE || code == 0xFFFF;
}

std::string hexEscape(char32_t code)
{
    char text[16];
    if (code <= 0xFF)
        std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(code));
    else
        std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(code));
    return text;
}

std::string yamlEscape(char32_t code)
{
    switch (code) {
    case 0x85:
        return "\\N";
    case 0x2028:
        return "\\L";
    case 0x2029:
        return "\\P";
    default:
        return hexEscape(code);
    }
}

}  // namespace

std::string ecsvText(std::string_view text, EcsvPlace place)
{
    const std::string valid = validUtf8(text);
    std::string written;
    char32_t first = 0;
    char32_t last = 0;
    for (std::size_t at = 0; at < valid.size();) {
        const std::string_view rest = std::string_view(valid).substr(at);
        const std::size_t length = utf8SequenceLength(rest);
        const char32_t code = utf8CodePoint(rest);
        if (at == 0)
            first = code;
        last = code;
        if (place == EcsvPlace::Meta && (code == '"' || code == '\\'))
            written += '\\';
        if (place == EcsvPlace::Meta && escapedInYaml(code))
            written += yamlEscape(code);
        else if (place == EcsvPlace::Cell && breaksLine(code))
            written += hexEscape(code);
        else
            written.append(rest.substr(0, length));
        at += length;
    }
    if (place == EcsvPlace::Meta)
        return '"' + written + '"';
    // A row whose first cell starts with '#' would be a comment; blanks at
    // an end of an unquoted cell are stripped.
    const bool quoted = (!valid.empty() && (first == '#' || isBlank(first) || isBlank(last))) ||
                        written.find_first_of(",\"\r\n") != std::string::npos;
    if (!quoted)
        return written;
    std::string cell = "\"";
    for (char c : written) {
        if (c == '"')
            cell += '"';
        cell += c;
    }
    return cell + '"';
}

}  // namespace yux3
