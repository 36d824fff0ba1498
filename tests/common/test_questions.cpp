/*
 * Runs yux3::runHandler on handlers that return or throw, with a ScriptedQuestions standing in for
 * the user. Each case checks both the returned success flag and the exact list of error texts
 * recorded there.
 */
#include "failure.h"
#include "questions.h"
#include "scriptedquestions.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

struct HandlerCase {
    std::string name;
    std::function<void()> handler;
    bool succeeds;
    // Empty when the handler succeeds; a failure text ending in a letter is expected with a period
    // added, one ending in ')' unchanged.
    std::vector<std::string> shown;
};

void PrintTo(const HandlerCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunHandler : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(RunHandler, ReportsFailuresInTheErrorBox)
{
    const HandlerCase& c = GetParam();
    yux3::test::ScriptedQuestions questions;
    EXPECT_EQ(yux3::runHandler(questions, c.handler), c.succeeds);
    EXPECT_EQ(questions.errors(), c.shown);
}

// The tooLong case throws std::length_error, not std::bad_alloc, yet must give the same message.
// Names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunHandler,
    ::testing::Values(
        HandlerCase{"succeeds", [] {}, true, {}},
        HandlerCase{"failure", [] { throw yux3::Failure("File not found"); }, false, {"File not found."}},
        HandlerCase{"failureWithNul",
                    [] {
                        // The explicit length 13 keeps the bytes after the NUL, and splitting the
                        // literal stops "\0" and "0" from merging into one octal escape.
                        throw yux3::Failure(std::string("'2\0"
                                                        "0' is bad)",
                                                        13));
                    },
                    false,
                    {std::string("'2\0"
                                 "0' is bad)",
                                 13)}},
        // Running out of memory ends the command, never the program.
        HandlerCase{"outOfMemory", [] { throw std::bad_alloc(); }, false, {"Out of memory."}},
        HandlerCase{"tooLong", [] { std::string().reserve(std::string().max_size() + 1); }, false, {"Out of memory."}}),
    [](const ::testing::TestParamInfo<HandlerCase>& testInfo) { return testInfo.param.name; });

}  // namespace
