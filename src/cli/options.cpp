#include "options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <getopt.h>

#include "skyerror.h"

namespace yux3 {

namespace {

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
    if (value == "ecsv")
        return Format::Ecsv;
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
constexpr int kSiteOption = 0x106;
constexpr int kNightOption = 0x107;
constexpr int kAtOption = 0x108;
constexpr int kTwilightOption = 0x109;
constexpr int kMinAltitudeOption = 0x10a;
constexpr int kPressureOption = 0x10b;
constexpr int kTemperatureOption = 0x10c;
constexpr int kNoMoonOption = 0x10d;
constexpr int kScheduleOption = 0x10e;
constexpr int kReadoutOption = 0x10f;
constexpr int kFilterChangeOption = 0x110;
constexpr int kAcquireOption = 0x111;
constexpr int kBandOrderOption = 0x112;
constexpr int kMaxAirmassOption = 0x113;
constexpr int kMoonSeparationOption = 0x114;

// The sky options as typed: they are read together once all are known.
struct SkyOptionTexts {
    std::optional<std::string> site, night, at, twilight, minAltitude, pressure, temperature;
    bool noMoon = false;
};

// The schedule's options as typed.
struct ScheduleTexts {
    bool schedule = false;
    std::optional<std::string> readout, filterChange, acquire, bandOrder, maxAirmass, moonSeparation;
};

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
    case kSiteOption:
        return "--site";
    case kNightOption:
        return "--night";
    case kAtOption:
        return "--at";
    case kTwilightOption:
        return "--twilight";
    case kMinAltitudeOption:
        return "--min-altitude";
    case kPressureOption:
        return "--pressure";
    case kTemperatureOption:
        return "--temperature";
    case kNoMoonOption:
        return "--no-moon";
    case kScheduleOption:
        return "--schedule";
    case kReadoutOption:
        return "--readout";
    case kFilterChangeOption:
        return "--filter-change";
    case kAcquireOption:
        return "--acquire";
    case kBandOrderOption:
        return "--band-order";
    case kMaxAirmassOption:
        return "--max-airmass";
    case kMoonSeparationOption:
        return "--moon-separation";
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

// Digits with at most one decimal point, then an optional exponent: the
// way a number is written in a script. strtold alone would also take hex
// ("0x1p10"), "nan", "inf" and leading blanks.
bool decimalNumber(std::string_view text)
{
    std::size_t at = 0, digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponent = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == exponent)
            return false;
    }
    return at == text.size();
}

// The value of a decimal number that is the whole word, or nothing when it
// is none or lies beyond what a long double holds.
std::optional<long double> decimalValue(const std::string& value)
{
    if (!decimalNumber(value))
        return std::nullopt;
    errno = 0;
    const long double number = std::strtold(value.c_str(), nullptr);
    if (errno != 0 || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A positive finite decimal number, the whole word.
long double positiveNumber(int option, const std::string& value)
{
    const std::optional<long double> number = decimalValue(value);
    if (!number || *number <= 0)
        throw UsageError{optionName(option) + " needs a positive number, not '" + value + "'"};
    return *number;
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
std::vector<Source> scanOptions(std::vector<std::string>& words, Options& options, SkyOptionTexts& sky,
                                ScheduleTexts& schedule)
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
                                          {"site", required_argument, nullptr, kSiteOption},
                                          {"night", required_argument, nullptr, kNightOption},
                                          {"at", required_argument, nullptr, kAtOption},
                                          {"twilight", required_argument, nullptr, kTwilightOption},
                                          {"min-altitude", required_argument, nullptr, kMinAltitudeOption},
                                          {"pressure", required_argument, nullptr, kPressureOption},
                                          {"temperature", required_argument, nullptr, kTemperatureOption},
                                          {"no-moon", no_argument, nullptr, kNoMoonOption},
                                          {"schedule", no_argument, nullptr, kScheduleOption},
                                          {"readout", required_argument, nullptr, kReadoutOption},
                                          {"filter-change", required_argument, nullptr, kFilterChangeOption},
                                          {"acquire", required_argument, nullptr, kAcquireOption},
                                          {"band-order", required_argument, nullptr, kBandOrderOption},
                                          {"max-airmass", required_argument, nullptr, kMaxAirmassOption},
                                          {"moon-separation", required_argument, nullptr, kMoonSeparationOption},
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
            options.solve.snr = positiveNumber(option, optarg);
        } else if (option == kTimeOption) {
            options.solve.time = positiveNumber(option, optarg);
        } else if (option == kPlotOption) {
            options.plot = optarg;
            if (!plotFormatKnown(*options.plot))
                throw UsageError{"--plot needs a file name ending in .svg or .png, not '" + *options.plot + "'"};
        } else if (option == kSiteOption) {
            sky.site = optarg;
        } else if (option == kNightOption) {
            sky.night = optarg;
        } else if (option == kAtOption) {
            sky.at = optarg;
        } else if (option == kTwilightOption) {
            sky.twilight = optarg;
        } else if (option == kMinAltitudeOption) {
            sky.minAltitude = optarg;
        } else if (option == kPressureOption) {
            sky.pressure = optarg;
        } else if (option == kTemperatureOption) {
            sky.temperature = optarg;
        } else if (option == kNoMoonOption) {
            sky.noMoon = true;
        } else if (option == kScheduleOption) {
            schedule.schedule = true;
        } else if (option == kReadoutOption) {
            schedule.readout = optarg;
        } else if (option == kFilterChangeOption) {
            schedule.filterChange = optarg;
        } else if (option == kAcquireOption) {
            schedule.acquire = optarg;
        } else if (option == kBandOrderOption) {
            schedule.bandOrder = optarg;
        } else if (option == kMaxAirmassOption) {
            schedule.maxAirmass = optarg;
        } else if (option == kMoonSeparationOption) {
            schedule.moonSeparation = optarg;
        } else if (option == kStarOption) {
            const std::string star = optarg;
            if (star != "bright" && star != "faint")
                throw UsageError{"unknown star '" + star + "'"};
            options.solve.star = star == "bright" ? Star::Brighter : Star::Fainter;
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

// The sky of the run, or nothing without --at and --night. Each text is
// read by the sky library, whose message names the option.
std::optional<SkyRequest> skyRequest(const SkyOptionTexts& texts)
{
    const bool moment = texts.at || texts.night;
    if (texts.at && texts.night)
        throw UsageError{"--at and --night cannot be given together"};
    if (!moment) {
        for (const auto& [given, name] :
             {std::pair{texts.site.has_value(), "--site"}, std::pair{texts.twilight.has_value(), "--twilight"},
              std::pair{texts.minAltitude.has_value(), "--min-altitude"},
              std::pair{texts.pressure.has_value(), "--pressure"},
              std::pair{texts.temperature.has_value(), "--temperature"}, std::pair{texts.noMoon, "--no-moon"}})
            if (given)
                throw UsageError{std::string(name) + " goes with --at or --night"};
        return std::nullopt;
    }
    if (!texts.site)
        throw UsageError{std::string(texts.at ? "--at" : "--night") + " needs --site"};
    if (texts.at && (texts.twilight || texts.minAltitude))
        throw UsageError{std::string(texts.twilight ? "--twilight" : "--min-altitude") + " goes with --night"};
    if (texts.pressure.has_value() != texts.temperature.has_value())
        throw UsageError{texts.pressure ? "--pressure needs --temperature" : "--temperature needs --pressure"};
    SkyRequest request;
    try {
        request.site = parseSite(*texts.site);
        if (texts.at)
            request.at = parseMoment(*texts.at);
        else
            request.night = parseNightDate(*texts.night);
        if (texts.twilight)
            request.nightOptions.twilight = parseTwilight(*texts.twilight);
        if (texts.minAltitude)
            request.minAltitudeDeg = parseMinAltitude(*texts.minAltitude);
        if (texts.pressure)
            request.nightOptions.weather = parseWeather(*texts.pressure, *texts.temperature);
    } catch (const SkyInputError& error) {
        throw UsageError{error.what()};
    }
    request.withMoon = !texts.noMoon;
    return request;
}

// Hardie's airmass reaches about 10 at 5 degrees, below which a target
// counts as down.
constexpr double kMaxScheduleAirmass = 10;

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A decimal number from low to high, the whole word.
double numberWithin(int option, const std::string& value, double low, double high, std::string_view unit)
{
    const std::optional<long double> number = decimalValue(value);
    if (!number || !(*number >= low && *number <= high))
        throw UsageError{optionName(option) + " needs " + std::string(unit) + " from " + numberText(low) + " to " +
                         numberText(high) + ", not '" + value + "'"};
    return static_cast<double>(*number);
}

// "B,V,Rc,Ic": the computed bands, each at most once. R and I may stand
// for Rc and Ic, and case does not matter.
std::vector<Band> bandOrder(const std::string& value)
{
    std::vector<Band> order;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        std::string label = value.substr(from, comma - from);
        for (char& c : label)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto band = std::ranges::find_if(kComputedBands, [&](Band b) {
            std::string known(bandLabel(b));
            for (char& c : known)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return label == known || label == known.substr(0, 1);
        });
        if (band == kComputedBands.end())
            throw UsageError{"--band-order needs bands from B, V, Rc and Ic separated by commas, not '" + value + "'"};
        if (std::ranges::find(order, *band) != order.end())
            throw UsageError{"--band-order names " + std::string(bandLabel(*band)) + " twice"};
        order.push_back(*band);
        if (comma == value.size())
            return order;
        from = comma + 1;
    }
}

// The schedule, or nothing without --schedule.
std::optional<ScheduleOptions> scheduleOptions(const ScheduleTexts& texts, const std::optional<SkyRequest>& sky)
{
    if (!texts.schedule) {
        for (const auto& [given, name] :
             {std::pair{texts.readout.has_value(), "--readout"},
              std::pair{texts.filterChange.has_value(), "--filter-change"},
              std::pair{texts.acquire.has_value(), "--acquire"}, std::pair{texts.bandOrder.has_value(), "--band-order"},
              std::pair{texts.maxAirmass.has_value(), "--max-airmass"},
              std::pair{texts.moonSeparation.has_value(), "--moon-separation"}})
            if (given)
                throw UsageError{std::string(name) + " goes with --schedule"};
        return std::nullopt;
    }
    if (!sky || !sky->night)
        throw UsageError{"--schedule needs --night (and --site)"};
    ScheduleOptions options;
    options.minAltitudeDeg = sky->minAltitudeDeg;
    // An hour is far beyond any camera, filter wheel or mount.
    constexpr double kMaxOverheadS = 3600;
    if (texts.readout)
        options.overheads.readoutS = numberWithin(kReadoutOption, *texts.readout, 0, kMaxOverheadS, "seconds");
    if (texts.filterChange)
        options.overheads.filterChangeS =
            numberWithin(kFilterChangeOption, *texts.filterChange, 0, kMaxOverheadS, "seconds");
    if (texts.acquire)
        options.overheads.acquireS = numberWithin(kAcquireOption, *texts.acquire, 0, kMaxOverheadS, "seconds");
    if (texts.bandOrder)
        options.bandOrder = bandOrder(*texts.bandOrder);
    if (texts.maxAirmass)
        options.maxAirmass = numberWithin(kMaxAirmassOption, *texts.maxAirmass, 1, kMaxScheduleAirmass, "an airmass");
    if (texts.moonSeparation)
        options.moonSeparationDeg = numberWithin(kMoonSeparationOption, *texts.moonSeparation, 0, 180, "degrees");
    return options;
}

}  // namespace

Options parseArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"yux3-plan"};
    words.insert(words.end(), args.begin(), args.end());
    Options options;
    SkyOptionTexts sky;
    ScheduleTexts schedule;
    std::vector<Source> operands = scanOptions(words, options, sky, schedule);
    if (options.help)
        return options;
    options.sky = skyRequest(sky);
    options.schedule = scheduleOptions(schedule, options.sky);
    if (options.starGiven && !options.solve.snr)
        throw UsageError{"--star goes with --snr"};
    if (options.schedule) {
        // A block's plan is its exposures: the searches and the window's
        // keys belong to single star fields.
        if (options.solve.snr || options.solve.time)
            throw UsageError{std::string(options.solve.snr ? "--snr" : "--time") + " cannot be given with --schedule"};
        if (options.format == Format::Fields)
            throw UsageError{"--format fields cannot be given with --schedule"};
    }
    // The first operand is the settings, wherever the target lists stand.
    const auto settings = std::ranges::find_if(operands, [](const Source& source) { return !source.targets; });
    if (settings == operands.end())
        throw UsageError{"no settings file given"};
    if (settings->path == "-")
        throw UsageError{"the settings cannot be read from standard input (-): only star fields and target lists can"};
    options.settings = settings->path;
    operands.erase(settings);
    options.starFields = std::move(operands);
    if (options.schedule) {
        if (const auto file = std::ranges::find_if(options.starFields, [](const Source& s) { return !s.targets; });
            file != options.starFields.end())
            throw UsageError{"--schedule places target lists in the night: give '" + file->path +
                             "' with --targets, with ra and dec columns"};
        if (options.starFields.empty())
            throw UsageError{"--schedule needs a target list (--targets LIST)"};
    }
    return options;
}

bool severalStarFields(const Options& options)
{
    return options.starFields.size() > 1 ||
           std::ranges::any_of(options.starFields, [](const Source& source) { return source.targets; });
}

}  // namespace yux3
