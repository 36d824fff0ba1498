#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "planrun.h"
#include "skycolumns.h"
#include "solve.h"

// The output formats of yux3-plan, one file each. Each prints a plan as
// soon as it is handed over, so that a night of many star fields is never
// held whole.
namespace yux3 {

struct OutputSettings {
    std::string settings;              // the settings file, as given
    std::vector<SolvedColumn> solved;  // the columns --snr and --time add
    bool severalStarFields = false;
    SolveRequest solve;                 // what the solved columns answer
    SkyColumns sky = SkyColumns::None;  // the columns --at and --night add
    bool schedule = false;              // --schedule: a schedule, not plans
    int nights = 0;                     // --nights: a campaign of that many nights
};

// What every format shares: the stream, and nothing printed by default.
class StreamOutput : public PlanOutput {
public:
    StreamOutput(std::ostream& out, OutputSettings settings) : m_out(out), m_settings(std::move(settings)) {}
    void begin() override {}
    void night(const NightFacts&) override {}
    void unplanned(const PlanTable&) override {}
    bool schedule(const NightSchedule&) override { return false; }
    bool campaignNight(const CampaignNight&) override { return false; }
    void campaign(const CampaignTotals&) override {}
    void failure(const std::string&, const std::optional<std::string>&, const std::vector<PlanLine>&) override {}
    void cutShort(const std::string&) override {}
    void end(const RunTotals&) override {}
    void flush() override;

protected:
    std::ostream& m_out;
    OutputSettings m_settings;
};

std::unique_ptr<PlanOutput> textOutput(std::ostream& out, OutputSettings settings);
std::unique_ptr<PlanOutput> csvOutput(std::ostream& out, OutputSettings settings);
std::unique_ptr<PlanOutput> jsonOutput(std::ostream& out, OutputSettings settings);
std::unique_ptr<PlanOutput> fieldsOutput(std::ostream& out, OutputSettings settings);
std::unique_ptr<PlanOutput> ecsvOutput(std::ostream& out, OutputSettings settings);

// What a plan's heading says it used: "airmass 2 (from the list)", and
// with --snr "S/N 300 solved for the fainter star".
std::string planConditions(const PlanTable& table, const SolveRequest& solve);

// The number of star fields, in words: "1 star field", "3 star fields".
std::string starFieldCount(std::size_t count);

// text as a csv cell: quoted, with its quotes doubled, when it holds a
// comma, a quote or a line end, and also when it has blanks at an end and
// blanksQuoted is set (for readers that trim unquoted cells, as astropy's).
std::string csvCell(const std::string& text, bool blanksQuoted = false);

std::unique_ptr<PlanOutput> makeOutput(Format format, std::ostream& out, OutputSettings settings);

}  // namespace yux3
