#include "runinputs.h"

#include "failure.h"
#include "inputbytes.h"
#include "leadingbytes.h"
#include "planrun.h"
#include "runstep.h"
#include "settings.h"
#include "textfile.h"

namespace yux3 {

const std::string& StandardInput::starField()
{
    if (!m_starField) {
        InputBytes input(m_in);
        m_starField = leadingBytesOf(input);
    }
    return *m_starField;
}

std::optional<Form> loadRunSettings(PlanQuestions& questions, const std::string& path)
{
    Form loaded;
    bool textsLoaded = false;
    const int errorsBefore = questions.errorCount();
    const std::optional<std::string> bytes = leadingBytes(path);
    const bool oneLine = bytes && bareLineFeeds(*bytes, 1);
    // Every plan of the run starts from these texts: their quotes stay short.
    questions.setOneLineQuotes(oneLine);
    const Outcome outcome = runStep(questions, [&] {
        try {
            Session session;
            loadSettingsFile(loaded, session, path);
        } catch (const FileFailure&) {
            throw;
        } catch (const Failure&) {
            textsLoaded = true;
            throw;
        }
        textsLoaded = true;
    });
    // A file of another kind, or one whose lines end in a bare LF, fails
    // with the window's errors; what the file shows says why.
    if (questions.errorCount() > errorsBefore && bytes) {
        if (looksLikeTargetList(*bytes))
            questions.warning("the file reads as a target list, not settings: give it with --targets after "
                              "the settings file");
        else if (oneLine)
            questions.warning("the lines end in a bare LF, not CR LF: the file reads as one line");
    }
    // Without its settings there is nothing to plan; a load that stopped
    // on a text that is not a number goes on, as the window does. Running
    // out of memory stops too: it may have left the form half loaded, or
    // the load's own failure unreported.
    if (!textsLoaded || outcome == Outcome::OutOfMemory)
        return std::nullopt;
    return loaded;
}

}  // namespace yux3
