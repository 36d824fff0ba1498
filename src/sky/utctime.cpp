/*
 * Turns date and time texts into ERFA's day and fraction, does arithmetic on them and writes them
 * back as text. Input is checked for its fixed layout digit by digit, then against the calendar,
 * the span of years and, for a time, the clock; a failure throws SkyInputError. Parsed and shifted
 * times pass through one helper that carries whole days out of the fraction, which the comparisons
 * rely on.
 */
#include "utctime.h"

#include <cmath>
#include <cstdio>
#include <erfa.h>
#include <erfam.h>

#include "numtext.h"
#include "skyerror.h"

namespace yux3 {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exactly count digits at text[from...].
bool digitsAt(std::string_view text, std::size_t from, std::size_t count, int& value)
{
    // On false, value may be untouched or half built, so callers use it only after true.
    if (from + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (!isDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// YYYY-MM-DD at the start of text, checked against the calendar.
bool readDate(std::string_view text, CalendarDate& date)
{
    // The length is tested first so that both indexes exist. Longer text passes: the caller judges
    // what follows the date.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return false;
    if (!digitsAt(text, 0, 4, date.year) || !digitsAt(text, 5, 2, date.month) || !digitsAt(text, 8, 2, date.day))
        return false;
    double jd0 = 0;
    double jd = 0;
    // Only the status matters here: 2001-02-29 has the right layout but is refused.
    return eraCal2jd(date.year, date.month, date.day, &jd0, &jd) == 0;
}

bool inYears(int year)
{
    return year >= kFirstYear && year <= kLastYear;
}

UtcTime normalised(double day, double fraction)
{
    // Floor rounds downwards, so steps back work too: a fraction of -0.25 gives whole -1, hence
    // the day before at 0.75.
    const double whole = std::floor(fraction);
    return UtcTime{day + whole, fraction - whole};
}

}  // namespace

bool operator<(const UtcTime& a, const UtcTime& b)
{
    // Comparing day before fraction orders moments only while both fractions lie in [0, 1).
    return a.day < b.day || (a.day == b.day && a.fraction < b.fraction);
}

bool operator==(const UtcTime& a, const UtcTime& b)
{
    // Exact: the same instant reached by different arithmetic may differ in the last bits.
    return a.day == b.day && a.fraction == b.fraction;
}

CalendarDate parseNightDate(std::string_view text)
{
    const std::string_view date = trimmedView(text);
    CalendarDate result;
    if (date.size() != 10 || !readDate(date, result))
        throw SkyInputError("a date YYYY-MM-DD", "'" + quotedText(text) + "'");
    if (!inYears(result.year))
        throw SkyInputError("a date from " + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear),
                            "'" + quotedText(text) + "'");
    return result;
}

UtcTime parseMoment(std::string_view text)
{
    const std::string_view moment = trimmedView(text);
    const auto malformed = [&] {
        return SkyInputError("a UTC time YYYY-MM-DDTHH:MM[:SS]Z", "'" + quotedText(text) + "'");
    };
    CalendarDate date;
    int hour = 0;
    int minute = 0;
    // The shortest form, without seconds, has 17 characters; testing that first lets the fixed
    // positions be read.
    if (moment.size() < 17 || !readDate(moment, date) || moment[10] != 'T' || !digitsAt(moment, 11, 2, hour) ||
        moment[13] != ':' || !digitsAt(moment, 14, 2, minute) || moment.back() != 'Z')
        throw malformed();
    double seconds = 0;
    // What stands between the minutes and the Z: ":24" for 18:03:24Z, empty when no seconds are
    // given.
    std::string_view rest = moment.substr(16, moment.size() - 17);
    if (!rest.empty()) {
        int whole = 0;
        if (rest.size() < 3 || rest[0] != ':' || !digitsAt(rest, 1, 2, whole))
            throw malformed();
        seconds = whole;
        if (rest.size() > 3) {
            if (rest[3] != '.' || rest.size() == 4)
                throw malformed();
            // Each further digit weighs a tenth of the one before: ".25" adds 2 x 0.1 and 5 x
            // 0.01.
            double scale = 0.1;
            for (char c : rest.substr(4)) {
                if (!isDigit(c))
                    throw malformed();
                seconds += (c - '0') * scale;
                scale /= 10;
            }
        }
    }
    const auto outOfYears = [&] {
        return SkyInputError("a time from " + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear),
                             "'" + quotedText(text) + "'");
    };
    if (!inYears(date.year))
        throw outOfYears();
    double day = 0;
    double fraction = 0;
    // ERFA checks the hour, the minute and the second; its status 2 is a
    // second past the end of the day (60 where no leap second is), 1 only
    // the dubious-year warning.
    const int status = eraDtf2d("UTC", date.year, date.month, date.day, hour, minute, seconds, &day, &fraction);
    if (status < 0 || status >= 2)
        throw malformed();
    // The moment is printed to the second: one that rounds into the year
    // after the last would be planned at a time this parser refuses.
    const UtcTime planned = normalised(day, fraction);
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    int hms[4] = {0, 0, 0, 0};
    // 2099-12-31T23:59:59.7Z passes the first year check but rounds to 2100 here, and is refused.
    if (eraD2dtf("UTC", 0, planned.day, planned.fraction, &year, &month, &dayOfMonth, hms) < 0 || !inYears(year))
        throw outOfYears();
    return planned;
}

UtcTime startOfDay(const CalendarDate& date)
{
    double jd0 = 0;
    double mjd = 0;
    // The status is not read, so the date must already be a valid one. For 2000-01-01 the parts
    // are 2400000.5 and 51544, together 2451544.5.
    eraCal2jd(date.year, date.month, date.day, &jd0, &mjd);
    return UtcTime{jd0 + mjd, 0};
}

UtcTime addSeconds(const UtcTime& time, double seconds)
{
    return normalised(time.day, time.fraction + seconds / ERFA_DAYSEC);
}

double secondsBetween(const UtcTime& a, const UtcTime& b)
{
    // Days and fractions are subtracted apart: added to a day near 2.45 million, a fraction would
    // keep only some 40 microseconds.
    return ((b.day - a.day) + (b.fraction - a.fraction)) * ERFA_DAYSEC;
}

std::string isoText(const UtcTime& time)
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hms[4] = {0, 0, 0, 0};
    // Rounding carries through minute, hour and date, so 23:59:59.7 prints as 0h of the next day.
    eraD2dtf("UTC", 0, time.day, time.fraction, &year, &month, &day, hms);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hms[0], hms[1], hms[2]);
    return text;
}

std::string dateText(const CalendarDate& date)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool isDubiousYear(const UtcTime& time)
{
    int year = 0;
    int month = 0;
    int day = 0;
    double fraction = 0;
    // A moment ERFA cannot turn into a calendar date counts as dubious too.
    if (eraJd2cal(time.day, time.fraction, &year, &month, &day, &fraction) != 0)
        return true;
    double deltaAt = 0;
    return eraDat(year, month, day, fraction, &deltaAt) == 1;
}

std::string dubiousYearWarning(const std::string& when)
{
    return "the leap seconds of " + when + " are not known yet: its times may be off by those still to come";
}

}  // namespace yux3
