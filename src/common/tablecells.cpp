#include "tablecells.h"

#include <cstddef>

#include "catalogue.h"
#include "mask.h"
#include "numtext.h"

namespace yux3 {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string columnPrefix(std::string_view column, std::string_view cell)
{
    return "column '" + std::string(column) + "': '" + quotedText(cell) + "' ";
}

// The digit places of a field's mask in front of and behind its point:
// "99.9" has two and one.
struct DecimalPlaces {
    std::size_t whole = 0;
    std::size_t decimals = 0;
};

DecimalPlaces decimalPlaces(const MaskPattern& pattern)
{
    DecimalPlaces places;
    bool point = false;
    for (char m : pattern.mask()) {
        if (m == '.')
            point = true;
        else if (point)
            ++places.decimals;
        else
            ++places.whole;
    }
    return places;
}

// The range a field of these places shows, as its texts: "-9.9 to 99.9".
std::string rangeText(const DecimalPlaces& places)
{
    const std::string decimals = places.decimals > 0 ? "." + std::string(places.decimals, '9') : "";
    const std::string lowest = places.whole > 1 ? "-" + std::string(places.whole - 1, '9') + decimals : "0";
    return lowest + " to " + std::string(places.whole, '9') + decimals;
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits)
{
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
}

}  // namespace

CellReading readMagnitudeCell(std::string_view cell, std::string_view column)
{
    static const DecimalPlaces places = decimalPlaces(MaskPattern(fieldInfo(bandInputs(Band::B).fainter).pattern));
    const std::string_view number = trimmedView(cell);

    std::size_t at = 0;
    bool negative = false;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        negative = number[at] == '-';
        ++at;
    }
    const std::size_t wholeStart = at;
    while (at < number.size() && isDigit(number[at]))
        ++at;
    std::string_view whole = number.substr(wholeStart, at - wholeStart);
    std::string_view fraction;
    if (at < number.size() && number[at] == '.') {
        const std::size_t fractionStart = ++at;
        while (at < number.size() && isDigit(number[at]))
            ++at;
        fraction = number.substr(fractionStart, at - fractionStart);
    }
    if (at != number.size() || (whole.empty() && fraction.empty()))
        return refusedCell(column, cell, "is not a decimal magnitude such as 9.5 or 12.34");

    // The digits the field keeps, as one whole number of its last place;
    // the first digit dropped decides the rounding (5 or more: away from 0).
    std::string digits(whole);
    digits += fraction.substr(0, places.decimals);
    digits.append(places.decimals - std::min(fraction.size(), places.decimals), '0');
    if (fraction.size() > places.decimals && fraction[places.decimals] >= '5')
        incrementDigits(digits);

    std::string shownWhole = digits.substr(0, digits.size() - places.decimals);
    const std::string shownDecimals = digits.substr(digits.size() - places.decimals);
    shownWhole.erase(0, std::min(shownWhole.find_first_not_of('0'), shownWhole.size()));
    // A value that rounds to zero is zero, whatever sign it was written with.
    if (shownWhole.empty() && shownDecimals.find_first_not_of('0') == std::string::npos)
        negative = false;
    const std::size_t room = places.whole - (negative ? 1 : 0);
    if (shownWhole.size() > room)
        return refusedCell(column, cell, "does not fit the magnitude field (" + rangeText(places) + ")");

    std::string text = negative ? "-" : "";
    text.append(room - shownWhole.size(), '0');
    text += shownWhole;
    text += '.';
    text += shownDecimals;
    return {text, {}};
}

CellReading readAirmassCell(std::string_view cell, std::string_view column)
{
    const std::string text = trim(cell);
    long double airmass = 0;
    if (!tryTextToFloat(text, airmass))
        return refusedCell(column, cell, "is not a number");
    if (!(airmass >= 1))
        return refusedCell(column, cell, "is below 1, the airmass at the zenith");
    return {text, {}};
}

CellReading refusedCell(std::string_view column, std::string_view cell, std::string_view why)
{
    return {{}, columnPrefix(column, cell) + std::string(why)};
}

}  // namespace yux3
