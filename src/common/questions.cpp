#include "questions.h"

#include "failure.h"

#include <new>
#include <stdexcept>

namespace yux3 {

std::string askName(Questions& questions, const std::string& title, const std::string& prompt,
                    const std::string& defaultText)
{
    std::string answer;
    do
        answer = questions.inputBox(title, prompt, defaultText);
    while (answer.empty());
    return answer;
}

bool runHandler(Questions& questions, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const Failure& failure) {
        questions.error(shownErrorText(failure.text()));
        return false;
    } catch (const std::bad_alloc&) {
        // The memory the command held is released by now, so the box can
        // still be shown and the program goes on with its next event.
        questions.error(shownErrorText(kOutOfMemory));
        return false;
    } catch (const std::length_error&) {
        questions.error(shownErrorText(kOutOfMemory));
        return false;
    }
}

}  // namespace yux3
