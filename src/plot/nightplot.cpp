#include "nightplot.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

#include "picture.h"

namespace yux3::plot {

namespace {

constexpr int kWidth = 1010;
constexpr int kHeight = 600;
constexpr int kLeft = 70;
constexpr int kRight = 780;  // the airmass scale, then the legend
constexpr int kTop = 50;
constexpr int kBottom = 530;
constexpr double kLegendTop = kTop + 10;
constexpr double kLegendStep = 22;
// As many legend rows as end above the picture's bottom edge.
constexpr auto kLegendRows = static_cast<std::size_t>((kHeight - 15 - kLegendTop) / kLegendStep) + 1;

struct Frame {
    double first = 0;
    double last = 1;
    double x(double seconds) const { return kLeft + (seconds - first) / (last - first) * (kRight - kLeft); }
    static double y(double altitudeDeg) { return kBottom - altitudeDeg / 90 * (kBottom - kTop); }
};

// Colours apart from each other and from the greys of the Moon and the sky.
const QColor kTrackColours[] = {QColor(31, 119, 180),  QColor(214, 39, 40),   QColor(44, 160, 44),
                                QColor(255, 127, 14),  QColor(148, 103, 189), QColor(140, 86, 75),
                                QColor(227, 119, 194), QColor(188, 189, 34),  QColor(23, 190, 207)};

QColor trackColour(std::size_t index)
{
    return kTrackColours[index % std::size(kTrackColours)];
}

// A target's line: once the colours are used up, the next round of targets
// takes them again with another dash, so that no two of the targets the
// legend can name look alike (nine colours by five dashes).
QPen trackPen(std::size_t index)
{
    static const Qt::PenStyle dashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    return QPen(trackColour(index), 2, dashes[(index / std::size(kTrackColours)) % std::size(dashes)]);
}

QString clock(double seconds)
{
    const long minutes = std::lround(seconds / 60);
    const long inDay = ((minutes % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(inDay / 60, 2, 10, QLatin1Char('0')).arg(inDay % 60, 2, 10, QLatin1Char('0'));
}

QPolygonF line(const Frame& f, const std::vector<double>& times, const std::vector<double>& altitudes)
{
    QPolygonF points;
    for (std::size_t i = 0; i < times.size() && i < altitudes.size(); ++i)
        points << QPointF(f.x(times[i]), Frame::y(altitudes[i]));
    return points;
}

// The piece of a line between the times from and to, cut to its samples,
// with the line's own height at both ends: the samples are joined straight,
// so the piece lies exactly on the line it covers. Empty when nothing of it
// is on the chart.
QPolygonF piece(const Frame& f, const std::vector<double>& times, const std::vector<double>& altitudes, double from,
                double to)
{
    QPolygonF points;
    const std::size_t count = std::min(times.size(), altitudes.size());
    if (count < 2 || !(from < to))
        return points;
    from = std::max(from, times.front());
    to = std::min(to, times[count - 1]);
    if (!(from < to))
        return points;
    const auto end = times.begin() + static_cast<std::ptrdiff_t>(count);
    auto heightAt = [&](double time) {
        const auto next = std::upper_bound(times.begin() + 1, end - 1, time);
        const auto i = static_cast<std::size_t>(next - times.begin());
        const double share = (time - times[i - 1]) / (times[i] - times[i - 1]);
        return altitudes[i - 1] + share * (altitudes[i] - altitudes[i - 1]);
    };
    points << QPointF(f.x(from), Frame::y(heightAt(from)));
    for (std::size_t i = 0; i < count; ++i)
        if (times[i] > from && times[i] < to)
            points << QPointF(f.x(times[i]), Frame::y(altitudes[i]));
    points << QPointF(f.x(to), Frame::y(heightAt(to)));
    return points;
}

void paintNight(QPainter& p, const NightPlotData& data)
{
    Frame f;
    if (!data.times.empty()) {
        f.first = data.times.front();
        f.last = std::max(data.times.back(), f.first + 60);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
    p.setFont(plotFont());
    const QPen axisPen(Qt::black, 1);
    const QPen gridPen(QColor(220, 220, 220), 1);
    const QRectF box(kLeft, kTop, kRight - kLeft, kBottom - kTop);

    // The sky: day grey, twilight a lighter grey, darkness white.
    const QColor day(200, 200, 200);
    const QColor twilight(232, 232, 232);
    auto shade = [&](double from, double to, const QColor& colour) {
        from = std::max(from, f.first);
        to = std::min(to, f.last);
        if (to > from)
            p.fillRect(QRectF(f.x(from), kTop, f.x(to) - f.x(from), kBottom - kTop), colour);
    };
    const double dusk = data.darkStart.value_or(f.last);
    const double dawn = data.darkEnd.value_or(f.first);
    if (data.sunset)
        shade(f.first, *data.sunset, day);
    shade(data.sunset.value_or(f.first), dusk, data.darkStart || data.sunset ? twilight : day);
    shade(dawn, data.sunrise.value_or(f.last), data.darkEnd || data.sunrise ? twilight : day);
    if (data.sunrise)
        shade(*data.sunrise, f.last, day);

    // Hours along the bottom, altitudes on the left, airmasses on the right.
    for (double hour = std::ceil(f.first / 3600) * 3600; hour <= f.last; hour += 3600) {
        const double x = f.x(hour);
        p.setPen(gridPen);
        p.drawLine(QPointF(x, kTop), QPointF(x, kBottom));
        p.setPen(axisPen);
        p.drawText(QRectF(x - 30, kBottom + 6, 60, 20), Qt::AlignHCenter | Qt::AlignTop, clock(hour));
    }
    for (int altitude = 0; altitude <= 90; altitude += 15) {
        const double y = Frame::y(altitude);
        p.setPen(gridPen);
        p.drawLine(QPointF(kLeft, y), QPointF(kRight, y));
        p.setPen(axisPen);
        p.drawText(QRectF(0, y - 10, kLeft - 8, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(altitude));
    }
    p.setPen(axisPen);
    for (const AirmassTick& tick : data.airmassScale) {
        const double y = Frame::y(tick.altitudeDeg);
        p.drawLine(QPointF(kRight, y), QPointF(kRight + 5, y));
        p.drawText(QRectF(kRight + 8, y - 10, 40, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(tick.airmass, 'f', 1));
    }
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.drawText(QRectF(kLeft, kBottom + 30, kRight - kLeft, 24), Qt::AlignHCenter, QStringLiteral("UTC"));
    drawAxisTitle(p, QPointF(18, (kTop + kBottom) / 2.0), -90, QStringLiteral("Altitude (deg)"));
    drawAxisTitle(p, QPointF(kRight + 58, (kTop + kBottom) / 2.0), 90, QStringLiteral("Airmass"));
    drawTitle(p, kWidth, shownText(data.title));

    p.setClipRect(box);
    const QPen minimumPen(Qt::black, 1, Qt::DotLine);
    p.setPen(minimumPen);
    p.drawLine(QPointF(kLeft, Frame::y(data.minAltitudeDeg)), QPointF(kRight, Frame::y(data.minAltitudeDeg)));
    const QPen moonPen(QColor(120, 120, 120), 2, Qt::DashLine);
    p.setPen(moonPen);
    p.drawPolyline(line(f, data.times, data.moonAltitudesDeg));
    // A scheduled block thick over its target's line; flat ends, so that
    // it stops where the block does.
    auto blockPen = [](const QColor& colour) { return QPen(colour, 6, Qt::SolidLine, Qt::FlatCap); };
    bool blocksDrawn = false;
    // The standard fields' visits in one colour of their own, none of the
    // targets': they calibrate the night, they are not its science.
    const QColor standardColour(0, 0, 0);
    bool standardsDrawn = false;
    for (std::size_t i = 0; i < data.targets.size(); ++i) {
        const AltitudeTrack& track = data.targets[i];
        p.setPen(trackPen(i));
        p.drawPolyline(line(f, data.times, track.altitudesDeg));
        if (track.blockStart && track.blockEnd) {
            const QPolygonF block = piece(f, data.times, track.altitudesDeg, *track.blockStart, *track.blockEnd);
            if (!block.isEmpty()) {
                p.setPen(blockPen(track.standard ? standardColour : trackColour(i)));
                p.drawPolyline(block);
                blocksDrawn = blocksDrawn || !track.standard;
                standardsDrawn = standardsDrawn || track.standard;
            }
        }
    }
    p.setClipping(false);

    // Legend, right of the airmass scale. Its last rows always explain the
    // Moon, the limit and the blocks; the targets take what is left, and
    // when they do not all fit a row says how many are left out.
    double y = kLegendTop;
    const double legendLeft = kRight + 80;
    auto entry = [&](const std::optional<QPen>& pen, const QString& text) {
        if (pen) {
            p.setPen(*pen);
            p.drawLine(QPointF(legendLeft, y), QPointF(legendLeft + 25, y));
        }
        p.setPen(axisPen);
        p.drawText(QRectF(legendLeft + 30, y - 10, kWidth - legendLeft - 32, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
        y += kLegendStep;
    };
    const std::size_t fixedRows = 2 + (blocksDrawn ? 1 : 0) + (standardsDrawn ? 1 : 0);
    const std::size_t targetRows = kLegendRows - fixedRows;
    const std::size_t named = data.targets.size() <= targetRows ? data.targets.size() : targetRows - 1;
    for (std::size_t i = 0; i < named; ++i)
        entry(trackPen(i), shownText(data.targets[i].name));
    if (named < data.targets.size())
        entry(std::nullopt, QStringLiteral("\u2026 and %1 more").arg(data.targets.size() - named));
    entry(moonPen, QStringLiteral("Moon"));
    entry(minimumPen, QStringLiteral("min. altitude"));
    if (blocksDrawn)
        entry(blockPen(QColor(120, 120, 120)), QStringLiteral("scheduled block"));
    if (standardsDrawn)
        entry(blockPen(standardColour), QStringLiteral("standard visit"));
}

}  // namespace

std::optional<std::string> renderNightPlot(const NightPlotData& data, const std::string& fileName)
{
    return renderPicture(fileName, kWidth, kHeight, shownText(data.title), QStringLiteral("Altitude through the night"),
                         [&](QPainter& painter) { paintNight(painter, data); });
}

}  // namespace yux3::plot
