/*
 * Builds one table of a night's facts, each a keyed column that turns NightFacts into text. The
 * JSON output walks the table in order and uses the columns' values, while shownFact gives the
 * wording for people, which may differ from the column's own.
 */
#include "nightcolumns.h"

#include "numtext.h"
#include "skycolumns.h"

namespace yux3 {

namespace {

std::string illumination(const NightFacts& facts, int decimals)
{
    return formatFixed(static_cast<long double>(facts.moon.illuminatedFraction), decimals);
}

// Without a moonrise in the night, whether the Moon is up all the while.
std::string shownMoonrise(const NightFacts& facts)
{
    // The rise is optional and must be tested before it is dereferenced.
    if (facts.moon.rise)
        return isoText(*facts.moon.rise);
    return facts.moon.upAtDusk ? "none (up at sunset)" : "none (down all night)";
}

}  // namespace

const std::vector<NightFact>& nightFacts()
{
    using F = NightFacts;
    constexpr ColumnType text = ColumnType::Text;
    constexpr ColumnType real = ColumnType::Real;
    // Built once, on the first call, so the returned reference stays valid. Entry order is the
    // order of the JSON keys, and an entry with the moon flag true goes under "moon" there. A Flag
    // column must yield exactly "true" or "false", since the JSON output compares the text with
    // "true".
    static const std::vector<NightFact> facts{
        {{"date", text, {}, [](const F& f) { return dateText(f.date); }}, "Night of", false, "night"},
        {{"sunset", text, {}, [](const F& f) { return timeText(f.sunset); }}, "Sunset"},
        {{"dark_start", text, {}, [](const F& f) { return timeText(f.darkStart); }},
         "End of evening twilight",
         false,
         "dark_start"},
        {{"dark_end", text, {}, [](const F& f) { return timeText(f.darkEnd); }},
         "Start of morning twilight",
         false,
         "dark_end"},
        {{"sunrise", text, {}, [](const F& f) { return timeText(f.sunrise); }}, "Sunrise"},
        {{"dark_hours", real, "h", [](const F& f) { return hoursText(f.darkHours); }}, "Dark hours"},
        // The text output shows the illuminated fraction to a hundredth.
        {{"illumination", real, {}, [](const F& f) { return illumination(f, 3); }},
         "Moon illumination",
         true,
         {},
         [](const F& f) { return illumination(f, 2); }},
        {{"rise", text, {}, [](const F& f) { return timeText(f.moon.rise); }}, "Moonrise", true, {}, shownMoonrise},
        {{"set", text, {}, [](const F& f) { return timeText(f.moon.set); }, "none before sunrise"}, "Moonset", true},
        {{"up_at_sunset",
          ColumnType::Flag,
          {},
          [](const F& f) { return std::string(f.moon.upAtDusk ? "true" : "false"); }},
         {},
         true},
    };
    return facts;
}

std::string shownFact(const NightFact& fact, const NightFacts& facts)
{
    // An entry's own shown function wins: a fraction of 0.5 reads 0.50 here but 0.500 from its
    // column.
    return fact.shown ? fact.shown(facts) : shownValue(fact.column, facts);
}

}  // namespace yux3
