/*
 * Builds the PlanOutput for a requested format and words the short texts that formats can share: a
 * plan's conditions, a count of star fields and a csv cell.
 */
#include "output.h"

#include <ostream>

#include "numtext.h"

namespace yux3 {

void StreamOutput::flush()
{
    m_out.flush();
}

std::string planConditions(const PlanTable& table, const SolveRequest& solve)
{
    std::string text = "airmass " + table.airmass + " (from " + std::string(airmassSourceName(table.airmassFrom)) + ")";
    // solve.star counts only when an S/N is given; without one the text ends after the airmass and
    // its source.
    if (solve.snr)
        text += ", S/N " + formatGeneral(*solve.snr) + " solved for the " +
                (solve.star == Star::Brighter ? "brighter" : "fainter") + " star";
    return text;
}

std::string starFieldCount(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " star field" : " star fields");
}

// StreamOutput keeps out by reference, so the stream must outlive an output built on it.
std::unique_ptr<PlanOutput> makeOutput(Format format, std::ostream& out, OutputSettings settings)
{
    switch (format) {
    case Format::Csv:
        return csvOutput(out, std::move(settings));
    case Format::Json:
        return jsonOutput(out, std::move(settings));
    case Format::Fields:
        return fieldsOutput(out, std::move(settings));
    case Format::Ecsv:
        return ecsvOutput(out, std::move(settings));
    // Text leaves the switch for the return below it, which also catches a value outside the
    // enumerators.
    case Format::Text:
        break;
    }
    return textOutput(out, std::move(settings));
}

std::string csvCell(const std::string& text, bool blanksQuoted)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos && !(blanksQuoted && text != trim(text)))
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        // The extra quote goes in just before the cell's own: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace yux3
