// Plots where no thread can be started (a user at the process limit, an
// address space too tight for one more stack): a PNG fails at once instead
// of waiting for ever on a thread that never runs, an SVG needs none, and
// once a PNG could be drawn the next ones need no new thread.
//
// Thread creation is made to fail by this executable's own pthread_create,
// which the libraries' calls reach before the system's: the kernel's limits
// do not hold for root, which the tests may run as.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "nightplot.h"
#include "snrplot.h"

namespace {

std::atomic<bool> g_threadsFail{false};
std::atomic<int> g_refused{0};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    if (g_threadsFail) {
        ++g_refused;
        return EAGAIN;
    }
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attr, start, arg);
}

namespace yux3::plot {
namespace {

NightPlotData night()
{
    NightPlotData data;
    data.title = "Night of 2025-01-15";
    for (double time = 18 * 3600; time <= 31 * 3600; time += 300) {
        data.times.push_back(time);
        data.moonAltitudesDeg.push_back(40);
    }
    data.targets = {{"M 67", std::vector<double>(data.times.size(), 60)}};
    data.minAltitudeDeg = 30;
    return data;
}

SnrPlotData field()
{
    SnrPlotData data;
    data.title = "M 67";
    SnrCurve curve{Band::V, false, {}};
    for (int count = 1; count <= 40; ++count)
        curve.points.emplace_back(count * 300.0, 30.0 * count);
    data.curves.push_back(curve);
    return data;
}

bool isPng(const std::optional<std::string>& bytes)
{
    return bytes && bytes->rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// Each step's failure, said on standard error; the exit status counts them.
int failures = 0;
void expect(bool held, const char* what)
{
    if (!held) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

// Run in a process of its own: the pool must not have met a PNG before.
[[noreturn]] void drawWithAndWithoutThreads()
{
    ::alarm(120);  // a drawing that waits for ever ends the process as a failure
    // The application and its fonts come first, with threads as usual.
    expect(renderNightPlot(night(), "night.svg").has_value(), "an SVG with threads");

    g_threadsFail = true;
    expect(!renderNightPlot(night(), "night.png"), "no night PNG without threads");
    expect(!renderSnrPlot(field(), "sn.png"), "no S/N PNG without threads");
    expect(g_refused.load() > 0, "a thread was asked for");
    const std::optional<std::string> svg = renderSnrPlot(field(), "sn.svg");
    expect(svg && svg->find("</svg>") != std::string::npos, "an SVG without threads");

    g_threadsFail = false;
    expect(isPng(renderNightPlot(night(), "night.png")), "a PNG once threads start again");

    g_threadsFail = true;
    g_refused = 0;
    expect(isPng(renderNightPlot(night(), "night.png")), "a night PNG after the first");
    expect(isPng(renderSnrPlot(field(), "sn.png")), "an S/N PNG after the first");
    expect(g_refused.load() == 0, "no new thread asked for after the first PNG");
    std::_Exit(failures);
}

TEST(PlotThreads, PngFailsWithoutThreadsAndNeedsNoNewOneOnceDrawn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whatever ran before
    EXPECT_EXIT(drawWithAndWithoutThreads(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace yux3::plot
