// A whole Compute run on field texts made up from the input, started the way
// the window starts it (through the command runner, failures in an error box).
//
// Input: lines separated by LF. The first line picks the starting texts: one
// that begins with 'i' keeps the initial texts, anything else starts from the
// worked example. Every further line replaces one input field: its first byte
// names the field (settingsOrder() index (byte - 'A') mod 47, set as the
// user would type it when the byte is 128 or more), the rest is the text.
//
// Properties:
// - nothing aborts and only yux3::Failure ends a run; the error box shows one
//   of the texts a run can fail with: a fault of the arithmetic, a field
//   text that is no number (quoted as it is or trimmed), the aperture that is
//   no integer or has no exposure model;
// - the messages are the saturation warnings only, at most one per band, in
//   band order;
// - a run writes result fields only, and every result shows "----" or a
//   number;
// - after a successful run U shows no results, a band the run skips shows
//   "----" in its six results, and the total is the sum of the band totals;
// - a second run on the same texts shows the same texts, messages and error.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "compute.h"
#include "failure.h"
#include "form.h"
#include "numtext.h"
#include "support.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

constexpr std::string_view kWarnings[] = {"B saturation time too short!", "V saturation time too short!",
                                          "Rc saturation time too short!", "Ic saturation time too short!"};

bool isNumber(const std::string& text)
{
    long double value = 0;
    return tryTextToFloat(text, value);
}

// The raw failure texts a run on this form may end with.
bool knownFailure(const Form& form, const std::string& text)
{
    if (text == kDivisionByZero || text == kInvalidOperation || text == kOverflow)
        return true;
    for (std::string_view name : settingsOrder()) {
        const std::string& fieldText = form.text(name);
        if (quotes(text, fieldText, kNotFloat) || quotes(text, trim(fieldText), kNotFloat))
            return true;
    }
    const std::string& aperture = form.text("ComboBox1");
    if (quotes(text, aperture, kNotInteger))
        return true;
    try {
        return text == "No exposure model for an aperture of " + std::to_string(textToInt(aperture)) + " cm";
    } catch (const Failure&) {
        return false;
    }
}

// The error box shows the raw text, with a full stop added after some.
bool knownError(const Form& form, const std::string& shownText)
{
    if (knownFailure(form, shownText) && shownErrorText(shownText) == shownText)
        return true;
    if (shownText.empty() || shownText.back() != '.')
        return false;
    const std::string raw = shownText.substr(0, shownText.size() - 1);
    return knownFailure(form, raw) && shownErrorText(raw) == shownText;
}

struct Outcome {
    bool succeeded = false;
    std::vector<std::string> texts;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
};

std::vector<std::string> allTexts(const Form& form)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < fieldCatalogue().size(); ++i)
        texts.push_back(form.text(static_cast<int>(i)));
    return texts;
}

Outcome compute(Form& form)
{
    RecordingQuestions questions;
    Outcome outcome;
    outcome.succeeded = runHandler(questions, [&] { runCompute(form, questions); });
    outcome.texts = allTexts(form);
    outcome.messages = questions.messages;
    outcome.errors = questions.errors;
    YUX3_REQUIRE(questions.asked == 0, "Compute asked the user for something");
    return outcome;
}

std::string describeInputs(const Form& form)
{
    std::string out;
    for (std::string_view name : settingsOrder())
        out += " " + std::string(name) + "=" + shown(form.text(name));
    return out;
}

void checkRun(const Form& form, const std::vector<std::string>& before, const Outcome& outcome)
{
    const std::string inputs = describeInputs(form);
    const auto& catalogue = fieldCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const std::string& text = outcome.texts[i];
        if (catalogue[i].kind == FieldKind::Result)
            YUX3_REQUIRE(text == kPlaceholder || isNumber(text),
                         "result " + std::string(catalogue[i].name) + " shows " + shown(text) + ";" + inputs);
        else
            YUX3_REQUIRE(text == before[i], "Compute changed the input " + std::string(catalogue[i].name) + " from " +
                                                shown(before[i]) + " to " + shown(text) + ";" + inputs);
    }

    if (outcome.succeeded)
        YUX3_REQUIRE(outcome.errors.empty(), "a successful run showed an error;" + inputs);
    else
        YUX3_REQUIRE(outcome.errors.size() == 1 && knownError(form, outcome.errors[0]),
                     "the run failed with " +
                         (outcome.errors.empty() ? std::string("no error") : shown(outcome.errors[0])) + ";" + inputs);

    std::size_t next = 0;  // the first warning that may still come
    for (const std::string& message : outcome.messages) {
        std::size_t which = next;
        while (which < std::size(kWarnings) && message != kWarnings[which])
            ++which;
        YUX3_REQUIRE(which < std::size(kWarnings), "unexpected message " + shown(message) + ";" + inputs);
        next = which + 1;
    }

    if (!outcome.succeeded)
        return;
    const BandResults& u = bandResults(Band::U);
    for (std::string_view name : {u.totalSeconds(), u.totalMinutes(), u.count(), u.snFainter()})
        YUX3_REQUIRE(form.text(name) == kPlaceholder, "U shows the result " + std::string(name) + ";" + inputs);

    for (Band band : kComputedBands) {
        const BandInputs& in = bandInputs(band);
        const BandResults& out = bandResults(band);
        const std::string fainter = trim(form.text(in.fainter));
        const std::string brighter = trim(form.text(in.brighter));
        bool skipped = trim(form.text(in.maxExposure)).empty() || fainter == "." || brighter == ".";
        if (!skipped)
            skipped = textToFloat(brighter) > textToFloat(fainter);  // both converted by the run
        if (!skipped)
            continue;
        for (std::string_view name : {out.totalSeconds(), out.totalMinutes(), out.count(), out.snFainter(),
                                      out.singleExposure(), out.snBrighter()})
            YUX3_REQUIRE(form.text(name) == kPlaceholder, "the skipped band shows " + std::string(name) + ";" + inputs);
    }

    // Totals from 1e15 on are shown with 15 significant digits, each band's
    // and the sum's: the tolerance follows the sizes of the parts.
    long double sum = 0;
    long double magnitude = 0;
    for (Band band : kAllBands) {
        const std::string& total = form.text(bandResults(band).totalSeconds());
        if (total != kPlaceholder) {
            sum += textToFloat(total);
            magnitude += std::fabs(textToFloat(total));
        }
    }
    const long double shownTotal = textToFloat(form.text(kTotalSeconds));
    YUX3_REQUIRE(std::fabs(shownTotal - sum) <= 2e-14L * magnitude,
                 "the total " + form.text(kTotalSeconds) + " is not the sum of the band totals;" + inputs);
    YUX3_REQUIRE(isNumber(form.text(kTotalMinutes)), "the total minutes show " + shown(form.text(kTotalMinutes)));
}

void setField(Form& form, std::string_view line)
{
    const auto& order = settingsOrder();
    const unsigned char selector = static_cast<unsigned char>(line[0]);
    const std::string_view name = order[(selector + 47 * 6 - 'A') % order.size()];
    const std::string_view text = line.substr(1);
    try {
        if (selector >= 128)
            form.setByUser(name, text);
        else
            form.set(name, text);
    } catch (const Failure& failure) {
        // Only the focal-ratio rule converts while a field is set.
        const std::string& f = failure.text();
        YUX3_REQUIRE(quotes(f, form.text("ComboBox1"), kNotFloat) || quotes(f, form.text("focalecm"), kNotFloat) ||
                         f == kOverflow,
                     "setting " + std::string(name) + " to " + shown(text) + " failed with " + shown(f));
    }
}

void run(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t begin = 0;;) {
        const std::size_t end = input.find('\n', begin);
        lines.push_back(input.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }

    Form form;
    if (lines[0].empty() || lines[0][0] != 'i')
        test::loadWorkedExample(form);
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty())
            setField(form, lines[i]);

    const std::vector<std::string> before = allTexts(form);
    const Outcome first = compute(form);
    checkRun(form, before, first);

    const Outcome second = compute(form);
    YUX3_REQUIRE(second.succeeded == first.succeeded && second.texts == first.texts &&
                     second.messages == first.messages && second.errors == first.errors,
                 "a second run on the same texts differs from the first;" + describeInputs(form));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
