// The site, time and coordinate texts of the command line and of target
// lists: what they accept, and the exact message for what they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "coordinates.h"
#include "night.h"
#include "site.h"
#include "skyerror.h"
#include "skymoment.h"
#include "utctime.h"

namespace yux3 {
namespace {

// Radians in one degree. The coordinate cases list their expected values in degrees while the
// parsed place holds radians, so the expectations multiply by this.
constexpr double kDeg = 3.14159265358979323846 / 180;

// The refusal as the program words it, with the setting's source named.
template <typename F>
std::string messageOf(std::string_view source, F&& parse)
{
    // Just SkyInputError counts as a refusal. Any other exception passes through to the test
    // framework and fails the test, so a crash in a parser can't be mistaken for a worded refusal.
    try {
        parse();
    } catch (const SkyInputError& e) {
        return e.saidOf(source);
    }
    // Reached when parse returned normally. The text matches none of the expected messages, so a
    // wrongly accepted input shows up as a readable mismatch.
    return "(accepted)";
}

// For coordinate refusals, whose wording already names the column, ra or dec, and so needs no
// option in front of it.
template <typename F>
std::string messageOf(F&& parse)
{
    return messageOf("", std::forward<F>(parse));
}

// The sky's own word names no option: only the value and what it needs.
TEST(SkyInputError, NamesTheValueNotItsSource)
{
    // Written out rather than through messageOf because two wordings of the same exception are
    // compared: what() and saidOf().
    try {
        parseSite("91,0");
        // Without this line a parser that accepted the text would skip the handler, run no
        // expectation and let the test pass.
        ADD_FAILURE() << "accepted";
    } catch (const SkyInputError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "expected a latitude between -90 and 90 degrees, the poles excluded, not '91,0'");
        // Naming a source turns "expected a latitude ..." into "site needs a latitude ..."; the
        // rest of the sentence must stay identical.
        EXPECT_EQ(e.saidOf("site"), "site needs a latitude between -90 and 90 degrees, the poles excluded, not '91,0'");
    }
}

// A site text with the values it must give: degrees for both angles, north and east positive, and
// metres for the height. A text with no third part expects a height of 0.
struct SiteCase {
    const char* text;
    double latitude;
    double longitude;
    double height;
};

class SiteAccepted : public testing::TestWithParam<SiteCase> {};

TEST_P(SiteAccepted, GivesDegreesAndMetres)
{
    const SiteCase& c = GetParam();
    const Site site = parseSite(c.text);
    // Angles get a tolerance because degrees, minutes and seconds are summed in floating point;
    // 1e-9 degrees is about a tenth of a millimetre on the ground. The height is a plain number
    // and must match to within a few rounding units.
    EXPECT_NEAR(site.latitudeDeg, c.latitude, 1e-9);
    EXPECT_NEAR(site.longitudeDeg, c.longitude, 1e-9);
    EXPECT_DOUBLE_EQ(site.heightM, c.height);
}

INSTANTIATE_TEST_SUITE_P(Texts, SiteAccepted,
                         testing::Values(SiteCase{"28.7606,-17.8816,2396", 28.7606, -17.8816, 2396},
                                         SiteCase{"28:45:38,-17:52:54,2396", 28 + 45 / 60.0 + 38 / 3600.0,
                                                  -(17 + 52 / 60.0 + 54 / 3600.0), 2396},
                                         SiteCase{"-00:30,0", -0.5, 0, 0}, SiteCase{" 0 , 0 ", 0, 0, 0},
                                         SiteCase{"-89.99,180,-400", -89.99, 180, -400},
                                         SiteCase{"+45:00:00.5,-179:59,0.5", 45 + 0.5 / 3600, -(179 + 59 / 60.0),
                                                  0.5}));

// An input and the complete message it must produce, shared by the site, time and coordinate
// refusals. Both members point at string literals, which outlive the copies the test framework
// keeps.
struct RefusedCase {
    const char* text;
    const char* message;
};

class SiteRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(SiteRefused, SaysWhatIsWrong)
{
    EXPECT_EQ(messageOf("--site", [&] { parseSite(GetParam().text); }), GetParam().message);
}

// A text that can't be read gets the general LAT,LON form; one that reads but is out of range gets
// a message about the offending value. So "28,7,-1500" reads as latitude 28, longitude 7 and is
// refused for its height. Minutes of 61, a fraction before the last part, an exponent, "nan" and a
// height with a colon all count as unreadable. Latitude 90 is refused, though longitude 180 is
// not.
INSTANTIATE_TEST_SUITE_P(
    Texts, SiteRefused,
    testing::Values(
        RefusedCase{"", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not ''"},
        RefusedCase{"28.7", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '28.7'"},
        RefusedCase{"1,2,3,4", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '1,2,3,4'"},
        RefusedCase{"28,7,-1500", "--site needs a height from -1000 to 10000 metres, not '28,7,-1500'"},
        RefusedCase{"28.7;-17.8", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '28.7;-17.8'"},
        RefusedCase{"1e1,0", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '1e1,0'"},
        RefusedCase{"nan,0", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not 'nan,0'"},
        RefusedCase{"28:61:00,0", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '28:61:00,0'"},
        RefusedCase{"28:30.5:00,0", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '28:30.5:00,0'"},
        RefusedCase{"28:,0", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '28:,0'"},
        RefusedCase{"90,0", "--site needs a latitude between -90 and 90 degrees, the poles excluded, not '90,0'"},
        RefusedCase{"-90:00:00,10",
                    "--site needs a latitude between -90 and 90 degrees, the poles excluded, not '-90:00:00,10'"},
        RefusedCase{"91,0", "--site needs a latitude between -90 and 90 degrees, the poles excluded, not '91,0'"},
        RefusedCase{"0,180.5", "--site needs a longitude from -180 to 180 degrees (east positive), not '0,180.5'"},
        RefusedCase{"0,0,12000", "--site needs a height from -1000 to 10000 metres, not '0,0,12000'"},
        RefusedCase{"0,0,2:00", "--site needs LAT,LON[,HEIGHT] (degrees and metres), not '0,0,2:00'"}));

TEST(NightDate, ReadsTheCalendarDay)
{
    // A leap day, so the month's length has to depend on the year; 2023-02-29 is among the
    // refusals below.
    const CalendarDate date = parseNightDate("2024-02-29");
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(dateText(date), "2024-02-29");
}

TEST(Moment, ReadsUtcAndPrintsIsoWithZ)
{
    EXPECT_EQ(isoText(parseMoment("2000-01-01T12:00Z")), "2000-01-01T12:00:00Z");
    // Printing rounds to whole seconds, and the carry must run through minute, hour and day:
    // 23:59:59.6 becomes midnight of the next date, not second 60.
    EXPECT_EQ(isoText(parseMoment("2024-07-01T23:59:59.6Z")), "2024-07-02T00:00:00Z");
    // The leap second at the end of 2016 is a moment of its own.
    EXPECT_EQ(isoText(parseMoment("2016-12-31T23:59:60Z")), "2016-12-31T23:59:60Z");
    const UtcTime t = parseMoment("2000-01-01T12:00:00Z");
    // The day is the Julian date of the midnight that starts the UTC day, hence the .5, and the
    // fraction counts from there. Noon is 0.5, and the sum is 2451545.0.
    EXPECT_DOUBLE_EQ(t.day, 2451544.5);
    EXPECT_DOUBLE_EQ(t.fraction, 0.5);
    // From noon, 43200 seconds reach midnight and 61 more give 00:01:01, so the sum has to move
    // into the next day.
    EXPECT_EQ(isoText(addSeconds(t, 43200 + 61)), "2000-01-02T00:01:01Z");
    // The difference is the second moment minus the first, so an earlier second argument gives a
    // negative result.
    EXPECT_NEAR(secondsBetween(t, addSeconds(t, -90)), -90, 1e-6);
}

class TimeRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(TimeRefused, SaysWhatIsWrong)
{
    const std::string text = GetParam().text;
    // One list serves two parsers: a text without a capital T goes to the date parser, the others
    // here to the time parser. "tomorrow" has a lower-case t and so is tried as a date.
    const std::string message = text.find('T') == std::string::npos || text.size() == 10
                                    ? messageOf("--night", [&] { parseNightDate(text); })
                                    : messageOf("--at", [&] { parseMoment(text); });
    EXPECT_EQ(message, GetParam().message);
}

// Digits are counted strictly: "2024-1-01" and "12:00:5Z" are refused, as is a decimal point with
// nothing after it. The closing Z is required and an offset can't replace it. Second 60 is refused
// on 2024-01-01 because no leap second precedes that midnight, while the end of 2016 is accepted
// above. Well-formed years outside 1960 to 2099 get the range message instead.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeRefused,
    testing::Values(RefusedCase{"2024-13-01", "--night needs a date YYYY-MM-DD, not '2024-13-01'"},
                    RefusedCase{"2023-02-29", "--night needs a date YYYY-MM-DD, not '2023-02-29'"},
                    RefusedCase{"2024-1-01", "--night needs a date YYYY-MM-DD, not '2024-1-01'"},
                    RefusedCase{"24-01-01", "--night needs a date YYYY-MM-DD, not '24-01-01'"},
                    RefusedCase{"tomorrow", "--night needs a date YYYY-MM-DD, not 'tomorrow'"},
                    RefusedCase{"1900-06-01", "--night needs a date from 1960 to 2099, not '1900-06-01'"},
                    RefusedCase{"2200-06-01", "--night needs a date from 1960 to 2099, not '2200-06-01'"},
                    RefusedCase{"2024-01-01T25:00Z", "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not "
                                                     "'2024-01-01T25:00Z'"},
                    RefusedCase{"2024-01-01T12:60Z", "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not "
                                                     "'2024-01-01T12:60Z'"},
                    RefusedCase{"2024-01-01T23:59:60Z", "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not "
                                                        "'2024-01-01T23:59:60Z'"},
                    RefusedCase{"2024-01-01T12:00", "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not "
                                                    "'2024-01-01T12:00'"},
                    RefusedCase{"2024-01-01T12:00+01:00", "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not "
                                                          "'2024-01-01T12:00+01:00'"},
                    RefusedCase{"2024-01-01T12:00:5Z", "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not "
                                                       "'2024-01-01T12:00:5Z'"},
                    RefusedCase{"2024-01-01T12:00:05.Z", "--at needs a UTC time YYYY-MM-DDTHH:MM[:SS]Z, not "
                                                         "'2024-01-01T12:00:05.Z'"},
                    RefusedCase{"1900-01-01T00:00Z", "--at needs a time from 1960 to 2099, not '1900-01-01T00:00Z'"},
                    RefusedCase{"2200-01-01T00:00Z", "--at needs a time from 1960 to 2099, not '2200-01-01T00:00Z'"}));

TEST(Twilight, NamesAndAltitudes)
{
    EXPECT_EQ(parseTwilight("civil"), Twilight::Civil);
    EXPECT_EQ(parseTwilight("nautical"), Twilight::Nautical);
    EXPECT_EQ(parseTwilight("astronomical"), Twilight::Astronomical);
    EXPECT_EQ(twilightAltitudeDeg(Twilight::Nautical), -12);
    // Names are matched with their case, so a capital letter is enough for a refusal.
    EXPECT_EQ(messageOf("--twilight", [] { parseTwilight("Civil"); }),
              "--twilight needs astronomical, nautical or civil, not 'Civil'");
}

TEST(Weather, PressureAndTemperature)
{
    // Exact comparison works because 780 and -2.5 have exact binary forms.
    EXPECT_EQ(parsePressure("780"), 780);
    EXPECT_EQ(parseTemperature("-2.5"), -2.5);
    // Unlike the site texts, an unreadable value and one out of range share a single message here:
    // "0" and "780hPa" are worded alike.
    EXPECT_EQ(messageOf("--pressure", [] { parsePressure("0"); }), "--pressure needs hPa from 1 to 1200, not '0'");
    EXPECT_EQ(messageOf("--pressure", [] { parsePressure("780hPa"); }),
              "--pressure needs hPa from 1 to 1200, not '780hPa'");
    EXPECT_EQ(messageOf("--temperature", [] { parseTemperature("61"); }),
              "--temperature needs degrees C from -100 to 60, not '61'");
    EXPECT_EQ(messageOf("--temperature", [] { parseTemperature(""); }),
              "--temperature needs degrees C from -100 to 60, not ''");
}

struct CoordinateCase {
    const char* ra;
    const char* dec;
    double raDeg;
    double decDeg;
};

class CoordinatesAccepted : public testing::TestWithParam<CoordinateCase> {};

TEST_P(CoordinatesAccepted, GiveIcrsRadians)
{
    const CoordinateCase& c = GetParam();
    const auto place = parseCoordinates(c.ra, c.dec);
    // Stops the test when no place came back, since the next lines dereference the optional.
    ASSERT_TRUE(place);
    EXPECT_NEAR(place->raRad, c.raDeg * kDeg, 1e-12);
    EXPECT_NEAR(place->decRad, c.decDeg * kDeg, 1e-12);
}

// The notation decides the unit of ra: with colons it is hours and is multiplied by 15, as a plain
// number it is already degrees. "-00:19:00" again checks that the sign survives a zero degrees
// part. Both poles are valid declinations, unlike the poles as a site latitude.
INSTANTIATE_TEST_SUITE_P(Cells, CoordinatesAccepted,
                         testing::Values(CoordinateCase{"23:57:24", "+56:43:48", (23 + 57 / 60.0 + 24 / 3600.0) * 15,
                                                        56 + 43 / 60.0 + 48 / 3600.0},
                                         CoordinateCase{"18:36:56.33635", "38:47:01.2802",
                                                        (18 + 36 / 60.0 + 56.33635 / 3600.0) * 15,
                                                        38 + 47 / 60.0 + 1.2802 / 3600.0},
                                         CoordinateCase{"06:52:00", "-00:19:00", (6 + 52 / 60.0) * 15, -19 / 60.0},
                                         CoordinateCase{"279.2347", "-0.5", 279.2347, -0.5},
                                         CoordinateCase{"0", "90", 0, 90},
                                         CoordinateCase{"23:59:59.99", "-90:00:00", (24 - 0.01 / 3600) * 15, -90}));

TEST(Coordinates, BothEmptyIsARowWithout)
{
    // A cell holding just a space counts as empty. Two empty cells give no place and no exception;
    // one empty cell beside a filled one is refused below.
    EXPECT_FALSE(parseCoordinates("", " "));
}

class CoordinatesRefused : public testing::TestWithParam<RefusedCase> {};

// The text names the column; the dec cell is "0" unless the case is about dec.
TEST_P(CoordinatesRefused, NameTheColumn)
{
    const std::string text = GetParam().text;
    // Without a bar, find gives npos, so substr takes the whole text as ra and dec falls back to a
    // valid "0". "10|" leaves dec empty and "|10" leaves ra empty.
    const auto bar = text.find('|');
    const std::string ra = text.substr(0, bar);
    const std::string dec = bar == std::string::npos ? "0" : text.substr(bar + 1);
    EXPECT_EQ(messageOf([&] { parseCoordinates(ra, dec); }), GetParam().message);
}

// The range message follows the notation: "24:00:00" is told 0 to 24 hours, "360" is told 0 to 360
// degrees, and both upper ends are excluded. A single minus reads as a number, so "-10" is out of
// range, whereas "--45" is not a number at all. The dec cases use ra 10, which is valid, so the
// complaint must come from dec.
INSTANTIATE_TEST_SUITE_P(Cells, CoordinatesRefused,
                         testing::Values(RefusedCase{"24:00:00", "ra '24:00:00' is out of range (0 to 24 hours)"},
                                         RefusedCase{"12:60:00", "ra '12:60:00' is not hh:mm:ss.ss or decimal degrees"},
                                         RefusedCase{"12h30m", "ra '12h30m' is not hh:mm:ss.ss or decimal degrees"},
                                         RefusedCase{"-10", "ra '-10' is out of range (0 to 360 degrees)"},
                                         RefusedCase{"360", "ra '360' is out of range (0 to 360 degrees)"},
                                         RefusedCase{"1:2:3:4", "ra '1:2:3:4' is not hh:mm:ss.ss or decimal degrees"},
                                         RefusedCase{"10|+91:00:00",
                                                     "dec '+91:00:00' is out of range (-90 to +90 degrees)"},
                                         RefusedCase{"10|-90.5", "dec '-90.5' is out of range (-90 to +90 degrees)"},
                                         RefusedCase{"10|45d", "dec '45d' is not +dd:mm:ss.s or decimal degrees"},
                                         RefusedCase{"10|--45", "dec '--45' is not +dd:mm:ss.s or decimal degrees"},
                                         RefusedCase{"10|", "dec is empty while ra is given"},
                                         RefusedCase{"|10", "ra is empty while dec is given"}));

}  // namespace
}  // namespace yux3
