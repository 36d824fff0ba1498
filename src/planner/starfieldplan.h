#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band.h"
#include "catalogue.h"
#include "compute.h"
#include "form.h"
#include "observability.h"
#include "planlines.h"
#include "skyplan.h"
#include "snrplotdata.h"
#include "skyruns.h"
#include "skytexts.h"
#include "solve.h"

// One star field planned as the window plans it, as a call without side
// effects: a copy of the loaded settings takes the star field's magnitudes,
// Compute runs, and the result texts, the lines of the run and the solved
// columns come back. Nothing is printed, nothing global is touched, so that
// a caller may plan the same field under many conditions.
namespace yux3 {

// A band's result as every format shows it: the field it comes from, the
// table's column header, the csv and json key, the unit of its numbers and
// whether they count (a whole number of exposures).
struct ResultColumn {
    std::string_view (BandResults::*field)() const;
    std::string_view header;
    std::string_view key;
    std::string_view unit = {};
    bool count = false;
};

// In the order the window lists a band's results, which --format fields
// keeps; the table, csv and json show their columns in the same order.
inline constexpr std::array<ResultColumn, 7> kResultColumns{{
    {&BandResults::totalSeconds, "Total (s)", "total_s", "s"},
    {&BandResults::totalMinutes, "Total (min)", "total_min", "min"},
    {&BandResults::singleExposure, "Single (s)", "single_s", "s"},
    {&BandResults::count, "Count", "exposures", {}, true},
    {&BandResults::snBrighter, "S/N bright", "sn_bright"},
    {&BandResults::snFainter, "S/N faint", "sn_faint"},
    {&BandResults::saturationTime, "Saturation (s)", "saturation_s", "s"},
}};

// The time a band's exposures take at the telescope: its exposures times
// the single exposure. The model's total (Total (s)) is the integration the
// star needs, which the split into whole exposures rounds up or down.
inline constexpr ResultColumn kExposedColumn{nullptr, "Exposed (s)", "exposed_s", "s"};

struct BandPlan {
    Band band;
    std::array<std::string, kResultColumns.size()> texts;  // one per column of kResultColumns
    std::string exposed;                                   // kExposedColumn, the placeholder without a plan
    std::vector<std::string> solved;                       // one per column of solvedColumns
    std::optional<ShownExposures> exposures;               // the numbers of its count and single texts
    std::optional<double> snFaint = std::nullopt;          // the number of its fainter star's S/N
};

// Where the airmass of a plan comes from.
// Position: worked out from where the target stands (--at, --night).
enum class AirmassSource { Settings, List, Position };
std::string_view airmassSourceName(AirmassSource source);

// The texts of one star field's plan: a plan holds texts only, the form it
// came from is gone by the time it is printed.
struct PlanTable {
    std::optional<std::string> starField;  // none: the settings' own magnitudes
    std::vector<BandPlan> bands;           // every band, in the order of kAllBands
    std::string totalSeconds, totalMinutes, focalRatio;
    long double exposedSeconds = 0;  // the sum of the bands' exposed times
    std::string airmass;             // as the airmass field holds it, without blanks
    AirmassSource airmassFrom = AirmassSource::Settings;
    // With a site: where the target stood when it was planned, and its
    // night.
    std::optional<TargetPosition> position;
    std::optional<Observability> observability;
};

bool isComputed(Band band);

// The ten magnitude texts of a star field, in starFieldOrder().
using Magnitudes = std::array<std::string, 10>;

// What a star field changes in the settings besides its magnitudes.
struct Overrides {
    std::optional<std::string> airmass;  // the airmass list's text
};

enum class PlanOutcome {
    Planned,        // at least one band has a plan
    NoBandPlanned,  // Compute ran, no band has a plan
    Failed,         // Compute failed; the texts are those it left
    NotLoaded,      // the star field's texts were refused; no texts to show
};

struct StarFieldPlan {
    PlanOutcome outcome = PlanOutcome::Failed;
    PlanTable table;
    ComputeNumbers numbers;              // of the run whose texts table holds
    std::vector<PlanLine> lines;         // the messages and errors of the run, in order
    std::vector<std::string> unplanned;  // why bands have no plan, in band order
    bool magnitudesEmpty = false;        // every magnitude is empty
    std::optional<SnrPlotData> plot;     // when asked for and planned
};

struct PlanRequest {
    SolveRequest solve;
    bool plot = false;
    std::string plotTitle;
    // For the schedule's visits: with an S/N to reach, each planned band
    // takes the exposures the search finds (its count, exposed time and
    // S/N), so that a bright sky or a high airmass lengthens the visit; a
    // band that does not reach it within kMostExposures has no plan. The
    // solved columns are left out: the counts already answer them.
    bool searchedCounts = false;
};

// Where a target stands when it is planned: its airmass and every band's
// sky are written before the overrides' airmass, which wins.
struct PlacedSky {
    TargetSky sky;
    bool withMoon = true;  // false: the dark sky only
};

// Plans one star field on a copy of settings. A conversion failure of the
// run is an outcome, not an exception; running out of memory throws.
StarFieldPlan planStarField(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides,
                            const PlanRequest& request, const PlacedSky* placed = nullptr);
// The same with the texts a place gave typed in instead (the schedule keeps
// its plans by them): the plan --at makes at a moment with these texts,
// without the position.
StarFieldPlan planStarField(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides,
                            const PlanRequest& request, const SkyTexts& texts);

// One star field planned at many moments of a night, for the schedule: the
// settings with the field's magnitudes and overrides are read once, each
// moment's texts change only the airmass and the bands' sky, and only the
// numbers are worked out. Where planStarField with the same texts plans
// (PlanOutcome::Planned), planned gives exactly the numbers of its run;
// anything else gives nothing, and planStarField says why.
class MomentPlanner {
public:
    MomentPlanner(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides);

    std::optional<ComputeNumbers> planned(const SkyTexts& texts) const;

private:
    std::optional<SkyRuns> m_runs;  // none: the field's texts are refused
    bool m_ownAirmass = false;      // the row's airmass wins over the moment's
};

// Why a star field gave no plan, when its first bytes show it (its lines end
// in a bare LF, it has fewer lines than magnitudes) or every magnitude is
// empty.
std::optional<std::string> noPlanCause(bool magnitudesEmpty, const std::optional<std::string>& leadingBytes);

// Why a computed band of a form run by Compute has no plan: no maximum
// exposure, a star without magnitude, or the brighter star fainter than
// the fainter one ("V: the brighter star (15.7) is fainter than the fainter
// star (14.0)"). None for a planned band or one whose saturation warning
// the run has already given; also none for a band without either star
// unless asked for (a list without that band's columns means it).
std::optional<std::string> unplannedReason(const Form& form, Band band, bool evenWithoutStars);

// The computed bands of a table: U is never computed, its results only
// appear among the window's texts.
std::vector<const BandPlan*> computedBands(const PlanTable& table);

}  // namespace yux3
