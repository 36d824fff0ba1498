#include <ostream>

#include "output.h"
#include "terminal.h"

namespace yux3 {

namespace {

void printField(std::ostream& out, std::string_view name, const std::string& text)
{
    out << name << '=' << escapeControls(text) << '\n';
}

// The window's result texts as name=text lines. One star field prints
// exactly the window's texts; with several, a starfield= line tells the
// blocks apart. A name or text never holds a line end of its own, so every
// line is one name=text pair.
class FieldsOutput : public StreamOutput {
public:
    using StreamOutput::StreamOutput;

    void planned(const PlanTable& table, const std::vector<PlanLine>&) override { print(table); }
    // The window shows the texts a failed run leaves.
    void unplanned(const PlanTable& table) override { print(table); }

private:
    void print(const PlanTable& table)
    {
        if (m_settings.severalStarFields && table.starField)
            m_out << "starfield=" << escapeControls(*table.starField) << '\n';
        for (const BandPlan& band : table.bands) {
            const BandResults& results = bandResults(band.band);
            for (std::size_t column = 0; column < kResultColumns.size(); ++column)
                printField(m_out, (results.*kResultColumns[column].field)(), band.texts[column]);
        }
        printField(m_out, kTotalSeconds, table.totalSeconds);
        printField(m_out, kTotalMinutes, table.totalMinutes);
        printField(m_out, kFocalRatio, table.focalRatio);
    }
};

}  // namespace

std::unique_ptr<PlanOutput> fieldsOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<FieldsOutput>(out, std::move(settings));
}

}  // namespace yux3
