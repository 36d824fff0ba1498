#pragma once

// A test of yux3-plan run in the test's own process: files written into a
// fresh folder, the program's standard output and error kept as text.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program.h"
#include "tempdir.h"

namespace yux3::test {

class PlannerTest : public testing::Test {
protected:
    explicit PlannerTest(const char* folder) : m_dir(folder) {}

    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string path(const std::string& name) const { return m_dir / name; }

    // stdin: what "-" reads.
    int plan(const std::vector<std::string>& args, const std::string& stdin = "")
    {
        std::istringstream in(stdin);
        std::ostringstream out, err;
        const int status = runPlanner(args, in, out, err);
        m_out = out.str();
        m_err = err.str();
        return status;
    }

    // A command line refused as a usage error: exit 2, the reason on the
    // first line of standard error, nothing on standard output.
    void expectRefused(const std::vector<std::string>& args, const std::string& error)
    {
        EXPECT_EQ(plan(args), 2);
        EXPECT_EQ(m_err.substr(0, m_err.find('\n')), "yux3-plan: " + error);
        EXPECT_EQ(m_out, "");
    }

    TempDir m_dir;
    std::string m_out, m_err;
};

// A command line yux3-plan refuses: the first line on standard error.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string error;
};

}  // namespace yux3::test
