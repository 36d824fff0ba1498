#pragma once

#include <QPointer>
#include <QString>

#include "questions.h"

class QFileDialog;
class QWidget;

namespace yux3::ui {

// The application's title: the program file's name without its folder, cut
// at its first '.', first character as it is and the rest in lower case.
// Every message box uses it as its caption.
QString applicationTitle(const QString& programFile);

// The questions answered with the toolkit's modal dialogs.
class QtQuestions : public Questions {
public:
    // Dialogs are centred on (and owned by) window. The file-open dialog is
    // made at the first file choice and kept as long as the window lives.
    explicit QtQuestions(QWidget* window);
    ~QtQuestions() override;

    void message(const std::string& text) override;
    void error(const std::string& text) override;
    std::string inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) override;
    std::optional<std::string> chooseFolder(const std::string& startFolder) override;
    std::optional<std::string> chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                              const std::string& filterName, const std::string& filterPattern) override;

private:
    // "OpenDialog1", made when first asked for.
    QFileDialog* openDialog();

    QPointer<QWidget> m_window;
    // "OpenDialog1". Set up anew before every use; remembers the last choice.
    QPointer<QFileDialog> m_openDialog;
    QString m_lastChosenFile;
};

}  // namespace yux3::ui
