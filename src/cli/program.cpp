#include "program.h"

#include <new>
#include <ostream>
#include <stdexcept>

#include "failure.h"
#include "options.h"
#include "output.h"
#include "planrun.h"

namespace yux3 {

namespace {

// The output as the run hands it over, with what the exit status needs
// kept: whether anything was planned or scheduled, and how many failed. A
// target left out with a warning (below the horizon at --at) leaves the
// status at 0 while others are planned; a run where every one failed so
// did nothing it was asked for, and says so by its status too.
class CountedOutput : public PlanOutput {
public:
    explicit CountedOutput(PlanOutput& output) : m_output(output) {}
    void begin() override { m_output.begin(); }
    void night(const NightFacts& facts) override { m_output.night(facts); }
    void planned(const PlanTable& table, const std::vector<PlanLine>& lines) override
    {
        m_anyPlanned = true;
        m_output.planned(table, lines);
    }
    void unplanned(const PlanTable& table) override { m_output.unplanned(table); }
    bool schedule(const NightSchedule& schedule) override
    {
        m_anyPlanned = m_anyPlanned || !schedule.blocks.empty();
        return m_output.schedule(schedule);
    }
    bool campaignNight(const CampaignNight& night) override
    {
        m_anyPlanned = m_anyPlanned || !night.schedule.blocks.empty();
        return m_output.campaignNight(night);
    }
    void campaign(const CampaignTotals& totals) override { m_output.campaign(totals); }
    void failure(const std::string& source, const std::optional<std::string>& name,
                 const std::vector<PlanLine>& lines) override
    {
        m_output.failure(source, name, lines);
    }
    void cutShort(const std::string& why) override { m_output.cutShort(why); }
    void end(const RunTotals& totals) override
    {
        m_failed = totals.failed;
        m_output.end(totals);
    }
    void flush() override { m_output.flush(); }

    bool everyOneFailed() const { return m_failed > 0 && !m_anyPlanned; }

private:
    PlanOutput& m_output;
    std::size_t m_failed = 0;
    bool m_anyPlanned = false;
};

int planAll(const std::vector<std::string>& args, const PlannerIo& io, TerminalQuestions& questions)
{
    Options options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& usage) {
        // The text quotes an argument, which may be any file name.
        io.err << "yux3-plan: " << escapeControls(usage.text) << '\n' << plannerUsage();
        return kExitUsage;
    }
    if (options.help) {
        io.out << plannerUsage();
        return kExitPlanned;
    }
    const bool nightChart = options.plot && options.sky && options.sky->night;
    if (options.plot && (nightChart ? !io.nightPlot : !io.plot)) {
        io.err << "yux3-plan: this yux3-plan was built without plots (Qt SVG)\n";
        return kExitUsage;
    }
    questions.setSubject(options.settings);
    const std::optional<Form> loaded = loadRunSettings(questions, options.settings);
    if (!loaded)
        return kExitError;
    const bool several = severalStarFields(options);
    RunRequest request{options.settings, options.starFields, options.solve, {}, options.sky, {},
                       options.schedule, options.nights};
    if (nightChart)
        request.nightPlot = nightPlotFile(*options.plot, options.nights > 0, io.nightPlot);
    else if (options.plot)
        request.plot = plotFiles(*options.plot, several, io.plot);
    const std::unique_ptr<PlanOutput> output =
        makeOutput(options.format, io.out,
                   OutputSettings{options.settings, solvedColumns(options.solve), several, options.solve,
                                  skyColumns(options.sky), options.schedule.has_value(), options.nights});
    CountedOutput counted(*output);
    runPlan(request, *loaded, io.in, questions, counted);
    return questions.errorCount() > 0 || counted.everyOneFailed() ? kExitError : kExitPlanned;
}

// The error that ends a run. Where even its line finds no memory, the line
// is written as it stands, which asks for none.
int reportLast(const PlannerIo& io, TerminalQuestions& questions, const std::string& text)
{
    try {
        questions.setSubject("yux3-plan");
        questions.error(text);
    } catch (const std::bad_alloc&) {
        io.err << "yux3-plan: error: Out of memory.\n";
    }
    return kExitError;
}

}  // namespace

int runPlanner(const std::vector<std::string>& args, const PlannerIo& io)
{
    TerminalQuestions questions(io.err);
    return runPlanner(args, io, questions);
}

int runPlanner(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    return runPlanner(args, PlannerIo{in, out, err});
}

int runPlanner(const std::vector<std::string>& args, const PlannerIo& io, TerminalQuestions& questions)
{
    // The steps report their own lack of memory; this is for the rest
    // (the arguments, the printing).
    try {
        return planAll(args, io, questions);
    } catch (const Failure& failure) {
        // The run's sum is the one step outside a star field's own
        // command: a total too large for the window's double ends here.
        return reportLast(io, questions, shownErrorText(failure.text()));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return reportLast(io, questions, shownErrorText(kOutOfMemory));
}

}  // namespace yux3
