// Start-up of the main window: build every control, load a complete
// setting.txt through the creation handler and show the window, on the
// offscreen platform. The first run pays for fonts and styles; the repeated
// runs show what one more window costs. Then the diagram window's opening,
// which draws its picture. peak_rss_MB is the process's peak resident memory
// (getrusage) after the runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

#include "scriptedquestions.h"
#include "startup.h"
#include "tform1.h"
#include "tform3.h"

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

// Notes that the watched widget has been painted.
class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

// The diagram window's first opening in a freshly started program: from the
// Diagram button to the picture painted in the window. The picture is drawn
// then, not at start, so this is what the user waits for at that click.
void openDiagramWindow(benchmark::State& state)
{
    ScriptedQuestions questions;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<yux3::ui::MainProgram>(&questions);
        program->setQuitAction([] {});
        program->show();
        QCoreApplication::processEvents();
        auto* diagram = program->form1().findChild<QPushButton*>(QStringLiteral("Button5"));
        auto* image = program->form3().findChild<QLabel*>(QStringLiteral("Image2"));
        if (!diagram || !image) {
            state.SkipWithError("no Diagram button or no picture");
            break;
        }
        PaintSeen painted;
        image->installEventFilter(&painted);
        state.ResumeTiming();

        diagram->click();
        const QDeadlineTimer deadline(5000);
        while (!painted.seen && !deadline.hasExpired())
            QCoreApplication::processEvents();

        state.PauseTiming();
        const bool seen = painted.seen;
        image->removeEventFilter(&painted);
        program.reset();
        state.ResumeTiming();
        if (!seen) {
            state.SkipWithError("the picture was not painted within 5 s");
            break;
        }
    }
    recordPeakMemory(state, questions);
}

// The offscreen platform says on every opening of the diagram window that
// it cannot raise windows; a hundred such lines would bury the table.
QtMessageHandler g_nextHandler = nullptr;

void dropRaiseNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support raise()")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

}  // namespace

// The very first window of the process, fonts and style not yet loaded.
BENCHMARK(showMainWindow)->Name("first_main_window")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(showMainWindow)->Name("main_window")->Unit(benchmark::kMillisecond);
BENCHMARK(startBothWindows)->Name("start_up_with_diagram_window")->Unit(benchmark::kMillisecond);
// The first opening of the process also loads the picture's faces; it has to
// stay under 50 ms.
BENCHMARK(openDiagramWindow)->Name("first_diagram_opening")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(openDiagramWindow)->Name("diagram_opening")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    g_nextHandler = qInstallMessageHandler(dropRaiseNotice);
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
