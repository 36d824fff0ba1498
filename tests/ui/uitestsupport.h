#pragma once

#include <QApplication>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "form.h"
#include "questions.h"
#include "scriptedquestions.h"
#include "session.h"
#include "tempdir.h"

namespace yux3::ui {
class MaskEdit;
class TForm1;
}  // namespace yux3::ui

// Helpers shared by the window tests: a guard against real dialogs, a
// throw-away start folder, the main window shown and active, and the main()
// of every test executable. The questions are answered from a script, as in
// the other modules' tests (scriptedquestions.h).
namespace yux3::test {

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

// A file's whole content; "(unreadable)" when it cannot be read, so that a
// missing file never passes for an empty one.
QByteArray readAll(const QString& path);
// Replaces a file's content; false when it could not be written whole.
bool writeFile(const QString& path, const QByteArray& content);

// A fresh, empty start folder that is the current folder while it lives.
class StartFolder {
public:
    StartFolder();
    ~StartFolder();
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    QString path() const;
    QString file(const QString& name) const;
    bool isValid() const { return !m_dir.path().empty(); }

private:
    TempDir m_dir{"yux3-window"};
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
#define YUX3_UI_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        ::yux3::test::prepareEnvironment();                                                                            \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
