#include "picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QMessageLogContext>
#include <QRectF>
#include <QSemaphore>
#include <QSvgGenerator>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <memory>
#include <mutex>

namespace yux3::plot {

namespace {

// Fonts need a QGuiApplication; the planner has none, and it must draw
// without a display, so it gets one on the offscreen platform, kept for the
// rest of the process.
void ensureApplication()
{
    if (QGuiApplication::instance() != nullptr)
        return;
    static int argc = 3;
    static char name[] = "yux3-plan";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    // Qt's own notes (a missing runtime folder, font fallbacks) are no news
    // for the user, and every line on standard error must name its subject.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    new QGuiApplication(argc, argv);  // lives until the process ends
}

// How long the pool's first thread may take to run once it has started;
// only a thread that was started but never runs waits that long.
constexpr int kPoolThreadWaitMs = 10000;

// The raster engine hands large fills and image conversions to the global
// thread pool in pieces and waits for them all; a pool thread that cannot
// start (a user at the process limit, an address space too tight for one
// more stack) leaves it waiting for ever. So before a PNG is painted the
// pool gets one thread that is known to run, kept for the rest of the
// process, and may start no other: the pieces queue to that thread, and
// painting never needs a new one. False when no thread can start; nothing
// may be painted then.
bool poolThreadReady()
{
    static std::mutex mutex;
    static bool ready = false;
    static bool broken = false;  // the pool counts a thread that never ran
    const std::lock_guard lock(mutex);
    if (ready || broken)
        return ready;
    // QThread tells whether its thread started, the pool does not: a thread
    // of its own first, whose room the pool's then takes.
    const std::unique_ptr<QThread> probe(QThread::create([] {}));
    probe->start();
    const bool started = probe->isRunning() || probe->isFinished();
    probe->wait();
    if (!started)
        return false;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(1);
    const auto ran = std::make_shared<QSemaphore>();
    pool->start([ran] { ran->release(); });
    // Should the pool's thread still fail to start, the pool waits on it
    // for good: nothing is painted in this process any more.
    broken = !ran->tryAcquire(1, kPoolThreadWaitMs);
    ready = !broken;
    return ready;
}

std::string bytesOf(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QFont plotFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    return font;
}

void drawTitle(QPainter& p, int width, const QString& text)
{
    const QFont font = p.font();
    QFont titleFont = plotFont();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.drawText(QRectF(0, 10, width, 30), Qt::AlignHCenter | Qt::AlignVCenter, text);
    p.setFont(font);
}

void drawAxisTitle(QPainter& p, QPointF centre, double angle, const QString& text)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.drawText(QRectF(-150, -12, 300, 24), Qt::AlignHCenter | Qt::AlignVCenter, text);
    p.restore();
}

// A text from outside (a star field's name) as the picture shows it: its
// control characters, which no SVG may hold and no title should, become
// the replacement character. Bytes that are no UTF-8 already become it on
// the way in.
QString shownText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.unicode() == 0xfffe ||
            c.unicode() == 0xffff)
            c = QChar::ReplacementCharacter;
    return shown;
}

std::optional<std::string> renderPicture(const std::string& fileName, int width, int height, const QString& title,
                                         const QString& description, const std::function<void(QPainter&)>& draw)
{
    ensureApplication();
    const QString name = QString::fromStdString(fileName);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        // The generator writes its title and description as they are, not
        // as XML text.
        svg.setTitle(title.toHtmlEscaped());
        svg.setDescription(description.toHtmlEscaped());
        QPainter painter;
        if (!painter.begin(&svg))
            return std::nullopt;
        draw(painter);
        painter.end();
    } else if (name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        if (!poolThreadReady())
            return std::nullopt;
        QImage image(width, height, QImage::Format_ARGB32);
        if (image.isNull())
            return std::nullopt;
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            draw(painter);
        }
        if (!image.save(&buffer, "PNG"))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (buffer.data().isEmpty())
        return std::nullopt;
    return bytesOf(buffer.data());
}

}  // namespace yux3::plot
