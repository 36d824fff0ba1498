#include "output.h"

#include <ostream>

namespace yux3 {

void StreamOutput::flush()
{
    m_out.flush();
}

std::unique_ptr<PlanOutput> makeOutput(Format format, std::ostream& out, OutputSettings settings)
{
    switch (format) {
    case Format::Csv:
        return csvOutput(out, std::move(settings));
    case Format::Json:
        return jsonOutput(out, std::move(settings));
    case Format::Fields:
        return fieldsOutput(out, std::move(settings));
    case Format::Text:
        break;
    }
    return textOutput(out, std::move(settings));
}

}  // namespace yux3
