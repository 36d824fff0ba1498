#pragma once

// Shared pieces of the fuzz harnesses: a private folder for the files the
// storage commands read and write, a Questions fake that records, and the
// report of a broken property (an abort, which libFuzzer keeps as a crash).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "catalogue.h"
#include "failure.h"
#include "form.h"
#include "mask.h"
#include "questions.h"

namespace yux3::fuzz {

// Bytes as a C-like literal, so a report shows blanks and control bytes.
inline std::string shown(std::string_view bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "\"";
}

[[noreturn]] inline void violated(const std::string& what)
{
    std::fprintf(stderr, "\n*** property violated: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The report is only put together when the property is broken: harnesses
// check long texts byte by byte, and building every message up front would
// cost more than the code under test.
#define YUX3_REQUIRE(holds, ...)                                                                                       \
    do {                                                                                                               \
        if (!(holds))                                                                                                  \
            ::yux3::fuzz::violated(__VA_ARGS__);                                                                       \
    } while (false)

// A failure message that quotes text: "'" + text + "'" + tail. A text over
// 256 bytes may be quoted as its beginning followed by "...", cut between
// characters: the cut lies at or before byte 256, on a byte that starts a
// character, and only UTF-8 continuation bytes are skipped to get there.
inline bool quotes(const std::string& message, std::string_view text, std::string_view tail)
{
    if (message == "'" + std::string(text) + "'" + std::string(tail))
        return true;
    constexpr std::size_t kQuoted = 256;
    if (text.size() <= kQuoted)
        return false;
    const std::string ending = "...'" + std::string(tail);
    if (message.size() < 1 + ending.size() || message.front() != '\'' ||
        message.compare(message.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    const std::size_t cut = message.size() - 1 - ending.size();
    if (cut > kQuoted || message.compare(1, cut, text.substr(0, cut)) != 0)
        return false;
    // The cut falls in front of the byte after the cap, or steps back over at
    // most three continuation bytes onto the lead byte of their character; a
    // longer run of continuation bytes is stray and cut at the cap.
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    const auto strayRun = [&] {
        for (std::size_t i = kQuoted - 3; i <= kQuoted; ++i)
            if (!continuation(text[i]))
                return false;
        return true;
    };
    if (cut == kQuoted)
        return !continuation(text[kQuoted]) || strayRun();
    if (kQuoted - cut > 3 || continuation(text[cut]))
        return false;
    for (std::size_t i = cut + 1; i <= kQuoted; ++i)
        if (!continuation(text[i]))
            return false;
    return true;
}

inline constexpr std::string_view kNotFloat = " is not a valid floating point value";
inline constexpr std::string_view kNotInteger = " is not a valid integer value";

// The file a loader harness writes: the input's bytes, except that 0xFF
// followed by two bytes lo, hi repeats the byte before it another
// 2 * (lo + 256 * hi) times (a blank at the start), so that a short input can
// stand for lines past the reader's 64 KiB cap and its read boundaries.
// 0xFF 0 0 is a single 0xFF byte; a 0xFF without two bytes behind it is kept.
// Runs stop growing the file at 136 KiB, past two read boundaries and room
// for a line past the cap: more would only make every run slow. A CR, LF or
// Ctrl-Z is never repeated (the three bytes are dropped): a run of them is
// up to 136,000 empty lines, which the harness pays for line by line while
// it finds nothing that a few of them would not.
inline std::string expandRuns(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kMaxRunBytes = 136 * 1024;
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0xFF || i + 2 >= size) {
            out += static_cast<char>(data[i]);
            continue;
        }
        const std::size_t count = 2 * (data[i + 1] + 256 * std::size_t{data[i + 2]});
        i += 2;
        const char repeated = out.empty() ? ' ' : out.back();
        if (count == 0)
            out += '\xff';
        else if (out.size() < kMaxRunBytes && repeated != '\r' && repeated != '\n' && repeated != '\x1a')
            out.append(std::min(count, kMaxRunBytes - out.size()), repeated);
    }
    return out;
}

// One folder per process, under /dev/shm when it can be used (the storage
// commands sync every file they write, which costs nothing there), removed
// when the process ends normally. A crash leaves it for inspection.
class PrivateFolder {
public:
    static const PrivateFolder& get()
    {
        static const PrivateFolder folder;
        return folder;
    }

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    static void write(const std::string& path, std::string_view bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            violated("the harness cannot write " + path);
    }

    // In one piece: a character at a time costs more than the code under
    // test for the files of the longest lines.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in)
            return {};
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    }

private:
    PrivateFolder()
    {
        std::vector<std::string> bases;
        if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
            bases.emplace_back(tmp);
        bases.emplace_back("/dev/shm");
        bases.emplace_back("/tmp");
        for (const std::string& base : bases) {
            std::string pattern = base + "/yux3-fuzz-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                m_path = pattern;
                break;
            }
        }
        if (m_path.empty())
            violated("the harness cannot create its private folder");
        s_removeAtExit = m_path;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_removeAtExit, ec);
        });
    }

    std::string m_path;
    static inline std::string s_removeAtExit;
};

// Records every question; the input box answers from a list, then cancels.
class RecordingQuestions : public Questions {
public:
    std::vector<std::string> answers;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    int asked = 0;  // input boxes and file dialogs

    void message(const std::string& text) override { messages.push_back(text); }
    void error(const std::string& text) override { errors.push_back(text); }
    std::string inputBox(const std::string&, const std::string&, const std::string& defaultText) override
    {
        const std::size_t index = static_cast<std::size_t>(asked++);
        return index < answers.size() ? answers[index] : defaultText;
    }
    std::optional<std::string> chooseFolder(const std::string&) override
    {
        ++asked;
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override
    {
        ++asked;
        return std::nullopt;
    }
};

}  // namespace yux3::fuzz

namespace yux3::fuzz {

// Runs one harness input: a Failure the harness let through, or anything
// else thrown, is a broken property ("failures only as yux3::Failure", and
// only where the harness expects one).
template <typename Body>
int guarded(Body body)
{
    try {
        body();
    } catch (const Failure& failure) {
        violated("an unexpected yux3::Failure escaped: " + shown(failure.text()));
    } catch (const std::exception& e) {
        violated(std::string("an exception other than yux3::Failure escaped: ") + e.what());
    } catch (...) {
        violated("something that is no std::exception was thrown");
    }
    return 0;
}

}  // namespace yux3::fuzz

namespace yux3::fuzz {

// The masked-text rule: the pattern's length, every literal in its place.
inline bool hasShape(const MaskPattern& pattern, std::string_view text)
{
    if (text.size() != pattern.length())
        return false;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!pattern.isDigitPosition(pos) && text[pos] != pattern.mask()[pos])
            return false;
    }
    return true;
}

inline void requireShapes(const Form& form, const std::string& when)
{
    const auto& catalogue = fieldCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].kind != FieldKind::Masked)
            continue;
        const int field = static_cast<int>(i);
        YUX3_REQUIRE(hasShape(form.pattern(field), form.text(field)),
                     when + ": " + std::string(catalogue[i].name) + " holds " + shown(form.text(field)) +
                         ", which does not fit " + std::string(catalogue[i].pattern));
    }
}

// Whether trimming text removes a control byte (code below 32). Only then may
// a text saved trimmed come back different after fitting: blanks the trim
// takes away are put back by the fitting, control bytes are not.
inline bool trimDropsControl(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    bool control = false;
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        control |= static_cast<unsigned char>(text[begin++]) < 32;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        control |= static_cast<unsigned char>(text[--end]) < 32;
    return control;
}

}  // namespace yux3::fuzz
