#include <cstdio>
#include <ostream>
#include <string_view>

#include "compute.h"
#include "ecsvtext.h"
#include "numtext.h"
#include "output.h"
#include "schedulecolumns.h"

namespace yux3 {

namespace {

enum class Kind { Text, Real, Count, Flag };

// A column of the table as astropy types it.
struct EcsvColumn {
    std::string key;
    Kind kind;
    std::string_view unit;  // "" for none
};

std::string_view datatype(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return "string";
    case Kind::Count:
        return "int64";
    case Kind::Flag:
        return "bool";
    case Kind::Real:
        break;
    }
    return "float64";
}

// The type and unit of a column: text where its values are no numbers
// (names, ISO 8601 times), whole numbers for counts of exposures; units by
// the key's ending: seconds, minutes, degrees, the dark hours in hours, the
// sky in magnitudes per square arcsecond.
EcsvColumn typedColumn(std::string_view key, bool number = true)
{
    EcsvColumn column{std::string(key), number ? Kind::Real : Kind::Text, ""};
    if (!number)
        return column;
    if (key == "exposures" || key.ends_with("_exposures"))
        column.kind = Kind::Count;
    else if (key.ends_with("_min"))
        column.unit = "min";
    else if (key.ends_with("_s"))
        column.unit = "s";
    else if (key.ends_with("_deg"))
        column.unit = "deg";
    else if (key == "dark_hours_up")
        column.unit = "h";
    else if (key == "sky_mag")
        column.unit = "mag / arcsec2";
    return column;
}

// A number cell: the text when it is a number, else empty, which astropy
// reads as a missing value (the placeholder, "not reached").
std::string numberCell(const std::string& text, Kind kind)
{
    long double value = 0;
    if (!tryTextToFloat(text, value))
        return {};
    if (kind == Kind::Count && text.find_first_not_of("0123456789") != std::string::npos) {
        // A count the window shows in exponent form is still a whole number.
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.0Lf", value);
        return digits;
    }
    return text;
}

// A text cell: ECSV is UTF-8, so a byte that is none (a name from a list
// in another encoding) becomes U+FFFD, as json has it.
std::string textCell(const std::string& text)
{
    return ecsvText(text, EcsvPlace::Cell);
}

std::string_view reachedCell(const std::string& text)
{
    if (text == kPlaceholder)
        return "";
    return text == kNotReached ? "False" : "True";
}

// csv with the header of astropy's Enhanced CSV 1.0: each column's name,
// type and unit, so that Table.read gives typed columns. Every number
// column holds numbers or nothing; whether an S/N or a time was reached is
// a column of its own.
class EcsvOutput : public StreamOutput {
public:
    EcsvOutput(std::ostream& out, OutputSettings settings) : StreamOutput(out, std::move(settings))
    {
        if (m_settings.schedule) {
            for (const SkyValue& value : scheduleRow(ScheduledBlock{}, BandPlan{Band::V, {}, {}, {}, {}}))
                m_columns.push_back(typedColumn(value.key, value.number));
            return;
        }
        m_columns.push_back({"starfield", Kind::Text, ""});
        m_columns.push_back({"band", Kind::Text, ""});
        for (const ResultColumn& column : kResultColumns)
            m_columns.push_back(typedColumn(column.key));
        m_columns.push_back(typedColumn(kExposedColumn.key));
        for (const SolvedColumn& column : m_settings.solved)
            m_columns.push_back(typedColumn(column.key));
        for (const SolvedColumn& column : m_settings.solved)
            if (!column.reachedKey.empty())
                m_columns.push_back({std::string(column.reachedKey), Kind::Flag, ""});
        m_skyFrom = m_columns.size();
        for (const SkyValue& value : skyKeys(m_settings.sky))
            m_columns.push_back(typedColumn(value.key, value.number));
    }

    // A schedule's header waits for the schedule: its meta holds the
    // night's totals and the targets left out.
    void begin() override
    {
        if (!m_settings.schedule)
            header("");
    }

    void end(const RunTotals&) override
    {
        if (m_settings.schedule && !m_headed)
            header("");
    }

    void planned(const PlanTable& table, const std::vector<PlanLine>&) override
    {
        const std::string name = textCell(table.starField.value_or(""));
        for (const BandPlan* band : computedBands(table)) {
            std::vector<std::string> cells{band->texts.begin(), band->texts.end()};
            cells.push_back(band->exposed);
            cells.insert(cells.end(), band->solved.begin(), band->solved.end());
            m_out << name << ',' << bandLabel(band->band);
            for (std::size_t i = 0; i < cells.size(); ++i)
                m_out << ',' << numberCell(cells[i], m_columns[i + 2].kind);
            // The first solved column of each search tells whether it was
            // reached; a band without a plan has no answer either way.
            for (std::size_t i = 0; i < m_settings.solved.size(); ++i)
                if (!m_settings.solved[i].reachedKey.empty())
                    m_out << ',' << reachedCell(band->solved.at(i));
            const std::vector<std::string> sky = skyCells(table, band->band, m_settings.sky);
            for (std::size_t i = 0; i < sky.size(); ++i)
                m_out << ',' << (m_columns[m_skyFrom + i].kind == Kind::Text ? sky[i] : numberCell(sky[i], Kind::Real));
            m_out << '\n';
        }
    }

    // One row per block and band, in the order they are observed; the
    // table's meta has the night and the targets left out, which astropy
    // reads into Table.meta.
    bool schedule(const NightSchedule& schedule) override
    {
        header(scheduleMeta(schedule));
        for (const ScheduledBlock& block : schedule.blocks)
            for (const BandPlan* band : blockBands(block)) {
                const std::vector<SkyValue> row = scheduleRow(block, *band);
                for (std::size_t i = 0; i < row.size(); ++i)
                    m_out << (i > 0 ? "," : "")
                          << (m_columns[i].kind == Kind::Text ? textCell(row[i].text)
                                                              : numberCell(row[i].text, m_columns[i].kind));
                m_out << '\n';
            }
        return true;
    }

private:
    void header(const std::string& meta)
    {
        m_headed = true;
        m_out << "# %ECSV 1.0\n# ---\n# delimiter: ','\n# datatype:\n";
        for (const EcsvColumn& column : m_columns) {
            m_out << "# - {name: " << column.key;
            if (!column.unit.empty())
                m_out << ", unit: " << column.unit;
            m_out << ", datatype: " << datatype(column.kind) << "}\n";
        }
        m_out << meta << "# schema: astropy-2.0\n";
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            m_out << (i > 0 ? "," : "") << m_columns[i].key;
        m_out << '\n';
    }

    // YAML lines of the header's meta. Texts are written as double-quoted
    // YAML scalars, which say any name, quotes and controls included.
    static std::string scheduleMeta(const NightSchedule& schedule)
    {
        std::string meta = "# meta: !!omap\n";
        auto entry = [&](std::string_view key, const std::string& value) {
            meta += "# - " + std::string(key) + ": " + value + "\n";
        };
        const NightFacts& facts = schedule.facts;
        entry("night", quotedScalar(dateText(facts.date)));
        entry("dark_start", quotedScalar(timeText(facts.darkStart)));
        entry("dark_end", quotedScalar(timeText(facts.darkEnd)));
        for (const SkyValue& value : scheduleTotalValues(schedule.totals))
            entry(value.key, value.text);
        if (schedule.unscheduled.empty()) {
            entry("unscheduled_targets", "[]");
            return meta;
        }
        meta += "# - unscheduled_targets:\n";
        for (const UnscheduledRow& row : schedule.unscheduled)
            meta += "#   - {name: " + quotedScalar(row.name) + ", source: " + quotedScalar(row.subject) +
                    (row.bands.empty() ? "" : ", bands: [" + unscheduledBandsText(row) + "]") +
                    ", reason: " + quotedScalar(std::string(unscheduledText(row.reason))) + "}\n";
        return meta;
    }

    static std::string quotedScalar(const std::string& text) { return ecsvText(text, EcsvPlace::Meta); }

    std::vector<EcsvColumn> m_columns;
    std::size_t m_skyFrom = 0;
    bool m_headed = false;
};

}  // namespace

std::unique_ptr<PlanOutput> ecsvOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<EcsvOutput>(out, std::move(settings));
}

}  // namespace yux3
