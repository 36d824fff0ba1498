#include <ostream>

#include "output.h"
#include "schedulecolumns.h"

namespace yux3 {

namespace {

// A spreadsheet would read the placeholder as text in a column of numbers;
// an empty cell is a missing number to it.
std::string numberCell(const std::string& text)
{
    return text == kPlaceholder ? std::string() : csvCell(text);
}

// One row per star field and band.
class CsvOutput : public StreamOutput {
public:
    using StreamOutput::StreamOutput;

    void begin() override
    {
        if (m_settings.schedule) {
            const std::vector<std::string_view> keys = scheduleRowKeys();
            for (std::size_t i = 0; i < keys.size(); ++i)
                m_out << (i > 0 ? "," : "") << keys[i];
            m_out << '\n';
            return;
        }
        m_out << "starfield,band";
        for (const ResultColumn& column : kResultColumns)
            m_out << ',' << column.key;
        m_out << ',' << kExposedColumn.key;
        for (const SolvedColumn& column : m_settings.solved)
            m_out << ',' << column.key;
        for (const SkyValue& value : skyKeys(m_settings.sky))
            m_out << ',' << value.key;
        m_out << '\n';
    }

    void planned(const PlanTable& table, const std::vector<PlanLine>&) override
    {
        const std::string name = csvCell(table.starField.value_or(""));
        for (const BandPlan* band : computedBands(table)) {
            m_out << name << ',' << bandLabel(band->band);
            for (const std::string& text : band->texts)
                m_out << ',' << numberCell(text);
            m_out << ',' << numberCell(band->exposed);
            for (const std::string& text : band->solved)
                m_out << ',' << numberCell(text);
            for (const std::string& cell : skyCells(table, band->band, m_settings.sky))
                m_out << ',' << cell;
            m_out << '\n';
        }
    }

    // One row per block and band, in the order they are observed.
    bool schedule(const NightSchedule& schedule) override
    {
        for (const ScheduledBlock& block : schedule.blocks)
            for (const BandPlan* band : blockBands(block)) {
                const std::vector<SkyValue> row = scheduleRow(block, *band);
                for (std::size_t i = 0; i < row.size(); ++i)
                    m_out << (i > 0 ? "," : "") << (row[i].number ? numberCell(row[i].text) : csvCell(row[i].text));
                m_out << '\n';
            }
        return false;
    }
};

}  // namespace

std::unique_ptr<PlanOutput> csvOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<CsvOutput>(out, std::move(settings));
}

}  // namespace yux3
