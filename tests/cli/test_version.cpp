// yux3-plan --version, run as a child process: it names the window's version
// and the build, whatever follows it, and plans nothing.
#include <cstdio>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// The program with args (shell words), standard error to /dev/null.
Outcome run(const std::string& args)
{
    const std::string command = std::string("'") + YUX3_PLAN_PROGRAM + "' " + args + " </dev/null 2>/dev/null";
    Outcome result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class Version : public ::testing::TestWithParam<const char*> {};

TEST_P(Version, NamesVersionAndBuild)
{
    const Outcome r = run(GetParam());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(r.out, std::regex("yux3-plan 2\\.50 \\(build [0-9a-z]+\\)\n"))) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Words, Version,
                         ::testing::Values("--version", "--version --format csv", "--version no-such-settings.txt"));

TEST(VersionOption, OnlyAsFirstWordAndSpelledOut)
{
    // Elsewhere, or misspelt, it is what it was before: a usage error.
    for (const char* args : {"--versions", "no-such-settings.txt --version"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.find("yux3-plan 2.50"), std::string::npos) << args;
    }
}

}  // namespace
