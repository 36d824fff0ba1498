#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form.h"
#include "questions.h"
#include "session.h"

namespace yux3::ui {
class MaskEdit;
class TForm1;
}  // namespace yux3::ui

// Helpers shared by the window tests: answers given from a script instead of
// dialogs, a guard against real dialogs, a throw-away start folder, the main
// window shown and active, and the main() of every test executable.
namespace yux3::test {

// Answers every question from a script and records what was shown.
// Unscripted input boxes answer with their default (as Cancel does),
// unscripted folder and file choices are cancelled.
class ScriptedQuestions : public Questions {
public:
    struct Shown {
        std::string kind;  // "message", "error", "input", "folder", "file"
        std::string text;
    };

    std::vector<Shown> shown;
    std::deque<std::string> inputAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    // Called whenever something is shown, before it is answered: lets a test
    // look at the window at that moment.
    std::function<void(const Shown&)> onShown;

    std::vector<std::string> of(const std::string& kind) const;
    std::vector<std::string> errors() const { return of("error"); }
    std::vector<std::string> messages() const { return of("message"); }

    void message(const std::string& text) override;
    void error(const std::string& text) override;
    std::string inputBox(const std::string& title, const std::string& prompt,
                         const std::string& defaultText) override;
    std::optional<std::string> chooseFolder(const std::string& startFolder) override;
    std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                              const std::string& filterName,
                                              const std::string& filterPattern) override;

private:
    void record(const std::string& kind, const std::string& text);
};

// Fails the test instead of letting it hang: any real modal dialog that
// appears while the watchdog lives is recorded and closed at once.
class ModalWatchdog {
public:
    ModalWatchdog();

    QStringList failures() const { return m_failures; }
    void check();

private:
    QTimer m_timer;
    QStringList m_failures;
};

// Base of the test classes that drive the window: each test function runs
// under a watchdog, and a real dialog fails the function instead of hanging.
class WatchedTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

// A fresh, empty start folder that is the current folder while it lives.
class StartFolder {
public:
    StartFolder();
    ~StartFolder();
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The main window under test, shown and active, answering from a script.
class ShownMainWindow {
public:
    ShownMainWindow();
    ~ShownMainWindow();

    QWidget* get(const QString& name) const;
    template <typename T>
    T* get(const QString& name) const
    {
        return qobject_cast<T*>(get(name));
    }
    ui::MaskEdit* edit(const QString& name) const;
    // The text of a static text: a result, the focal ratio or a label.
    QString label(std::string_view name) const;
    Form& form();
    Session& session();

    // Enters a control with the Tab key from the control before it.
    bool tabInto(QWidget* target);
    // Puts text into every result field, so that a reset shows.
    void fillResults(const std::string& text);

    ScriptedQuestions questions;
    std::unique_ptr<ui::TForm1> window;
    bool active = false;
};

// The 37 result fields.
std::vector<std::string_view> allResults();

QString qs(std::string_view text);

// Every position is in unscaled pixels, and the tests run offscreen unless
// the environment names another platform.
void prepareEnvironment();

}  // namespace yux3::test

// One test class per executable, so that a failure names its class and a
// class can be run alone.
#define YUX3_UI_TEST_MAIN(TestClass)                     \
    int main(int argc, char** argv)                      \
    {                                                    \
        ::yux3::test::prepareEnvironment();              \
        QApplication app(argc, argv);                    \
        TestClass test;                                  \
        return QTest::qExec(&test, argc, argv);          \
    }
