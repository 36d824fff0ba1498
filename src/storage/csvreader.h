#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputbytes.h"

// CSV files as lists of records (the target lists of yux3-plan).
namespace yux3 {

// One record of a CSV file: its cells, or why it cannot be read.
struct CsvRecord {
    std::size_t line = 0;    // where the record starts, from 1
    std::size_t offset = 0;  // the byte it starts at
    std::vector<std::string> cells;
    std::string separators;  // the one that ended each cell but the last
    std::optional<std::string> error;
};

// Records as RFC 4180 has them (cells between commas, quoted cells may hold
// commas, line ends and doubled quotes), with LF, CR LF or CR line ends,
// blank lines skipped, and lines that begin with '#' taken as comments. A
// spreadsheet's UTF-8 byte order mark is passed over. The bytes are read
// piece by piece: a list of any length holds one record at a time. A line
// or record longer than the file layer's line cap is read to its end without
// being kept and comes as a record whose error says so; one that has not
// ended kMaxSkippedBytes past the cap (endless input) ends the list with
// "Line too long" (a FileFailure, as a read error is).
inline constexpr std::size_t kMaxSkippedBytes = 16 * 1024 * 1024;

class CsvReader {
public:
    explicit CsvReader(InputBytes& input);
    bool next(CsvRecord& record);
    // The line the reader stands on, from 1.
    std::size_t line() const { return m_line; }
    // What ends a cell from the next record on: ',' unless set.
    void setSeparators(std::string separators) { m_separators = std::move(separators); }

private:
    int peek();
    int get();
    bool quotedCell(std::string& cell);
    bool isSeparator(int c) const;
    bool atLineEnd();
    void skipLineEnd();
    void skipRestOfLine();
    void countByte();
    void keep(std::string& text, int c) const;

    InputBytes& m_input;
    std::vector<char> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    std::size_t m_consumed = 0;  // bytes before the buffer's start
    bool m_ended = false;
    std::size_t m_line = 1;
    std::size_t m_lineBytes = 0;    // of the line read so far
    std::size_t m_recordBytes = 0;  // of the record read so far
    std::string m_separators = ",";
    bool m_tooLong = false;     // the record has passed the cap: nothing more of it is kept
    std::size_t m_skipped = 0;  // bytes of the record past the cap
};

// A header cell as a column name: without outer blanks, in lower case.
std::string columnName(std::string_view cell);

}  // namespace yux3
