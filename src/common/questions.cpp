#include "questions.h"

#include "failure.h"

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
    }
}

}  // namespace yux3
