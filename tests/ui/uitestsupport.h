#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "questions.h"

// Helpers shared by the window tests: answers given from a script instead of
// dialogs, a guard against real dialogs, and a throw-away start folder.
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

    std::vector<std::string> of(const std::string& kind) const
    {
        std::vector<std::string> texts;
        for (const Shown& s : shown)
            if (s.kind == kind)
                texts.push_back(s.text);
        return texts;
    }
    std::vector<std::string> errors() const { return of("error"); }
    std::vector<std::string> messages() const { return of("message"); }

    void message(const std::string& text) override { record("message", text); }
    void error(const std::string& text) override { record("error", text); }
    std::string inputBox(const std::string& title, const std::string& prompt,
                         const std::string& defaultText) override
    {
        record("input", title + "|" + prompt + "|" + defaultText);
        if (inputAnswers.empty())
            return defaultText;
        std::string answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseFolder(const std::string& startFolder) override
    {
        record("folder", startFolder);
        return next(folderAnswers);
    }
    std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                              const std::string& filterName,
                                              const std::string& filterPattern) override
    {
        record("file", initialFolder + "|" + title + "|" + filterName + "|" + filterPattern);
        return next(fileAnswers);
    }

private:
    void record(const std::string& kind, const std::string& text)
    {
        shown.push_back({kind, text});
        if (onShown)
            onShown(shown.back());
    }
    static std::optional<std::string> next(std::deque<std::optional<std::string>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Fails the test instead of letting it hang: any real modal dialog that
// appears while the watchdog lives is recorded and closed at once.
class ModalWatchdog {
public:
    ModalWatchdog()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start();
    }

    QStringList failures() const { return m_failures; }

    void check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && qobject_cast<QDialog*>(w))
                    modal = w;
        }
        if (!modal)
            return;
        QString text = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text += QStringLiteral(": ") + box->text();
        m_failures << QStringLiteral("a real dialog appeared (%1)").arg(text);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }

private:
    QTimer m_timer;
    QStringList m_failures;
};

// Base of the test classes that drive the window: each test function runs
// under a watchdog, and a real dialog fails the function instead of hanging.
class WatchedTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_watchdog = std::make_unique<ModalWatchdog>(); }
    void cleanup()
    {
        const QStringList failures = m_watchdog->failures();
        m_watchdog.reset();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }

private:
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

// A fresh, empty start folder that is the current folder while it lives.
class StartFolder {
public:
    StartFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~StartFolder() { QDir::setCurrent(m_previous); }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

}  // namespace yux3::test
