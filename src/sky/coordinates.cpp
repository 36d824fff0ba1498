/*
 * Reads right ascension and declination cells into radians, throwing SkyInputError with the column
 * and the cell quoted. parseCoordinates settles which cells are filled, then leaves each to its
 * own parser; those use angletext for the syntax and check the range themselves.
 */
#include "coordinates.h"

#include <cmath>
#include <erfa.h>
#include <erfam.h>
#include <string>

#include "angletext.h"
#include "numtext.h"
#include "skyerror.h"

namespace yux3 {
namespace {

std::string quoted(std::string_view cell)
{
    return "'" + quotedText(cell) + "'";
}

}  // namespace

double parseRightAscension(std::string_view cell)
{
    // The colon decides the unit: "12:00" is 12 hours, thus 180 degrees, while "12" is 12 degrees.
    if (angletext::looksSexagesimal(cell)) {
        const auto hours = angletext::sexagesimal(cell);
        if (!hours)
            throw SkyInputError("ra " + quoted(cell) + " is not hh:mm:ss.ss or decimal degrees");
        // The syntax admits up to three digits, so "100:00" gets this far. 24 hours itself is
        // refused, being the same direction as 0.
        if (!(*hours >= 0 && *hours < 24))
            throw SkyInputError("ra " + quoted(cell) + " is out of range (0 to 24 hours)");
        return *hours * 15 * ERFA_DD2R;
    }
    const auto degrees = angletext::decimal(cell);
    if (!degrees)
        throw SkyInputError("ra " + quoted(cell) + " is not hh:mm:ss.ss or decimal degrees");
    if (!(*degrees >= 0 && *degrees < 360))
        throw SkyInputError("ra " + quoted(cell) + " is out of range (0 to 360 degrees)");
    return *degrees * ERFA_DD2R;
}

double parseDeclination(std::string_view cell)
{
    // Both forms are in degrees here, so no factor of 15 applies.
    const auto degrees = angletext::looksSexagesimal(cell) ? angletext::sexagesimal(cell) : angletext::decimal(cell);
    if (!degrees)
        throw SkyInputError("dec " + quoted(cell) + " is not +dd:mm:ss.s or decimal degrees");
    // Unlike right ascension, both ends belong to the range: they are the poles.
    if (!(*degrees >= -90 && *degrees <= 90))
        throw SkyInputError("dec " + quoted(cell) + " is out of range (-90 to +90 degrees)");
    return *degrees * ERFA_DD2R;
}

std::optional<Equatorial> parseCoordinates(std::string_view raCell, std::string_view decCell)
{
    // A cell of blanks counts as empty.
    const bool hasRa = !trimmedView(raCell).empty();
    const bool hasDec = !trimmedView(decCell).empty();
    if (!hasRa && !hasDec)
        return std::nullopt;
    if (!hasDec)
        throw SkyInputError("dec is empty while ra is given");
    if (!hasRa)
        throw SkyInputError("ra is empty while dec is given");
    // ra is read first, so when both cells are bad the error names ra.
    const double ra = parseRightAscension(raCell);
    return Equatorial{ra, parseDeclination(decCell)};
}

}  // namespace yux3
