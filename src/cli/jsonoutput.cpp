#include <cstdio>
#include <initializer_list>
#include <ostream>

#include <nlohmann/json.hpp>

#include "compute.h"
#include "numtext.h"
#include "output.h"
#include "schedulecolumns.h"

namespace yux3 {

namespace {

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
void addLines(Json& object, const std::vector<PlanLine>& lines, std::initializer_list<std::string_view> kinds)
{
    for (std::string_view kind : kinds) {
        Json texts = Json::array();
        for (const PlanLine& line : lines)
            if (line.kind == kind)
                texts.push_back(line.text);
        object[std::string(kind) + "s"] = std::move(texts);
    }
}

// A file name is any bytes; those that are not UTF-8 become U+FFFD, so
// that the output stays valid JSON.
std::string jsonText(const Json& value)
{
    return value.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::string indented(const std::string& text, std::size_t by)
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

// Text kept for later outside memory: in an unnamed scratch file, or in
// memory where none can be made.
class SpilledText {
public:
    SpilledText() = default;
    ~SpilledText()
    {
        if (m_file)
            std::fclose(m_file);
    }
    SpilledText(const SpilledText&) = delete;
    SpilledText& operator=(const SpilledText&) = delete;

    bool empty() const { return m_empty; }

    void add(const std::string& text)
    {
        m_empty = false;
        if (!m_file && !m_triedFile) {
            m_triedFile = true;
            m_file = std::tmpfile();
            // Unbuffered, so that what fwrite says it wrote is in the file:
            // a buffer failing to flush later would lose text unseen.
            if (m_file)
                std::setvbuf(m_file, nullptr, _IONBF, 0);
        }
        std::size_t written = 0;
        if (m_file && !m_memoryOnly) {
            written = std::fwrite(text.data(), 1, text.size(), m_file);
            if (written == text.size())
                return;
            // The scratch file is full: what it holds stays, the rest
            // goes to memory after it.
            m_memoryOnly = true;
        }
        m_memory.append(text, written);
    }

    void copyTo(std::ostream& out)
    {
        if (m_file) {
            std::rewind(m_file);
            char buffer[65536];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                out.write(buffer, static_cast<std::streamsize>(got));
        }
        out << m_memory;
    }

private:
    std::FILE* m_file = nullptr;
    bool m_triedFile = false;
    bool m_memoryOnly = false;
    bool m_empty = true;
    std::string m_memory;
};

// An object: the star fields planned (with their messages), the failures
// (with their errors and warnings) and the run's total.
class JsonOutput : public StreamOutput {
public:
    using StreamOutput::StreamOutput;

    void begin() override { m_out << (m_settings.schedule ? "{\n" : "{\n  \"starfields\": ["); }

    // The blocks in time order, then the targets left out, each with why.
    bool schedule(const NightSchedule& schedule) override
    {
        Json blocks = Json::array();
        for (const ScheduledBlock& block : schedule.blocks)
            blocks.push_back(blockObject(block));
        Json unscheduled = Json::array();
        for (const UnscheduledRow& row : schedule.unscheduled) {
            Json& object = unscheduled.emplace_back(Json::object());
            object["name"] = row.name;
            object["source"] = row.subject;
            if (!row.bands.empty()) {
                Json& bands = object["bands"] = Json::array();
                for (const Band band : row.bands)
                    bands.push_back(bandLabel(band));
            }
            object["reason"] = unscheduledText(row.reason);
        }
        m_out << "  \"schedule\": " << indented(jsonText(blocks), 2).substr(2)
              << ",\n  \"unscheduled\": " << indented(jsonText(unscheduled), 2).substr(2) << ",\n";
        m_totals = schedule.totals;
        return true;
    }

    void planned(const PlanTable& table, const std::vector<PlanLine>& lines) override
    {
        Json bands = Json::array();
        for (const BandPlan* band : computedBands(table)) {
            Json& object = bands.emplace_back(Json::object());
            object["band"] = bandLabel(band->band);
            for (std::size_t column = 0; column < kResultColumns.size(); ++column)
                object[kResultColumns[column].key] = jsonValue(band->texts[column]);
            object[kExposedColumn.key] = jsonValue(band->exposed);
            addSolved(object, band->solved);
        }
        Json object = Json::object();
        object["starfield"] = table.starField ? Json(*table.starField) : Json(nullptr);
        object["airmass"] = jsonValue(table.airmass);
        object["airmass_from"] = table.airmassFrom == AirmassSource::List       ? "list"
                                 : table.airmassFrom == AirmassSource::Position ? "position"
                                                                                : "settings";
        if (m_settings.solve.snr)
            object["snr_star"] = m_settings.solve.star == Star::Brighter ? "bright" : "faint";
        object["bands"] = std::move(bands);
        object["total_s"] = jsonValue(table.totalSeconds);
        object["total_min"] = jsonValue(table.totalMinutes);
        object["exposed_s"] = jsonValue(wholeNumberText(table.exposedSeconds));
        if (table.position) {
            addSkyValues(object, positionValues(*table.position));
            Json sky = Json::object();
            for (const BandPlan* band : computedBands(table)) {
                const std::string text = skyText(*table.position, band->band);
                sky[std::string(bandLabel(band->band))] = text.empty() ? Json(nullptr) : jsonValue(text);
            }
            object["sky"] = std::move(sky);
        }
        if (table.observability)
            addSkyValues(object, observabilityValues(*table.observability));
        // A planned star field may still have failed in part (its plot).
        addLines(object, lines, {"message", "warning", "error"});
        m_out << (m_count++ > 0 ? ",\n" : "\n") << indented(jsonText(object), 4);
    }

    // Kept for the end, after the plans, in a scratch file: a list of a
    // million bad rows has a million failures, and memory stays flat.
    void failure(const std::string& source, const std::optional<std::string>& name,
                 const std::vector<PlanLine>& lines) override
    {
        Json object = Json::object();
        object["source"] = source;
        object["starfield"] = name ? Json(*name) : Json(nullptr);
        addLines(object, lines, {"error", "warning", "message"});
        m_failures.add((m_failures.empty() ? "\n" : ",\n") + indented(jsonText(object), 4));
    }

    void end(const RunTotals& totals) override
    {
        const TotalTexts texts = totalTexts(totals.seconds);
        Json night = Json::object();
        night["total_s"] = jsonValue(texts.seconds);
        night["total_min"] = jsonValue(texts.minutes);
        const TotalTexts exposed = totalTexts(totals.exposedSeconds);
        night["exposed_s"] = jsonValue(exposed.seconds);
        night["exposed_min"] = jsonValue(exposed.minutes);
        night["starfields"] = totals.planned;
        night["failed"] = totals.failed;
        if (m_night) {
            auto time = [](const std::optional<UtcTime>& t) { return t ? Json(isoText(*t)) : Json(nullptr); };
            night["date"] = dateText(m_night->date);
            night["sunset"] = time(m_night->sunset);
            night["dark_start"] = time(m_night->darkStart);
            night["dark_end"] = time(m_night->darkEnd);
            night["sunrise"] = time(m_night->sunrise);
            night["dark_hours"] = jsonValue(hoursText(m_night->darkHours));
            Json moon = Json::object();
            moon["illumination"] =
                jsonValue(formatFixed(static_cast<long double>(m_night->moon.illuminatedFraction), 3));
            moon["rise"] = time(m_night->moon.rise);
            moon["set"] = time(m_night->moon.set);
            moon["up_at_sunset"] = m_night->moon.upAtDusk;
            night["moon"] = std::move(moon);
        }
        if (m_settings.schedule) {
            if (m_totals)
                addSkyValues(night, scheduleTotalValues(*m_totals));
            else  // the run ended before its schedule
                m_out << "  \"schedule\": [],\n  \"unscheduled\": [],\n";
            m_out << "  \"failures\": [";
        } else {
            m_out << (m_count > 0 ? "\n  ],\n" : "],\n") << "  \"failures\": [";
        }
        const bool anyFailure = !m_failures.empty();
        m_failures.copyTo(m_out);
        m_out << (anyFailure ? "\n  ],\n" : "],\n");
        // A run cut short must not read as a night with little to do.
        if (!m_cutShort.empty()) {
            const Json errors =
                Json::array({m_cutShort + ": the run stopped before its end, and this output is incomplete"});
            m_out << "  \"errors\": " << indented(jsonText(errors), 2).substr(2) << ",\n";
        }
        m_out << "  \"night\": " << indented(jsonText(night), 2).substr(2) << "\n}\n";
    }

    // Only kept here: memory has just run out.
    void cutShort(const std::string& why) override { m_cutShort = why; }

    void night(const NightFacts& facts) override { m_night = facts; }

private:
    Json blockObject(const ScheduledBlock& block) const
    {
        Json object = Json::object();
        object["name"] = block.name;
        object["source"] = block.subject;
        addSkyValues(object, blockValues(block), true);
        Json sky = Json::object();
        Json bands = Json::array();
        for (const BandPlan* band : blockBands(block)) {
            Json& entry = bands.emplace_back(Json::object());
            entry["band"] = bandLabel(band->band);
            for (const SkyValue& value : blockBandValues(block, *band))
                if (value.key == "sky_mag")
                    sky[std::string(bandLabel(band->band))] =
                        value.text.empty() ? Json(nullptr) : jsonValue(value.text);
                else
                    entry[std::string(value.key)] = jsonValue(value.text);
        }
        // The sky after the Moon's distance, as the keys of a plan at a
        // moment run.
        Json ordered = Json::object();
        for (auto& [key, value] : object.items()) {
            if (key == "exposure_s") {
                ordered["sky"] = sky;
                ordered["bands"] = bands;
            }
            ordered[key] = value;
        }
        ordered["settled"] = block.block.settled;
        return ordered;
    }

    static void addSkyValues(Json& object, const std::vector<SkyValue>& values, bool withAirmass = false)
    {
        for (const SkyValue& value : values) {
            const std::string key(value.key);
            // The airmass planned with is there already, with where it came
            // from: a row's own airmass cell wins over the position's.
            if (key == "airmass" && !withAirmass)
                continue;
            if (value.text.empty())
                object[key] = nullptr;
            else
                object[key] = value.number ? jsonValue(value.text) : Json(value.text);
        }
    }

    // A search that was not reached has no number: null, and its flag
    // false, so that a reader never finds text under a numeric key.
    void addSolved(Json& object, const std::vector<std::string>& texts) const
    {
        const std::vector<SolvedColumn>& columns = m_settings.solved;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const std::string* text = column < texts.size() ? &texts[column] : nullptr;
            if (!columns[column].reachedKey.empty() && text && *text != kPlaceholder)
                object[std::string(columns[column].reachedKey)] = *text != kNotReached;
            object[std::string(columns[column].key)] = !text || *text == kNotReached ? Json(nullptr) : jsonValue(*text);
        }
    }

    std::size_t m_count = 0;
    SpilledText m_failures;
    std::string m_cutShort;  // why the run stopped early, if it did
    std::optional<NightFacts> m_night;
    std::optional<ScheduleTotals> m_totals;
};

}  // namespace

std::unique_ptr<PlanOutput> jsonOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<JsonOutput>(out, std::move(settings));
}

}  // namespace yux3
