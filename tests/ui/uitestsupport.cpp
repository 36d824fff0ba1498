/*
 * Supports the window tests by turning unexpected dialogs into test failures and by giving each
 * test a controlled folder, window and screen. prepareEnvironment() has to run before the
 * QApplication is constructed, because Qt reads the platform and scaling variables at that point.
 * WatchedTest then creates a ModalWatchdog before each test function and collects its failures
 * afterwards. ShownMainWindow drives the real form, with its questions going to the scripted
 * object it owns.
 */
#include "uitestsupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryFile>

#include "catalogue.h"
#include "maskedit.h"
#include "tform1.h"

namespace yux3::test {

ModalWatchdog::ModalWatchdog()
{
    m_timer.setInterval(10);
    // A modal dialog's exec() runs its own event loop, which still delivers this timeout, so
    // check() can run while the test function is blocked.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
    m_timer.start();
}

void ModalWatchdog::check()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        // Dialogs shown without being modal count too. If several are visible, the last one found
        // is handled now and the others on later ticks.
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
    // done() ends a blocked exec() with Rejected, so the calling code continues as if the user had
    // cancelled.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

void WatchedTest::init()
{
    m_watchdog = std::make_unique<ModalWatchdog>();
}

void WatchedTest::cleanup()
{
    const QStringList failures = m_watchdog->failures();
    // QVERIFY2 returns from the function on failure, so the watchdog is stopped first and its list
    // copied before that.
    m_watchdog.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

StartFolder::StartFolder() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(path());
}

StartFolder::~StartFolder()
{
    // Back out before the folder is removed.
    QDir::setCurrent(m_previous);
}

QString StartFolder::path() const
{
    return QString::fromStdString(m_dir.str());
}

QString StartFolder::file(const QString& name) const
{
    return QString::fromStdString(m_dir / name.toStdString());
}

// questions is declared before window, so it exists when its address is passed here and outlives
// the window on destruction.
ShownMainWindow::ShownMainWindow() : window(std::make_unique<ui::TForm1>(nullptr, &questions))
{
    window->show();
    QApplication::setActiveWindow(window.get());
    active = QTest::qWaitForWindowActive(window.get());
}

ShownMainWindow::~ShownMainWindow() = default;

QWidget* ShownMainWindow::get(const QString& name) const
{
    return window->findChild<QWidget*>(name);
}

ui::MaskEdit* ShownMainWindow::edit(const QString& name) const
{
    return get<ui::MaskEdit>(name);
}

QString ShownMainWindow::label(std::string_view name) const
{
    return window->findChild<QLabel*>(qs(name))->text();
}

Form& ShownMainWindow::form()
{
    return window->form();
}

Session& ShownMainWindow::session()
{
    return window->session();
}

bool ShownMainWindow::tabInto(QWidget* target)
{
    // The focus chain is a ring, so the walk back ends at target itself if nothing else qualifies.
    // Children of target are skipped, since tabbing from one of them would not enter it from
    // outside.
    QWidget* previous = target->previousInFocusChain();
    while (previous != target && (!(previous->focusPolicy() & Qt::TabFocus) || previous->parentWidget() == target))
        previous = previous->previousInFocusChain();
    previous->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

void ShownMainWindow::fillResults(const std::string& text)
{
    for (std::string_view name : allResults())
        window->form().set(name, text);
}

std::vector<std::string_view> allResults()
{
    std::vector<std::string_view> names;
    for (Band band : kAllBands)
        for (std::string_view name : bandResults(band))
            names.push_back(name);
    names.push_back(kTotalSeconds);
    names.push_back(kTotalMinutes);
    return names;
}

QString qs(std::string_view text)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void prepareEnvironment()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen screen is 800 x 600 unless told otherwise, too small for
    // either window: the windows would be placed as on a small laptop. The
    // tests run on a desktop-sized screen; what a small one does is tested
    // with its area given.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        // Static, because the destructor deletes the file and Qt reads it only after this function
        // returns.
        static QTemporaryFile config(QDir::tempPath() + QStringLiteral("/yux3-screen-XXXXXX.json"));
        if (config.open()) {
            config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            config.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        }
    }
}

}  // namespace yux3::test
