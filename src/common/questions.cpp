#include "questions.h"

#include "failure.h"

namespace yux3 {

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
