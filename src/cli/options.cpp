#include "options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <getopt.h>

#include "airmass.h"
#include "campaign.h"
#include "night.h"
#include "observability.h"
#include "site.h"
#include "skyerror.h"
#include "skymoment.h"
#include "utctime.h"

namespace yux3 {

namespace {

// Every option, in the order of kOptions.
enum class Opt {
    Format,
    Targets,
    Snr,
    Star,
    Time,
    Plot,
    Site,
    At,
    Night,
    Twilight,
    MinAltitude,
    Pressure,
    Temperature,
    NoMoon,
    Schedule,
    Readout,
    FilterChange,
    Acquire,
    BandOrder,
    MaxAirmass,
    MoonSeparation,
    Rule,
    Visits,
    Standards,
    StandardVisits,
    StandardSpan,
    StandardMaxAirmass,
    StandardSnr,
    Nights,
    Help,
};
constexpr std::size_t kOptionCount = static_cast<std::size_t>(Opt::Help) + 1;

constexpr std::size_t indexOf(Opt option)
{
    return static_cast<std::size_t>(option);
}

// A set of options, for what an option goes with.
using OptionSet = std::uint32_t;
static_assert(kOptionCount <= 32);

constexpr OptionSet bit(Opt option)
{
    return OptionSet{1} << indexOf(option);
}

// When a value is read. Scan: as its word is met, so that a bad value is
// told before anything typed after it. Sky and Schedule: once the whole
// line is known and the options they go with are checked, in the order of
// kOptions.
enum class Stage { Scan, Sky, Schedule };

// What the words give, as they are read.
struct Parsed {
    Options options;
    std::vector<Source> operands;                                // star field files and target lists
    std::array<std::optional<std::string>, kOptionCount> texts;  // the last value of each option given, "" for a flag
    SkyRequest sky;
    ScheduleOptions schedule;

    bool given(Opt option) const { return texts[indexOf(option)].has_value(); }
    const std::string& text(Opt option) const { return *texts[indexOf(option)]; }
};

// Reads an option's value into what the words give; name is the option's,
// for its usage errors.
using Reader = void (*)(Parsed& parsed, std::string_view name, const std::string& value);

struct OptionRow {
    Opt id;
    std::string_view name;  // "--format"
    char letter;            // its one-letter form, 0 for none
    bool takesValue;
    // Given without any of these, the option means nothing: a usage error.
    OptionSet goesWith;
    Stage stage;
    Reader read;  // none: its being given says it all
};

// The moment of the sky options.
constexpr OptionSet kMoment = bit(Opt::At) | bit(Opt::Night);

// The highest airmass a schedule may be held below: where a target counts
// as down, in whole units as such a limit is typed.
double maxScheduleAirmass()
{
    return std::floor(hardieAirmass(90 - kDefaultLowestAltitudeDeg));
}

// An hour is far beyond any camera, filter wheel or mount.
constexpr double kMaxOverheadS = 3600;

constexpr std::array<OptionRow, kOptionCount> kOptions{{
    {Opt::Format, "--format", 0, true, 0, Stage::Scan,
     [](Parsed& p, std::string_view, const std::string& value) { p.options.format = formatValue(value); }},
    {Opt::Targets, "--targets", 0, true, 0, Stage::Scan,
     [](Parsed& p, std::string_view, const std::string& value) {
         p.operands.push_back(Source{value, true});
     }},
    {Opt::Snr, "--snr", 0, true, 0, Stage::Scan,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.options.solve.snr = positiveNumber(name, value);
     }},
    {Opt::Star, "--star", 0, true, bit(Opt::Snr), Stage::Scan,
     [](Parsed& p, std::string_view, const std::string& value) { p.options.solve.star = starValue(value); }},
    {Opt::Time, "--time", 0, true, 0, Stage::Scan,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.options.solve.time = positiveNumber(name, value);
     }},
    {Opt::Plot, "--plot", 0, true, 0, Stage::Scan,
     [](Parsed& p, std::string_view name, const std::string& value) { p.options.plot = plotFileValue(name, value); }},
    {Opt::Site, "--site", 0, true, kMoment, Stage::Sky,
     [](Parsed& p, std::string_view, const std::string& value) { p.sky.site = parseSite(value); }},
    {Opt::At, "--at", 0, true, 0, Stage::Sky,
     [](Parsed& p, std::string_view, const std::string& value) { p.sky.at = parseMoment(value); }},
    {Opt::Night, "--night", 0, true, 0, Stage::Sky,
     [](Parsed& p, std::string_view, const std::string& value) { p.sky.night = parseNightDate(value); }},
    {Opt::Twilight, "--twilight", 0, true, bit(Opt::Night), Stage::Sky,
     [](Parsed& p, std::string_view, const std::string& value) { p.sky.nightOptions.twilight = parseTwilight(value); }},
    {Opt::MinAltitude, "--min-altitude", 0, true, bit(Opt::Night), Stage::Sky,
     [](Parsed& p, std::string_view, const std::string& value) { p.sky.minAltitudeDeg = parseMinAltitude(value); }},
    {Opt::Pressure, "--pressure", 0, true, kMoment, Stage::Sky,
     [](Parsed& p, std::string_view, const std::string& value) {
         p.sky.nightOptions.weather.pressureHpa = parsePressure(value);
     }},
    // Given with --pressure (the air is the two together), which is read first.
    {Opt::Temperature, "--temperature", 0, true, kMoment, Stage::Sky,
     [](Parsed& p, std::string_view, const std::string& value) {
         p.sky.nightOptions.weather.temperatureC = parseTemperature(value);
     }},
    {Opt::NoMoon, "--no-moon", 0, false, kMoment, Stage::Sky,
     [](Parsed& p, std::string_view, const std::string&) { p.sky.withMoon = false; }},
    {Opt::Schedule, "--schedule", 0, false, 0, Stage::Schedule, nullptr},
    {Opt::Readout, "--readout", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.overheads.readoutS = numberWithin(name, value, 0, kMaxOverheadS, "seconds");
     }},
    {Opt::FilterChange, "--filter-change", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.overheads.filterChangeS = numberWithin(name, value, 0, kMaxOverheadS, "seconds");
     }},
    {Opt::Acquire, "--acquire", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.overheads.acquireS = numberWithin(name, value, 0, kMaxOverheadS, "seconds");
     }},
    {Opt::BandOrder, "--band-order", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.bandOrder = bandOrderValue(name, value);
     }},
    {Opt::MaxAirmass, "--max-airmass", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.maxAirmass = numberWithin(name, value, 1, maxScheduleAirmass(), "an airmass");
     }},
    {Opt::MoonSeparation, "--moon-separation", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.moonSeparationDeg = numberWithin(name, value, 0, 180, "degrees");
     }},
    {Opt::Rule, "--rule", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) { p.schedule.rule = ruleValue(name, value); }},
    {Opt::Visits, "--visits", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) { p.schedule.visits = visitsValue(name, value); }},
    // A list of standard fields is read as a target list is, as it comes.
    {Opt::Standards, "--standards", 0, true, bit(Opt::Schedule), Stage::Scan,
     [](Parsed& p, std::string_view, const std::string& value) {
         p.operands.push_back(Source{value, true, true});
     }},
    // Below 2 visits no slope is measured; one an hour of a long night is
    // already more than any observer gives the standards.
    {Opt::StandardVisits, "--standard-visits", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.standards.visits = static_cast<int>(wholeNumberWithin(name, value, 2, 24));
     }},
    {Opt::StandardSpan, "--standard-span", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.standards.span = numberWithin(name, value, 0, maxScheduleAirmass() - 1, "an airmass span");
     }},
    {Opt::StandardMaxAirmass, "--standard-max-airmass", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.standards.maxAirmass = numberWithin(name, value, 1, maxScheduleAirmass(), "an airmass");
     }},
    // The standards' S/N is their own: a target's goal has nothing to do
    // with how well a bright standard star is measured.
    {Opt::StandardSnr, "--standard-snr", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.schedule.standards.snr = positiveNumber(name, value);
     }},
    // The last night must be one the sky is computed for.
    {Opt::Nights, "--nights", 0, true, bit(Opt::Schedule), Stage::Schedule,
     [](Parsed& p, std::string_view name, const std::string& value) {
         p.options.nights = static_cast<int>(wholeNumberWithin(name, value, 1, kMaxCampaignNights));
         try {
             nightAfter(*p.sky.night, p.options.nights - 1);
         } catch (const SkyInputError&) {
             throw UsageError{std::string(name) + " " + value + " runs past the last night the sky is computed for (" +
                              std::to_string(kLastYear) + "-12-31)"};
         }
     }},
    {Opt::Help, "--help", 'h', false, 0, Stage::Scan,
     [](Parsed& p, std::string_view, const std::string&) { p.options.help = true; }},
}};

constexpr bool tableInOrder()
{
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        if (indexOf(kOptions[i].id) != i || !kOptions[i].name.starts_with("--"))
            return false;
    return true;
}
static_assert(tableInOrder(), "kOptions lists every option once, in the order of Opt, spelled with its dashes");

const OptionRow& rowOf(Opt option)
{
    return kOptions[indexOf(option)];
}

std::string nameOf(Opt option)
{
    return std::string(rowOf(option).name);
}

// getopt_long's code of an option: its letter, or a code above every
// letter, so that no short option can ever be read as it.
constexpr int kFirstCode = 0x100;

int codeOf(const OptionRow& option)
{
    return option.letter != 0 ? option.letter : kFirstCode + static_cast<int>(indexOf(option.id));
}

const OptionRow* rowOfCode(int code)
{
    const auto found = std::ranges::find_if(kOptions, [&](const OptionRow& option) { return codeOf(option) == code; });
    return found == kOptions.end() ? nullptr : &*found;
}

// getopt_long's table, ended by a row of zeros.
std::vector<option> getoptTable()
{
    std::vector<option> table;
    for (const OptionRow& row : kOptions)
        // The name is a literal: without its dashes it still ends in a null.
        table.push_back(
            option{row.name.substr(2).data(), row.takesValue ? required_argument : no_argument, nullptr, codeOf(row)});
    table.push_back(option{nullptr, 0, nullptr, 0});
    return table;
}

// '-': operands come back in their place, as code 1, so options may follow
// them whatever POSIXLY_CORRECT says. ':': a missing value is told from an
// unknown option, and getopt_long prints nothing itself.
std::string getoptLetters()
{
    std::string letters = "-:";
    for (const OptionRow& row : kOptions)
        if (row.letter != 0) {
            letters += row.letter;
            if (row.takesValue)
                letters += ':';
        }
    return letters;
}

// getopt_long also takes an abbreviation ("--form") and letters run
// together ("-hh"). yux3-plan takes the full spellings only, so that a
// script keeps its meaning when an option is added, and a usage error names
// the whole word the user typed.
bool fullySpelled(const OptionRow& row, const std::string& word)
{
    if (row.letter != 0 && word == std::string{'-', row.letter})
        return true;
    return word == row.name || word.starts_with(std::string(row.name) + "=");
}

// Reads the options of words (the program name first) into parsed, and the
// operands and target lists in their order.
void scanOptions(std::vector<std::string>& words, Parsed& parsed)
{
    // getopt_long scans argv as a program gets it: writable strings, and a
    // null pointer after the last.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    static const std::vector<option> kLongOptions = getoptTable();
    static const std::string kShortOptions = getoptLetters();
    // getopt_long keeps its place in globals; 0 starts a fresh scan (the
    // planner may run many times in one process, never two at once).
    optind = 0;
    opterr = 0;
    const int argc = static_cast<int>(words.size());
    for (;;) {
        // The word being scanned: a usage error quotes it whole.
        const std::size_t at = optind == 0 ? 1 : static_cast<std::size_t>(optind);
        const int code = getopt_long(argc, argv.data(), kShortOptions.c_str(), kLongOptions.data(), nullptr);
        if (code == -1)
            break;
        if (code == 1) {
            parsed.operands.push_back(Source{optarg});
            continue;
        }
        const std::string& word = words[at];
        // A missing value names its option in optopt.
        const OptionRow* option = rowOfCode(code == ':' ? optopt : code);
        if (code == '?' || option == nullptr || !fullySpelled(*option, word))
            throw UsageError{"unknown option '" + word + "'"};
        if (code == ':')
            throw UsageError{std::string(option->name) + " needs a value"};
        const std::string value = option->takesValue ? optarg : "";
        parsed.texts[indexOf(option->id)] = value;
        if (option->stage == Stage::Scan && option->read)
            option->read(parsed, option->name, value);
    }
    // getopt_long stops at "--" and leaves the words after it alone: they
    // are operands even when they begin with '-'.
    for (auto word = words.begin() + optind; word != words.end(); ++word)
        parsed.operands.push_back(Source{*word});
}

// The names of a set of options, as a usage error lists them.
std::string namesOf(OptionSet options)
{
    std::string names;
    for (const OptionRow& row : kOptions)
        if ((options & bit(row.id)) != 0)
            names += (names.empty() ? "" : " or ") + std::string(row.name);
    return names;
}

// When none of anchors is given, an option given that goes with some of
// them only is a usage error ("--twilight goes with --at or --night").
void checkGoesWith(const Parsed& parsed, OptionSet anchors)
{
    if (std::ranges::any_of(kOptions, [&](const OptionRow& s) { return (anchors & bit(s.id)) && parsed.given(s.id); }))
        return;
    for (const OptionRow& row : kOptions)
        if (parsed.given(row.id) && row.goesWith != 0 && (row.goesWith & ~anchors) == 0)
            throw UsageError{std::string(row.name) + " goes with " + namesOf(anchors)};
}

// Reads the values of a stage's options given, in the order of kOptions.
void readStage(Parsed& parsed, Stage stage)
{
    for (const OptionRow& row : kOptions) {
        if (row.stage != stage || !row.read || !parsed.given(row.id))
            continue;
        try {
            row.read(parsed, row.name, parsed.text(row.id));
        } catch (const SkyInputError& error) {
            // The sky library says what the value needs; the option is ours.
            throw UsageError{error.saidOf(row.name)};
        }
    }
}

// The sky of the run, or nothing without --at and --night.
std::optional<SkyRequest> skyRequest(Parsed& parsed)
{
    if (parsed.given(Opt::At) && parsed.given(Opt::Night))
        throw UsageError{nameOf(Opt::At) + " and " + nameOf(Opt::Night) + " cannot be given together"};
    checkGoesWith(parsed, kMoment);
    if (!parsed.given(Opt::At) && !parsed.given(Opt::Night))
        return std::nullopt;
    if (!parsed.given(Opt::Site))
        throw UsageError{nameOf(parsed.given(Opt::At) ? Opt::At : Opt::Night) + " needs " + nameOf(Opt::Site)};
    checkGoesWith(parsed, bit(Opt::Night));
    if (parsed.given(Opt::Pressure) != parsed.given(Opt::Temperature)) {
        const bool pressure = parsed.given(Opt::Pressure);
        throw UsageError{nameOf(pressure ? Opt::Pressure : Opt::Temperature) + " needs " +
                         nameOf(pressure ? Opt::Temperature : Opt::Pressure)};
    }
    readStage(parsed, Stage::Sky);
    return parsed.sky;
}

// The schedule, or nothing without --schedule.
std::optional<ScheduleOptions> scheduleOptions(Parsed& parsed, const std::optional<SkyRequest>& sky)
{
    checkGoesWith(parsed, bit(Opt::Schedule));
    if (!parsed.given(Opt::Schedule))
        return std::nullopt;
    if (!sky || !sky->night)
        throw UsageError{nameOf(Opt::Schedule) + " needs " + nameOf(Opt::Night) + " (and " + nameOf(Opt::Site) + ")"};
    parsed.schedule.minAltitudeDeg = sky->minAltitudeDeg;
    readStage(parsed, Stage::Schedule);
    return parsed.schedule;
}

// A block's plan is its exposures: --snr sets their counts at each visit's
// sky, while an integration time and the window's keys belong to single
// star fields.
void checkScheduleOutput(const Parsed& parsed)
{
    if (parsed.given(Opt::Time))
        throw UsageError{nameOf(Opt::Time) + " cannot be given with " + nameOf(Opt::Schedule)};
    if (parsed.options.format == Format::Fields)
        throw UsageError{nameOf(Opt::Format) + " fields cannot be given with " + nameOf(Opt::Schedule)};
}

// The schedule places target lists, and needs one.
void checkScheduleSources(const Options& options)
{
    if (const auto file = std::ranges::find_if(options.starFields, [](const Source& s) { return !s.targets; });
        file != options.starFields.end())
        throw UsageError{nameOf(Opt::Schedule) + " places target lists in the night: give '" + file->path + "' with " +
                         nameOf(Opt::Targets) + ", with ra and dec columns"};
    if (options.starFields.empty())
        throw UsageError{nameOf(Opt::Schedule) + " needs a target list (" + nameOf(Opt::Targets) + " LIST)"};
}

}  // namespace

Options parseArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"yux3-plan"};
    words.insert(words.end(), args.begin(), args.end());
    Parsed parsed;
    scanOptions(words, parsed);
    Options& options = parsed.options;
    if (options.help)
        return options;
    options.sky = skyRequest(parsed);
    options.schedule = scheduleOptions(parsed, options.sky);
    checkGoesWith(parsed, bit(Opt::Snr));
    if (options.schedule)
        checkScheduleOutput(parsed);
    // The first operand is the settings, wherever the target lists stand.
    std::vector<Source>& operands = parsed.operands;
    const auto settings = std::ranges::find_if(operands, [](const Source& source) { return !source.targets; });
    if (settings == operands.end())
        throw UsageError{"no settings file given"};
    if (settings->path == "-")
        throw UsageError{"the settings cannot be read from standard input (-): only star fields and target lists can"};
    options.settings = settings->path;
    operands.erase(settings);
    options.starFields = std::move(operands);
    if (options.schedule)
        checkScheduleSources(options);
    return options;
}

bool severalStarFields(const Options& options)
{
    return options.starFields.size() > 1 ||
           std::ranges::any_of(options.starFields, [](const Source& source) { return source.targets; });
}

}  // namespace yux3
