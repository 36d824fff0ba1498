#include "qtquestions.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include "qtstrings.h"

namespace yux3::ui {
namespace {

// Longest text the input box takes.
constexpr int kInputMaxLength = 255;

void showBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text)
{
    QMessageBox box(icon, QCoreApplication::applicationName(), toQString(text), QMessageBox::Ok, parent);
    // The text is shown as it is: a file name or a loaded field may hold '<'.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

// A completion list is a window of its own: when Enter in the name line
// closes the dialog, the list would stay on top of the main window and take
// the next click. It goes when its dialog does.
void closePopupsWith(QDialog* dialog)
{
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
            if (QAbstractItemView* popup = completer->popup(); popup && popup->isVisible())
                popup->hide();
        }
    });
}

}  // namespace

QString applicationTitle(const QString& programFile)
{
    QString name = programFile;
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.left(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QtQuestions::QtQuestions(QWidget* window) : m_window(window) {}

QFileDialog* QtQuestions::openDialog()
{
    if (m_openDialog)
        return m_openDialog;
    // Made at the first file choice: a file dialog builds a whole browser of
    // widgets, a third of the main window's start, for a question many
    // sessions never ask.
    m_openDialog = new QFileDialog(m_window);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    // The widget-based dialog behaves the same everywhere: it accepts a typed
    // name that does not exist yet, as the load command expects.
    m_openDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The filter is shown by its name only; its pattern stays out of sight.
    m_openDialog->setOption(QFileDialog::HideNameFilterDetails, true);
    m_openDialog->setFileMode(QFileDialog::AnyFile);
    m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_openDialog->setWindowModality(Qt::ApplicationModal);
    closePopupsWith(m_openDialog);
    return m_openDialog;
}

QtQuestions::~QtQuestions()
{
    // Without a window the dialog has no owner.
    if (!m_window && m_openDialog)
        delete m_openDialog.data();
}

void QtQuestions::message(const std::string& text)
{
    showBox(m_window, QMessageBox::NoIcon, text);
}

void QtQuestions::error(const std::string& text)
{
    showBox(m_window, QMessageBox::Critical, text);
}

std::string QtQuestions::inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText)
{
    QInputDialog dialog(m_window);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(toQString(title));
    dialog.setLabelText(toQString(prompt));
    dialog.setTextValue(toQString(defaultText));
    if (QLineEdit* line = dialog.findChild<QLineEdit*>()) {
        line->setMaxLength(kInputMaxLength);
        line->selectAll();
    }
    if (dialog.exec() != QDialog::Accepted)
        return defaultText;
    return toStd(dialog.textValue());
}

std::optional<std::string> QtQuestions::chooseFolder(const std::string& startFolder)
{
    QString start = toQString(startFolder);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::currentPath();
    const QString chosen = QFileDialog::getExistingDirectory(m_window, QString(), start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return toStd(QDir::toNativeSeparators(chosen));
}

std::optional<std::string> QtQuestions::chooseOpenFile(const std::string& initialFolder, const std::string& title,
                                                       const std::string& filterName, const std::string& filterPattern)
{
    QFileDialog* dialog = openDialog();
    dialog->setWindowTitle(toQString(title));
    dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(toQString(filterName), toQString(filterPattern)));
    dialog->setDirectory(toQString(initialFolder));
    // The name chosen last time is offered again (with its folder, as chosen).
    if (!m_lastChosenFile.isEmpty())
        dialog->selectFile(m_lastChosenFile);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    m_lastChosenFile = files.first();
    return toStd(QDir::toNativeSeparators(m_lastChosenFile));
}

}  // namespace yux3::ui
