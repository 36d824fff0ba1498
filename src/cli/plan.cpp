#include "plan.h"

#include <algorithm>
#include <array>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <ranges>
#include <stdexcept>

#include <getopt.h>
#include <nlohmann/json.hpp>

#include "band.h"
#include "catalogue.h"
#include "checked.h"
#include "compute.h"
#include "failure.h"
#include "form.h"
#include "numtext.h"
#include "settings.h"
#include "starfield.h"
#include "textfile.h"

namespace yux3 {

void TerminalQuestions::message(const std::string& text)
{
    m_err << "message: " << escapeControls(text) << '\n';
}

void TerminalQuestions::error(const std::string& text)
{
    ++m_errors;
    m_err << "error: " << escapeControls(text) << '\n';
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
    return "Usage: yux3-plan [--format text|csv|json|fields] SETTINGS [STARFIELD.yux ...]\n"
           "\n"
           "Loads the instrument settings file SETTINGS (the 47-line setting.txt of the\n"
           "window), then for each star field file loads its ten magnitudes, computes\n"
           "the exposure plan and prints it. Without star field files the magnitudes of\n"
           "SETTINGS are planned once.\n"
           "\n"
           "  --format text    a table per star field and the night's total (default)\n"
           "  --format csv     one row per star field and band\n"
           "  --format json    an array with one object per star field\n"
           "  --format fields  the window's result texts as name=text lines\n"
           "  -h, --help       show this text\n"
           "\n"
           "Messages and errors the window would show go to standard error as\n"
           "'message: TEXT' and 'error: TEXT'. Control characters in names and texts\n"
           "are shown as \\n, \\r, \\t or \\xHH. Exit status: 0 when every plan was\n"
           "computed, 1 when an error was reported or the output could not be written,\n"
           "2 on a usage error.\n";
}

namespace {

enum class Format { Text, Csv, Json, Fields };

struct Options {
    Format format = Format::Text;
    std::string settings;
    std::vector<std::string> starFields;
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

// getopt_long also takes an abbreviation ("--form") and letters run
// together ("-hh"). yux3-plan takes the full spellings only, so that a
// script keeps its meaning when an option is added, and a usage error names
// the whole word the user typed.
bool fullySpelled(int option, const std::string& word)
{
    if (option == 'h')
        return word == "-h" || word == "--help";
    return word == "--format" || word.starts_with("--format=");
}

// Reads the options of words (the program name first) into options and
// returns the operands in their order.
std::vector<std::string> scanOptions(std::vector<std::string>& words, Options& options)
{
    // getopt_long scans argv as a program gets it: writable strings, and a
    // null pointer after the last.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    static const option kLongOptions[] = {{"format", required_argument, nullptr, kFormatOption},
                                          {"help", no_argument, nullptr, 'h'},
                                          {nullptr, 0, nullptr, 0}};
    // '-': operands come back in their place, as option 1, so options may
    // follow them whatever POSIXLY_CORRECT says. ':': a missing value is
    // told from an unknown option, and getopt_long prints nothing itself.
    static constexpr char kShortOptions[] = "-:h";

    std::vector<std::string> operands;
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
            operands.emplace_back(optarg);
            continue;
        }
        const std::string& word = words[at];
        if (option == '?' || !fullySpelled(option, word))
            throw UsageError{"unknown option '" + word + "'"};
        if (option == ':')
            throw UsageError{"--format needs a value"};
        if (option == 'h')
            options.help = true;
        else
            options.format = parseFormat(optarg);
    }
    // getopt_long stops at "--" and leaves the words after it alone: they
    // are operands even when they begin with '-'.
    operands.insert(operands.end(), words.begin() + optind, words.end());
    return operands;
}

Options parseArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"yux3-plan"};
    words.insert(words.end(), args.begin(), args.end());
    Options options;
    const std::vector<std::string> operands = scanOptions(words, options);
    if (options.help)
        return options;
    if (operands.empty())
        throw UsageError{"no settings file given"};
    options.settings = operands.front();
    options.starFields.assign(operands.begin() + 1, operands.end());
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
};

struct Plan {
    std::optional<std::string> starField;  // none: the settings' own magnitudes
    std::vector<BandPlan> bands;           // every band, in the order of kAllBands
    std::string totalSeconds, totalMinutes, focalRatio;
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

// A plan holds texts only: many star fields are planned one after another
// on copies of one form, and each is printed after the last has run.
Plan collectPlan(const Form& form, const std::optional<std::string>& starField)
{
    Plan plan;
    plan.starField = starField;
    for (Band band : kAllBands) {
        const BandResults& results = bandResults(band);
        BandPlan& bandPlan = plan.bands.emplace_back(BandPlan{band, {}});
        for (std::size_t column = 0; column < kResultColumns.size(); ++column)
            bandPlan.texts[column] = form.text((results.*kResultColumns[column].field)());
    }
    plan.totalSeconds = form.text(kTotalSeconds);
    plan.totalMinutes = form.text(kTotalMinutes);
    plan.focalRatio = form.text(kFocalRatio);
    return plan;
}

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

void printTable(std::ostream& out, const Plan& plan, const std::string& settings)
{
    out << "Star field: " << escapeControls(plan.starField ? *plan.starField : "magnitudes of " + settings) << '\n';
    TextRow headers{"Band"};
    for (const ResultColumn& column : kResultColumns)
        headers.emplace_back(column.header);
    std::vector<TextRow> rows{headers};
    for (const BandPlan& band : computedBands(plan)) {
        TextRow row{std::string(bandLabel(band.band))};
        row.insert(row.end(), band.texts.begin(), band.texts.end());
        rows.push_back(shownRow(std::move(row)));
    }
    rows.push_back(shownRow({"Total", plan.totalSeconds, plan.totalMinutes}));
    printAligned(out, rows);
}

void printNightTotal(std::ostream& out, const std::vector<Plan>& plans)
{
    long double nightSeconds = 0;
    for (const Plan& plan : plans) {
        long double seconds = 0;
        if (tryTextToFloat(plan.totalSeconds, seconds))
            nightSeconds = checked::add(nightSeconds, seconds);
    }
    // The window's rule for a run's total, so that the night's minutes are
    // rounded the way every star field's are (2469 s is 41.1 min).
    const TotalTexts night = totalTexts(nightSeconds);
    out << "\nNight total: " << night.seconds << " s (" << night.minutes << " min) for " << plans.size()
        << " star fields\n";
}

void printText(std::ostream& out, const std::vector<Plan>& plans, const std::string& settings)
{
    for (std::size_t index = 0; index < plans.size(); ++index) {
        if (index > 0)
            out << '\n';
        printTable(out, plans[index], settings);
    }
    if (plans.size() > 1)
        printNightTotal(out, plans);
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

void printCsv(std::ostream& out, const std::vector<Plan>& plans)
{
    out << "starfield,band";
    for (const ResultColumn& column : kResultColumns)
        out << ',' << column.key;
    out << '\n';
    for (const Plan& plan : plans) {
        const std::string name = csvCell(plan.starField.value_or(""));
        for (const BandPlan& band : computedBands(plan)) {
            out << name << ',' << bandLabel(band.band);
            for (const std::string& text : band.texts)
                out << ',' << csvCell(text);
            out << '\n';
        }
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

Json jsonPlan(const Plan& plan)
{
    Json bands = Json::array();
    for (const BandPlan& band : computedBands(plan)) {
        Json& object = bands.emplace_back(Json::object());
        object["band"] = bandLabel(band.band);
        for (std::size_t column = 0; column < kResultColumns.size(); ++column)
            object[kResultColumns[column].key] = jsonValue(band.texts[column]);
    }
    Json object = Json::object();
    object["starfield"] = plan.starField ? Json(*plan.starField) : Json(nullptr);
    object["bands"] = std::move(bands);
    object["total_s"] = jsonValue(plan.totalSeconds);
    object["total_min"] = jsonValue(plan.totalMinutes);
    return object;
}

void printJson(std::ostream& out, const std::vector<Plan>& plans)
{
    Json array = Json::array();
    for (const Plan& plan : plans)
        array.push_back(jsonPlan(plan));
    // A file name is any bytes; those that are not UTF-8 become U+FFFD, so
    // that the output stays valid JSON.
    out << array.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace) << '\n';
}

// --- fields -----------------------------------------------------------------

void printField(std::ostream& out, std::string_view name, const std::string& text)
{
    out << name << '=' << escapeControls(text) << '\n';
}

// One star field prints exactly the window's texts; with several, a
// starfield= line tells the blocks apart. A name or text never holds a line
// end of its own, so every line is one name=text pair.
void printFields(std::ostream& out, const std::vector<Plan>& plans, bool severalStarFields)
{
    for (const Plan& plan : plans) {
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
}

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

// The plans of the star fields that could be planned, in the order given;
// without star fields, the one plan of the settings' own magnitudes.
std::vector<Plan> planStarFields(Questions& questions, const Form& loaded, const std::vector<std::string>& starFields)
{
    std::vector<std::optional<std::string>> runs;
    if (starFields.empty())
        runs.emplace_back(std::nullopt);
    for (const std::string& starField : starFields)
        runs.emplace_back(starField);

    std::vector<Plan> plans;
    plans.reserve(runs.size());
    for (const std::optional<std::string>& run : runs) {
        // A star field that runs out of memory is left out like one that
        // fails; the memory is back for the next one.
        runStep(questions, [&] {
            // Each star field is planned on the freshly loaded window, so
            // that no text left by an earlier star field can show in its plan.
            Form form = loaded;
            if (run && !runHandler(questions, [&] { loadStarFieldFile(form, *run); }))
                return;
            if (!runHandler(questions, [&] { runCompute(form, questions); }))
                return;
            plans.push_back(collectPlan(form, run));
        });
    }
    return plans;
}

void printPlans(std::ostream& out, const std::vector<Plan>& plans, const Options& options)
{
    switch (options.format) {
    case Format::Text:
        printText(out, plans, options.settings);
        break;
    case Format::Csv:
        printCsv(out, plans);
        break;
    case Format::Json:
        printJson(out, plans);
        break;
    case Format::Fields:
        printFields(out, plans, options.starFields.size() > 1);
        break;
    }
}

int planAll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, TerminalQuestions& questions)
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
    const std::optional<Form> loaded = loadSettings(questions, options.settings);
    if (!loaded)
        return 1;
    printPlans(out, planStarFields(questions, *loaded, options.starFields), options);
    return questions.errorCount() > 0 ? 1 : 0;
}

}  // namespace

int runPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TerminalQuestions questions(err);
    return runPlanner(args, out, err, questions);
}

int runPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, TerminalQuestions& questions)
{
    // The steps report their own lack of memory; this is for the rest
    // (the arguments, the printing).
    try {
        return planAll(args, out, err, questions);
    } catch (const Failure& failure) {
        // The night's sum is the one step outside a star field's own
        // command: a total too large for the window's double ends here.
        questions.error(shownErrorText(failure.text()));
        return 1;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    reportOutOfMemory(questions);
    return 1;
}

}  // namespace yux3
