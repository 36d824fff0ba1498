#pragma once

#include <string>
#include <string_view>

// Numbers as other tools write them (catalogues, spreadsheets, files typed
// by hand), turned into the texts the window's fields hold. Nothing here
// goes through binary floating point: a cell means what its digits say.
namespace yux3 {

// A cell read for a field: the text to give the field, or why the cell is
// refused (a message naming the column and quoting the cell as written).
struct CellReading {
    std::string text;   // empty when refused
    std::string error;  // empty when read

    bool ok() const { return error.empty(); }
};

// A refused cell: "column 'mag_v': '105' " and why.
CellReading refusedCell(std::string_view column, std::string_view cell, std::string_view why);

// A magnitude as a catalogue prints it ("9.5", "12.34", "8", "-0.5", blanks
// around) as the magnitude field shows it ("09.5", "12.3", "08.0", "-0.5"):
// rounded to the field's one decimal on the digits as written, halves away
// from zero (12.35 gives "12.4", 11.49 gives "11.5"). A cell that is no
// plain decimal number ("10.5x", "NaN", "inf", "1e1") or that the field
// cannot show ("105", "123.4", "-10") is refused.
CellReading readMagnitudeCell(std::string_view cell, std::string_view column);

// An airmass cell: a number, as the window's number conversion reads it, of
// at least 1 (the zenith). The text is the cell without its outer blanks.
// An empty cell is refused like any other non-number; a caller for which
// an empty cell means "the settings' airmass" tests for that first.
CellReading readAirmassCell(std::string_view cell, std::string_view column);

}  // namespace yux3
