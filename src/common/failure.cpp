/*
 * Punctuates failure texts for display.
 */
#include "failure.h"

namespace yux3 {

std::string shownErrorText(const std::string& text)
{
    // Compared unsigned, so bytes above 127 get a stop too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        return text + ".";
    return text;
}

}  // namespace yux3
