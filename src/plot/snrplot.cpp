/*
 * Draws S/N curves against integration time on a logarithmic time axis, with lines for planned and
 * saturation-limited times, a target line and a legend. renderSnrPlot hands paint to
 * renderPicture, which picks SVG or PNG and calls it back with an open painter. paint asks
 * frameFor for the axis ranges first; grid, marks and curves then take their positions from that
 * one PlotFrame, so they line up. tickStep serves both frameFor and paint, which keeps the top of
 * the box on a tick.
 */
#include "snrplot.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>

#include "picture.h"

namespace yux3::plot {

namespace {

QColor bandQColor(Band band)
{
    const Rgb rgb = yux3::bandColour(band);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QString label(Band band)
{
    // The length goes along with the pointer, so the label needs no terminating zero.
    return QString::fromLatin1(bandLabel(band).data(), static_cast<qsizetype>(bandLabel(band).size()));
}

// Round steps (1, 2 or 5 times a power of ten) for about six ticks.
double tickStep(double range)
{
    // range must be above 0, or the logarithm below has no finite value. For 23.1, rough is 3.85
    // and power 1; 1 and 2 are too small, so the step is 5.
    const double rough = range / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= rough)
            return step * power;
    return 10 * power;
}

QString number(double value)
{
    // Ten significant digits hide the rounding that the tick loops pile up, and still write 10000
    // in full where the default six would turn to an exponent at a million.
    return QString::number(value, 'g', 10);
}

}  // namespace

double PlotFrame::x(double seconds) const
{
    // Equal decades get equal widths: in a frame from 10 to 10000 s, 100 s lies one third across,
    // at 90 + 690 / 3 = 320. seconds must be above 0 and the two limits must differ.
    const double span = std::log10(maxSeconds) - std::log10(minSeconds);
    return left + (std::log10(seconds) - std::log10(minSeconds)) / span * (right - left);
}

double PlotFrame::y(double snr) const
{
    // Pixels count downwards, so S/N is taken off the bottom: 10 of a maximum of 25 gives 530 -
    // 0.4 * 480 = 338.
    return bottom - snr / maxSnr * (bottom - top);
}

PlotFrame frameFor(const SnrPlotData& data)
{
    // 0 stands for "no time yet"; that works because take lets no time of 0 or less through. With
    // no usable time or S/N at all, the frame keeps its default ranges.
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
        // A lone time on a power of ten, say 100 s, has the same floor and ceiling; without a
        // second decade x() would divide by zero.
        if (frame.maxSeconds <= frame.minSeconds)
            frame.maxSeconds = frame.minSeconds * 10;
    }
    if (snr > 0) {
        // Five percent of headroom, then up to the next whole step: an S/N of 22 gives 23.1, step
        // 5 and a maximum of 25.
        const double room = snr * 1.05;
        const double step = tickStep(room);
        frame.maxSnr = std::ceil(room / step) * step;
    }
    return frame;
}

namespace {

void paint(QPainter& p, const SnrPlotData& data)
{
    const PlotFrame f = frameFor(data);
    p.setRenderHint(QPainter::Antialiasing, true);
    // renderPicture whitens only the PNG's image, so the SVG gets its background from here.
    p.fillRect(QRectF(0, 0, PlotFrame::width, PlotFrame::height), Qt::white);

    p.setFont(plotFont());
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
    // Rounding maxSnr up to a whole step leaves it within six steps, so this finds the step
    // frameFor used. The factor 1.0001 in both loops saves the last tick from accumulated
    // rounding.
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
    drawAxisTitle(p, QPointF(20, (PlotFrame::top + PlotFrame::bottom) / 2.0), -90, QStringLiteral("S/N"));
    drawTitle(p, PlotFrame::width, shownText(data.title));

    // Keeps thick lines, and any point with an S/N below 0, from spilling out of the box. The clip
    // has to go again before the legend, which stands outside it.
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
        // A time of 0 or less has no place on a logarithmic axis; its point is left out and the
        // line joins its neighbours.
        for (const auto& [seconds, ratio] : curve.points)
            if (seconds > 0)
                line << QPointF(f.x(seconds), f.y(ratio));
        p.setPen(QPen(bandQColor(curve.band), 2, curve.brighter ? Qt::SolidLine : Qt::DashLine));
        p.drawPolyline(line);
    }
    p.setClipping(false);

    // Legend, right of the box.
    double y = PlotFrame::top + 10;
    // Draws one legend row and moves y, captured by reference, down 22 pixels for the next, so the
    // order of the calls is the order of the rows.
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

}  // namespace

std::optional<std::string> renderSnrPlot(const SnrPlotData& data, const std::string& fileName)
{
    // The lambda may hold data by reference because renderPicture runs it before returning.
    return renderPicture(fileName, PlotFrame::width, PlotFrame::height, shownText(data.title),
                         QStringLiteral("S/N against integration time"),
                         [&](QPainter& painter) { paint(painter, data); });
}

}  // namespace yux3::plot
