// Start-up of the main window: build every control, load a complete
// setting.txt through the creation handler and show the window, on the
// offscreen platform. The first run pays for fonts and styles; the repeated
// runs show what one more window costs. peak_rss_MB is the process's peak
// resident memory (getrusage) after the runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>

#include "scriptedquestions.h"
#include "startup.h"
#include "tform1.h"

namespace {

using yux3::test::ScriptedQuestions;

// Every one of the 47 lines holds a value.
const char* const kSettings[] = {
    "25",    "1.5",   "03.00", "02.00", "10.00", "00.10", "300",   "300",   "300",   "300",   "300",   "16.0",
    "15.0",  "14.0",  "13.5",  "13.0",  "0.404", "0.265", "0.138", "0.084", "0.053", "22.00", "21.00", "20.50",
    "20.00", "19.00", "37.00", "40.00", "45.50", "50.00", "55.00", "40.00", "50.00", "55.00", "70.00", "80.00",
    "13.0",  "12.0",  "11.0",  "10.5",  "10.0",  "1000",  "65000", "20.",   "20.",   "1",     "200",
};

// Any question while starting would be a fault of the set-up: the count
// shows it.
void recordPeakMemory(benchmark::State& state, const ScriptedQuestions& questions)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    state.counters["questions"] = static_cast<double>(questions.count());
}

void showMainWindow(benchmark::State& state)
{
    ScriptedQuestions questions;
    for (auto _ : state) {
        yux3::ui::TForm1 form(nullptr, &questions);
        form.FormCreate();
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.isVisible());
    }
    recordPeakMemory(state, questions);
}

void startBothWindows(benchmark::State& state)
{
    ScriptedQuestions questions;
    for (auto _ : state) {
        yux3::ui::MainProgram program(&questions);
        program.setQuitAction([] {});
        program.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&program);
    }
    recordPeakMemory(state, questions);
}

}  // namespace

// The very first window of the process, fonts and style not yet loaded.
BENCHMARK(showMainWindow)->Name("first_main_window")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(showMainWindow)->Name("main_window")->Unit(benchmark::kMillisecond);
BENCHMARK(startBothWindows)->Name("start_up_with_diagram_window")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QTemporaryDir startFolder;
    QFile settings(startFolder.filePath(QStringLiteral("setting.txt")));
    if (!startFolder.isValid() || !settings.open(QIODevice::WriteOnly))
        return 1;
    for (const char* line : kSettings) {
        settings.write(line);
        settings.write("\r\n");
    }
    settings.close();
    QDir::setCurrent(startFolder.path());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
