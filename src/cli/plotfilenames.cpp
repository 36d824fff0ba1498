#include "plotfilenames.h"

#include <algorithm>
#include <utility>

#include "utf8.h"

namespace yux3 {

namespace {

constexpr std::string_view kNameMark = "%n";

bool isControl(std::string_view character)
{
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return first < 0x20 || first == 0x7F;
    // U+0080 to U+009F, the second set of control characters.
    return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
}

// text cut to at most bytes bytes, between two characters; "_" where not
// even its first character fits, so that the part is never empty.
std::string cut(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return std::string(text);
    std::size_t end = bytes;
    while (end > 0 && isUtf8Continuation(static_cast<unsigned char>(text[end])))
        --end;
    return end == 0 ? std::string("_") : std::string(text.substr(0, end));
}

}  // namespace

bool hasNameMark(std::string_view file)
{
    return file.find(kNameMark) != std::string_view::npos;
}

std::string plotFileNamePart(std::string_view name)
{
    std::string part;
    part.reserve(name.size());
    while (!name.empty()) {
        const std::size_t length = utf8SequenceLength(name);
        if (length == 0) {
            part += '_';
            name.remove_prefix(1);
            continue;
        }
        const std::string_view character = name.substr(0, length);
        part += character == "/" || isControl(character) ? std::string_view("_") : character;
        name.remove_prefix(length);
    }
    if (part.empty())
        return "_";
    if (part.front() == '.')
        part.front() = '_';
    return part;
}

PlotFileNames::PlotFileNames(std::string file, bool several) : m_template(std::move(file)), m_several(several)
{
    // The extension is checked before: FILE ends in ".svg" or ".png".
    if (m_several && m_template.find(kNameMark) == std::string::npos && m_template.size() >= 4)
        m_template.insert(m_template.size() - 4, "-" + std::string(kNameMark));
}

std::string PlotFileNames::fill(std::string_view part) const
{
    std::string path;
    std::size_t from = 0;
    for (std::size_t at = m_template.find(kNameMark); at != std::string::npos; at = m_template.find(kNameMark, from)) {
        path.append(m_template, from, at - from);
        path += part;
        from = at + kNameMark.size();
    }
    path.append(m_template, from);
    return path;
}

// The most bytes the name part may have so that every part of the path that
// holds it (once or more) stays within kMaxPlotFileName; at least 1, so that
// a FILE whose own text is that long still gets distinct names.
std::size_t PlotFileNames::roomForName() const
{
    std::size_t room = kMaxPlotFileName;
    std::size_t begin = 0;
    while (begin <= m_template.size()) {
        std::size_t end = m_template.find('/', begin);
        if (end == std::string::npos)
            end = m_template.size();
        const std::string_view component = std::string_view(m_template).substr(begin, end - begin);
        std::size_t marks = 0;
        for (std::size_t at = component.find(kNameMark); at != std::string_view::npos;
             at = component.find(kNameMark, at + kNameMark.size()))
            ++marks;
        if (marks > 0) {
            const std::size_t fixed = component.size() - marks * kNameMark.size();
            room = std::min(room, fixed < kMaxPlotFileName ? (kMaxPlotFileName - fixed) / marks : 0);
        }
        begin = end + 1;
    }
    return std::max<std::size_t>(room, 1);
}

std::string PlotFileNames::next(std::string_view name)
{
    if (!m_several)
        return m_template;
    const std::string part = plotFileNamePart(name);
    const std::size_t room = roomForName();
    std::string path = fill(cut(part, room));
    for (unsigned long long count = 2; m_taken.contains(path); ++count) {
        const std::string suffix = "-" + std::to_string(count);
        const std::size_t left = room > suffix.size() ? room - suffix.size() : 1;
        path = fill(cut(part, left) + suffix);
    }
    m_taken.insert(path);
    return path;
}

}  // namespace yux3
