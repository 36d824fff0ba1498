#include "planrun.h"

#include <istream>
#include <new>
#include <stdexcept>

#include "failure.h"
#include "inputbytes.h"
#include "leadingbytes.h"
#include "runinputs.h"
#include "runstep.h"
#include "starfield.h"
#include "targetlist.h"
#include "textfile.h"

namespace yux3 {

namespace {

std::string shownName(const std::string& path)
{
    return path == "-" ? std::string(kStandardInput) : path;
}

class Run {
public:
    Run(const RunRequest& request, const Form& settings, std::istream& in, PlanQuestions& questions, PlanOutput& output)
        : m_request(request), m_settings(settings), m_input(in), m_questions(questions), m_output(output)
    {
    }

    void run()
    {
        m_output.begin();
        // Each star field reports its own lack of memory and the run goes
        // on; this is for what lies between them (a list's own lines, the
        // output of a failure). The run ends there, its output closed.
        bool outOfMemory = false;
        try {
            planSources();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (const std::length_error&) {
            outOfMemory = true;
        }
        m_questions.setSubject("yux3-plan");
        if (outOfMemory)
            m_output.cutShort(kOutOfMemory);
        m_output.end(m_totals);
        if (outOfMemory) {
            m_output.flush();
            reportOutOfMemory(m_questions);
        }
    }

private:
    void planSources()
    {
        if (m_request.sky) {
            m_sky.emplace(*m_request.sky);
            // A campaign's nights each come with their own facts.
            if (const Night* night = m_sky->night(); night != nullptr && m_request.nights == 0)
                m_output.night(night->facts());
            m_output.flush();
            m_questions.setSubject("yux3-plan");
            for (const std::string& warning : m_sky->warnings())
                m_questions.warning(warning);
        }
        if (m_request.sources.empty())
            planOne(
                m_request.settings, std::nullopt, [](Magnitudes&, Overrides&) {}, std::nullopt,
                plotName(m_request.settings));
        for (const Source& source : m_request.sources) {
            if (source.targets)
                planTargets(source.path, source.standards);
            else if (source.path == "-")
                planOne(
                    std::string(kStandardInput), std::string(kStandardInput),
                    [&](Magnitudes& magnitudes, Overrides&) { magnitudes = starFieldFromBytes(m_input.starField()); },
                    [&] { return std::optional<std::string>(m_input.starField()); }, "stdin");
            else
                planOne(
                    source.path, source.path,
                    [&](Magnitudes& magnitudes, Overrides&) { magnitudes = readStarFieldFile(source.path); },
                    [&] { return leadingBytes(source.path); }, plotName(source.path));
        }
        if (m_request.schedule && m_sky && m_sky->night() && m_request.nights > 0) {
            scheduleCampaign();
            return;
        }
        if (m_request.schedule && m_sky && m_sky->night())
            scheduleRows();
        drawNightChart();
    }

    // The nights one after the other, each handed over, and drawn, as soon
    // as it is scheduled.
    void scheduleCampaign()
    {
        const CampaignRequest request{*m_sky->night(),         m_request.nights, m_settings,
                                      m_scheduleRows,          m_standardRows,   *m_request.schedule,
                                      m_request.sky->withMoon, m_request.solve};
        const CampaignTotals totals = yux3::scheduleCampaign(request, [&](const CampaignNight& night) {
            m_questions.setSubject("yux3-plan");
            for (const std::string& warning : night.warnings)
                m_questions.warning(warning);
            const NightSchedule& schedule = night.schedule;
            for (const ScheduledBlock& block : schedule.blocks)
                m_totals.add(block.table.totalSeconds, block.table.exposedSeconds);
            const bool shown = m_output.campaignNight(night);
            m_output.flush();
            tell(schedule, shown, " on the night of " + dateText(schedule.facts.date));
            if (m_request.nightPlot)
                drawChart(night.night, chartOf(schedule), night.number);
        });
        m_output.campaign(totals);
    }

    // The chart's targets with the blocks of schedule drawn on them.
    std::vector<ChartTarget> chartOf(const NightSchedule& schedule) const
    {
        std::vector<ChartTarget> chart = m_chartTargets;
        for (const ScheduledBlock& block : schedule.blocks) {
            const ChartBlock drawn{block.block.start, block.block.end};
            if (block.standard)
                chart.push_back(ChartTarget{block.name, m_standardRows[block.block.target].place, drawn, true});
            else
                chart[block.block.target].block = drawn;
        }
        return chart;
    }

    // What the plans of a night's schedule said, and, when the output does
    // not show them, the targets it left out; a campaign names the night
    // (when, " on the night of DATE"), as a target may be left out of many.
    void tell(const NightSchedule& schedule, bool shown, const std::string& when = {})
    {
        for (const auto& [subject, line] : schedule.lines) {
            m_questions.setSubject(subject);
            m_questions.say(line);
        }
        if (!shown)
            for (const UnscheduledRow& row : schedule.unscheduled) {
                m_questions.setSubject(row.subject);
                const std::string bands = unscheduledBandsText(row);
                m_questions.warning(row.name + " is not scheduled" + (bands.empty() ? "" : " in " + bands) + when +
                                    ": " + std::string(unscheduledText(row.reason)));
            }
    }

    // Every row gathered, planned through the night and handed over at once.
    void scheduleRows()
    {
        // The room the list grew into is given back before the night needs
        // its own.
        m_scheduleRows.shrink_to_fit();
        const NightSchedule schedule =
            yux3::scheduleRows(*m_sky->night(), m_settings, m_scheduleRows, m_standardRows, *m_request.schedule,
                               m_request.sky->withMoon, m_request.solve);
        for (const ScheduledBlock& block : schedule.blocks)
            m_totals.add(block.table.totalSeconds, block.table.exposedSeconds);
        if (m_request.nightPlot)
            for (const ScheduledBlock& block : schedule.blocks) {
                const ChartBlock drawn{block.block.start, block.block.end};
                if (block.standard)
                    m_chartTargets.push_back(
                        ChartTarget{block.name, m_standardRows[block.block.target].place, drawn, true});
                else
                    m_chartTargets[block.block.target].block = drawn;
            }
        const bool shown = m_output.schedule(schedule);
        m_output.flush();
        tell(schedule, shown);
    }

    void drawNightChart()
    {
        const Night* night = m_sky ? m_sky->night() : nullptr;
        if (night == nullptr || !m_request.nightPlot)
            return;
        drawChart(*night, m_chartTargets, 0);
    }

    void drawChart(const Night& night, const std::vector<ChartTarget>& targets, std::size_t number)
    {
        const std::string failure =
            m_request.nightPlot(nightChart(night, targets, m_request.sky->minAltitudeDeg), number, night.facts().date);
        if (!failure.empty()) {
            m_output.flush();
            m_questions.setSubject("yux3-plan");
            m_questions.error(failure);
        }
    }

    // Sets what a star field has; Magnitudes start as the settings' own.
    using Load = std::function<void(Magnitudes&, Overrides&)>;
    using Bytes = std::optional<std::function<std::optional<std::string>()>>;

    // What failed outside a star field's run: a target list, or a row of
    // one. error is reported under subject; without it, the lines already
    // held say what happened.
    void listFailed(HeldLines& held, const std::string& subject, const std::optional<std::string>& error)
    {
        m_questions.setSubject(subject);
        if (error)
            m_questions.error(*error);
        ++m_totals.failed;
        m_output.failure(subject, std::nullopt, held.lines());
        m_output.flush();
        held.release();
    }

    // What failed at a subject of a list, said under it.
    void failAt(const std::string& subject, const std::string& error)
    {
        HeldLines held(m_questions, subject);
        listFailed(held, subject, error);
    }

    // Each row is planned as a star field of its own; a row that cannot be
    // read is reported and the others are still planned. The list is read
    // as it is planned, one record at a time.
    void planTargets(const std::string& path, bool standards)
    {
        const std::string name = shownName(path);
        std::optional<InputBytes> file;
        if (!openList(path, name, file))
            return;
        std::optional<InputBytes> standardInput;
        if (!file)
            standardInput.emplace(m_input.stream());
        CsvReader reader(file ? *file : *standardInput);
        const std::size_t failedBefore = m_totals.failed;
        const std::optional<TargetColumns> targets = readHeader(reader, name, failedBefore);
        if (!targets)
            return;
        CsvRecord record;
        bool anyRow = false;
        bool anyCoordinates = false;
        while (nextRecord(reader, name, record)) {
            anyRow = true;
            planRow(name + ":" + std::to_string(record.line), *targets, record, anyCoordinates, standards);
        }
        // A list that plans nothing is as wrong as an empty star field.
        if (!anyRow && m_totals.failed == failedBefore)
            failAt(name, "the list has no rows");
        // So is a list that cannot be placed in the sky asked for.
        if (m_sky && anyRow && !anyCoordinates)
            failAt(name, "no row of the list has coordinates (ra, dec), which " + skyOption() + " needs");
    }

    // Opens a list's file (standard input needs no opening); false when it
    // cannot be, which is said.
    bool openList(const std::string& path, const std::string& name, std::optional<InputBytes>& file)
    {
        HeldLines held(m_questions, name);
        const Outcome opened = runStep(m_questions, [&] {
            // A pipe given by name (a shell's <(...)) is read as "-" is.
            if (path != "-")
                file.emplace(path, Pipes::Read);
        });
        if (opened == Outcome::Done)
            return true;
        listFailed(held, name, std::nullopt);
        return false;
    }

    // The next record of a list. A record that cannot be read at all (an
    // endless line, a read error, no memory for it) ends the list where it
    // stands.
    bool nextRecord(CsvReader& reader, const std::string& name, CsvRecord& record)
    {
        std::optional<std::string> failure;
        try {
            return reader.next(record);
        } catch (const Failure& error) {
            failure = shownErrorText(error.text());
        } catch (const std::bad_alloc&) {
            failure = shownErrorText(kOutOfMemory);
        } catch (const std::length_error&) {
            failure = shownErrorText(kOutOfMemory);
        }
        record = CsvRecord{};
        const std::string subject = name + ":" + std::to_string(reader.line());
        HeldLines held(m_questions, subject);
        listFailed(held, subject, failure);
        return false;
    }

    // The columns of a list, from its header, which also decides the
    // separator of the rows; nothing when the list cannot be read (said).
    std::optional<TargetColumns> readHeader(CsvReader& reader, const std::string& name, std::size_t failedBefore)
    {
        CsvRecord header;
        reader.setSeparators(",;");
        if (!nextRecord(reader, name, header)) {
            if (m_totals.failed == failedBefore)
                failAt(name, "the list has no header");
            return std::nullopt;
        }
        const ListSeparator separator = chooseSeparator(header);
        reader.setSeparators(std::string(1, separator.separator));
        const std::string subject = name + ":" + std::to_string(header.line);
        if (separator.note) {
            m_questions.setSubject(subject);
            m_questions.warning(*separator.note);
        }
        auto columns =
            header.error ? std::variant<TargetColumns, std::string>(*header.error) : targetColumns(header.cells);
        if (const auto* error = std::get_if<std::string>(&columns)) {
            failAt(subject, *error);
            return std::nullopt;
        }
        TargetColumns& targets = std::get<TargetColumns>(columns);
        targets.decimalComma = separator.separator == ';';
        if (const auto problem = m_sky ? coordinateColumnsProblem(targets, skyOption()) : std::nullopt) {
            failAt(subject, *problem);
            return std::nullopt;
        }
        return targets;
    }

    // A row of a list: planned, or gathered for the schedule.
    void planRow(const std::string& subject, const TargetColumns& targets, const CsvRecord& record,
                 bool& anyCoordinates, bool standards)
    {
        auto row = targetRow(targets, record);
        if (const auto* error = std::get_if<std::string>(&row)) {
            failAt(subject, *error);
            return;
        }
        const TargetRow& target = std::get<TargetRow>(row);
        std::optional<Equatorial> coordinates;
        if (m_sky) {
            auto place = targetCoordinates(targets, record);
            if (const auto* error = std::get_if<std::string>(&place)) {
                failAt(subject, *error);
                return;
            }
            coordinates = std::get<std::optional<Equatorial>>(place);
        }
        anyCoordinates = anyCoordinates || coordinates.has_value();
        if (m_request.schedule)
            gather(subject, target, coordinates, targets, record, standards);
        else
            planPlaced(subject, target, coordinates);
    }

    // A row planned where it stands, when it has a place.
    void planPlaced(const std::string& subject, const TargetRow& target, const std::optional<Equatorial>& coordinates)
    {
        Placement placement;
        std::vector<std::string> warnings;
        if (coordinates) {
            if (m_request.nightPlot)
                m_chartTargets.push_back(ChartTarget{target.name, *coordinates, std::nullopt});
            placement = m_sky->place(target.name, *coordinates);
            if (placement.notPlanned) {
                notPlanned(subject, target.name, *placement.notPlanned);
                return;
            }
        } else if (m_sky) {
            warnings.push_back(target.name + " has no coordinates (ra, dec): planned with the settings' airmass "
                                             "and sky");
        }
        planOne(
            subject, target.name,
            [&](Magnitudes& magnitudes, Overrides& overrides) {
                magnitudes = target.magnitudes;
                overrides = target.overrides;
            },
            std::nullopt, target.name, warnings, &placement);
    }

    // A row for the schedule: it needs a place, and its schedule cells
    // must read.
    void gather(const std::string& subject, const TargetRow& target, const std::optional<Equatorial>& coordinates,
                const TargetColumns& columns, const CsvRecord& record, bool standards)
    {
        if (!coordinates) {
            notPlanned(subject, target.name, target.name + " has no coordinates (ra, dec): it cannot be scheduled");
            return;
        }
        auto cells = scheduleCells(columns, record);
        if (const auto* error = std::get_if<std::string>(&cells)) {
            failAt(subject, *error);
            return;
        }
        if (standards) {
            if (m_standardRows.size() >= kMaxStandardFields) {
                if (!m_standardsFull) {
                    m_standardsFull = true;
                    HeldLines held(m_questions, subject);
                    listFailed(held, subject,
                               "a night takes at most " + std::to_string(kMaxStandardFields) +
                                   " standard fields: this row and the rest are left out");
                }
                return;
            }
            // The chart draws a standard field only where it is visited.
            m_standardRows.push_back(ScheduleRow{subject, target.name, target.magnitudes, target.overrides,
                                                 *coordinates, std::get<ScheduleCells>(cells)});
            return;
        }
        if (m_scheduleRows.size() >= kMaxScheduledTargets) {
            // Said once; the night's sky of every target is held while it
            // is scheduled, so a list of millions would fill the memory.
            if (!m_scheduleFull) {
                m_scheduleFull = true;
                HeldLines held(m_questions, subject);
                listFailed(held, subject,
                           "a schedule takes at most " + std::to_string(kMaxScheduledTargets) +
                               " targets: this row and the rest are left out");
            }
            return;
        }
        // The chart has one target per schedule row, in the same order, so
        // that a block's target is the index of both.
        if (m_request.nightPlot)
            m_chartTargets.push_back(ChartTarget{target.name, *coordinates, std::nullopt});
        m_scheduleRows.push_back(ScheduleRow{subject, target.name, target.magnitudes, target.overrides, *coordinates,
                                             std::get<ScheduleCells>(cells)});
    }

    std::string skyOption() const { return m_request.sky && m_request.sky->night ? "--night" : "--at"; }

    // A target that is not planned where the sky puts it: a warning, and a
    // failure of the run's count.
    void notPlanned(const std::string& subject, const std::string& name, const std::string& why)
    {
        HeldLines held(m_questions, subject);
        m_questions.warning(why);
        ++m_totals.failed;
        m_output.failure(subject, name, held.lines());
        m_output.flush();
        held.release();
    }

    // What a star field's run said, then why it has no plan: a cause the
    // file shows says it all; else each band says why.
    void sayPlan(const StarFieldPlan& plan, const Bytes& bytes)
    {
        for (const PlanLine& line : plan.lines)
            m_questions.say(line);
        std::optional<std::string> cause;
        if (plan.outcome == PlanOutcome::NoBandPlanned)
            cause = noPlanCause(plan.magnitudesEmpty, bytes ? (*bytes)() : std::nullopt);
        if (cause)
            m_questions.warning(*cause);
        else
            for (const std::string& reason : plan.unplanned)
                m_questions.warning(reason);
    }

    // Plans one star field on a fresh copy of the loaded settings, so that
    // no text left by an earlier star field can show in its plan. Its lines
    // on standard error follow its output. A placed target is planned where
    // it stands.
    void planOne(const std::string& subject, const std::optional<std::string>& name, const Load& load,
                 const Bytes& bytes, const std::string& plotTitle, const std::vector<std::string>& warnings = {},
                 const Placement* placement = nullptr)
    {
        std::optional<PlacedSky> placed;
        if (placement && placement->sky)
            placed = PlacedSky{*placement->sky, !m_request.sky || m_request.sky->withMoon};
        HeldLines held(m_questions, subject);
        for (const std::string& warning : warnings)
            m_questions.warning(warning);
        std::optional<PlanTable> planned;
        // A star field that runs out of memory is left out like one that
        // fails; the memory is back for the next one.
        runStep(m_questions, [&] {
            Magnitudes magnitudes;
            for (std::size_t i = 0; i < magnitudes.size(); ++i)
                magnitudes[i] = m_settings.text(starFieldOrder()[i]);
            Overrides overrides;
            load(magnitudes, overrides);
            PlanRequest request{m_request.solve, static_cast<bool>(m_request.plot), plotTitle};
            StarFieldPlan plan = planStarField(m_settings, magnitudes, overrides, request, placed ? &*placed : nullptr);
            plan.table.starField = name;
            try {
                sayPlan(plan, bytes);
            } catch (const std::bad_alloc&) {
                // The star field fails; the window would show its texts.
                if (plan.outcome != PlanOutcome::NotLoaded)
                    m_output.unplanned(plan.table);
                throw;
            }
            if (plan.outcome != PlanOutcome::Planned) {
                if (plan.outcome != PlanOutcome::NotLoaded)
                    m_output.unplanned(plan.table);
                return;
            }
            if (m_request.plot && plan.plot) {
                const std::string failure = m_request.plot(*plan.plot, plotTitle);
                if (!failure.empty())
                    m_questions.error(failure);
            }
            planned = std::move(plan.table);
            if (placement)
                planned->observability = placement->observability;
        });
        if (planned) {
            m_totals.add(planned->totalSeconds, planned->exposedSeconds);
            m_output.planned(*planned, held.lines());
        } else {
            ++m_totals.failed;
            m_output.failure(subject, name, held.lines());
        }
        // The output stands before the lines that speak of it.
        if (!held.lines().empty())
            m_output.flush();
        held.release();
    }

    const RunRequest& m_request;
    const Form& m_settings;
    StandardInput m_input;
    PlanQuestions& m_questions;
    PlanOutput& m_output;
    RunTotals m_totals;
    std::optional<RunSky> m_sky;
    std::vector<ChartTarget> m_chartTargets;
    std::vector<ScheduleRow> m_scheduleRows;
    std::vector<ScheduleRow> m_standardRows;
    bool m_scheduleFull = false;
    bool m_standardsFull = false;
};

}  // namespace

void runPlan(const RunRequest& request, const Form& settings, std::istream& in, PlanQuestions& questions,
             PlanOutput& output)
{
    Run(request, settings, in, questions, output).run();
}

std::string plotName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
}

}  // namespace yux3
