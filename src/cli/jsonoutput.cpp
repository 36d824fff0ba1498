#include <cstdio>
#include <initializer_list>
#include <ostream>

#include <nlohmann/json.hpp>

#include "compute.h"
#include "numtext.h"
#include "nightcolumns.h"
#include "output.h"
#include "plancolumns.h"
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
        m_out << "  \"schedule\": " << indented(jsonText(blocksJson(schedule)), 2).substr(2)
              << ",\n  \"unscheduled\": " << indented(jsonText(unscheduledJson(schedule.unscheduled)), 2).substr(2)
              << ",\n";
        m_totals = schedule.totals;
        m_extinction = schedule.extinction;
        return true;
    }

    // A campaign's night: an object of "nights" shaped as the output of a
    // night alone, its "night" without the run's totals.
    bool campaignNight(const CampaignNight& night) override
    {
        const NightSchedule& schedule = night.schedule;
        Json facts = Json::object();
        addFacts(facts, schedule.facts);
        addValues(facts, scheduleTotalColumns(), schedule.totals);
        if (!schedule.extinction.empty())
            facts["extinction_error"] = extinctionJson(schedule.extinction);
        Json object = Json::object();
        object["schedule"] = blocksJson(schedule);
        object["unscheduled"] = unscheduledJson(schedule.unscheduled);
        object["night"] = std::move(facts);
        m_out << (m_nightsOpen ? ",\n" : "  \"nights\": [\n") << indented(jsonText(object), 4);
        m_nightsOpen = true;
        return true;
    }

    void campaign(const CampaignTotals& totals) override { m_campaign = totals; }

    void planned(const PlanTable& table, const std::vector<PlanLine>& lines) override
    {
        Json bands = Json::array();
        for (const BandPlan* band : computedBands(table)) {
            Json& object = bands.emplace_back(Json::object());
            object["band"] = bandLabel(band->band);
            addBandValues(object, *band);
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
            // The airmass planned with is there already, with where it came
            // from: a row's own airmass cell wins over the position's.
            for (const Column<TargetPosition>& column : positionColumns())
                if (column.key != "airmass")
                    object[std::string(column.key)] = value(column, *table.position);
            Json sky = Json::object();
            for (const BandPlan* band : computedBands(table))
                sky[std::string(bandLabel(band->band))] = value(skyMagColumn(), BandRow{table, *band});
            object["sky"] = std::move(sky);
        }
        if (table.observability)
            addValues(object, observabilityColumns(), *table.observability);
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
        if (m_settings.nights > 0) {
            endCampaign(totals);
            return;
        }
        Json night = runTotalsJson(totals);
        if (m_night)
            addFacts(night, *m_night);
        if (m_settings.schedule) {
            if (m_totals)
                addValues(night, scheduleTotalColumns(), *m_totals);
            else  // the run ended before its schedule
                m_out << "  \"schedule\": [],\n  \"unscheduled\": [],\n";
            if (!m_extinction.empty()) {
                night["extinction_error"] = extinctionJson(m_extinction);
            }
            m_out << "  \"failures\": [";
        } else {
            m_out << (m_count > 0 ? "\n  ],\n" : "],\n") << "  \"failures\": [";
        }
        const bool anyFailure = !m_failures.empty();
        m_failures.copyTo(m_out);
        m_out << (anyFailure ? "\n  ],\n" : "],\n");
        printCutShort();
        m_out << "  \"night\": " << indented(jsonText(night), 2).substr(2) << "\n}\n";
    }

    // Only kept here: memory has just run out.
    void cutShort(const std::string& why) override { m_cutShort = why; }

    void night(const NightFacts& facts) override { m_night = facts; }

private:
    // A campaign's end: the nights closed, the failures, then "campaign",
    // its sums, what it leaves to observe and the run's totals.
    void endCampaign(const RunTotals& totals)
    {
        m_out << (m_nightsOpen ? "\n  ],\n" : "  \"nights\": [],\n") << "  \"failures\": [";
        const bool anyFailure = !m_failures.empty();
        m_failures.copyTo(m_out);
        m_out << (anyFailure ? "\n  ],\n" : "],\n");
        printCutShort();
        Json campaign = Json::object();
        if (m_campaign) {
            ScheduleTotals sums;
            sums.value = m_campaign->value;
            sums.bound = m_campaign->bound;
            campaign["nights"] = m_campaign->nights;
            campaign["value"] = jsonValue(scheduleValueText(sums.value));
            campaign["bound"] = jsonValue(scheduleValueText(sums.bound));
            const std::string ratio = scheduleRatioText(sums);
            campaign["ratio"] = ratio.empty() ? Json(nullptr) : jsonValue(ratio);
            Json remaining = Json::array();
            for (const RemainingTarget& target : m_campaign->remaining) {
                Json object = unscheduledObject(target.left);
                object["observed"] = bandsJson(target.observed);
                remaining.push_back(std::move(object));
            }
            campaign["remaining"] = std::move(remaining);
        }
        campaign.update(runTotalsJson(totals));
        m_out << "  \"campaign\": " << indented(jsonText(campaign), 2).substr(2) << "\n}\n";
    }

    // A run cut short must not read as a night with little to do.
    void printCutShort()
    {
        if (m_cutShort.empty())
            return;
        const Json errors =
            Json::array({m_cutShort + ": the run stopped before its end, and this output is incomplete"});
        m_out << "  \"errors\": " << indented(jsonText(errors), 2).substr(2) << ",\n";
    }

    // What the run planned: its seconds and star fields.
    static Json runTotalsJson(const RunTotals& totals)
    {
        const TotalTexts texts = totalTexts(totals.seconds);
        Json object = Json::object();
        object["total_s"] = jsonValue(texts.seconds);
        object["total_min"] = jsonValue(texts.minutes);
        const TotalTexts exposed = totalTexts(totals.exposedSeconds);
        object["exposed_s"] = jsonValue(exposed.seconds);
        object["exposed_min"] = jsonValue(exposed.minutes);
        object["starfields"] = totals.planned;
        object["failed"] = totals.failed;
        return object;
    }

    // The night's facts, the Moon's under "moon".
    static void addFacts(Json& object, const NightFacts& facts)
    {
        Json moon = Json::object();
        for (const NightFact& fact : nightFacts())
            (fact.moon ? moon : object)[std::string(fact.column.key)] = value(fact.column, facts);
        object["moon"] = std::move(moon);
    }

    static Json extinctionJson(const std::vector<BandExtinction>& errors)
    {
        Json extinction = Json::object();
        for (const BandText& value : extinctionValues(errors))
            extinction[std::string(value.band)] = value.text.empty() ? Json(nullptr) : jsonValue(value.text);
        return extinction;
    }

    static Json blocksJson(const NightSchedule& schedule)
    {
        Json blocks = Json::array();
        for (const ScheduledBlock& block : schedule.blocks)
            blocks.push_back(blockObject(block));
        return blocks;
    }

    static Json bandsJson(const std::vector<Band>& bands)
    {
        Json labels = Json::array();
        for (const Band band : bands)
            labels.push_back(bandLabel(band));
        return labels;
    }

    static Json unscheduledObject(const UnscheduledRow& row)
    {
        Json object = Json::object();
        object["name"] = row.name;
        object["source"] = row.subject;
        if (!row.bands.empty())
            object["bands"] = bandsJson(row.bands);
        object["reason"] = unscheduledText(row.reason);
        return object;
    }

    static Json unscheduledJson(const std::vector<UnscheduledRow>& rows)
    {
        Json unscheduled = Json::array();
        for (const UnscheduledRow& row : rows)
            unscheduled.push_back(unscheduledObject(row));
        return unscheduled;
    }

    // The block's columns, the sky and the bands after the Moon's
    // distance, as the keys of a plan at a moment run.
    static Json blockObject(const ScheduledBlock& block)
    {
        Json object = Json::object();
        object["name"] = block.name;
        object["source"] = block.subject;
        for (const Column<ScheduledBlock>& column : blockColumns()) {
            if (column.key == "exposure_s") {
                Json sky = Json::object();
                Json bands = Json::array();
                for (const BandPlan* band : blockBands(block)) {
                    Json& entry = bands.emplace_back(Json::object());
                    entry["band"] = bandLabel(band->band);
                    addBandValues(entry, *band);
                    sky[std::string(bandLabel(band->band))] = value(skyMagColumn(), BandRow{block.table, *band});
                }
                object["sky"] = std::move(sky);
                object["bands"] = std::move(bands);
            }
            object[std::string(column.key)] = value(column, block);
        }
        object["settled"] = block.block.settled;
        return object;
    }

    // A band's plan as the window shows it: its numbers, null for the
    // placeholder.
    static void addBandValues(Json& object, const BandPlan& band)
    {
        for (const Column<BandPlan>& column : bandColumns())
            object[std::string(column.key)] = jsonValue(column.value(band));
    }

    // A column's value in row: null where it is missing, a string in a
    // column of texts, true or false in one of flags, else a number.
    template <typename Row>
    static Json value(const Column<Row>& column, const Row& row)
    {
        const std::string text = column.value(row);
        if (text.empty())
            return nullptr;
        switch (column.type) {
        case ColumnType::Text:
            return text;
        case ColumnType::Flag:
            return text == "true";
        case ColumnType::Real:
        case ColumnType::Count:
            break;
        }
        return jsonValue(text);
    }

    template <typename Row>
    static void addValues(Json& object, const std::vector<Column<Row>>& columns, const Row& row)
    {
        for (const Column<Row>& column : columns)
            object[std::string(column.key)] = value(column, row);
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
    std::vector<BandExtinction> m_extinction;
    bool m_nightsOpen = false;  // "nights" begun
    std::optional<CampaignTotals> m_campaign;
};

}  // namespace

std::unique_ptr<PlanOutput> jsonOutput(std::ostream& out, OutputSettings settings)
{
    return std::make_unique<JsonOutput>(out, std::move(settings));
}

}  // namespace yux3
