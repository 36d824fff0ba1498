/*
 * Cuts the text at its commas, reads each field on its own and checks ranges last, so a malformed
 * field is refused before a value out of range.
 */
#include "site.h"

#include <optional>
#include <string>
#include <vector>

#include "angletext.h"
#include "numtext.h"
#include "skyerror.h"

namespace yux3 {
namespace {

// The refusal in parseSite spells these limits out as text, so change both together.
constexpr double kLowestM = -1000;
constexpr double kHighestM = 10000;

std::optional<double> angle(std::string_view text)
{
    return angletext::looksSexagesimal(text) ? angletext::sexagesimal(text) : angletext::decimal(text);
}

// Empty fields are kept: "1,,2" gives three parts and an empty text one. The parts point into the
// caller's text.
std::vector<std::string_view> splitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return parts;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

Site parseSite(std::string_view text)
{
    const std::string quoted = "'" + quotedText(text) + "'";
    const auto parts = splitCommas(text);
    if (parts.size() < 2 || parts.size() > 3)
        throw SkyInputError("LAT,LON[,HEIGHT] (degrees and metres)", quoted);
    const auto latitude = angle(parts[0]);
    const auto longitude = angle(parts[1]);
    // Without a third field the height is 0; one that is present but unreadable is refused.
    const auto height = parts.size() == 3 ? angletext::decimal(parts[2]) : std::optional<double>(0.0);
    if (!latitude || !longitude || !height)
        throw SkyInputError("LAT,LON[,HEIGHT] (degrees and metres)", quoted);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(*latitude > -90 && *latitude < 90))
        throw SkyInputError("a latitude between -90 and 90 degrees, the poles excluded", quoted);
    if (!(*longitude >= -180 && *longitude <= 180))
        throw SkyInputError("a longitude from -180 to 180 degrees (east positive)", quoted);
    if (!(*height >= kLowestM && *height <= kHighestM))
        throw SkyInputError("a height from -1000 to 10000 metres", quoted);
    return Site{*latitude, *longitude, *height};
}

}  // namespace yux3
