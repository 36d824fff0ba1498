// The drawn pictures: passbands, icon and folder.
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "uitestsupport.h"

using yux3::ui::PassbandAxes;
using yux3::ui::PassbandCurve;

namespace {

// The tests compare pixels for exact equality with these values. qRgb sets alpha to 255, so a
// blended edge pixel or a partly transparent one does not count as any of them.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kBlue = qRgb(0, 0, 255);

// The table as this test reads it, independently of the program's parser:
// band -> (wavelength, response) rows.
struct Sample {
    double wavelength;
    double response;
};

// Returns an empty table when the resource cannot be opened. The size check in
// curvePeaksAtItsWavelength_data turns that into a failure.
QMap<QString, QVector<Sample>> readTable()
{
    QMap<QString, QVector<Sample>> table;
    QFile file(QStringLiteral(":/yux3/passbands.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Trimming drops a trailing carriage return. Blank lines do not give three cells, and the
        // column header has no number in its second cell, so ok stays false and both are skipped.
        const QList<QByteArray> cells = line.trimmed().split(',');
        bool ok = false;
        const double w = cells.size() == 3 ? cells[1].toDouble(&ok) : 0.0;
        if (ok)
            table[QString::fromLatin1(cells[0])].push_back({w, cells[2].toDouble()});
    }
    return table;
}

// Mean wavelength of the rows that reach the curve's maximum (the I band
// stays at 1.0 over two rows).
double peakWavelength(const QVector<Sample>& rows)
{
    // Needs at least one row with a response of 0 or more, otherwise n stays 0 and the division
    // gives no usable number. Comparing doubles with == is sound here because top is a copy of one
    // of the responses. Rows at 8000 and 8100 that share the maximum would give 8050.
    double top = 0.0;
    for (const auto& s : rows)
        top = std::max(top, s.response);
    double sum = 0.0;
    int n = 0;
    for (const auto& s : rows)
        if (s.response == top) {
            sum += s.wavelength;
            ++n;
        }
    return sum / n;
}

// The sizes the desktop files come in.
void addIconSizeRows()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// Looks for the exact colour and stops at the first hit. The area is clipped to the image first,
// so one that lies wholly outside gives false, and a negated check on such an area would pass
// without testing anything.
bool anyPixel(const QImage& image, const QRect& area, QRgb colour)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// The sizes the diagram window shows the picture at: its place, 668 x 489,
// in the pixels of screens of pixel ratio 1 and 2.
void addShownSizeRows()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("ratio 1") << QSize(668, 489);
    QTest::newRow("ratio 2") << QSize(1336, 978);
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    // Projects p onto the line through a and b and clamps the position t to 0..1, so that points
    // beyond an end are measured to that end. With a = (0,0), b = (2,0) and p = (5,4), t is 2.5
    // before clamping and 1 after, the nearest point is (2,0) and the distance is 5. When a equals
    // b, t is 0 and the distance to a is returned, with no division by zero.
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// The ink of a colour in an area: its bounding box's pixels as a mask.
QImage inkOf(const QImage& image, const QRect& area, QRgb colour)
{
    // Starts as a null rectangle. Uniting it with the first matching pixel yields just that pixel,
    // and later ones widen it. If nothing matches it stays null and the mask becomes a null image.
    QRect ink;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) == colour)
                ink |= QRect(x, y, 1, 1);
    // The mask has one bit per pixel and starts at its ink box's corner, so two masks compare
    // equal when the shapes agree, wherever they were drawn and whatever colour was asked for.
    QImage mask(ink.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (image.pixel(ink.left() + x, ink.top() + y) == colour)
                mask.setPixel(x, y, 1);
    return mask;
}

// A text drawn alone in a face, as the reference for what the picture shows.
QImage referenceInk(const QString& text, const QFont& font)
{
    // The baseline starts at (50, 60), which leaves 150 columns to the right and 60 rows above.
    // Text that needs more would be cut off, and the reference would no longer show the whole
    // label.
    QImage canvas(200, 100, QImage::Format_RGB32);
    canvas.fill(kWhite);
    QPainter p(&canvas);
    // Without antialiasing the strokes are drawn in pure kGrey. Blended edge pixels would be
    // missed by the exact match in inkOf.
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(QColor(kGrey));
    p.drawText(QPointF(50, 60), text);
    p.end();
    return inkOf(canvas, canvas.rect(), kGrey);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot named like a test with _data appended
// supplies its rows. The tests of the default picture share m_plot, while those of the shown sizes
// draw their own image and scale the PassbandAxes coordinates to it.
class TestPictures : public QObject {
    Q_OBJECT

private:
    // The passband picture at its default size, set once in initTestCase and then only read. At
    // this size PassbandAxes positions are pixel positions, so the tests use them unscaled.
    QImage m_plot;

private slots:
    void initTestCase()
    {
        // Qt Test calls this before the other slots and runs none of them if it fails, so they can
        // read m_plot without checking it for null.
        m_plot = yux3::ui::passbandPicture();
        QVERIFY(!m_plot.isNull());
    }

    void passbandPictureIsA16ColourBitmap()
    {
        QCOMPARE(m_plot.size(), QSize(768, 574));
        QCOMPARE(m_plot.format(), QImage::Format_Indexed8);
        // Indexed8 allows up to 256 table entries, so the format alone does not prove the limit of
        // 16.
        QVERIFY(m_plot.colorCount() <= 16);
        QSet<QRgb> used;
        for (int y = 0; y < m_plot.height(); ++y)
            for (int x = 0; x < m_plot.width(); ++x)
                used.insert(m_plot.pixel(x, y));
        QVERIFY2(used.size() <= 16, qPrintable(QString::number(used.size())));
        // Later tests search for exactly these two values: grey for curves and tick labels, blue
        // for the band letters.
        QVERIFY(used.contains(kBlue) && used.contains(kGrey));
    }

    void passbandPictureHasFrameAndBox()
    {
        const int w = m_plot.width();
        const int h = m_plot.height();
        // The frame is two pixels thick, so d runs over the outermost row and the one next to it,
        // at the top and at the bottom.
        for (int x = 0; x < w; ++x)
            for (int d = 0; d < 2; ++d) {
                QCOMPARE(m_plot.pixel(x, d), kBlack);
                QCOMPARE(m_plot.pixel(x, h - 1 - d), kBlack);
            }
        for (int y = 0; y < h; ++y)
            for (int d = 0; d < 2; ++d) {
                QCOMPARE(m_plot.pixel(d, y), kBlack);
                QCOMPARE(m_plot.pixel(w - 1 - d, y), kBlack);
            }
        // White background inside the frame, around and inside the box.
        for (const QPoint p :
             {QPoint(4, 4), QPoint(w - 5, h - 5), QPoint(60, 15), QPoint(740, 300), QPoint(400, 200), QPoint(130, 40)})
            QCOMPARE(m_plot.pixel(p), kWhite);
        // The plot box: columns 113 and 722, rows 28 and 483.
        for (int x = 113; x <= 722; ++x) {
            QCOMPARE(m_plot.pixel(x, 28), kBlack);
            QCOMPARE(m_plot.pixel(x, 483), kBlack);
        }
        for (int y = 28; y <= 483; ++y) {
            QCOMPARE(m_plot.pixel(113, y), kBlack);
            QCOMPARE(m_plot.pixel(722, y), kBlack);
        }
        // These columns lie just outside the two sides of the box, so a side drawn one pixel wider
        // outwards fails here.
        QCOMPARE(m_plot.pixel(112, 250), kWhite);
        QCOMPARE(m_plot.pixel(723, 250), kWhite);
    }

    void passbandScaleSpansTheLabels()
    {
        // The box spans a little more than 3000..9000 and 0..1.0.
        QVERIFY(PassbandAxes::column(3000) > PassbandAxes::boxLeft + 2);
        QVERIFY(PassbandAxes::column(3000) < PassbandAxes::boxLeft + 40);
        QVERIFY(PassbandAxes::column(9000) < PassbandAxes::boxRight - 2);
        QVERIFY(PassbandAxes::column(9000) > PassbandAxes::boxRight - 40);
        // A response of 0 falls exactly on the bottom side. The cast is there because QCOMPARE
        // wants both values of the same type.
        QCOMPARE(PassbandAxes::row(0.0), double(PassbandAxes::boxBottom));
        // Rows count downwards, so a response of 1.0 has to give a row number a little larger than
        // that of the top side.
        QVERIFY(PassbandAxes::row(1.0) > PassbandAxes::boxTop);
        QVERIFY(PassbandAxes::row(1.0) < PassbandAxes::boxTop + 10);
    }

    void passbandAxisLabelsAndTitles()
    {
        // Grey tick labels beside every major tick, black titles, nothing grey
        // or black in the gaps between the labels.
        for (int step = 2; step <= 10; step += 2) {
            // An integer step divided by 10.0 gives 0.2 to 1.0 without adding up rounding errors.
            // The area searched is 13 rows high, centred on the tick, and ends four columns left
            // of the box side.
            const int y = qRound(PassbandAxes::row(step / 10.0));
            QVERIFY2(anyPixel(m_plot, QRect(PassbandAxes::boxLeft - 60, y - 6, 57, 13), kGrey),
                     qPrintable(QString::number(step)));
        }
        for (int wl = 3000; wl <= 9000; wl += 1000) {
            const int x = qRound(PassbandAxes::column(wl));
            QVERIFY2(anyPixel(m_plot, QRect(x - 20, PassbandAxes::boxBottom + 4, 41, 26), kGrey),
                     qPrintable(QString::number(wl)));
            // The column halfway to the next label. Seven columns around it must be free of grey,
            // which shows that neighbouring labels do not run together. After 9000 there is no
            // next label, so the check is left out.
            const int gap = qRound(PassbandAxes::column(wl + 500));
            if (wl < 9000)
                QVERIFY(!anyPixel(m_plot, QRect(gap - 3, PassbandAxes::boxBottom + 4, 7, 26), kGrey));
        }
        // "response" upwards at the left, "λ(Å)" under the axis.
        QVERIFY(anyPixel(m_plot, QRect(20, 200, 50, 100), kBlack));
        // Rows 40 to 99 lie above the part of the strip where the title was just found, so a title
        // that is too long or placed too high fails here.
        QVERIFY(!anyPixel(m_plot, QRect(20, 40, 50, 60), kBlack));
        QVERIFY(anyPixel(m_plot, QRect(380, PassbandAxes::boxBottom + 30, 80, 50), kBlack));
    }

    void curvePeaksAtItsWavelength_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<double>("peak");
        const auto table = readTable();
        QCOMPARE(table.size(), 5);
        for (const char* band : {"U", "B", "V", "R", "I"}) {
            // The band must be present before its rows are used: a lookup of a missing one gives
            // an empty list, for which peakWavelength would divide by zero.
            QVERIFY(table.contains(QLatin1String(band)));
            QTest::newRow(band) << QString::fromLatin1(band) << peakWavelength(table[QLatin1String(band)]);
        }
    }

    void curvePeaksAtItsWavelength()
    {
        QFETCH(QString, band);
        QFETCH(double, peak);
        // Within 300 Å of a peak no neighbouring curve comes near 1.0, so the
        // highest grey pixels there belong to this curve.
        const int from = qRound(PassbandAxes::column(peak - 300));
        const int to = qRound(PassbandAxes::column(peak + 300));
        // Rows are scanned from the top of the box downwards, so the first one with grey in the
        // window is the top of the curve. That row alone is judged, and the return ends the test
        // there, since lower rows hold the flanks and would fail the check against response 1.0.
        for (int y = PassbandAxes::boxTop + 1; y < PassbandAxes::boxBottom; ++y) {
            double sum = 0;
            int n = 0;
            // Averaging the grey columns gives the middle of a flat top. Grey at columns 400 to
            // 404 sums to 2010 over 5 pixels, so the peak is taken at 402.
            for (int x = from; x <= to; ++x)
                if (m_plot.pixel(x, y) == kGrey) {
                    sum += x;
                    ++n;
                }
            if (n == 0)
                continue;
            // One row of tolerance allows for rounding when the line is drawn. The column check
            // below allows three, as a flat top need not be symmetrical about the peak.
            QVERIFY2(std::abs(y - PassbandAxes::row(1.0)) <= 1.0, qPrintable(QString::number(y)));
            const double expected = PassbandAxes::column(peak);
            QVERIFY2(std::abs(sum / n - expected) <= 3.0,
                     qPrintable(QStringLiteral("peak column %1, expected %2").arg(sum / n).arg(expected)));
            // The curve falls to the bottom on both sides.
            QVERIFY(anyPixel(m_plot,
                             QRect(PassbandAxes::boxLeft + 1, PassbandAxes::boxBottom - 3,
                                   PassbandAxes::boxRight - PassbandAxes::boxLeft - 1, 3),
                             kGrey));
            return;
        }
        // Reached when no row inside the box has a grey pixel in the window.
        QFAIL("no curve drawn");
    }

    void bandLetterUnderCurveMiddle_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<double>("middle");
        const auto table = readTable();
        for (const char* band : {"U", "B", "V", "R", "I"}) {
            // Halfway between the first and last rows at or above half maximum.
            double low = 0;
            // Here 0 in low means that no row has qualified yet, which works because real
            // wavelengths are above 0. low keeps the first row at 0.5 or more and high is
            // overwritten until the last. Rows from 5000 to 6000 would give a middle of 5500.
            double high = 0;
            for (const auto& s : table[QLatin1String(band)])
                if (s.response >= 0.5) {
                    if (low == 0)
                        low = s.wavelength;
                    high = s.wavelength;
                }
            QTest::newRow(band) << QString::fromLatin1(band) << (low + high) / 2;
        }
    }

    void bandLetterUnderCurveMiddle()
    {
        QFETCH(QString, band);
        QFETCH(double, middle);
        const int x = qRound(PassbandAxes::column(middle));
        const int y = qRound(PassbandAxes::row(0.25));
        // A window of 17 by 9 pixels centred on the expected place, so the letter may be a few
        // pixels off but must have ink there.
        QVERIFY(anyPixel(m_plot, QRect(x - 8, y - 4, 17, 9), kBlue));
        // Only at a response of about 0.25.
        QVERIFY(!anyPixel(m_plot, QRect(x - 20, y - 60, 41, 30), kBlue));
        // The two bands that must be free of blue start 30 rows below the expected row and end 31
        // rows above it, which leaves room for the height of the letter itself.
        QVERIFY(!anyPixel(m_plot, QRect(x - 20, y + 30, 41, 30), kBlue));
    }

    // Drawn at the size it is shown, every curve is one connected line of
    // pixels along its whole course: no pixel rows or columns dropped out.
    void curvesStayWholeAtTheShownSize_data() { addShownSizeRows(); }
    void curvesStayWholeAtTheShownSize()
    {
        QFETCH(QSize, size);
        const QImage plot = yux3::ui::passbandPicture(size);
        QCOMPARE(plot.size(), size);
        // Factors from PassbandAxes coordinates to pixels of this image. Width and height are
        // scaled separately because the shown size need not keep the proportions exactly.
        const double sx = double(size.width()) / PassbandAxes::pictureWidth;
        const double sy = double(size.height()) / PassbandAxes::pictureHeight;
        // The inner area of the box without its four sides: it starts one pixel after the left and
        // top sides and ends one pixel before the right and bottom ones. Tick labels and titles
        // outside the box are thereby kept out of the search.
        const QRect inside(qRound(PassbandAxes::boxLeft * sx) + 1, qRound(PassbandAxes::boxTop * sy) + 1,
                           qRound(PassbandAxes::boxRight * sx) - qRound(PassbandAxes::boxLeft * sx) - 1,
                           qRound(PassbandAxes::boxBottom * sy) - qRound(PassbandAxes::boxTop * sy) - 1);
        for (const PassbandCurve& curve : yux3::ui::passbandCurves()) {
            QPolygonF line;
            for (qsizetype i = 0; i < curve.wavelength.size(); ++i)
                line << QPointF(PassbandAxes::column(curve.wavelength[i]) * sx,
                                PassbandAxes::row(curve.response[i]) * sy);
            // The grey pixels within a pixel and a half of the curve's course
            // (not those of a crossing curve further off), and the blue ones
            // of a letter written over it ...
            QSet<QPoint> tube;
            for (qsizetype i = 1; i < line.size(); ++i) {
                // The bounding box of one segment. normalized() is needed because a rising segment
                // ends at a smaller y, which gives a negative height. The margin of 2 makes sure
                // that pixels up to 1.5 away are visited; the distance test, taken from pixel
                // centres, then decides.
                const QRect around = QRectF(line[i - 1], line[i]).normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
                for (int y = around.top(); y <= around.bottom(); ++y)
                    for (int x = around.left(); x <= around.right(); ++x)
                        if (inside.contains(x, y) && (plot.pixel(x, y) == kGrey || plot.pixel(x, y) == kBlue) &&
                            distanceToSegment(QPointF(x + 0.5, y + 0.5), line[i - 1], line[i]) <= 1.5)
                            tube.insert(QPoint(x, y));
            }
            // Must come before the search for a first pixel, since min_element on an empty set
            // returns end(), which may not be dereferenced.
            QVERIFY2(!tube.isEmpty(), qPrintable(curve.band));
            // ... are one piece, joined at edges or corners ...
            const QPoint first = *std::min_element(tube.begin(), tube.end(), [](QPoint a, QPoint b) {
                // Leftmost, then topmost. Any pixel would do to test whether the tube is
                // connected, but the order of a QSet is unspecified, and this makes the start the
                // same on each run, and with it the count in a failure message.
                return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
            });
            // Flood fill from the first pixel. reached holds what has been found so far and open
            // what still has to be expanded. A pixel enters reached at the moment it is put on
            // open, so it is never queued twice and the loop ends.
            QSet<QPoint> reached{first};
            QList<QPoint> open{first};
            while (!open.isEmpty()) {
                const QPoint p = open.takeLast();
                // Visits the eight neighbours, so pixels that touch at a corner count as joined.
                // The centre itself is visited too but is already in reached.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q = p + QPoint(dx, dy);
                        if (tube.contains(q) && !reached.contains(q)) {
                            reached.insert(q);
                            open << q;
                        }
                    }
            }
            // reached takes pixels from the tube alone, so equal sizes mean equal sets. A smaller
            // count means that the line has a break that the fill could not cross.
            QVERIFY2(
                reached.size() == tube.size(),
                qPrintable(
                    QStringLiteral("%1: %2 of %3 pixels joined").arg(curve.band).arg(reached.size()).arg(tube.size())));
            // ... and cover every column where its course runs inside the
            // box (at a response of 0 it lies on the bottom side).
            QSet<int> columns;
            for (const QPoint& p : reached)
                columns.insert(p.x());
            // Being connected is not enough, as a short remnant of a curve is connected too. This
            // loop therefore walks the ideal course and asks for a pixel in the columns it
            // crosses.
            for (qsizetype i = 1; i < line.size(); ++i) {
                const QPointF a = line[i - 1];
                const QPointF b = line[i];
                // Whole columns from a up to but not including b, which the next segment takes.
                // From 10.2 to 13.0 these are 11 and 12. A vertical segment yields no column, so
                // the division below never sees a zero width.
                for (int x = qCeil(a.x()); x < b.x(); ++x) {
                    // Linear interpolation along the segment. From (10, 100) to (14, 80), column
                    // 12 gives 100 + 2/4 * -20 = 90.
                    const double y = a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
                    if (inside.contains(x, qFloor(y)) && y < inside.bottom() - 1.0)
                        QVERIFY2(columns.contains(x),
                                 qPrintable(QStringLiteral("%1: column %2").arg(curve.band).arg(x)));
                }
            }
        }
    }

    // The tick labels show exactly what their face draws at the scaled
    // height: no stroke of "0.8" or "1.0" lost.
    void tickLabelsStayWholeAtTheShownSize_data() { addShownSizeRows(); }
    void tickLabelsStayWholeAtTheShownSize()
    {
        QFETCH(QSize, size);
        const QImage plot = yux3::ui::passbandPicture(size);
        const double sx = double(size.width()) / PassbandAxes::pictureWidth;
        const double sy = double(size.height()) / PassbandAxes::pictureHeight;
        // The labels are 15 high in the unscaled picture. With a pictureHeight of 574 this rounds
        // to 13 at 489 rows and to 26 at 978. The reference must use the same rounded value as the
        // picture, or the masks differ in size.
        const QFont face = yux3::ui::passbandLabelFont(qRound(15 * sy));
        const int height = qRound(15 * sy);
        for (int step = 2; step <= 10; step += 2) {
            // One fixed decimal, so that step 10 is written "1.0" and not "1".
            const QString label = QString::number(step / 10.0, 'f', 1);
            const int y = qRound(PassbandAxes::row(step / 10.0) * sy);
            // Covers the picture from its left edge to the box, one label height above and below
            // the tick. It must hold this label's grey ink and no other, because ink of a
            // neighbour would enlarge the mask and break the comparison.
            const QRect area(0, y - height, qRound(PassbandAxes::boxLeft * sx), 2 * height);
            QCOMPARE(inkOf(plot, area, kGrey), referenceInk(label, face));
        }
        for (int wl = 3000; wl <= 9000; wl += 1000) {
            const int x = qRound(PassbandAxes::column(wl) * sx);
            const int half = qRound(40 * sx);
            // Starts two rows below the bottom side and reaches 40 unscaled pixels to each side of
            // the tick, wide enough for four digits. inkOf crops the margins, so the shape of the
            // label is compared and not its exact position.
            const QRect area(x - half, qRound(PassbandAxes::boxBottom * sy) + 2, 2 * half, qRound(30 * sy));
            QCOMPARE(inkOf(plot, area, kGrey), referenceInk(QString::number(wl), face));
        }
    }

    void embeddedTableHasFiveCurves()
    {
        const auto curves = yux3::ui::passbandCurves();
        // A failing QCOMPARE leaves the test function, so the loop below can index five curves.
        QCOMPARE(curves.size(), 5);
        const QStringList bands = {"U", "B", "V", "R", "I"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(curves[i].band, bands[i]);
            // Compares the number of points with the independent reading of the table, which shows
            // that the parser neither dropped nor added rows.
            QCOMPARE(curves[i].wavelength.size(), readTable()[bands[i]].size());
        }
    }

    void parsePassbands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("curves");
        // Comment and column header precede the data in all rows but the last, so the tests also
        // show that these two lines are passed over.
        const QString head = QStringLiteral("# comment\nband,wavelength_A,response\n");
        // Mixes both kinds of line ending in one text; the result must still be two curves.
        QTest::newRow("two curves") << head + "U,3000,0\nU,3100,1\nB,3600,0\r\nB,3700,1.0\n" << 2;
        QTest::newRow("blank lines") << head + "\nU,3000,0\n\nU,3100,1\n" << 1;
        // From here on the expected count is 0: one bad row makes the whole table invalid, even
        // where a usable row or curve stands beside it.
        QTest::newRow("too few cells") << head + "U,3000\nU,3100,1\n" << 0;
        QTest::newRow("not a number") << head + "U,3000,x\nU,3100,1\n" << 0;
        QTest::newRow("response above 1") << head + "U,3000,0\nU,3100,1.5\n" << 0;
        QTest::newRow("falling wavelength") << head + "U,3100,0\nU,3000,1\n" << 0;
        // U and B are each valid at first, and wavelengths need to rise only within a band, so B
        // may start below U. The fault is the U row after B: the rows of a band must stand
        // together.
        QTest::newRow("band in two places") << head + "U,3000,0\nU,3100,1\nB,1,0\nB,2,1\nU,4000,0\n" << 0;
        // One point does not make a line, so a band needs at least two rows.
        QTest::newRow("single row") << head + "U,3000,0\n" << 0;
        QTest::newRow("empty") << QString() << 0;
    }

    void parsePassbands()
    {
        QFETCH(QString, text);
        QFETCH(int, curves);
        QCOMPARE(yux3::ui::parsePassbands(text).size(), curves);
    }

    // Stripes of 13, 12, 13, 13 and 13 pixels at 64: both edge columns of
    // each stripe; at other sizes a column well inside each stripe.
    void iconStripes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QList<QRgb>>("colours");
        const QRgb purple = qRgb(154, 5, 145);
        const QRgb blue = qRgb(45, 35, 248);
        const QRgb green = qRgb(6, 223, 19);
        const QRgb orange = qRgb(234, 108, 12);
        const QRgb red = qRgb(215, 19, 4);
        // The stripes start at columns 0, 13, 25, 38 and 51, so each pair holds the first and last
        // column of one stripe. Columns and colours are read by the same index and must have equal
        // lengths.
        QTest::newRow("64") << 64 << QList<int>{0, 12, 13, 24, 25, 37, 38, 50, 51, 63}
                            << QList<QRgb>{purple, purple, blue, blue, green, green, orange, orange, red, red};
        QTest::newRow("16") << 16 << QList<int>{1, 4, 8, 11, 14} << QList<QRgb>{purple, blue, green, orange, red};
        QTest::newRow("32") << 32 << QList<int>{3, 9, 15, 22, 28} << QList<QRgb>{purple, blue, green, orange, red};
        QTest::newRow("48") << 48 << QList<int>{4, 14, 23, 33, 43} << QList<QRgb>{purple, blue, green, orange, red};
        QTest::newRow("128") << 128 << QList<int>{12, 38, 63, 89, 115} << QList<QRgb>{purple, blue, green, orange, red};
        QTest::newRow("256") << 256 << QList<int>{25, 76, 126, 178, 230}
                             << QList<QRgb>{purple, blue, green, orange, red};
    }

    void iconStripes()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, columns);
        QFETCH(QList<QRgb>, colours);
        const QImage icon = yux3::ui::iconPicture(size);
        QCOMPARE(icon.size(), QSize(size, size));
        // The top, middle and bottom rows are sampled to show that a stripe keeps its colour over
        // the full height.
        for (qsizetype i = 0; i < columns.size(); ++i)
            for (int y : {0, size / 2, size - 1})
                QCOMPARE(icon.pixel(columns[i], y), colours[i]);
        // The icon must be opaque throughout, including the corners.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                QCOMPARE(qAlpha(icon.pixel(x, y)), 255);
    }

    void iconFilesMatchTheDrawing_data() { addIconSizeRows(); }

    void iconFilesMatchTheDrawing()
    {
        // The committed PNG files for the desktop must be what the program draws.
        QFETCH(int, size);
        const QString dir = QStringLiteral(YUX3_ASSETS_DIR);
        QString path = dir + QStringLiteral("/icons/hicolor/%1x%1/apps/yux3.png").arg(size);
        const QImage expected = yux3::ui::iconPicture(size);
        QImage file(path);
        QVERIFY2(!file.isNull(), qPrintable(path));
        // The format of a loaded PNG depends on the file, and images of different formats do not
        // compare equal, so it is converted to that of the drawing first.
        QCOMPARE(file.convertToFormat(QImage::Format_ARGB32), expected);
        // The PNG at the top of the assets directory is compared with the 64 pixel drawing.
        if (size == 64) {
            QImage top(dir + QStringLiteral("/yux3.png"));
            QCOMPARE(top.convertToFormat(QImage::Format_ARGB32), expected);
        }
    }

    void svgIconHasTheSameStripes()
    {
        QFile file(QStringLiteral(YUX3_ASSETS_DIR "/yux3.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        const QImage icon = yux3::ui::iconPicture(64);
        // Matches the text literally: the attributes must stand in this order with this spacing,
        // and the colour in lower case, as QColor::name() writes it. A stripe written in another
        // way is not found, and the running total then comes out wrong.
        const QRegularExpression rect(QStringLiteral("<rect x=\"(\\d+)\" y=\"0\" width=\"(\\d+)\" height=\"64\" "
                                                     "fill=\"(#[0-9a-f]{6})\"/>"));
        // The column up to which stripes have been seen. Each rectangle must start exactly there,
        // which rules out gaps, overlaps and a changed order: 0, 13, 25, 38, 51, then 64 at the
        // end. If nothing matches, it stays 0 and the last check fails.
        int covered = 0;
        for (auto it = rect.globalMatch(svg); it.hasNext();) {
            const auto m = it.next();
            const int x = m.captured(1).toInt();
            const int width = m.captured(2).toInt();
            QCOMPARE(x, covered);
            for (int c = x; c < x + width; ++c)
                QCOMPARE(QColor(icon.pixel(c, 0)).name(), m.captured(3));
            covered += width;
        }
        QCOMPARE(covered, 64);
    }

    void applicationIconHasEverySize_data() { addIconSizeRows(); }

    // Drawn when a size is asked for, each size is the picture of that size.
    void applicationIconHasEverySize()
    {
        QFETCH(int, size);
        const QIcon icon = yux3::ui::applicationIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(icon.actualSize(QSize(size, size)), QSize(size, size));
        // The image format behind a pixmap depends on the platform, hence the conversion before
        // comparing.
        QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32), yux3::ui::iconPicture(size));
    }

    void folderPictureHasTransparentBackground()
    {
        const QImage folder = yux3::ui::folderPicture().toImage();
        QCOMPARE(folder.size(), QSize(16, 12));
        QVERIFY(folder.hasAlphaChannel());
        for (const QPoint p : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 11), QPoint(15, 11)})
            QCOMPARE(qAlpha(folder.pixel(p)), 0);
        // The colour comparison includes alpha, so yellow pixels are counted among the opaque ones
        // too. Of the 192 pixels at least 100 must be opaque, but not all, and at least 40 yellow,
        // which leaves the exact outline free apart from the pixels checked below.
        int yellow = 0;
        int opaque = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb c = folder.pixel(x, y);
                opaque += qAlpha(c) == 255 ? 1 : 0;
                yellow += c == qRgb(255, 255, 0) ? 1 : 0;
            }
        QVERIFY(yellow >= 40);
        QVERIFY(opaque >= 100 && opaque < 16 * 12);
        // A black outline, a white highlight on the tab, the dark back and
        // the yellow open flap.
        QCOMPARE(folder.pixel(1, 2), qRgb(0, 0, 0));
        QCOMPARE(folder.pixel(2, 1), qRgb(255, 255, 255));
        QCOMPARE(folder.pixel(4, 3), qRgb(128, 128, 0));
        QCOMPARE(folder.pixel(6, 8), qRgb(255, 255, 0));
    }
};

YUX3_UI_TEST_MAIN(TestPictures)

#include "test_pictures.moc"
