#include "results.h"

#include "band.h"
#include "catalogue.h"
#include "compute.h"
#include "textfile.h"
#include "workfolder.h"

namespace yux3 {

std::vector<std::string> resultsLines(const Form& form)
{
    std::vector<std::string> lines;
    for (Band band : kAllBands) {
        const BandResults& results = bandResults(band);
        // The single exposure is only valid while the band's total is: a
        // saturation warning withdraws the total but leaves the old time.
        const std::string& single = form.text(results.singleExposure());
        lines.push_back(std::string("tp") + bandLetter(band) + "=" + (bandPlanned(form, band) ? single : "0"));
    }
    for (Band band : kAllBands) {
        const std::string& count = form.text(bandResults(band).count());
        lines.push_back(std::string("n") + bandLetter(band) + "=" + (count == kPlaceholder ? std::string("0") : count));
    }
    return lines;
}

void writeResultsFile(Form& form, Session& session, Questions& questions)
{
    readWorkingFolder(session);
    const std::string objectName = askName(questions, "Test program", "Please type the object name", "KEL_field");
    const std::vector<std::string> lines = resultsLines(form);
    replaceFile(session.workingFolder + objectName + ".txt", joinLines(lines));
}

}  // namespace yux3
