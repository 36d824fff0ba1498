/*
 * Plans one star field on a copy of the settings: the sky, the airmass and the magnitudes are
 * typed into the copy, Compute runs on it, and its texts and numbers are gathered with a reason
 * for bands left without a plan. Both planStarField calls go through planOn and differ in how they
 * write the sky and in whether the table gets a position. For a request with searched counts, the
 * counts Compute gave are then replaced by those of the S/N search, in the table and the numbers
 * alike. MomentPlanner is the shorter way for many moments: it reads the field once and gives
 * numbers only.
 */
#include "starfieldplan.h"

#include <algorithm>
#include <functional>

#include "checked.h"
#include "compute.h"
#include "failure.h"
#include "leadingbytes.h"
#include "lines.h"
#include "numtext.h"
#include "plotdata.h"

namespace yux3 {

namespace {

// Keeps what a run says, in order, for the caller to pass on.
class RecordingQuestions : public Questions {
public:
    // Holds a reference to the plan's own lines, so what a run says and the warnings planOn pushes
    // itself end up in one list, in the order they came. The plan must outlive it.
    explicit RecordingQuestions(std::vector<PlanLine>& lines) : m_lines(lines) {}
    void message(const std::string& text) override { m_lines.push_back(PlanLine{"message", text}); }
    void error(const std::string& text) override { m_lines.push_back(PlanLine{"error", text}); }
    std::string inputBox(const std::string&, const std::string&, const std::string& defaultText) override
    {
        // Nobody sits at a dialog here: a question is answered with its default text, and the
        // choosers below come back empty, so a run never waits.
        return defaultText;
    }
    std::optional<std::string> chooseFolder(const std::string&) override { return std::nullopt; }
    std::optional<std::string> chooseOpenFile(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override
    {
        return std::nullopt;
    }

private:
    std::vector<PlanLine>& m_lines;
};

// Where kResultColumns keeps the texts the S/N search replaces.
constexpr std::size_t columnOf(std::string_view key)
{
    for (std::size_t i = 0; i < kResultColumns.size(); ++i)
        if (kResultColumns[i].key == key)
            return i;
    // The constants below are evaluated at compile time, where reaching a throw is an error: a key
    // renamed in kResultColumns stops the build instead of sending a searched text to a wrong
    // column. As the table stands, the three are 3, 4 and 5.
    throw "no such column";
}
constexpr std::size_t kCountColumn = columnOf("exposures");
constexpr std::size_t kSnBrighterColumn = columnOf("sn_bright");
constexpr std::size_t kSnFainterColumn = columnOf("sn_faint");

// The texts of form after a run that worked out numbers.
PlanTable collectTable(const Form& form, const ComputeNumbers& numbers)
{
    PlanTable table;
    table.bands.reserve(kAllBands.size());
    for (Band band : kAllBands) {
        const BandResults& results = bandResults(band);
        BandPlan& bandPlan =
            table.bands.emplace_back(BandPlan{band, {}, {}, {}, numbers.exposuresOf(band), numbers.snFainterOf(band)});
        // Each column holds a pointer to the BandResults method that names its form field, so the
        // texts come out in the order of kResultColumns for every band.
        for (std::size_t column = 0; column < kResultColumns.size(); ++column)
            bandPlan.texts[column] = form.text((results.*kResultColumns[column].field)());
        // A band without exposures keeps the placeholder and adds nothing to the sum. With 12
        // exposures of 30 s, its exposed time is 360 s.
        bandPlan.exposed = kPlaceholder;
        if (const auto& exposures = bandPlan.exposures) {
            const long double exposed = checked::mul(exposures->count, exposures->singleSeconds);
            bandPlan.exposed = wholeNumberText(exposed);
            table.exposedSeconds = checked::add(table.exposedSeconds, exposed);
        }
    }
    table.totalSeconds = form.text(kTotalSeconds);
    table.totalMinutes = form.text(kTotalMinutes);
    table.focalRatio = form.text(kFocalRatio);
    table.airmass = trim(form.text(kAirmass));
    return table;
}

std::string magnitudeShown(const Form& form, std::string_view field)
{
    return trim(form.text(field));
}

bool noBandPlanned(const Form& form)
{
    return std::ranges::none_of(kComputedBands, [&](Band band) { return bandPlanned(form, band); });
}

}  // namespace

std::string_view airmassSourceName(AirmassSource source)
{
    switch (source) {
    case AirmassSource::List:
        return "the list";
    case AirmassSource::Position:
        return "the position";
    case AirmassSource::Settings:
        break;
    }
    // Settings leaves the switch by its break, so this return also covers a value outside the
    // enumerators.
    return "the settings";
}

// The tests run from the most basic lack to the subtlest and the first that holds is the one told,
// so a band missing both a star and its maximum exposure is reported for the star.
std::optional<std::string> unplannedReason(const Form& form, Band band, bool evenWithoutStars)
{
    if (!isComputed(band) || bandPlanned(form, band))
        return std::nullopt;
    const BandInputs& inputs = bandInputs(band);
    const std::string label = std::string(bandLabel(band)) + ": ";
    const bool noBrighter = magnitudeEmpty(form.text(inputs.brighter));
    const bool noFainter = magnitudeEmpty(form.text(inputs.fainter));
    if (noBrighter && noFainter)
        return evenWithoutStars ? std::optional<std::string>(label + "no magnitudes") : std::nullopt;
    // Both missing was dealt with above, so exactly one star lacks its magnitude here and the text
    // can name it.
    if (noBrighter || noFainter)
        return label + "no magnitude for the " + (noBrighter ? "brighter" : "fainter") + " star";
    if (trimmedView(form.text(inputs.maxExposure)).empty())
        return label + "no maximum exposure";
    const std::string brighter = magnitudeShown(form, inputs.brighter);
    const std::string fainter = magnitudeShown(form, inputs.fainter);
    // Compared as numbers, since as text 9.5 would sort after 14.0. A larger magnitude is a
    // fainter star, so 15.7 for the brighter and 14.0 for the fainter is the wrong way round;
    // equal values pass. A text that does not read as a number gives no reason here.
    long double brighterValue = 0, fainterValue = 0;
    if (tryTextToFloat(brighter, brighterValue) && tryTextToFloat(fainter, fainterValue) &&
        brighterValue > fainterValue)
        return label + "the brighter star (" + brighter + ") is fainter than the fainter star (" + fainter + ")";
    // Planned up to its saturation warning, which the run has given.
    return std::nullopt;
}

bool isComputed(Band band)
{
    return std::ranges::find(kComputedBands, band) != kComputedBands.end();
}

std::vector<const BandPlan*> computedBands(const PlanTable& table)
{
    // The pointers lead into the table's own bands: they hold only while the table lives and its
    // bands are not moved.
    std::vector<const BandPlan*> bands;
    for (const BandPlan& band : table.bands)
        if (isComputed(band.band))
            bands.push_back(&band);
    return bands;
}

namespace {

// A planned band's exposures made the ones the S/N search finds: its count,
// exposed time and the S/N they give replace the window's, in the texts and
// in the numbers; without a count within reach the band has no plan, and
// the plan says why.
void takeSearchedCount(const Form& form, BandPlan& band, StarFieldPlan& plan, const SolveRequest& request)
{
    // The arrays in the numbers follow kComputedBands, not kAllBands, so the band's place there is
    // looked up. For a band outside that list the index would lie past the end, which is why
    // planOn asks isComputed first.
    const auto index = static_cast<std::size_t>(std::ranges::find(kComputedBands, band.band) - kComputedBands.begin());
    const std::optional<PlannedBand> planned = plannedBand(form, band.band);
    if (!planned || !band.exposures)
        return;
    const std::optional<long double> count = exposuresToSnr(planned->model, planned->single, request);
    // The table and the numbers are emptied together: the schedule reads the numbers and the
    // standards read the table, and both must see that the band has no plan. The message reads
    // request.snr, which planOn has checked before calling.
    if (!count) {
        band.exposures.reset();
        band.snFaint.reset();
        plan.numbers.exposures[index].reset();
        plan.numbers.snFainter[index].reset();
        band.texts[kCountColumn] = kNotReached;
        band.exposed = kPlaceholder;
        plan.unplanned.push_back(std::string(bandLabel(band.band)) + ": S/N " + formatGeneral(*request.snr) +
                                 " not reached within " + wholeNumberText(kMostExposures) + " exposures");
        return;
    }
    // Only the count changes, the single exposure stays the planned one: going from 10 to 25
    // exposures of 60 s raises the exposed time from 600 to 1500 s.
    const ShownExposures exposures{*count, planned->single};
    const SignalToNoiseRatios ratios = signalToNoiseAt(planned->model, *count, planned->single);
    const long double exposed = checked::mul(exposures.count, exposures.singleSeconds);
    band.exposures = exposures;
    band.snFaint = ratios.fainter;
    plan.numbers.exposures[index] = exposures;
    plan.numbers.snFainter[index] = ratios.fainter;
    band.texts[kCountColumn] = wholeNumberText(*count);
    band.texts[kSnBrighterColumn] = wholeNumberText(ratios.brighter);
    band.texts[kSnFainterColumn] = wholeNumberText(ratios.fainter);
    band.exposed = wholeNumberText(exposed);
}

// The sum of the bands' exposed times, again after their counts changed.
long double exposedSeconds(const PlanTable& table)
{
    // Bands that lost their exposures in the search drop out of the sum.
    long double sum = 0;
    for (const BandPlan& band : table.bands)
        if (band.exposures)
            sum = checked::add(sum, checked::mul(band.exposures->count, band.exposures->singleSeconds));
    return sum;
}

// Types a star field into the form: the airmass as the settings load sets
// the list, followed by the rule that load applies; then the magnitudes as
// a star field file's ten lines.
void typeStarField(Form& form, const Magnitudes& magnitudes, const Overrides& overrides)
{
    if (overrides.airmass) {
        form.set(kAirmass, *overrides.airmass);
        form.focalRatioRule();
    }
    // All ten are set, empty ones too, so a magnitude the field leaves out replaces the settings'
    // own instead of letting it show through.
    for (std::size_t i = 0; i < magnitudes.size(); ++i)
        form.set(starFieldOrder()[i], magnitudes[i]);
}

// Writes a target's sky into the form; nothing: the settings' own.
using WriteSky = std::function<FormSky(Form&)>;

// The plan of either planStarField; where is the target's place, when it
// is known, for the table's position.
StarFieldPlan planOn(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides,
                     const PlanRequest& request, const WriteSky& writeSky, const TargetSky* where)
{
    // The outcome starts as Failed, so the return after a failing Compute needs no assignment.
    StarFieldPlan plan;
    RecordingQuestions questions(plan.lines);
    Form form = settings;
    std::optional<FormSky> written;
    const bool loaded = runHandler(questions, [&] {
        // The target's place first, so that a row's own airmass wins.
        if (writeSky) {
            written = writeSky(form);
            form.focalRatioRule();
        }
        typeStarField(form, magnitudes, overrides);
    });
    // Passed on before the load is checked, so the sky's problems are told even when the
    // magnitudes are then refused.
    if (written)
        for (const std::string& problem : written->problems)
            plan.lines.push_back(PlanLine{"warning", problem});
    if (!loaded) {
        plan.outcome = PlanOutcome::NotLoaded;
        return plan;
    }
    // Worked out before Compute runs, so that it is also known for a run that fails.
    plan.magnitudesEmpty =
        std::ranges::all_of(starFieldOrder(), [&](std::string_view field) { return magnitudeEmpty(form.text(field)); });
    ComputeNumbers& numbers = plan.numbers;
    if (!runHandler(questions, [&] { runCompute(form, questions, numbers); })) {
        plan.table = collectTable(form, numbers);
        return plan;
    }
    plan.table = collectTable(form, numbers);
    if (written && where)
        plan.table.position = targetPosition(*where, *written);
    // The row's own airmass was typed last and so is named first. A sky given as texts counts as a
    // position as well, although it leaves the table's position empty.
    plan.table.airmassFrom = overrides.airmass ? AirmassSource::List
                             : written         ? AirmassSource::Position
                                               : AirmassSource::Settings;
    const bool nothingPlanned = noBandPlanned(form);
    for (Band band : kComputedBands)
        if (auto reason = unplannedReason(form, band, false))
            plan.unplanned.push_back(std::move(*reason));
    // Bands without stars are worth a word only when nothing else explains
    // an empty plan.
    if (nothingPlanned && plan.unplanned.empty())
        for (Band band : kComputedBands)
            if (auto reason = unplannedReason(form, band, true))
                plan.unplanned.push_back(std::move(*reason));
    if (nothingPlanned) {
        // Goes through the recorder into the plan's lines as an error. placeStandards drops this
        // line by its exact text, here and after the search below, so the wording must change in
        // all these places together.
        questions.error("no band planned");
        plan.outcome = PlanOutcome::NoBandPlanned;
        return plan;
    }
    plan.outcome = PlanOutcome::Planned;
    // This branch returns before the solved columns and the plot: a request with searched counts
    // and an S/N gets neither.
    if (request.searchedCounts && request.solve.snr) {
        for (BandPlan& band : plan.table.bands)
            if (isComputed(band.band))
                takeSearchedCount(form, band, plan, request.solve);
        plan.table.exposedSeconds = exposedSeconds(plan.table);
        // Asks the table, not the form: the form still holds Compute's plan, while the search may
        // have taken away the last band's exposures.
        if (std::ranges::none_of(plan.table.bands, [](const BandPlan& band) { return band.exposures.has_value(); })) {
            questions.error("no band planned");
            plan.outcome = PlanOutcome::NoBandPlanned;
        }
        return plan;
    }
    if (request.solve.snr || request.solve.time)
        for (BandPlan& band : plan.table.bands)
            if (isComputed(band.band))
                band.solved = solveBand(form, band.band, request.solve);
    if (request.plot)
        plan.plot = plotData(form, request.plotTitle, request.solve);
    return plan;
}

}  // namespace

StarFieldPlan planStarField(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides,
                            const PlanRequest& request, const PlacedSky* placed)
{
    // An empty writer leaves the form with the settings' own sky, and the airmass source is then
    // the settings or the list.
    if (!placed)
        return planOn(settings, magnitudes, overrides, request, {}, nullptr);
    return planOn(
        settings, magnitudes, overrides, request,
        [&](Form& form) { return applyTargetSky(form, placed->sky, placed->withMoon); }, &placed->sky);
}

StarFieldPlan planStarField(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides,
                            const PlanRequest& request, const SkyTexts& texts)
{
    // The empty FormSky carries no problems, yet its presence tells planOn that a sky was written.
    return planOn(
        settings, magnitudes, overrides, request,
        [&](Form& form) {
            applySkyTexts(form, texts);
            return FormSky{};
        },
        nullptr);
}

MomentPlanner::MomentPlanner(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides)
    : m_ownAirmass(overrides.airmass.has_value())
{
    // The field's texts go in as planOn types them, the moment's aside:
    // those change only the airmass and the skies, which no rule here
    // reads, so a field refused here is refused at every moment.
    try {
        Form form = settings;
        // The rule runs even without an airmass of the row's own, as planOn runs it after writing
        // a sky; typeStarField runs it again only for an override.
        form.focalRatioRule();
        typeStarField(form, magnitudes, overrides);
        m_runs.emplace(form);
    } catch (...) {
        // planStarField tells what went wrong, at every moment.
        m_runs.reset();
    }
}

std::optional<ComputeNumbers> MomentPlanner::planned(const SkyTexts& texts) const
{
    if (!m_runs)
        return std::nullopt;
    // What stays unset here is not changed for this moment. The row's own airmass wins by leaving
    // the moment's out.
    TypedSky typed;
    if (!texts.airmass.empty() && !m_ownAirmass)
        typed.airmass = texts.airmass;
    // Two orders meet: the texts are indexed by bandIndex, the typed skies by place in
    // kComputedBands.
    for (std::size_t i = 0; i < kComputedBands.size(); ++i)
        if (const auto& text = texts.sky[static_cast<std::size_t>(bandIndex(kComputedBands[i]))])
            typed.sky[i] = *text;
    try {
        ComputeNumbers numbers = m_runs->numbers(typed);
        // Numbers without any planned band are withheld, to match planStarField, where such a run
        // is not Planned.
        if (std::ranges::any_of(kComputedBands, [&](Band band) { return numbers.planned(band); }))
            return numbers;
    } catch (...) {
        // A failing run, whatever its fault, is planStarField's to report.
    }
    return std::nullopt;
}

std::optional<std::string> noPlanCause(bool magnitudesEmpty, const std::optional<std::string>& leadingBytes)
{
    // The file's shape is judged before the empty magnitudes, because a wrong shape can be what
    // leaves them empty; the target list comes first, as its line ends or line count could
    // otherwise draw a misleading answer.
    if (leadingBytes && looksLikeTargetList(*leadingBytes))
        return std::string("the file reads as a target list, not a star field: give it with --targets");
    if (leadingBytes) {
        if (bareLineFeeds(*leadingBytes, starFieldOrder().size()))
            return "the lines end in a bare LF, not CR LF: the file reads as one line, so every magnitude "
                   "but the first is empty";
        if (const std::size_t lines = splitLines(*leadingBytes, starFieldOrder().size()).size();
            lines < starFieldOrder().size())
            return "the file has " + std::to_string(lines) + " lines, not the ten of a star field";
    }
    if (magnitudesEmpty)
        return "every band's magnitudes are empty";
    return std::nullopt;
}

}  // namespace yux3
