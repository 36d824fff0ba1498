#include "csvreader.h"

#include <algorithm>

#include "numtext.h"
#include "textfile.h"

namespace yux3 {

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;

}  // namespace

CsvReader::CsvReader(InputBytes& input) : m_input(input), m_buffer(kReadPiece)
{
    if (peek() == 0xef) {
        // Only a whole byte order mark is passed over; anything else that
        // starts with its first byte stays a cell's text.
        std::size_t have = m_end - m_at;
        while (have < 3 && !m_ended) {
            const std::size_t got = m_input.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (got == 0)
                m_ended = true;
            m_end += got;
            have = m_end - m_at;
        }
        if (have >= 3 && std::string_view(m_buffer.data() + m_at, 3) == "\xef\xbb\xbf")
            m_at += 3;
    }
}

int CsvReader::peek()
{
    if (m_at == m_end) {
        if (m_ended)
            return -1;
        m_consumed += m_end;
        m_at = m_end = 0;
        m_end = m_input.read(m_buffer.data(), m_buffer.size());
        if (m_end == 0) {
            m_ended = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(m_buffer[m_at]);
}

// The next byte, counted against the caps.
int CsvReader::get()
{
    const int c = peek();
    if (c < 0)
        return c;
    ++m_at;
    if (c != '\r' && c != '\n')
        countByte();
    return c;
}

// A record past the cap is read on to its end without being kept, so that
// the next one starts where it should; only one that does not end within
// kMaxSkippedBytes (endless input) ends the list.
void CsvReader::countByte()
{
    ++m_lineBytes;
    ++m_recordBytes;
    if (m_lineBytes <= kMaxLineLength && m_recordBytes <= kMaxLineLength)
        return;
    m_tooLong = true;
    if (++m_skipped > kMaxSkippedBytes)
        throw FileFailure(kLineTooLong);
}

void CsvReader::keep(std::string& text, int c) const
{
    if (!m_tooLong)
        text += static_cast<char>(c);
}

bool CsvReader::next(CsvRecord& record)
{
    for (;;) {
        // A comment past the cap is skipped like any other.
        m_tooLong = false;
        m_skipped = 0;
        const int c = peek();
        if (c < 0)
            return false;
        if (c == '#') {
            skipRestOfLine();
        } else if (atLineEnd()) {
            skipLineEnd();
        } else {
            break;
        }
    }
    m_recordBytes = 0;
    record.line = m_line;
    record.offset = m_consumed + m_at;
    record.cells.clear();
    record.separators.clear();
    record.error.reset();
    // A record past the cap is an error of its own, whatever else is wrong
    // with it; none of its text is kept.
    auto ended = [&](std::optional<std::string> error) {
        if (m_tooLong) {
            record.cells.clear();
            record.separators.clear();
            error = "the row is longer than " + std::to_string(kMaxLineLength) + " bytes";
        }
        record.error = std::move(error);
        return true;
    };
    for (;;) {
        std::string cell;
        if (peek() == '"') {
            if (!quotedCell(cell))
                return ended("a quoted cell is not closed");
            if (peek() >= 0 && !isSeparator(peek()) && !atLineEnd()) {
                skipRestOfLine();
                return ended("text after the closing quote of a cell");
            }
        } else {
            while (peek() >= 0 && !isSeparator(peek()) && !atLineEnd())
                keep(cell, get());
            if (cell.find('"') != std::string::npos) {
                skipRestOfLine();
                return ended("a quote in a cell that is not quoted");
            }
        }
        if (!m_tooLong)
            record.cells.push_back(std::move(cell));
        if (isSeparator(peek())) {
            keep(record.separators, get());
            continue;
        }
        skipLineEnd();
        return ended(std::nullopt);
    }
}

// From the opening quote; false when the text ends first. A line end inside
// the cell is a line of the file like any other: CR LF, LF and CR each
// count once.
bool CsvReader::quotedCell(std::string& cell)
{
    get();
    for (int c = get(); c >= 0; c = get()) {
        if (c == '"') {
            if (peek() == '"') {
                keep(cell, get());
                continue;
            }
            return true;
        }
        keep(cell, c);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && peek() == '\n')
                keep(cell, get());
            ++m_line;
            m_lineBytes = 0;
            countByte();  // the line end is part of the record
        }
    }
    return false;
}

bool CsvReader::isSeparator(int c) const
{
    return c >= 0 && m_separators.find(static_cast<char>(c)) != std::string::npos;
}

bool CsvReader::atLineEnd()
{
    const int c = peek();
    return c == '\n' || c == '\r';
}

void CsvReader::skipLineEnd()
{
    if (peek() == '\r')
        get();
    if (peek() == '\n')
        get();
    ++m_line;
    m_lineBytes = 0;
}

void CsvReader::skipRestOfLine()
{
    while (peek() >= 0 && !atLineEnd())
        get();
    skipLineEnd();
}

std::string columnName(std::string_view cell)
{
    std::string name = trim(cell);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

}  // namespace yux3
