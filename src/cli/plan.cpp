#include "plan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <ranges>
#include <stdexcept>
#include <variant>

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "band.h"
#include "catalogue.h"
#include "checked.h"
#include "compute.h"
#include "failure.h"
#include "form.h"
#include "numtext.h"
#include "plotfilenames.h"
#include "settings.h"
#include "starfield.h"
#include "textfile.h"

namespace yux3 {

void TerminalQuestions::message(const std::string& text)
{
    report("message", text);
}

void TerminalQuestions::error(const std::string& text)
{
    ++m_errors;
    report("error", text);
}

void TerminalQuestions::warning(const std::string& text)
{
    report("warning", text);
}

void TerminalQuestions::report(const char* kind, const std::string& text)
{
    if (m_holding) {
        m_held.push_back(Line{kind, text});
        return;
    }
    m_err << escapeControls(m_subject) << ": " << kind << ": " << escapeControls(text) << '\n';
}

void TerminalQuestions::hold()
{
    m_holding = true;
}

void TerminalQuestions::release()
{
    m_holding = false;
    for (const Line& line : m_held)
        report(line.kind.c_str(), line.text);
    m_held.clear();
}

std::string TerminalQuestions::inputBox(const std::string&, const std::string&, const std::string& defaultText)
{
    return defaultText;
}

std::optional<std::string> TerminalQuestions::chooseFolder(const std::string&)
{
    return std::nullopt;
}

std::optional<std::string> TerminalQuestions::chooseOpenFile(const std::string&, const std::string&, const std::string&,
                                                             const std::string&)
{
    return std::nullopt;
}

std::string escapeControls(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
        }
    }
    return shown;
}

std::string plannerUsage()
{
    return "Usage: yux3-plan [--format text|csv|json|fields] [--targets LIST.csv ...] SETTINGS\n"
           "                 [--snr N [--star bright|faint]] [--time SECONDS] [--plot FILE]\n"
           "                 [STARFIELD.yux ...]\n"
           "\n"
           "Loads the instrument settings file SETTINGS (the 47-line setting.txt of the\n"
           "window), then for each star field loads its ten magnitudes, computes the\n"
           "exposure plan and prints it as soon as it is planned. Star fields come from\n"
           "star field files and target lists, in the order given; without any, the\n"
           "magnitudes of SETTINGS are planned once. - names standard input.\n"
           "\n"
           "  --format text    a table per star field and the night's total (default)\n"
           "  --format csv     one row per star field and band\n"
           "  --format json    an object: the star fields planned (with their messages),\n"
           "                   the failures (with their errors and warnings) and the\n"
           "                   night's total\n"
           "  --format fields  the window's result texts as name=text lines\n"
           "  --targets LIST   a CSV list of star fields (RFC 4180, '#' comment lines):\n"
           "                   a header with the columns name, bright_u, bright_b,\n"
           "                   bright_v, bright_r, bright_i, mag_u, mag_b, mag_v, mag_r,\n"
           "                   mag_i and, optionally, airmass; then one star field a row\n"
           "  --snr N          per band, the fewest single exposures of the planned length\n"
           "                   (and their integration) at which the fainter star's S/N,\n"
           "                   rounded as the window shows it, reaches N; 'not reached'\n"
           "                   beyond 10000 exposures\n"
           "  --star bright    solve --snr for the brighter star instead\n"
           "  --time SECONDS   per band, the fewest single exposures of the planned length\n"
           "                   whose integration reaches SECONDS, and both stars' S/N\n"
           "                   then (--snr and --time add columns to text, csv and json)\n"
           "  --plot FILE      per star field, S/N against integration time for every\n"
           "                   planned band as FILE.svg or FILE.png; with several star\n"
           "                   fields %n in FILE stands for the name, else -NAME is added\n"
           "                   before the extension\n"
           "  -h, --help       show this text\n"
           "\n"
           "Every line on standard error names what it is about: 'NAME: message: TEXT'\n"
           "and 'NAME: error: TEXT' for what the window would show in a box, and\n"
           "'NAME: warning: TEXT' for why a star field gave no plan. NAME is the\n"
           "settings file, the star field file or LIST:LINE. A star field for which no\n"
           "band is planned is an error. Control characters in names and texts are\n"
           "shown as \\n, \\r, \\t or \\xHH. Exit status: 0 when every plan was\n"
           "computed, 1 when an error was reported or the output could not be written,\n"
           "2 on a usage error.\n";
}

namespace {

PlotWriter& plotWriter()
{
    static PlotWriter writer;
    return writer;
}

}  // namespace

void setPlotWriter(PlotWriter writer)
{
    plotWriter() = std::move(writer);
}

namespace {

enum class Format { Text, Csv, Json, Fields };

// A star field file, or a list of them (--targets).
struct Source {
    std::string path;  // "-" is standard input
    bool targets = false;
};

enum class Star { Brighter, Fainter };

struct Options {
    Format format = Format::Text;
    std::optional<long double> snr;  // the S/N to reach
    Star star = Star::Fainter;       // whose S/N --snr is about
    bool starGiven = false;
    std::optional<long double> time;  // the integration to reach, seconds
    std::optional<std::string> plot;  // the file of the S/N plots
    std::string settings;
    std::vector<Source> starFields;  // star field files and target lists, in the order given
    bool help = false;
};

struct UsageError {
    std::string text;
};

Format parseFormat(const std::string& value)
{
    if (value == "text")
        return Format::Text;
    if (value == "csv")
        return Format::Csv;
    if (value == "json")
        return Format::Json;
    if (value == "fields")
        return Format::Fields;
    throw UsageError{"unknown format '" + value + "'"};
}

// --format has no one-letter form: its code lies above every letter, so
// that no short option can ever be read as it.
constexpr int kFormatOption = 0x100;
constexpr int kTargetsOption = 0x101;
constexpr int kSnrOption = 0x102;
constexpr int kStarOption = 0x103;
constexpr int kTimeOption = 0x104;
constexpr int kPlotOption = 0x105;

std::string optionName(int option)
{
    switch (option) {
    case kTargetsOption:
        return "--targets";
    case kSnrOption:
        return "--snr";
    case kStarOption:
        return "--star";
    case kTimeOption:
        return "--time";
    case kPlotOption:
        return "--plot";
    default:
        return "--format";
    }
}

bool endsWithNoCase(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

bool plotFormatKnown(const std::string& path)
{
    return endsWithNoCase(path, ".svg") || endsWithNoCase(path, ".png");
}

// A positive finite decimal number, the whole word.
long double positiveNumber(int option, const std::string& value)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long double number = std::strtold(begin, &end);
    const bool blank = value.empty() || std::isspace(static_cast<unsigned char>(value.front()));
    if (blank || end != begin + value.size() || errno != 0 || !std::isfinite(number) || number <= 0)
        throw UsageError{optionName(option) + " needs a positive number, not '" + value + "'"};
    return number;
}

// getopt_long also takes an abbreviation ("--form") and letters run
// together ("-hh"). yux3-plan takes the full spellings only, so that a
// script keeps its meaning when an option is added, and a usage error names
// the whole word the user typed.
bool fullySpelled(int option, const std::string& word)
{
    if (option == 'h')
        return word == "-h" || word == "--help";
    const std::string name = optionName(option);
    return word == name || word.starts_with(name + "=");
}

// Reads the options of words (the program name first) into options and
// returns the operands and target lists in their order.
std::vector<Source> scanOptions(std::vector<std::string>& words, Options& options)
{
    // getopt_long scans argv as a program gets it: writable strings, and a
    // null pointer after the last.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    static const option kLongOptions[] = {{"format", required_argument, nullptr, kFormatOption},
                                          {"targets", required_argument, nullptr, kTargetsOption},
                                          {"snr", required_argument, nullptr, kSnrOption},
                                          {"star", required_argument, nullptr, kStarOption},
                                          {"time", required_argument, nullptr, kTimeOption},
                                          {"plot", required_argument, nullptr, kPlotOption},
                                          {"help", no_argument, nullptr, 'h'},
                                          {nullptr, 0, nullptr, 0}};
    // '-': operands come back in their place, as option 1, so options may
    // follow them whatever POSIXLY_CORRECT says. ':': a missing value is
    // told from an unknown option, and getopt_long prints nothing itself.
    static constexpr char kShortOptions[] = "-:h";

    std::vector<Source> operands;
    // getopt_long keeps its place in globals; 0 starts a fresh scan (the
    // planner may run many times in one process, never two at once).
    optind = 0;
    opterr = 0;
    const int argc = static_cast<int>(words.size());
    for (;;) {
        // The word being scanned: a usage error quotes it whole.
        const std::size_t at = optind == 0 ? 1 : static_cast<std::size_t>(optind);
        const int option = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (option == -1)
            break;
        if (option == 1) {
            operands.push_back(Source{optarg});
            continue;
        }
        const std::string& word = words[at];
        // A missing value names its option in optopt.
        const int named = option == ':' ? optopt : option;
        if (option == '?' || !fullySpelled(named, word))
            throw UsageError{"unknown option '" + word + "'"};
        if (option == ':')
            throw UsageError{optionName(named) + " needs a value"};
        if (option == 'h') {
            options.help = true;
        } else if (option == kTargetsOption) {
            operands.push_back(Source{optarg, true});
        } else if (option == kSnrOption) {
            options.snr = positiveNumber(option, optarg);
        } else if (option == kTimeOption) {
            options.time = positiveNumber(option, optarg);
        } else if (option == kPlotOption) {
            options.plot = optarg;
            if (!plotFormatKnown(*options.plot))
                throw UsageError{"--plot needs a file name ending in .svg or .png, not '" + *options.plot + "'"};
        } else if (option == kStarOption) {
            const std::string star = optarg;
            if (star != "bright" && star != "faint")
                throw UsageError{"unknown star '" + star + "'"};
            options.star = star == "bright" ? Star::Brighter : Star::Fainter;
            options.starGiven = true;
        } else {
            options.format = parseFormat(optarg);
        }
    }
    // getopt_long stops at "--" and leaves the words after it alone: they
    // are operands even when they begin with '-'.
    for (auto word = words.begin() + optind; word != words.end(); ++word)
        operands.push_back(Source{*word});
    return operands;
}

Options parseArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"yux3-plan"};
    words.insert(words.end(), args.begin(), args.end());
    Options options;
    std::vector<Source> operands = scanOptions(words, options);
    if (options.help)
        return options;
    if (options.starGiven && !options.snr)
        throw UsageError{"--star goes with --snr"};
    // The first operand is the settings, wherever the target lists stand.
    const auto settings = std::ranges::find_if(operands, [](const Source& source) { return !source.targets; });
    if (settings == operands.end())
        throw UsageError{"no settings file given"};
    options.settings = settings->path;
    operands.erase(settings);
    options.starFields = std::move(operands);
    return options;
}

// A band's result as every format shows it: the field it comes from, the
// table's column header and the csv and json key.
struct ResultColumn {
    std::string_view (BandResults::*field)() const;
    std::string_view header;
    std::string_view key;
};

// In the order the window lists a band's results, which --format fields
// keeps; the table, csv and json show their columns in the same order.
constexpr std::array<ResultColumn, 7> kResultColumns{{
    {&BandResults::totalSeconds, "Total (s)", "total_s"},
    {&BandResults::totalMinutes, "Total (min)", "total_min"},
    {&BandResults::singleExposure, "Single (s)", "single_s"},
    {&BandResults::count, "Exposures", "exposures"},
    {&BandResults::snBrighter, "S/N bright", "sn_bright"},
    {&BandResults::snFainter, "S/N faint", "sn_faint"},
    {&BandResults::saturationTime, "Saturation (s)", "saturation_s"},
}};

struct BandPlan {
    Band band;
    std::array<std::string, kResultColumns.size()> texts;  // one per column of kResultColumns
    std::vector<std::string> solved;                       // one per column of solvedColumns
};

// The columns --snr and --time add: header and key.
struct SolvedColumn {
    std::string_view header;
    std::string_view key;
};

std::vector<SolvedColumn> solvedColumns(const Options& options)
{
    std::vector<SolvedColumn> columns;
    if (options.snr) {
        columns.push_back({"Exp to S/N", "snr_exposures"});
        columns.push_back({"Time to S/N (s)", "snr_time_s"});
    }
    if (options.time) {
        columns.push_back({"Exp in time", "time_exposures"});
        columns.push_back({"Integration (s)", "time_integration_s"});
        columns.push_back({"S/N bright in time", "time_sn_bright"});
        columns.push_back({"S/N faint in time", "time_sn_faint"});
    }
    return columns;
}

// --snr gives up beyond this many single exposures: the S/N grows only as
// the square root of the integration, and a plan of more exposures is no
// plan for a night.
constexpr long double kMostExposures = 10000;
constexpr std::string_view kNotReached = "not reached";

std::string wholeNumberText(long double value)
{
    return formatGeneral(value);
}

// The fewest single exposures of length single at which the star --star
// names reaches the S/N of --snr; none within kMostExposures.
std::optional<long double> exposuresToSnr(const NoiseModel& model, long double single, const Options& options)
{
    for (long double exposures = 1; exposures <= kMostExposures; ++exposures) {
        const SignalToNoiseRatios ratios = signalToNoiseAt(model, exposures, single);
        if ((options.star == Star::Brighter ? ratios.brighter : ratios.fainter) >= *options.snr)
            return exposures;
    }
    return std::nullopt;
}

// A planned band's noise model and single-exposure length, what the solved
// columns and the plots work from; none when the band has no plan or a
// Compute run would not reach its S/N.
struct PlannedBand {
    NoiseModel model;
    long double single;
};

std::optional<PlannedBand> plannedBand(const Form& form, Band band)
{
    const BandResults& results = bandResults(band);
    long double single = 0;
    if (form.text(results.totalSeconds()) == kPlaceholder ||
        !tryTextToFloat(form.text(results.singleExposure()), single) || single <= 0)
        return std::nullopt;
    const std::optional<NoiseModel> model = noiseModel(form, band);
    if (!model)
        return std::nullopt;
    return PlannedBand{*model, single};
}

// The texts of the solved columns of one band of a planned form: per
// direction, the exposures of the planned single-exposure length and their
// integration, with the S/N the window's rounding gives.
std::vector<std::string> solveBand(const Form& form, Band band, const Options& options)
{
    const std::size_t count = solvedColumns(options).size();
    const std::optional<PlannedBand> planned = plannedBand(form, band);
    if (!planned)
        return std::vector<std::string>(count, std::string(kPlaceholder));
    const NoiseModel& model = planned->model;
    const long double single = planned->single;

    std::vector<std::string> texts;
    if (options.snr) {
        if (const auto exposures = exposuresToSnr(model, single, options)) {
            texts.push_back(wholeNumberText(*exposures));
            texts.push_back(formatGeneral(static_cast<double>(*exposures * single)));
        } else {
            texts.emplace_back(kNotReached);
            texts.emplace_back(kNotReached);
        }
    }
    if (options.time) {
        // The smallest count whose integration reaches the time, checked
        // both ways round so that the quotient's rounding cannot miss it.
        long double exposures = std::ceil(*options.time / single);
        while (exposures > 1 && (exposures - 1) * single >= *options.time)
            --exposures;
        while (exposures * single < *options.time)
            ++exposures;
        const SignalToNoiseRatios ratios = signalToNoiseAt(model, exposures, single);
        texts.push_back(wholeNumberText(exposures));
        texts.push_back(formatGeneral(static_cast<double>(exposures * single)));
        texts.push_back(wholeNumberText(ratios.brighter));
        texts.push_back(wholeNumberText(ratios.fainter));
    }
    return texts;
}

struct Plan {
    std::optional<std::string> starField;  // none: the settings' own magnitudes
    std::vector<BandPlan> bands;           // every band, in the order of kAllBands
    std::string totalSeconds, totalMinutes, focalRatio;
    std::vector<TerminalQuestions::Line> lines;  // the messages and warnings of its run
};

bool isComputed(Band band)
{
    return std::ranges::find(kComputedBands, band) != kComputedBands.end();
}

// The bands the table, csv and json show: U is never computed, its results
// only appear among the window's texts.
auto computedBands(const Plan& plan)
{
    return plan.bands | std::views::filter([](const BandPlan& band) { return isComputed(band.band); });
}

// A plan holds texts only: it is printed as soon as its star field has been
// planned, and the form it came from is gone by then.
Plan collectPlan(const Form& form, const std::optional<std::string>& starField)
{
    Plan plan;
    plan.starField = starField;
    for (Band band : kAllBands) {
        const BandResults& results = bandResults(band);
        BandPlan& bandPlan = plan.bands.emplace_back(BandPlan{band, {}, {}});
        for (std::size_t column = 0; column < kResultColumns.size(); ++column)
            bandPlan.texts[column] = form.text((results.*kResultColumns[column].field)());
    }
    plan.totalSeconds = form.text(kTotalSeconds);
    plan.totalMinutes = form.text(kTotalMinutes);
    plan.focalRatio = form.text(kFocalRatio);
    return plan;
}

// What the night's total adds up, kept as the star fields are planned.
struct Night {
    long double seconds = 0;
    std::size_t planned = 0;  // star fields whose totals it adds
    std::size_t failed = 0;   // star fields left out: not loaded, failed, or no band planned
};

// --- text -------------------------------------------------------------------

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
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    for (const TextRow& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::string padding(widths[column] - row[column].size(), ' ');
            if (column == 0)
                line += row[column] + padding;
            else
                line += "  " + padding + row[column];
        }
        out << line << '\n';
    }
}

void printTable(std::ostream& out, const Plan& plan, const std::string& settings,
                const std::vector<SolvedColumn>& solved)
{
    out << "Star field: " << escapeControls(plan.starField ? *plan.starField : "magnitudes of " + settings) << '\n';
    TextRow headers{"Band"};
    for (const ResultColumn& column : kResultColumns)
        headers.emplace_back(column.header);
    for (const SolvedColumn& column : solved)
        headers.emplace_back(column.header);
    std::vector<TextRow> rows{headers};
    for (const BandPlan& band : computedBands(plan)) {
        TextRow row{std::string(bandLabel(band.band))};
        row.insert(row.end(), band.texts.begin(), band.texts.end());
        row.insert(row.end(), band.solved.begin(), band.solved.end());
        rows.push_back(shownRow(std::move(row)));
    }
    rows.push_back(shownRow({"Total", plan.totalSeconds, plan.totalMinutes}));
    printAligned(out, rows);
}

// The window's rule for a run's total, so that the night's minutes are
// rounded the way every star field's are (2469 s is 41.1 min).
TotalTexts nightTexts(const Night& night)
{
    return totalTexts(night.seconds);
}

void printNightTotal(std::ostream& out, const Night& night)
{
    const TotalTexts texts = nightTexts(night);
    out << "\nNight total: " << texts.seconds << " s (" << texts.minutes << " min) for " << night.planned
        << " star fields, " << night.failed << " failed\n";
}

// --- csv --------------------------------------------------------------------

std::string csvCell(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void printCsvHeader(std::ostream& out, const std::vector<SolvedColumn>& solved)
{
    out << "starfield,band";
    for (const ResultColumn& column : kResultColumns)
        out << ',' << column.key;
    for (const SolvedColumn& column : solved)
        out << ',' << column.key;
    out << '\n';
}

void printCsvRows(std::ostream& out, const Plan& plan)
{
    const std::string name = csvCell(plan.starField.value_or(""));
    for (const BandPlan& band : computedBands(plan)) {
        out << name << ',' << bandLabel(band.band);
        // A spreadsheet would read the placeholder as text in a column of
        // numbers; an empty cell is a missing number to it.
        for (const std::string& text : band.texts)
            out << ',' << (text == kPlaceholder ? std::string() : csvCell(text));
        for (const std::string& text : band.solved)
            out << ',' << (text == kPlaceholder ? std::string() : csvCell(text));
        out << '\n';
    }
}

// --- json -------------------------------------------------------------------

using Json = nlohmann::ordered_json;  // keys in the order they are set

bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A result text as a JSON value: the number the window shows, null for the
// placeholder, a string for anything else. The parser would also take a
// number between blanks; such a text is no number the window shows.
Json jsonValue(const std::string& text)
{
    if (text == kPlaceholder)
        return nullptr;
    if (!text.empty() && !isJsonBlank(text.front()) && !isJsonBlank(text.back())) {
        Json number = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (number.is_number())
            return number;
    }
    return text;
}

// For each of kinds, the texts of lines of that kind, in the order they were
// said, as the array KINDs of object (empty when none was said).
void addLines(Json& object, const std::vector<TerminalQuestions::Line>& lines,
              std::initializer_list<std::string_view> kinds)
{
    for (std::string_view kind : kinds) {
        Json texts = Json::array();
        for (const TerminalQuestions::Line& line : lines)
            if (line.kind == kind)
                texts.push_back(line.text);
        object[std::string(kind) + "s"] = std::move(texts);
    }
}

Json jsonPlan(const Plan& plan, const std::vector<SolvedColumn>& solved)
{
    Json bands = Json::array();
    for (const BandPlan& band : computedBands(plan)) {
        Json& object = bands.emplace_back(Json::object());
        object["band"] = bandLabel(band.band);
        for (std::size_t column = 0; column < kResultColumns.size(); ++column)
            object[kResultColumns[column].key] = jsonValue(band.texts[column]);
        for (std::size_t column = 0; column < solved.size(); ++column)
            object[solved[column].key] = jsonValue(band.solved[column]);
    }
    Json object = Json::object();
    object["starfield"] = plan.starField ? Json(*plan.starField) : Json(nullptr);
    object["bands"] = std::move(bands);
    object["total_s"] = jsonValue(plan.totalSeconds);
    object["total_min"] = jsonValue(plan.totalMinutes);
    addLines(object, plan.lines, {"message", "warning"});
    return object;
}

Json jsonNight(const Night& night)
{
    const TotalTexts texts = nightTexts(night);
    Json object = Json::object();
    object["total_s"] = jsonValue(texts.seconds);
    object["total_min"] = jsonValue(texts.minutes);
    object["starfields"] = night.planned;
    object["failed"] = night.failed;
    return object;
}

// A file name is any bytes; those that are not UTF-8 become U+FFFD, so
// that the output stays valid JSON.
std::string jsonText(const Json& value)
{
    return value.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

// --- fields -----------------------------------------------------------------

void printField(std::ostream& out, std::string_view name, const std::string& text)
{
    out << name << '=' << escapeControls(text) << '\n';
}

// One star field prints exactly the window's texts; with several, a
// starfield= line tells the blocks apart. A name or text never holds a line
// end of its own, so every line is one name=text pair.
void printFields(std::ostream& out, const Plan& plan, bool severalStarFields)
{
    if (severalStarFields && plan.starField)
        out << "starfield=" << escapeControls(*plan.starField) << '\n';
    for (const BandPlan& band : plan.bands) {
        const BandResults& results = bandResults(band.band);
        for (std::size_t column = 0; column < kResultColumns.size(); ++column)
            printField(out, (results.*kResultColumns[column].field)(), band.texts[column]);
    }
    printField(out, kTotalSeconds, plan.totalSeconds);
    printField(out, kTotalMinutes, plan.totalMinutes);
    printField(out, kFocalRatio, plan.focalRatio);
}

// --- output -----------------------------------------------------------------

// Prints each plan as soon as it is made, so that a night of many star
// fields never has to be held whole.
class Printer {
public:
    Printer(std::ostream& out, const Options& options, bool severalStarFields)
        : m_out(out), m_options(options), m_several(severalStarFields), m_solved(solvedColumns(options))
    {
    }

    void begin()
    {
        if (m_options.format == Format::Csv)
            printCsvHeader(m_out, m_solved);
        else if (m_options.format == Format::Json)
            m_out << "{\n  \"starfields\": [";
    }

    void planned(const Plan& plan)
    {
        switch (m_options.format) {
        case Format::Text:
            if (m_count > 0)
                m_out << '\n';
            printTable(m_out, plan, m_options.settings, m_solved);
            break;
        case Format::Csv:
            printCsvRows(m_out, plan);
            break;
        case Format::Json:
            m_out << (m_count > 0 ? ",\n" : "\n") << indented(jsonText(jsonPlan(plan, m_solved)), 4);
            break;
        case Format::Fields:
            printFields(m_out, plan, m_several);
            break;
        }
        ++m_count;
    }

    // The window shows the texts a failed run leaves; only the fields
    // format is the window's texts.
    void failed(const Plan& plan)
    {
        if (m_options.format == Format::Fields)
            printFields(m_out, plan, m_several);
    }

    // What json tells of a star field or list that gave no plan: where it
    // is, and what was said about it on standard error. Kept for the end,
    // after the plans; they are few and small.
    void failure(const std::string& source, const std::optional<std::string>& name,
                 const std::vector<TerminalQuestions::Line>& lines)
    {
        if (m_options.format != Format::Json)
            return;
        Json object = Json::object();
        object["source"] = source;
        object["starfield"] = name ? Json(*name) : Json(nullptr);
        addLines(object, lines, {"error", "warning", "message"});
        m_failures.push_back(std::move(object));
    }

    void end(const Night& night)
    {
        if (m_options.format == Format::Text && m_several)
            printNightTotal(m_out, night);
        else if (m_options.format == Format::Json)
            m_out << (m_count > 0 ? "\n  ],\n" : "],\n")
                  << "  \"failures\": " << indented(jsonText(m_failures), 2).substr(2) << ",\n"
                  << "  \"night\": " << indented(jsonText(jsonNight(night)), 2).substr(2) << "\n}\n";
    }

private:
    static std::string indented(const std::string& text, std::size_t by)
    {
        const std::string blanks(by, ' ');
        std::string shifted = blanks;
        for (char c : text) {
            shifted += c;
            if (c == '\n')
                shifted += blanks;
        }
        return shifted;
    }

    std::ostream& m_out;
    const Options& m_options;
    bool m_several;
    std::vector<SolvedColumn> m_solved;
    std::size_t m_count = 0;
    Json m_failures = Json::array();
};

void reportOutOfMemory(Questions& questions)
{
    questions.error(shownErrorText(kOutOfMemory));
}

enum class Outcome { Done, Failed, OutOfMemory };

// runHandler, with running out of memory reported like any other failure,
// also while a failure is being reported. By the time the report is written
// the step's memory has been released, so the next step may well succeed.
Outcome runStep(Questions& questions, const std::function<void()>& step)
{
    try {
        return runHandler(questions, step) ? Outcome::Done : Outcome::Failed;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {  // a size beyond what can be allocated
    }
    reportOutOfMemory(questions);
    return Outcome::OutOfMemory;
}

// The window as it stands after start-up with the settings loaded, or
// nothing when there is nothing to plan.
std::optional<Form> loadSettings(Questions& questions, const std::string& settings)
{
    Form loaded;
    bool textsLoaded = false;
    const Outcome outcome = runStep(questions, [&] {
        try {
            Session session;
            loadSettingsFile(loaded, session, settings);
        } catch (const FileFailure&) {
            throw;
        } catch (const Failure&) {
            textsLoaded = true;
            throw;
        }
        textsLoaded = true;
    });
    // Without its settings there is nothing to plan; a load that stopped
    // on a text that is not a number goes on, as the window does. Running
    // out of memory stops too: it may have left the form half loaded, or
    // the load's own failure unreported.
    if (!textsLoaded || outcome == Outcome::OutOfMemory)
        return std::nullopt;
    return loaded;
}

// --- reading star fields ----------------------------------------------------

constexpr std::string_view kStandardInput = "(standard input)";
constexpr char kEndOfData = '\x1a';  // Ctrl-Z ends a text file's data

// The lines of a file's bytes as the file layer reads them: a line ends at
// its CR (an LF right behind it is skipped, a bare LF stays inside the
// line) and Ctrl-Z ends the data. Reads at most maxLines lines.
std::vector<std::string> fileLines(std::string_view bytes, std::size_t maxLines)
{
    std::vector<std::string> lines;
    const std::size_t end = std::min(bytes.find(kEndOfData), bytes.size());
    std::size_t at = 0;
    while (at < end && lines.size() < maxLines) {
        const std::size_t cr = std::min(bytes.find('\r', at), end);
        if (cr - at > kMaxLineLength)
            throw FileFailure(kLineTooLong);
        lines.emplace_back(bytes.substr(at, cr - at));
        at = cr + 1;
        if (at < end && bytes[at] == '\n')
            ++at;
    }
    return lines;
}

// A star field's ten lines given as bytes (standard input), set as
// loadStarFieldFile sets a file's.
void loadStarFieldBytes(Form& form, std::string_view bytes)
{
    const std::vector<std::string> lines = fileLines(bytes, starFieldOrder().size());
    for (std::size_t line = 0; line < starFieldOrder().size(); ++line)
        form.set(starFieldOrder()[line], trim(line < lines.size() ? lines[line] : std::string()));
}

// Standard input read once, whole; "-" given twice reads the same bytes.
class StandardInput {
public:
    explicit StandardInput(std::istream& in) : m_in(in) {}

    const std::string& bytes()
    {
        if (!m_bytes) {
            std::string read((std::istreambuf_iterator<char>(m_in)), std::istreambuf_iterator<char>());
            m_bytes = std::move(read);
        }
        return *m_bytes;
    }

private:
    std::istream& m_in;
    std::optional<std::string> m_bytes;
};

// The first bytes of a regular file, enough for its first ten lines at the
// longest; nothing when it cannot be read. Never opens anything that could
// block (a FIFO): only the diagnosis of an already loaded file uses it.
std::optional<std::string> leadingBytes(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        std::string read(11 * (kMaxLineLength + 2), '\0');
        std::size_t filled = 0;
        for (;;) {
            const ssize_t got = ::read(fd, read.data() + filled, read.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
            if (filled == read.size())
                break;
        }
        read.resize(filled);
        bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

bool noBandPlanned(const Form& form)
{
    return std::ranges::all_of(kComputedBands,
                               [&](Band band) { return form.text(bandResults(band).totalSeconds()) == kPlaceholder; });
}

bool magnitudesEmpty(const Form& form)
{
    return std::ranges::all_of(starFieldOrder(), [&](std::string_view field) {
        const std::string text = trim(form.text(field));
        return text.empty() || text == ".";
    });
}

// Why a star field gave no plan, when it shows in the file: its lines end
// in a bare LF (the whole file reads as one line), it has fewer lines than
// magnitudes, or every magnitude is empty.
std::optional<std::string> noPlanCause(const Form& form, const std::optional<std::string>& bytes)
{
    if (bytes) {
        const std::vector<std::string> lines = fileLines(*bytes, starFieldOrder().size());
        if (std::ranges::any_of(lines, [](const std::string& line) { return line.find('\n') != std::string::npos; }))
            return "the lines end in a bare LF, not CR LF: the file reads as one line, so every magnitude "
                   "but the first is empty";
        if (lines.size() < starFieldOrder().size())
            return "the file has " + std::to_string(lines.size()) + " lines, not the ten of a star field";
    }
    if (magnitudesEmpty(form))
        return "every band's magnitudes are empty";
    return std::nullopt;
}

// --- target lists -----------------------------------------------------------

// A regular file whole; anything else (a FIFO that could block, a device)
// is refused as the file layer refuses it.
std::string readWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throwFileFailure(errno, path);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw FileFailure(kFileAccessDenied);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            throwFileFailure(err, path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// One record of a target list: its cells, or why it cannot be read.
struct CsvRecord {
    std::size_t line = 0;  // where the record starts, from 1
    std::vector<std::string> cells;
    std::optional<std::string> error;
};

// Records as RFC 4180 has them (cells between commas, quoted cells may hold
// commas, line ends and doubled quotes), with LF or CR LF line ends, blank
// lines skipped, and lines that begin with '#' taken as comments. A
// spreadsheet's UTF-8 byte order mark is passed over.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : m_text(text)
    {
        if (m_text.starts_with("\xef\xbb\xbf"))
            m_at = 3;
    }

    bool next(CsvRecord& record)
    {
        for (;;) {
            if (m_at >= m_text.size())
                return false;
            if (m_text[m_at] == '#') {
                skipRestOfLine();
            } else if (atLineEnd()) {
                skipLineEnd();
            } else {
                break;
            }
        }
        record = CsvRecord{m_line, {}, std::nullopt};
        for (;;) {
            std::string cell;
            if (m_at < m_text.size() && m_text[m_at] == '"') {
                if (!quotedCell(cell)) {
                    record.error = "a quoted cell is not closed";
                    return true;
                }
                if (m_at < m_text.size() && m_text[m_at] != ',' && !atLineEnd()) {
                    record.error = "text after the closing quote of a cell";
                    skipRestOfLine();
                    return true;
                }
            } else {
                while (m_at < m_text.size() && m_text[m_at] != ',' && !atLineEnd())
                    cell += m_text[m_at++];
                if (cell.find('"') != std::string::npos) {
                    record.error = "a quote in a cell that is not quoted";
                    skipRestOfLine();
                    return true;
                }
            }
            record.cells.push_back(std::move(cell));
            if (m_at < m_text.size() && m_text[m_at] == ',') {
                ++m_at;
                continue;
            }
            skipLineEnd();
            return true;
        }
    }

private:
    // From the opening quote; false when the text ends first.
    bool quotedCell(std::string& cell)
    {
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') {
                if (m_at < m_text.size() && m_text[m_at] == '"') {
                    cell += '"';
                    ++m_at;
                    continue;
                }
                return true;
            }
            if (c == '\n')
                ++m_line;
            cell += c;
        }
        return false;
    }

    bool atLineEnd() const { return m_at < m_text.size() && (m_text[m_at] == '\n' || m_text[m_at] == '\r'); }

    void skipLineEnd()
    {
        if (m_at < m_text.size() && m_text[m_at] == '\r')
            ++m_at;
        if (m_at < m_text.size() && m_text[m_at] == '\n')
            ++m_at;
        ++m_line;
    }

    void skipRestOfLine()
    {
        while (m_at < m_text.size() && !atLineEnd())
            ++m_at;
        skipLineEnd();
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
};

// The ten magnitude columns of a target list, in the order of a star field
// file's lines.
constexpr std::array<std::string_view, 10> kMagnitudeColumns{
    "bright_u", "bright_b", "bright_v", "bright_r", "bright_i", "mag_u", "mag_b", "mag_v", "mag_r", "mag_i",
};

// Where each column of a target list's header stands.
struct TargetColumns {
    std::size_t count = 0;  // cells of the header
    std::size_t name = 0;
    std::array<std::size_t, kMagnitudeColumns.size()> magnitudes{};
    std::optional<std::size_t> airmass;
};

// The header's columns, or why it is no target list's header. Other
// columns (coordinates, notes) are allowed and left alone.
std::variant<TargetColumns, std::string> targetColumns(const std::vector<std::string>& header)
{
    TargetColumns columns;
    columns.count = header.size();
    std::vector<std::string> names;
    for (const std::string& cell : header)
        names.push_back(trim(cell));
    auto find = [&](std::string_view name) -> std::variant<std::optional<std::size_t>, std::string> {
        const auto first = std::ranges::find(names, name);
        if (first == names.end())
            return std::optional<std::size_t>();
        if (std::find(first + 1, names.end(), name) != names.end())
            return "the column '" + std::string(name) + "' is given twice";
        return std::optional<std::size_t>(static_cast<std::size_t>(first - names.begin()));
    };
    auto required = [&](std::string_view name, std::size_t& at) -> std::optional<std::string> {
        auto found = find(name);
        if (const auto* error = std::get_if<std::string>(&found))
            return *error;
        const auto index = std::get<std::optional<std::size_t>>(found);
        if (!index)
            return "the header has no column '" + std::string(name) + "'";
        at = *index;
        return std::nullopt;
    };
    if (auto error = required("name", columns.name))
        return *error;
    for (std::size_t i = 0; i < kMagnitudeColumns.size(); ++i)
        if (auto error = required(kMagnitudeColumns[i], columns.magnitudes[i]))
            return *error;
    auto airmass = find("airmass");
    if (const auto* error = std::get_if<std::string>(&airmass))
        return *error;
    columns.airmass = std::get<std::optional<std::size_t>>(airmass);
    return columns;
}

// A row of a target list set into a fresh copy of the settings: its airmass
// (when given) as the settings load sets the list, followed by the rule that
// load applies, then the ten magnitudes as a star field file's ten lines.
void loadTargetRow(Form& form, const TargetColumns& columns, const std::vector<std::string>& cells)
{
    if (columns.airmass) {
        const std::string airmass = trim(cells[*columns.airmass]);
        if (!airmass.empty()) {
            form.set(kAirmass, airmass);
            form.focalRatioRule();
        }
    }
    for (std::size_t i = 0; i < kMagnitudeColumns.size(); ++i)
        form.set(starFieldOrder()[i], trim(cells[columns.magnitudes[i]]));
}

// --- planning ---------------------------------------------------------------

// --- plots ------------------------------------------------------------------

// The curves reach past every integration the plan and the solutions name.
constexpr long double kPlotReach = 4;

// Counts from 1 to last, all of them when few, else about 300 spread evenly
// on the logarithmic axis.
std::vector<long double> plotCounts(long double last)
{
    std::vector<long double> counts;
    if (last <= 300) {
        for (long double count = 1; count <= last; ++count)
            counts.push_back(count);
        return counts;
    }
    const long double ratio = std::pow(last, 1.0L / 300);
    for (long double count = 1; count < last; count = std::max(count + 1, std::round(count * ratio)))
        counts.push_back(count);
    counts.push_back(last);
    return counts;
}

// One star field's S/N against integration for each planned band, with its
// planned integration and saturation-limited single exposure.
SnrPlotData plotData(const Form& form, const std::string& title, const Options& options)
{
    SnrPlotData data;
    data.title = title;
    if (options.snr)
        data.target = static_cast<double>(*options.snr);
    for (Band band : kComputedBands) {
        const BandResults& results = bandResults(band);
        long double count = 0, saturation = 0;
        if (!tryTextToFloat(form.text(results.count()), count) ||
            !tryTextToFloat(form.text(results.saturationTime()), saturation))
            continue;
        const std::optional<PlannedBand> planned = plannedBand(form, band);
        if (!planned)
            continue;
        const NoiseModel& model = planned->model;
        const long double single = planned->single;
        long double last = std::max<long double>(count, 1);
        if (options.time)
            last = std::max(last, std::ceil(*options.time / single));
        if (options.snr) {
            if (const auto exposures = exposuresToSnr(model, single, options))
                last = std::max(last, *exposures);
        }
        last = std::min(std::ceil(last * kPlotReach), kMostExposures);
        SnrCurve brighter{band, true, {}}, fainter{band, false, {}};
        for (long double n : plotCounts(last)) {
            const SignalToNoiseRatios ratios = signalToNoiseAt(model, n, single);
            const double seconds = static_cast<double>(n * single);
            brighter.points.emplace_back(seconds, ratios.brighter);
            fainter.points.emplace_back(seconds, ratios.fainter);
        }
        data.curves.push_back(std::move(brighter));
        data.curves.push_back(std::move(fainter));
        if (count > 0)
            data.planned.push_back({band, static_cast<double>(count * single)});
        const long double usable = std::floor(0.9L * saturation);
        if (usable > 0)
            data.saturation.push_back({band, static_cast<double>(usable)});
    }
    return data;
}

// The name a plot takes from a star field file: its last part without the
// extension.
std::string stem(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
}

// A target list may hold any number of star fields.
bool severalStarFields(const Options& options)
{
    return options.starFields.size() > 1 ||
           std::ranges::any_of(options.starFields, [](const Source& source) { return source.targets; });
}

class Planner {
public:
    Planner(const Options& options, std::istream& in, std::ostream& out, TerminalQuestions& questions,
            const Form& loaded)
        : m_options(options), m_input(in), m_out(out), m_questions(questions), m_loaded(loaded),
          m_printer(out, options, severalStarFields(options)),
          m_plotFiles(options.plot.value_or(std::string()), severalStarFields(options))
    {
    }

    void run()
    {
        m_printer.begin();
        if (m_options.starFields.empty())
            planOne(
                m_options.settings, std::nullopt, [](Form&) {}, std::nullopt, stem(m_options.settings));
        for (const Source& source : m_options.starFields) {
            if (source.targets)
                planTargets(source.path);
            else if (source.path == "-")
                planOne(
                    std::string(kStandardInput), std::string(kStandardInput),
                    [&](Form& form) { loadStarFieldBytes(form, m_input.bytes()); },
                    [&] { return std::optional<std::string>(m_input.bytes()); }, "stdin");
            else
                planOne(
                    source.path, source.path, [&](Form& form) { loadStarFieldFile(form, source.path); },
                    [&] { return leadingBytes(source.path); }, stem(source.path));
        }
        m_questions.setSubject("yux3-plan");
        m_printer.end(m_night);
    }

private:
    using Load = std::function<void(Form&)>;

    // What failed outside a star field's run: a target list, or a row of
    // one. error is reported under subject; without it, the held lines say
    // what happened.
    void failed(const std::string& subject, const std::optional<std::string>& error)
    {
        m_questions.setSubject(subject);
        m_questions.hold();
        if (error)
            m_questions.error(*error);
        ++m_night.failed;
        m_printer.failure(subject, std::nullopt, m_questions.heldLines());
        m_out.flush();
        m_questions.release();
    }

    std::string shownName(const std::string& path) const { return path == "-" ? std::string(kStandardInput) : path; }

    // Each row is planned as a star field of its own; a row that cannot be
    // read is reported and the others are still planned.
    void planTargets(const std::string& path)
    {
        const std::string name = shownName(path);
        std::string bytes;
        m_questions.setSubject(name);
        m_questions.hold();
        const Outcome read = runStep(m_questions, [&] { bytes = path == "-" ? m_input.bytes() : readWholeFile(path); });
        if (read != Outcome::Done) {
            failed(name, std::nullopt);
            return;
        }
        m_questions.release();
        CsvReader reader(bytes);
        CsvRecord header;
        if (!reader.next(header)) {
            failed(name, "the list has no header");
            return;
        }
        auto columns =
            header.error ? std::variant<TargetColumns, std::string>(*header.error) : targetColumns(header.cells);
        if (const auto* error = std::get_if<std::string>(&columns)) {
            failed(name + ":" + std::to_string(header.line), *error);
            return;
        }
        const TargetColumns& targets = std::get<TargetColumns>(columns);
        CsvRecord row;
        while (reader.next(row)) {
            const std::string subject = name + ":" + std::to_string(row.line);
            std::optional<std::string> error = row.error;
            if (!error && row.cells.size() != targets.count)
                error = "the row has " + std::to_string(row.cells.size()) + " cells, the header " +
                        std::to_string(targets.count);
            if (!error && trim(row.cells[targets.name]).empty())
                error = "the row has no name";
            if (error) {
                failed(subject, *error);
                continue;
            }
            const std::string rowName = trim(row.cells[targets.name]);
            planOne(
                subject, rowName, [&](Form& form) { loadTargetRow(form, targets, row.cells); }, std::nullopt, rowName);
        }
    }

    using Bytes = std::optional<std::function<std::optional<std::string>()>>;

    // Plans one star field on a fresh copy of the loaded settings, so that
    // no text left by an earlier star field can show in its plan. Its lines
    // on standard error follow its output.
    void planOne(const std::string& subject, const std::optional<std::string>& name, const Load& load,
                 const Bytes& bytes, const std::string& plotName)
    {
        m_questions.setSubject(subject);
        m_questions.hold();
        std::optional<Plan> plan;
        // A star field that runs out of memory is left out like one that
        // fails; the memory is back for the next one.
        runStep(m_questions, [&] {
            Form form = m_loaded;
            if (!runHandler(m_questions, [&] { load(form); }))
                return;
            if (!runHandler(m_questions, [&] { runCompute(form, m_questions); })) {
                m_printer.failed(collectPlan(form, name));
                return;
            }
            if (noBandPlanned(form)) {
                m_questions.error("no band planned");
                if (const auto cause = noPlanCause(form, bytes ? (*bytes)() : std::nullopt))
                    m_questions.warning(*cause);
                m_printer.failed(collectPlan(form, name));
                return;
            }
            plan = collectPlan(form, name);
            if (m_options.snr || m_options.time)
                for (BandPlan& band : plan->bands)
                    if (isComputed(band.band))
                        band.solved = solveBand(form, band.band, m_options);
            if (m_options.plot) {
                const std::string path = m_plotFiles.next(plotName);
                const std::string failure = plotWriter()(plotData(form, plotName, m_options), path);
                if (!failure.empty())
                    m_questions.error(failure);
            }
            plan->lines = m_questions.heldLines();
        });
        if (plan) {
            m_night.seconds = addSeconds(m_night.seconds, plan->totalSeconds);
            ++m_night.planned;
            m_printer.planned(*plan);
        } else {
            ++m_night.failed;
            m_printer.failure(subject, name, m_questions.heldLines());
        }
        // The output stands before the lines that speak of it.
        if (!m_questions.heldLines().empty())
            m_out.flush();
        m_questions.release();
    }

    static long double addSeconds(long double sum, const std::string& text)
    {
        long double seconds = 0;
        if (tryTextToFloat(text, seconds))
            return checked::add(sum, seconds);
        return sum;
    }

    const Options& m_options;
    StandardInput m_input;
    std::ostream& m_out;
    TerminalQuestions& m_questions;
    const Form& m_loaded;
    Printer m_printer;
    PlotFileNames m_plotFiles;
    Night m_night;
};

int planAll(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
            TerminalQuestions& questions)
{
    Options options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& usage) {
        // The text quotes an argument, which may be any file name.
        err << "yux3-plan: " << escapeControls(usage.text) << '\n' << plannerUsage();
        return 2;
    }
    if (options.help) {
        out << plannerUsage();
        return 0;
    }
    if (options.plot && !plotWriter()) {
        err << "yux3-plan: this yux3-plan was built without plots (Qt SVG)\n";
        return 2;
    }
    questions.setSubject(options.settings);
    const std::optional<Form> loaded = loadSettings(questions, options.settings);
    if (!loaded)
        return 1;
    Planner(options, in, out, questions, *loaded).run();
    return questions.errorCount() > 0 ? 1 : 0;
}

}  // namespace

int runPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return runPlanner(args, std::cin, out, err);
}

int runPlanner(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    TerminalQuestions questions(err);
    return runPlanner(args, in, out, err, questions);
}

int runPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, TerminalQuestions& questions)
{
    return runPlanner(args, std::cin, out, err, questions);
}

int runPlanner(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               TerminalQuestions& questions)
{
    // The steps report their own lack of memory; this is for the rest
    // (the arguments, the printing).
    try {
        return planAll(args, in, out, err, questions);
    } catch (const Failure& failure) {
        // The night's sum is the one step outside a star field's own
        // command: a total too large for the window's double ends here.
        questions.release();
        questions.setSubject("yux3-plan");
        questions.error(shownErrorText(failure.text()));
        return 1;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    questions.release();
    questions.setSubject("yux3-plan");
    reportOutOfMemory(questions);
    return 1;
}

}  // namespace yux3
