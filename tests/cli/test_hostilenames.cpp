// Names a list may hold, however made, read back from the csv and ECSV
// outputs by readers as strict as the formats: every row there, every name
// as written, the header whole.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "csvcells.h"
#include "plannertest.h"
#include "utf8.h"
#include "workedexample.h"

namespace yux3 {
namespace {

const std::string kSample = test::workedSettingsPath();
const std::string kLaPalma = "28.7606,-17.8816,2396";
const std::string kDate = "2025-01-29";

// The characters a line-oriented reader (Python's str.splitlines, as
// astropy uses) ends a line at; CR LF is one break.
bool breaksLine(char32_t code)
{
    return code == '\n' || code == '\r' || code == 0x0B || code == 0x0C || (code >= 0x1C && code <= 0x1E) ||
           code == 0x85 || code == 0x2028 || code == 0x2029;
}

bool isSpace(char32_t code)
{
    return code == ' ' || (code >= 0x09 && code <= 0x0D) || (code >= 0x1C && code <= 0x1F) || code == 0x85 ||
           code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 ||
           code == 0x202F || code == 0x205F || code == 0x3000;
}

// What YAML lets a stream hold unescaped.
bool yamlPrintable(char32_t code)
{
    return code == 0x09 || code == 0x0A || code == 0x0D || (code >= 0x20 && code <= 0x7E) || code == 0x85 ||
           (code >= 0xA0 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD && code != 0xFEFF) || code >= 0x10000;
}

struct CodePoint {
    char32_t code;
    std::size_t length;
};

CodePoint codeAt(std::string_view text)
{
    const std::size_t length = utf8SequenceLength(text);
    EXPECT_GT(length, 0u) << "not UTF-8";
    return {utf8CodePoint(text), std::max<std::size_t>(length, 1)};
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint point = codeAt(std::string_view(text).substr(at));
        if (breaksLine(point.code)) {
            if (text.compare(at, 2, "\r\n") == 0)
                ++at;
            lines.emplace_back();
        } else {
            lines.back().append(text, at, point.length);
        }
        at += point.length;
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A double-quoted YAML scalar at text[at], which ends past its closing
// quote; nullopt for an escape YAML does not have or no closing quote.
std::optional<std::string> yamlScalar(const std::string& text, std::size_t& at)
{
    if (at >= text.size() || text[at] != '"')
        return std::nullopt;
    std::string value;
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return value;
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        if (++at >= text.size())
            return std::nullopt;
        const char kind = text[at];
        const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
        if (digits > 0) {
            const std::string hex = text.substr(at + 1, digits);
            if (hex.size() != digits || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return std::nullopt;
            appendUtf8(value, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
            at += digits;
            continue;
        }
        static const std::string kSimple = "0abtnvfre \"/\\NLP_";
        static const char32_t kMeant[] = {0,   7,   8,   9,    10,   11,     12,     13,  27,
                                          ' ', '"', '/', '\\', 0x85, 0x2028, 0x2029, 0xA0};
        const std::size_t which = kSimple.find(kind);
        if (which == std::string::npos)
            return std::nullopt;
        appendUtf8(value, kMeant[which]);
    }
    return std::nullopt;
}

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> unscheduled;  // the meta's names
};

// ECSV as astropy reads it: lines split at every line break; the header
// lines start with "# " and are YAML, every character printable; the
// first other line names the columns; a later line that starts with '#'
// (after blanks) is a comment, which this output never writes, and every
// row has a cell per column.
Table readEcsv(const std::string& text)
{
    Table table;
    const std::vector<std::string> lines = splitLines(text);
    std::size_t next = 0;
    for (; next < lines.size() && lines[next].starts_with("#"); ++next) {
        const std::string& line = lines[next];
        for (std::size_t at = 0; at < line.size();) {
            const CodePoint point = codeAt(std::string_view(line).substr(at));
            EXPECT_TRUE(yamlPrintable(point.code))
                << "U+" << std::hex << static_cast<unsigned>(point.code) << " in " << line;
            at += point.length;
        }
        const std::string entry = "#   - {name: ";
        if (line.starts_with(entry)) {
            std::size_t at = entry.size();
            const std::optional<std::string> name = yamlScalar(line, at);
            EXPECT_TRUE(name && line.compare(at, 10, ", source: ") == 0) << line;
            table.unscheduled.push_back(name.value_or(""));
        }
    }
    if (next == lines.size()) {
        ADD_FAILURE() << "no line of column names";
        return table;
    }
    table.header = test::csvCells(lines, next);
    while (next < lines.size()) {
        const std::string& line = lines[next];
        std::size_t at = 0;
        while (at < line.size() && isSpace(codeAt(std::string_view(line).substr(at)).code))
            at += codeAt(std::string_view(line).substr(at)).length;
        EXPECT_FALSE(at < line.size() && line[at] == '#') << "a row read as a comment: " << line;
        if (at == line.size()) {
            ADD_FAILURE() << "a blank line among the rows";
            ++next;
            continue;
        }
        table.rows.push_back(test::csvCells(lines, next));
        EXPECT_EQ(table.rows.back().size(), table.header.size()) << line;
    }
    return table;
}

// csv by RFC 4180: lines end at CR LF or LF only.
Table readCsv(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\r\n") == 0 || text[at] == '\n') {
            at += text[at] == '\r';
            lines.emplace_back();
        } else {
            lines.back() += text[at];
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    Table table;
    std::size_t next = 0;
    table.header = test::csvCells(lines, next);
    while (next < lines.size()) {
        table.rows.push_back(test::csvCells(lines, next));
        EXPECT_EQ(table.rows.back().size(), table.header.size());
    }
    return table;
}

struct HostileName {
    std::string name;  // as the list holds it
    std::string cell;  // as an ECSV row shows it; the csv and the meta keep the name
};

const std::vector<HostileName> kNames{
    {"M 67", "M 67"},
    {"a, b", "a, b"},
    {"\"x\" \\ y", "\"x\" \\ y"},
    {"a\nb", "a\nb"},
    {"a\vb", "a\\x0bb"},
    {"a\fb", "a\\x0cb"},
    {"a\x1c"
     "b",
     "a\\x1cb"},
    {"a\u0085b", "a\\x85b"},
    {"a\u2028b", "a\\u2028b"},
    {"a\u2029b", "a\\u2029b"},
    {"#5", "#5"},
    {"\u3000#6", "\u3000#6"},
    {"a\u0080\u009fb", "a\u0080\u009fb"},
    {"a\uFFFE\uFFFFb", "a\uFFFE\uFFFFb"},
    {"a\uFEFFb", "a\uFEFFb"},
    {"a\tb", "a\tb"},
    {"a\x7f", "a\x7f"},
    {"\u661f\u56e3 \U0001F52D", "\u661f\u56e3 \U0001F52D"},
};

class HostileNames : public test::PlannerTest {
protected:
    HostileNames() : PlannerTest("yux3-plan-hostile-names") {}

    // Each name twice: at M 67's place, which the night may schedule, and
    // at the south pole, which it never sees.
    static std::string list()
    {
        std::string text = "name,bright_v,mag_v,ra,dec\n";
        for (const HostileName& name : kNames) {
            std::string quoted = "\"";
            for (char c : name.name)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            quoted += '"';
            text += quoted + ",9.7,12.1,08:51:18,+11:48:00\n" + quoted + ",9.7,12.1,00:00:00,-89:00:00\n";
        }
        return text;
    }

    std::string run(const std::string& format, bool schedule)
    {
        std::vector<std::string> args{"--format", format, kSample, "--targets", write("list.csv", list())};
        if (schedule)
            args.insert(args.end(), {"--site", kLaPalma, "--night", kDate, "--schedule"});
        EXPECT_EQ(plan(args), 0) << m_err;
        return m_out;
    }

    // The cells under key, a run of equal ones (a star field's bands, a
    // block's) told once.
    static std::vector<std::string> column(const Table& table, const std::string& key)
    {
        std::vector<std::string> cells;
        const auto at = std::ranges::find(table.header, key);
        EXPECT_NE(at, table.header.end()) << key;
        if (at == table.header.end())
            return cells;
        for (const std::vector<std::string>& row : table.rows) {
            const std::string& cell = row.at(static_cast<std::size_t>(at - table.header.begin()));
            if (row.size() == table.header.size() && (cells.empty() || cells.back() != cell))
                cells.push_back(cell);
        }
        return cells;
    }

    static std::vector<std::string> expected(std::string HostileName::*which, bool valid = false)
    {
        std::vector<std::string> texts;
        for (const HostileName& name : kNames)
            texts.push_back(valid ? validUtf8(name.*which) : name.*which);
        return texts;
    }

    // Every cell of the schedule is one of texts, the first name's block
    // among them.
    static void expectScheduled(const std::vector<std::string>& cells, const std::vector<std::string>& texts)
    {
        EXPECT_NE(std::ranges::find(cells, texts.front()), cells.end());
        for (const std::string& cell : cells)
            EXPECT_NE(std::ranges::find(texts, cell), texts.end()) << cell;
    }
};

TEST_F(HostileNames, EcsvRowsAndMetaReadBack)
{
    const Table plans = readEcsv(run("ecsv", false));
    EXPECT_EQ(column(plans, "starfield"), expected(&HostileName::cell)) << m_out;
    const Table night = readEcsv(run("ecsv", true));
    expectScheduled(column(night, "name"), expected(&HostileName::cell));
    // The targets at the pole, and those at M 67 that found no room.
    std::vector<std::string> left = night.unscheduled;
    for (const std::string& name : expected(&HostileName::name, true)) {
        const auto at = std::ranges::find(left, name);
        EXPECT_NE(at, left.end()) << name << '\n' << m_out;
        if (at != left.end())
            left.erase(at);
    }
}

TEST_F(HostileNames, CsvRowsReadBack)
{
    EXPECT_EQ(column(readCsv(run("csv", false)), "starfield"), expected(&HostileName::name)) << m_out;
    expectScheduled(column(readCsv(run("csv", true)), "name"), expected(&HostileName::name));
}

}  // namespace
}  // namespace yux3
