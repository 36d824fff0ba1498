// The site, time and coordinate texts of the night planner. The first byte
// picks the reader, the rest is the text; coordinates split it at the first
// '|' into the ra and the dec cell.
//
// Properties:
// - a reader either gives a value or throws SkyInputError (anything else
//   escapes and is a crash); a coordinate's message names its column, any
//   other says what the value needs ("expected ...") and names the option
//   only as the program words it (saidOf: "--site needs ...");
// - an accepted site lies strictly between the poles, at a longitude from
//   -180 to 180 and a height from -1000 to 10000 m, all finite;
// - an accepted night date and moment fall in the years 1960 to 2099, and
//   their printed forms read back to the same date, and to the same moment
//   within half a second;
// - accepted coordinates lie in 0 <= ra < 2 pi and -pi/2 <= dec <= pi/2;
// - an accepted minimum altitude lies from 0 to 90 degrees.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "coordinates.h"
#include "night.h"
#include "observability.h"
#include "site.h"
#include "skyerror.h"
#include "support.h"
#include "utctime.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

constexpr double kPi = 3.14159265358979323846;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

void readSite(std::string_view text)
{
    const Site site = parseSite(text);
    YUX3_REQUIRE(std::isfinite(site.latitudeDeg) && site.latitudeDeg > -90 && site.latitudeDeg < 90,
                 "latitude " + std::to_string(site.latitudeDeg) + " from " + shown(text));
    YUX3_REQUIRE(site.longitudeDeg >= -180 && site.longitudeDeg <= 180,
                 "longitude " + std::to_string(site.longitudeDeg) + " from " + shown(text));
    YUX3_REQUIRE(site.heightM >= -1000 && site.heightM <= 10000,
                 "height " + std::to_string(site.heightM) + " from " + shown(text));
}

void readNight(std::string_view text)
{
    const CalendarDate date = parseNightDate(text);
    YUX3_REQUIRE(date.year >= kFirstYear && date.year <= kLastYear, "year of " + shown(text));
    const CalendarDate again = parseNightDate(dateText(date));
    YUX3_REQUIRE(again.year == date.year && again.month == date.month && again.day == date.day,
                 dateText(date) + " from " + shown(text));
}

void readMoment(std::string_view text)
{
    const UtcTime time = parseMoment(text);
    const std::string iso = isoText(time);
    YUX3_REQUIRE(iso.size() == 20 && iso.back() == 'Z', iso + " from " + shown(text));
    // Rounding to the second may carry the last moment of 2099 into 2100.
    if (startsWith(iso, "2100"))
        return;
    const UtcTime again = parseMoment(iso);
    YUX3_REQUIRE(std::fabs(secondsBetween(time, again)) <= 0.5 + 1e-6, iso + " from " + shown(text));
}

void readCoordinates(std::string_view text)
{
    const std::size_t bar = text.find('|');
    const std::string_view ra = text.substr(0, bar);
    const std::string_view dec = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    const auto place = parseCoordinates(ra, dec);
    if (!place)
        return;
    YUX3_REQUIRE(place->raRad >= 0 && place->raRad < 2 * kPi, "ra of " + shown(text));
    YUX3_REQUIRE(place->decRad >= -kPi / 2 && place->decRad <= kPi / 2, "dec of " + shown(text));
}

void readMinAltitude(std::string_view text)
{
    const double degrees = parseMinAltitude(text);
    YUX3_REQUIRE(degrees >= 0 && degrees <= 90, "altitude of " + shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int reader = data[0] % 6;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    static constexpr std::string_view kOptions[6] = {"--site", "--night", "--at", "", "--twilight", "--min-altitude"};
    try {
        switch (reader) {
        case 0:
            readSite(text);
            break;
        case 1:
            readNight(text);
            break;
        case 2:
            readMoment(text);
            break;
        case 3:
            readCoordinates(text);
            break;
        case 4:
            parseTwilight(text);
            break;
        default:
            readMinAltitude(text);
            break;
        }
    } catch (const SkyInputError& e) {
        const std::string_view message = e.what();
        if (reader == 3)
            YUX3_REQUIRE(startsWith(message, "ra ") || startsWith(message, "dec "),
                         "message " + std::string(message) + " for " + shown(text));
        else
            YUX3_REQUIRE(startsWith(message, "expected ") &&
                             startsWith(e.saidOf(kOptions[reader]), std::string(kOptions[reader]) + " needs "),
                         "message " + std::string(message) + " for " + shown(text));
    }
    return 0;
}
