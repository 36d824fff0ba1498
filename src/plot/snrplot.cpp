#include "snrplot.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMessageLogContext>
#include <QtGlobal>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace yux3::plot {

namespace {

QColor bandQColor(Band band)
{
    const Rgb rgb = yux3::bandColour(band);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QString label(Band band)
{
    return QString::fromLatin1(bandLabel(band).data(), static_cast<qsizetype>(bandLabel(band).size()));
}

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

// Round steps (1, 2 or 5 times a power of ten) for about six ticks.
double tickStep(double range)
{
    const double rough = range / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= rough)
            return step * power;
    return 10 * power;
}

QString number(double value)
{
    return QString::number(value, 'g', 10);
}

std::string bytesOf(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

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

double PlotFrame::x(double seconds) const
{
    const double span = std::log10(maxSeconds) - std::log10(minSeconds);
    return left + (std::log10(seconds) - std::log10(minSeconds)) / span * (right - left);
}

double PlotFrame::y(double snr) const
{
    return bottom - snr / maxSnr * (bottom - top);
}

PlotFrame frameFor(const SnrPlotData& data)
{
    double lowest = 0;
    double highest = 0;
    double snr = data.target.value_or(0);
    auto take = [&](double seconds) {
        if (seconds <= 0)
            return;
        lowest = lowest == 0 ? seconds : std::min(lowest, seconds);
        highest = std::max(highest, seconds);
    };
    for (const SnrCurve& curve : data.curves)
        for (const auto& [seconds, ratio] : curve.points) {
            take(seconds);
            snr = std::max(snr, ratio);
        }
    for (const BandMark& mark : data.planned)
        take(mark.seconds);
    for (const BandMark& mark : data.saturation)
        take(mark.seconds);
    PlotFrame frame;
    if (highest > 0) {
        // Whole decades, so that the ticks fall on the box's sides.
        frame.minSeconds = std::pow(10.0, std::floor(std::log10(lowest)));
        frame.maxSeconds = std::pow(10.0, std::ceil(std::log10(highest)));
        if (frame.maxSeconds <= frame.minSeconds)
            frame.maxSeconds = frame.minSeconds * 10;
    }
    if (snr > 0) {
        const double room = snr * 1.05;
        const double step = tickStep(room);
        frame.maxSnr = std::ceil(room / step) * step;
    }
    return frame;
}

void paint(QPainter& p, const SnrPlotData& data)
{
    const PlotFrame f = frameFor(data);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRectF(0, 0, PlotFrame::width, PlotFrame::height), Qt::white);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    p.setFont(font);
    const QPen axisPen(Qt::black, 1);
    const QPen gridPen(QColor(220, 220, 220), 1);

    // Ticks and grid: decades of time, round steps of S/N.
    for (double seconds = f.minSeconds; seconds <= f.maxSeconds * 1.0001; seconds *= 10) {
        const double x = f.x(seconds);
        p.setPen(gridPen);
        p.drawLine(QPointF(x, PlotFrame::top), QPointF(x, PlotFrame::bottom));
        p.setPen(axisPen);
        p.drawText(QRectF(x - 50, PlotFrame::bottom + 6, 100, 20), Qt::AlignHCenter | Qt::AlignTop, number(seconds));
    }
    const double step = tickStep(f.maxSnr);
    for (double snr = 0; snr <= f.maxSnr * 1.0001; snr += step) {
        const double y = f.y(snr);
        p.setPen(gridPen);
        p.drawLine(QPointF(PlotFrame::left, y), QPointF(PlotFrame::right, y));
        p.setPen(axisPen);
        p.drawText(QRectF(0, y - 10, PlotFrame::left - 8, 20), Qt::AlignRight | Qt::AlignVCenter, number(snr));
    }
    p.setPen(axisPen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(PlotFrame::left, PlotFrame::top, PlotFrame::right - PlotFrame::left,
                      PlotFrame::bottom - PlotFrame::top));

    // Titles.
    p.drawText(QRectF(PlotFrame::left, PlotFrame::bottom + 30, PlotFrame::right - PlotFrame::left, 24),
               Qt::AlignHCenter, QStringLiteral("Integration time (s)"));
    p.save();
    p.translate(20, (PlotFrame::top + PlotFrame::bottom) / 2.0);
    p.rotate(-90);
    p.drawText(QRectF(-150, -12, 300, 24), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("S/N"));
    p.restore();
    QFont titleFont = font;
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.drawText(QRectF(0, 10, PlotFrame::width, 30), Qt::AlignHCenter | Qt::AlignVCenter, shownText(data.title));
    p.setFont(font);

    p.setClipRect(QRectF(PlotFrame::left, PlotFrame::top, PlotFrame::right - PlotFrame::left,
                         PlotFrame::bottom - PlotFrame::top));
    // The marks under the curves: each band's planned integration (dotted)
    // and saturation-limited single exposure (dash-dot), and the target S/N.
    for (const BandMark& mark : data.planned) {
        p.setPen(QPen(bandQColor(mark.band), 1, Qt::DotLine));
        p.drawLine(QPointF(f.x(mark.seconds), PlotFrame::top), QPointF(f.x(mark.seconds), PlotFrame::bottom));
    }
    for (const BandMark& mark : data.saturation) {
        p.setPen(QPen(bandQColor(mark.band), 1, Qt::DashDotLine));
        p.drawLine(QPointF(f.x(mark.seconds), PlotFrame::top), QPointF(f.x(mark.seconds), PlotFrame::bottom));
    }
    if (data.target) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(QPointF(PlotFrame::left, f.y(*data.target)), QPointF(PlotFrame::right, f.y(*data.target)));
    }
    for (const SnrCurve& curve : data.curves) {
        QPolygonF line;
        for (const auto& [seconds, ratio] : curve.points)
            if (seconds > 0)
                line << QPointF(f.x(seconds), f.y(ratio));
        p.setPen(QPen(bandQColor(curve.band), 2, curve.brighter ? Qt::SolidLine : Qt::DashLine));
        p.drawPolyline(line);
    }
    p.setClipping(false);

    // Legend, right of the box.
    double y = PlotFrame::top + 10;
    auto entry = [&](const QPen& pen, const QString& text) {
        p.setPen(pen);
        p.drawLine(QPointF(PlotFrame::right + 15, y), QPointF(PlotFrame::right + 45, y));
        p.setPen(axisPen);
        p.drawText(QRectF(PlotFrame::right + 52, y - 10, PlotFrame::width - PlotFrame::right - 55, 20),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
        y += 22;
    };
    for (const SnrCurve& curve : data.curves)
        entry(QPen(bandQColor(curve.band), 2, curve.brighter ? Qt::SolidLine : Qt::DashLine),
              label(curve.band) + (curve.brighter ? QStringLiteral(" brighter") : QStringLiteral(" fainter")));
    entry(QPen(Qt::black, 1, Qt::DotLine), QStringLiteral("planned integration"));
    entry(QPen(Qt::black, 1, Qt::DashDotLine), QStringLiteral("saturation single exp."));
    if (data.target)
        entry(QPen(Qt::black, 1, Qt::DashLine), QStringLiteral("target S/N ") + number(*data.target));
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

std::optional<std::string> renderSnrPlot(const SnrPlotData& data, const std::string& fileName)
{
    return renderPicture(fileName, PlotFrame::width, PlotFrame::height, shownText(data.title),
                         QStringLiteral("S/N against integration time"),
                         [&](QPainter& painter) { paint(painter, data); });
}

}  // namespace yux3::plot
