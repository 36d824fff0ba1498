#pragma once

// A target's plan through the window's own Compute run, for the schedule's
// tests: the settings form with the moment's airmass and sky texts typed
// in, computed, and each band's count and single exposure read back. It
// checks the scheduler against the engine itself, without the program's
// plan of a list row.
#include <vector>

#include "blocklength.h"
#include "catalogue.h"
#include "compute.h"
#include "failure.h"
#include "form.h"
#include "numtext.h"
#include "scriptedquestions.h"
#include "skytexts.h"

namespace yux3::test {

// The bands a computed form planned, in the window's order.
inline std::vector<BandExposures> plannedBands(const Form& form)
{
    std::vector<BandExposures> bands;
    for (Band band : kComputedBands) {
        const BandResults& results = bandResults(band);
        long double count = 0;
        long double single = 0;
        if (tryTextToFloat(form.text(results.count()), count) &&
            tryTextToFloat(form.text(results.singleExposure()), single) && count >= 1 && single > 0)
            bands.push_back(BandExposures{band, static_cast<long>(count), static_cast<double>(single)});
    }
    return bands;
}

// The plan of settings at the texts; a run that fails plans nothing.
inline std::vector<BandExposures> enginePlan(const Form& settings, const SkyTexts& texts)
{
    Form form = settings;
    ScriptedQuestions questions;
    try {
        applySkyTexts(form, texts);
        runCompute(form, questions);
    } catch (const Failure&) {
        return {};
    }
    return plannedBands(form);
}

}  // namespace yux3::test
