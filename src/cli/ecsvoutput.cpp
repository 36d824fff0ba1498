#include <cstdio>
#include <ostream>
#include <sstream>
#include <string_view>

#include "compute.h"
#include "ecsvtext.h"
#include "numtext.h"
#include "nightcolumns.h"
#include "output.h"
#include "plancolumns.h"
#include "schedulecolumns.h"

namespace yux3 {

namespace {

std::string_view datatype(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
        return "string";
    case ColumnType::Count:
        return "int64";
    case ColumnType::Flag:
        return "bool";
    case ColumnType::Real:
        break;
    }
    return "float64";
}

// A number cell: the text when it is a number, else empty, which astropy
// reads as a missing value (the placeholder, "not reached").
std::string numberCell(const std::string& text, ColumnType type)
{
    long double value = 0;
    if (!tryTextToFloat(text, value))
        return {};
    if (type == ColumnType::Count && text.find_first_not_of("0123456789") != std::string::npos) {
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

// A cell of a column of type: a text, a number or nothing, a flag as
// astropy writes one.
std::string cell(ColumnType type, const std::string& text)
{
    switch (type) {
    case ColumnType::Text:
        return textCell(text);
    case ColumnType::Flag:
        return text.empty() ? text : text == "true" ? "True" : "False";
    case ColumnType::Real:
    case ColumnType::Count:
        break;
    }
    return numberCell(text, type);
}

template <typename Row>
void printRow(std::ostream& out, const std::vector<Column<Row>>& columns, const Row& row)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        out << (i > 0 ? "," : "") << cell(columns[i].type, columns[i].value(row));
    out << '\n';
}

// csv with the header of astropy's Enhanced CSV 1.0: each column's name,
// type and unit, so that Table.read gives typed columns. Every number
// column holds numbers or nothing; whether an S/N or a time was reached is
// a column of its own.
class EcsvOutput : public StreamOutput {
public:
    EcsvOutput(std::ostream& out, OutputSettings settings)
        : StreamOutput(out, std::move(settings)), m_columns(planColumns(m_settings.solved, m_settings.sky, true))
    {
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
        m_out << m_rows;
    }

    void planned(const PlanTable& table, const std::vector<PlanLine>&) override
    {
        for (const BandPlan* band : computedBands(table))
            printRow(m_out, m_columns, BandRow{table, *band});
    }

    // One row per block and band, in the order they are observed; the
    // table's meta has the night and the targets left out, which astropy
    // reads into Table.meta.
    bool schedule(const NightSchedule& schedule) override
    {
        header(scheduleMeta(schedule));
        for (const ScheduledBlock& block : schedule.blocks)
            for (const BandPlan* band : blockBands(block))
                printRow(m_out, scheduleColumns(), BlockBandRow{block, *band});
        return true;
    }

    // A campaign's rows wait for its end: the header's meta holds the sums
    // and what is left to observe. A month of nights is a few thousand rows.
    bool campaignNight(const CampaignNight& night) override
    {
        std::ostringstream rows;
        for (const ScheduledBlock& block : night.schedule.blocks)
            for (const BandPlan* band : blockBands(block))
                printRow(rows, campaignColumns(), CampaignBandRow{night.schedule.facts, BlockBandRow{block, *band}});
        m_rows += rows.str();
        m_nightsMeta += nightMeta(night.schedule);
        return true;
    }

    void campaign(const CampaignTotals& totals) override { header(campaignMeta(totals)); }

private:
    void header(const std::string& meta)
    {
        m_headed = true;
        if (m_settings.nights > 0)
            header(campaignColumns(), meta);
        else if (m_settings.schedule)
            header(scheduleColumns(), meta);
        else
            header(m_columns, meta);
    }

    template <typename Row>
    void header(const std::vector<Column<Row>>& columns, const std::string& meta)
    {
        m_out << "# %ECSV 1.0\n# ---\n# delimiter: ','\n# datatype:\n";
        for (const Column<Row>& column : columns) {
            m_out << "# - {name: " << column.key;
            if (!column.unit.empty())
                m_out << ", unit: " << column.unit;
            m_out << ", datatype: " << datatype(column.type) << "}\n";
        }
        m_out << meta << "# schema: astropy-2.0\n";
        for (std::size_t i = 0; i < columns.size(); ++i)
            m_out << (i > 0 ? "," : "") << columns[i].key;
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
        for (const NightFact& fact : nightFacts())
            if (!fact.ecsvKey.empty())
                entry(fact.ecsvKey, quotedScalar(fact.column.value(facts)));
        for (const Column<ScheduleTotals>& column : scheduleTotalColumns())
            entry(column.key, column.value(schedule.totals));
        if (!schedule.extinction.empty())
            entry("extinction_error", "{" + extinctionText(schedule.extinction) + "}");
        if (schedule.unscheduled.empty()) {
            entry("unscheduled_targets", "[]");
            return meta;
        }
        meta += "# - unscheduled_targets:\n";
        for (const UnscheduledRow& row : schedule.unscheduled)
            meta += "#   - " + unscheduledMeta(row) + "\n";
        return meta;
    }

    // A night of a campaign as an entry of the meta's list: its date and
    // dark time, its totals, the extinction errors and the targets it left.
    static std::string nightMeta(const NightSchedule& schedule)
    {
        std::string entry;
        auto add = [&](std::string_view key, const std::string& value) {
            entry += (entry.empty() ? "" : ", ") + std::string(key) + ": " + (value.empty() ? "null" : value);
        };
        for (const NightFact& fact : nightFacts())
            if (!fact.ecsvKey.empty())
                add(fact.ecsvKey, quotedScalar(fact.column.value(schedule.facts)));
        for (const Column<ScheduleTotals>& column : scheduleTotalColumns())
            add(column.key, column.value(schedule.totals));
        if (!schedule.extinction.empty())
            add("extinction_error", "{" + extinctionText(schedule.extinction) + "}");
        std::string left;
        for (const UnscheduledRow& row : schedule.unscheduled)
            left += (left.empty() ? "" : ", ") + unscheduledMeta(row);
        add("unscheduled_targets", "[" + left + "]");
        return "#   - {" + entry + "}\n";
    }

    std::string campaignMeta(const CampaignTotals& totals) const
    {
        ScheduleTotals sums;
        sums.value = totals.value;
        sums.bound = totals.bound;
        std::string meta = "# meta: !!omap\n";
        auto entry = [&](std::string_view key, const std::string& value) {
            meta += "# - " + std::string(key) + ": " + value + "\n";
        };
        entry("campaign_value", scheduleValueText(sums.value));
        entry("campaign_bound", scheduleValueText(sums.bound));
        const std::string ratio = scheduleRatioText(sums);
        entry("campaign_ratio", ratio.empty() ? "null" : ratio);
        meta += "# - nights:\n" + m_nightsMeta;
        if (totals.remaining.empty()) {
            entry("remaining_targets", "[]");
            return meta;
        }
        meta += "# - remaining_targets:\n";
        for (const RemainingTarget& target : totals.remaining) {
            std::string row = unscheduledMeta(target.left);
            row.insert(row.size() - 1, ", observed: [" + bandsText(target.observed) + "]");
            meta += "#   - " + row + "\n";
        }
        return meta;
    }

    static std::string unscheduledMeta(const UnscheduledRow& row)
    {
        return "{name: " + quotedScalar(row.name) + ", source: " + quotedScalar(row.subject) +
               (row.bands.empty() ? "" : ", bands: [" + unscheduledBandsText(row) + "]") +
               ", reason: " + quotedScalar(std::string(unscheduledText(row.reason))) + "}";
    }

    static std::string extinctionText(const std::vector<BandExtinction>& extinction)
    {
        std::string errors;
        for (const BandText& value : extinctionValues(extinction))
            errors += (errors.empty() ? "" : ", ") + std::string(value.band) + ": " +
                      (value.text.empty() ? "null" : value.text);
        return errors;
    }

    static std::string quotedScalar(const std::string& text) { return ecsvText(text, EcsvPlace::Meta); }

    std::vector<Column<BandRow>> m_columns;
    bool m_headed = false;
    std::string m_rows;        // a campaign's, until its header is written
    std::string m_nightsMeta;  // the entries of a campaign's nights
};

}  // namespace

std::unique_ptr<PlanOutput> ecsvOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<EcsvOutput>(out, std::move(settings));
}

}  // namespace yux3
