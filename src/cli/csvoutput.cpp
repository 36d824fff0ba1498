#include <ostream>

#include "output.h"
#include "plancolumns.h"
#include "schedulecolumns.h"

namespace yux3 {

namespace {

// A spreadsheet would read the placeholder as text in a column of numbers;
// an empty cell is a missing number to it.
std::string numberCell(const std::string& text)
{
    return text == kPlaceholder ? std::string() : csvCell(text);
}

template <typename Row>
void printHeader(std::ostream& out, const std::vector<Column<Row>>& columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        out << (i > 0 ? "," : "") << columns[i].key;
    out << '\n';
}

template <typename Row>
void printRow(std::ostream& out, const std::vector<Column<Row>>& columns, const Row& row)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string text = columns[i].value(row);
        out << (i > 0 ? "," : "") << (columns[i].type == ColumnType::Text ? csvCell(text) : numberCell(text));
    }
    out << '\n';
}

// One row per star field and band.
class CsvOutput : public StreamOutput {
public:
    CsvOutput(std::ostream& out, OutputSettings settings)
        : StreamOutput(out, std::move(settings)), m_columns(planColumns(m_settings.solved, m_settings.sky, false))
    {
    }

    void begin() override
    {
        if (m_settings.nights > 0)
            printHeader(m_out, campaignColumns());
        else if (m_settings.schedule)
            printHeader(m_out, scheduleColumns());
        else
            printHeader(m_out, m_columns);
    }

    void planned(const PlanTable& table, const std::vector<PlanLine>&) override
    {
        for (const BandPlan* band : computedBands(table))
            printRow(m_out, m_columns, BandRow{table, *band});
    }

    // One row per block and band, in the order they are observed.
    bool schedule(const NightSchedule& schedule) override
    {
        for (const ScheduledBlock& block : schedule.blocks)
            for (const BandPlan* band : blockBands(block))
                printRow(m_out, scheduleColumns(), BlockBandRow{block, *band});
        return false;
    }

    // The same rows, each with its night's date first.
    bool campaignNight(const CampaignNight& night) override
    {
        for (const ScheduledBlock& block : night.schedule.blocks)
            for (const BandPlan* band : blockBands(block))
                printRow(m_out, campaignColumns(), CampaignBandRow{night.schedule.facts, BlockBandRow{block, *band}});
        return false;
    }

private:
    std::vector<Column<BandRow>> m_columns;
};

}  // namespace

std::unique_ptr<PlanOutput> csvOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<CsvOutput>(out, std::move(settings));
}

}  // namespace yux3
