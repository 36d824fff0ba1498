/*
 * Prints star field plans, night schedules and campaigns as plain text. Each plan or schedule is
 * written as it arrives, and a campaign's night is its heading, its facts and then its schedule.
 * Cells and names are escaped before they are measured, since escaping lengthens them. A count
 * shared by the facts, the plans and the schedules decides where a blank line separates two
 * blocks.
 */
#include <algorithm>
#include <ostream>

#include "compute.h"
#include "numtext.h"
#include "nightcolumns.h"
#include "output.h"
#include "schedulecolumns.h"
#include "terminal.h"
#include "utf8.h"

namespace yux3 {

namespace {

using TextRow = std::vector<std::string>;

// Cells are measured as they are shown, so the columns stay aligned.
TextRow shownRow(TextRow row)
{
    for (std::string& cell : row)
        cell = escapeControls(cell);
    return row;
}

// The first column left-aligned (the labels), the others right-aligned (the
// numbers), two blanks between them.
void printAligned(std::ostream& out, const std::vector<TextRow>& rows)
{
    std::vector<std::size_t> widths;
    for (const TextRow& row : rows) {
        // Rows may differ in length: the list of widths grows to the longest row, and a column
        // seen for the first time starts at 0.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    for (const TextRow& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            // The width is the largest size in its column, so the subtraction cannot go below
            // zero: a cell of 2 in a column of 5 gets 3 blanks.
            const std::string padding(widths[column] - row[column].size(), ' ');
            if (column == 0)
                line += row[column] + padding;
            else
                line += "  " + padding + row[column];
        }
        out << line << '\n';
    }
}

// A table per star field and, with several, the run's totals. The solved
// columns make a second table, so that a line stays within 100 columns.
class TextOutput : public StreamOutput {
public:
    using StreamOutput::StreamOutput;

    void planned(const PlanTable& table, const std::vector<PlanLine>&) override
    {
        // No blank line before the first block. Night facts printed earlier have raised the count,
        // so a plan after them is set apart.
        if (m_count++ > 0)
            m_out << '\n';
        m_out << "Star field: "
              << escapeControls(table.starField ? *table.starField : "magnitudes of " + m_settings.settings) << '\n';
        std::string conditions = planConditions(table, m_settings.solve);
        // Capitalises by the distance between 'a' and 'A', so the conditions must not be empty and
        // must begin with a lower-case ASCII letter.
        conditions.front() = static_cast<char>(conditions.front() - 'a' + 'A');
        m_out << escapeControls(conditions) << '\n';
        TextRow headers{"Band"};
        for (const ResultColumn& column : kResultColumns)
            headers.emplace_back(column.header);
        if (table.observability)
            printObservability(*table.observability);
        // The same test adds the sky cell to each row below. The two must agree, or the exposed
        // time would land under the wrong header.
        if (table.position) {
            printPosition(*table.position);
            headers.emplace_back("Sky (mag/arcsec2)");
        }
        headers.emplace_back(kExposedColumn.header);
        std::vector<TextRow> rows{headers};
        for (const BandPlan* band : computedBands(table)) {
            TextRow row{std::string(bandLabel(band->band))};
            // The texts must come in the order of kResultColumns, as nothing but their place ties
            // them to a header.
            row.insert(row.end(), band->texts.begin(), band->texts.end());
            if (table.position)
                row.push_back(shownValue(skyMagColumn(), BandRow{table, *band}));
            row.push_back(band->exposed);
            rows.push_back(shownRow(std::move(row)));
        }
        // The totals stand under the first two result columns, which therefore have to be the
        // seconds and the minutes. The resize fills the columns between with empty cells and makes
        // the last cell the exposed time's.
        TextRow total{"Total", table.totalSeconds, table.totalMinutes};
        total.resize(headers.size());
        total.back() = wholeNumberText(table.exposedSeconds);
        rows.push_back(shownRow(std::move(total)));
        printAligned(m_out, rows);
        if (m_settings.solved.empty())
            return;
        TextRow solvedHeaders{"Band"};
        for (const SolvedColumn& column : m_settings.solved)
            solvedHeaders.emplace_back(column.header);
        std::vector<TextRow> solved{solvedHeaders};
        // The solved table repeats the band labels, so each line can be read without the first
        // table.
        for (const BandPlan* band : computedBands(table)) {
            TextRow row{std::string(bandLabel(band->band))};
            row.insert(row.end(), band->solved.begin(), band->solved.end());
            solved.push_back(shownRow(std::move(row)));
        }
        m_out << '\n';
        printAligned(m_out, solved);
    }

    void endOfPlans(const RunTotals& totals)
    {
        // With one star field, its Total row has already given these sums.
        if (!m_settings.severalStarFields)
            return;
        // The window's rule for a run's total, so that the night's minutes
        // are rounded the way every star field's are (2469 s is 41.1 min).
        const TotalTexts texts = totalTexts(totals.seconds);
        const TotalTexts exposed = totalTexts(totals.exposedSeconds);
        m_out << "\nNight total: " << texts.seconds << " s (" << texts.minutes << " min) for "
              << starFieldCount(totals.planned) << ", " << totals.failed << " failed\n"
              << "Night exposed: " << exposed.seconds << " s (" << exposed.minutes << " min)\n";
    }

    // The timeline, the targets left out and the night's totals, within
    // 80 columns: long names are cut, a block's bands go on as many lines
    // as they need.
    bool schedule(const NightSchedule& schedule) override
    {
        // The blocks' names come first, then those of the unscheduled targets; the list at the end
        // relies on this and finds its names from blocks.size() on.
        std::vector<std::string> names;
        // A standard field's visit says so after its name, which is cut
        // first when the two do not fit.
        bool standards = false;
        for (const ScheduledBlock& block : schedule.blocks) {
            std::string name = escapeControls(block.name);
            if (block.standard) {
                standards = true;
                // The mark takes 6 of the 18 columns. A name of 15 columns is cut to 12, the
                // ellipsis included, and fills the 18 with its mark; one of 12 or less stays
                // whole.
                if (displayWidth(name) + kStandardMark.size() > kNameWidth)
                    name = fitted(name, kNameWidth - kStandardMark.size());
                name += kStandardMark;
            }
            names.push_back(std::move(name));
        }
        for (const UnscheduledRow& row : schedule.unscheduled)
            names.push_back(escapeControls(row.name));
        // Starts at the header's own width, so that short names do not push the header out of
        // line, and stops growing at kNameWidth.
        std::size_t nameWidth = std::string_view("Target").size();
        for (const std::string& name : names)
            nameWidth = std::min(std::max(nameWidth, displayWidth(name)), kNameWidth);
        m_out << (m_count++ > 0 ? "\n" : "") << "Schedule (UTC; airmass at start, middle and end; Moon distance in "
              << "degrees)\n";
        // A campaign's night may find every target done before it.
        if (schedule.blocks.empty())
            m_out << (m_settings.nights > 0 && schedule.unscheduled.empty() ? "Nothing left to observe.\n"
                                                                            : "No block fits in the dark time.\n");
        else
            m_out << "Start  End    " << fitted("Target", nameWidth) << "  Airmass           Moon  Bands\n";
        // Remembers whether a line got an asterisk, so that the footnote appears only when
        // something refers to it.
        bool unsettled = false;
        for (std::size_t i = 0; i < schedule.blocks.size(); ++i) {
            const ScheduledBlock& block = schedule.blocks[i];
            std::string line = clockText(block.block.start) + "  " + clockText(block.block.end) + "  " +
                               fitted(names[i], nameWidth) + "  ";
            // Three cells of 4 columns with 2 blanks after each make 18 columns, the space the
            // header line gives to "Airmass".
            for (const Column<ScheduledBlock>* column : airmassColumns())
                line += rightAligned(shownValue(*column, block), 4) + "  ";
            line += rightAligned(formatFixed(static_cast<long double>(block.block.atPlan.moonSeparationDeg), 0), 4);
            // The asterisk replaces one of the two blanks, so the bands start in the same column
            // either way.
            line += block.block.settled ? "  " : "* ";
            unsettled = unsettled || !block.block.settled;
            // Bands that do not fit continue under the first one. With names at their full 18
            // columns this is 58, which leaves 22 for the bands.
            const std::size_t bandsAt = displayWidth(line);
            std::size_t width = bandsAt;
            bool first = true;
            for (const BandExposures& band : block.block.bands) {
                const std::string text = std::string(bandLabel(band.band)) + " " + std::to_string(band.count) +
                                         "\u00d7" + secondsText(band.singleS);
                // Measured in display columns, because the multiplication sign takes two bytes in
                // UTF-8.
                const std::size_t needed = (first ? 0 : 2) + displayWidth(text);
                // The first band of a line is never moved on, so one too wide for the space cannot
                // leave an empty line. From column 58, "V 10×60" takes 7 and ends at 65, a second
                // of that length ends at 74, and a third would reach 83 and goes to the next line.
                if (!first && width + needed > kLineWidth) {
                    line += '\n' + std::string(bandsAt, ' ');
                    width = bandsAt;
                    first = true;
                }
                line += (first ? "" : "  ") + text;
                // Worked out again instead of adding needed, which still counts two separating
                // blanks when the line has just been broken.
                width += (first ? 0 : 2) + displayWidth(text);
                first = false;
            }
            m_out << line << '\n';
        }
        if (unsettled)
            m_out << "* the plan changed the block's length at every try: the block takes the longest\n";
        if (standards)
            m_out << "(std) a standard field's visit, for the extinction: its time counts as overheads\n";
        if (!schedule.unscheduled.empty()) {
            m_out << "\nNot scheduled\n";
            for (std::size_t i = 0; i < schedule.unscheduled.size(); ++i) {
                const UnscheduledRow& row = schedule.unscheduled[i];
                const std::string bands = unscheduledBandsText(row);
                // The offset skips the blocks' names. The names are already escaped, so they must
                // not be escaped a second time.
                m_out << "  " << fitted(names[schedule.blocks.size() + i], nameWidth) << "  "
                      << (bands.empty() ? "" : bands + ": ") << unscheduledText(row.reason) << '\n';
            }
        }
        const ScheduleTotals& totals = schedule.totals;
        // Band visits count blocks, of which a target may have several.
        const bool bandVisits = std::any_of(schedule.blocks.begin(), schedule.blocks.end(),
                                            [](const ScheduledBlock& b) { return b.block.visitBand.has_value(); });
        // The text brings its own leading blank. Only a count of 1 is singular: " target", but "
        // targets" for 0.
        const auto scheduledNoun = [&](std::size_t count) {
            return std::string(bandVisits ? " band visit" : " target") + (count == 1 ? "" : "s");
        };
        m_out << "\nDark time " << durationText(totals.darkS) << ", exposure " << durationText(totals.exposureS)
              << ", overheads " << durationText(totals.overheadS) << ", idle " << durationText(totals.idleS) << '\n'
              << totals.scheduled << scheduledNoun(totals.scheduled) << " scheduled, " << totals.unscheduled
              << " not scheduled\n"
              << "Schedule value " << scheduleValueText(totals.value) << " of at most "
              << scheduleValueText(totals.bound);
        // Without a bound there is no ratio, and the percentage is left out. A ratio of 0.873
        // prints as 87.3 %.
        if (const std::optional<double> ratio = scheduleRatio(totals))
            m_out << " (" << formatFixed(static_cast<long double>(*ratio) * 100, 1) << " %)";
        m_out << '\n';
        if (totals.excessMean)
            m_out << "Mean airmass excess " << excessText(totals) << '\n';
        if (!schedule.extinction.empty()) {
            m_out << "Extinction error per band (mag/airmass):";
            // A band without a measured slope is still listed, with a dash for its error.
            for (const BandText& value : extinctionValues(schedule.extinction))
                m_out << ' ' << value.band << ' ' << (value.text.empty() ? "-" : value.text);
            m_out << '\n';
        }
        return true;
    }

    // Each night under its number: its facts, then its schedule.
    bool campaignNight(const CampaignNight& night) override
    {
        // The facts follow this heading directly, since night writes no blank line of its own; the
        // schedule after them does, because night has raised the count.
        m_out << (night.number > 1 ? "\n" : "") << "Night " << night.number << " of " << m_settings.nights << '\n';
        // The parameter hides the method of the same name, so the call needs this.
        this->night(night.schedule.facts);
        return schedule(night.schedule);
    }

    // The nights' sums, then each target still to observe with why the last
    // night left it out and the bands it has.
    void campaign(const CampaignTotals& totals) override
    {
        // Filled with just the value and the bound, so that the campaign's ratio and texts follow
        // the same rules as a single night's.
        ScheduleTotals sums;
        sums.value = totals.value;
        sums.bound = totals.bound;
        m_out << "\nCampaign of " << totals.nights << (totals.nights == 1 ? " night" : " nights") << ": value "
              << scheduleValueText(sums.value) << " of at most " << scheduleValueText(sums.bound);
        if (const std::optional<double> ratio = scheduleRatio(sums))
            m_out << " (" << formatFixed(static_cast<long double>(*ratio) * 100, 1) << " %)";
        m_out << '\n';
        if (totals.remaining.empty()) {
            m_out << "Every target observed in all its bands\n";
            return;
        }
        // There is no header above these names, so the width starts at 0 and is set by the names
        // alone.
        std::size_t nameWidth = 0;
        for (const RemainingTarget& target : totals.remaining)
            nameWidth = std::min(std::max(nameWidth, displayWidth(escapeControls(target.left.name))), kNameWidth);
        m_out << "Still to observe\n";
        for (const RemainingTarget& target : totals.remaining) {
            const std::string bands = unscheduledBandsText(target.left);
            m_out << "  " << fitted(escapeControls(target.left.name), nameWidth) << "  "
                  << (bands.empty() ? "" : bands + ": ") << unscheduledText(target.left.reason);
            // Bands already observed are shown only for a target that has some.
            if (!target.observed.empty())
                m_out << " (observed " << bandsText(target.observed) << ")";
            m_out << '\n';
        }
    }

    void end(const RunTotals& totals) override
    {
        // The schedule has printed its own totals, so the plans' sums are not added to it.
        if (m_settings.schedule)
            return;
        endOfPlans(totals);
    }

    // The night's facts head the output.
    void night(const NightFacts& facts) override
    {
        std::vector<TextRow> rows;
        // A fact with an empty label has no line in the text output.
        for (const NightFact& fact : nightFacts())
            if (!fact.label.empty())
                rows.push_back({std::string(fact.label), shownFact(fact, facts)});
        // Left-aligned values: times and numbers in one column.
        std::size_t width = 0;
        for (const TextRow& row : rows)
            width = std::max(width, row[0].size());
        for (const TextRow& row : rows)
            m_out << row[0] << std::string(width - row[0].size() + 2, ' ') << row[1] << '\n';
        // Makes the plan or schedule that follows begin with a blank line.
        ++m_count;
    }

private:
    static constexpr std::size_t kLineWidth = 80;
    // In display columns, with the mark of a standard field's visit counted in.
    static constexpr std::size_t kNameWidth = 18;
    static constexpr std::string_view kStandardMark = " (std)";

    // text padded to width, or cut to it with '…' at the end: by the
    // columns the characters take, so that a line of wide (CJK) names still
    // fits. Zero-width marks stay with the character they follow.
    static std::string fitted(const std::string& text, std::size_t width)
    {
        const std::size_t shown = displayWidth(text);
        if (shown <= width)
            return text + std::string(width - shown, ' ');
        std::string cut;
        std::size_t columns = 0;
        for (std::size_t at = 0; at < text.size();) {
            const std::string_view rest = std::string_view(text).substr(at);
            // At least one byte, so that the loop moves on even where no sequence length is found.
            const std::size_t length = std::max<std::size_t>(utf8SequenceLength(rest), 1);
            const auto columnsOf = static_cast<std::size_t>(displayWidth(utf8CodePoint(rest)));
            // Stops while one column is still free for the ellipsis. A zero-width character passes
            // the test whatever the count, and so stays with the character before it.
            if (columnsOf > 0 && columns + columnsOf >= width)
                break;
            cut.append(rest.substr(0, length));
            columns += columnsOf;
            at += length;
        }
        // A wide character may leave a column unused, which is filled here: four characters of 2
        // columns cut to a width of 6 become two of them, the ellipsis and one blank. The width
        // must be at least 1 when a text is cut.
        return cut + "\u2026" + std::string(width - 1 - columns, ' ');
    }

    // The target's airmass at the block's start, middle and end.
    static const std::vector<const Column<ScheduledBlock>*>& airmassColumns()
    {
        // Looked up by key once and kept as pointers, which relies on blockColumns() giving the
        // same list for the whole run.
        static const std::vector<const Column<ScheduledBlock>*> columns{&columnNamed(blockColumns(), "airmass_start"),
                                                                        &columnNamed(blockColumns(), "airmass"),
                                                                        &columnNamed(blockColumns(), "airmass_end")};
        return columns;
    }

    static const Column<Observability>& transitAirmass()
    {
        return columnNamed(observabilityColumns(), "transit_airmass");
    }

    static std::string rightAligned(const std::string& text, std::size_t width)
    {
        // The test keeps the unsigned difference from wrapping: a text longer than the width is
        // returned unpadded. Sizes are in bytes, which suits plain numbers.
        return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    }

    // "21:07": the time of day to the nearest minute.
    static std::string clockText(const UtcTime& time)
    {
        // Adding half a minute and then dropping the seconds rounds to the nearest minute:
        // 21:06:45 becomes 21:07:15 and shows as 21:07. The date part is dropped too, so 23:59:40
        // shows as 00:00.
        const std::string iso = isoText(addSeconds(time, 30));
        return iso.substr(11, 5);
    }

    // "5h07m": hours and minutes, to the nearest minute, never to be taken
    // for a time of day.
    static std::string durationText(double seconds)
    {
        // Rounded before it is split, so the minutes never show as 60: 3590 s is 59.8 minutes,
        // rounds to 60 and gives "1h00m".
        const long minutes = std::lround(seconds / 60);
        const std::string mm = std::to_string(minutes % 60);
        return std::to_string(minutes / 60) + "h" + (mm.size() < 2 ? "0" : "") + mm + "m";
    }

    // The rise and set are the first of each within the night: a target
    // up at its start sets before it rises, and is told in that order.
    void printObservability(const Observability& seen)
    {
        // With only one of the two times, the order cannot be compared; the last branch then
        // prints "none" for the other.
        auto time = [](const std::optional<UtcTime>& t) { return t ? isoText(*t) : std::string("none"); };
        if (seen.alwaysUp)
            m_out << "Up all night";
        else if (seen.neverUp)
            m_out << "Never up";
        else if (seen.rise && seen.set && *seen.set < *seen.rise)
            m_out << "Sets " << time(seen.set) << ", rises " << time(seen.rise);
        else
            m_out << "Rises " << time(seen.rise) << ", sets " << time(seen.set);
        m_out << "; " << hoursText(seen.darkHoursUp) << " h up in the dark time\n";
        // Without a transit the whole line is left out. The airmass goes through its column, so it
        // has the digits of the other formats.
        if (seen.transit)
            m_out << "Transit " << isoText(*seen.transit) << ": altitude " << degreesText(seen.transitAltitudeDeg)
                  << " deg, airmass " << shownValue(transitAirmass(), seen) << '\n';
    }

    void printPosition(const TargetPosition& position)
    {
        // With the night asked for, the moment is called the best one; otherwise it is simply the
        // time the position holds for.
        m_out << (m_settings.sky == SkyColumns::Night ? "Best moment " : "At ") << isoText(position.time)
              << ": altitude " << degreesText(position.altitudeDeg) << " deg, azimuth "
              << degreesText(position.azimuthDeg) << " deg, airmass " << airmassText(position.airmass) << "; Moon "
              << degreesText(position.moonSeparationDeg) << " deg away at altitude "
              << degreesText(position.moonAltitudeDeg) << " deg\n";
    }

    // Facts, plans and schedules printed so far. Only whether it is still 0 matters, so that the
    // output does not begin with a blank line.
    std::size_t m_count = 0;
};

}  // namespace

// The class is local to this source, so outputs of this kind are made here. The stream is not
// owned and must outlive the result.
std::unique_ptr<PlanOutput> textOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<TextOutput>(out, std::move(settings));
}

}  // namespace yux3
