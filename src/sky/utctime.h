#pragma once

#include <string>
#include <string_view>

// Moments in UTC as ERFA takes them, and the date and time texts of the
// command line. Everything printed is ISO 8601 UTC with a 'Z'.
namespace yux3 {

// ERFA's two-part quasi Julian date of UTC: day is the Julian date of the
// day's 0h (always x.5), fraction the part of that day gone by, in [0, 1).
// On a day with a leap second ERFA stretches the fraction over 86401 s; the
// planner steps by 86400ths, which is one second a day off on those days only.
struct UtcTime {
    double day = 0;
    double fraction = 0;
};

bool operator<(const UtcTime& a, const UtcTime& b);
bool operator==(const UtcTime& a, const UtcTime& b);

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The years the sky is computed for: UTC exists from 1960, and ERFA's
// series for the Earth and the Moon are made for the years up to 2100.
inline constexpr int kFirstYear = 1960;
inline constexpr int kLastYear = 2099;

// A night's date "YYYY-MM-DD": a day of the calendar within the years
// above. Throws SkyInputError needing "a date YYYY-MM-DD" or "a date from
// 1960 to 2099".
CalendarDate parseNightDate(std::string_view text);

// A moment "YYYY-MM-DDTHH:MM[:SS[.s]]Z", UTC; 60 seconds only in a leap
// second. Throws SkyInputError as parseNightDate does.
UtcTime parseMoment(std::string_view text);

// 0h UTC of the date.
UtcTime startOfDay(const CalendarDate& date);

UtcTime addSeconds(const UtcTime& time, double seconds);
// b - a in seconds (86400 a day).
double secondsBetween(const UtcTime& a, const UtcTime& b);

// "2000-01-01T18:03:24Z", rounded to the second.
std::string isoText(const UtcTime& time);
// "2000-01-01"
std::string dateText(const CalendarDate& date);

// True when ERFA's leap-second table does not reach the moment's year, so
// that TT (and the Moon's place with it) may be off by the leap seconds
// still to come: a warning, not an error.
bool isDubiousYear(const UtcTime& time);
// What the observer is told then, of when ("the night of 2100-01-01", a
// moment's time).
std::string dubiousYearWarning(const std::string& when);

}  // namespace yux3
