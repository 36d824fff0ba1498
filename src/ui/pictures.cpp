#include "pictures.h"

#include <QFile>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>

#include "fonts.h"

namespace yux3::ui {

namespace {

// The picture is a 16-colour bitmap; drawing only in these colours, without
// antialiasing, keeps the conversion to the indexed format exact.
const QVector<QRgb>& vgaPalette()
{
    static const QVector<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return palette;
}

const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// The picture's own faces, drawn without antialiasing like every other line.
QFont plotSerifFont(int pixels)
{
    return pixelFont(
        {QStringLiteral("Times New Roman"), QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")},
        QFont::Serif, pixels, false, QFont::NoAntialias);
}

QFont plotSansFont(int pixels)
{
    return pixelFont({QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")},
                     QFont::SansSerif, pixels, false, QFont::NoAntialias);
}

// Text whose ink is centred on (x, y), from the font's tight bounds, so that
// labels line up with their ticks whatever font the system substitutes.
// Texts start on whole pixels: a glyph placed between two is drawn
// differently, and less crisply, than its face draws it.
void drawCentred(QPainter& p, const QString& text, double x, double y)
{
    const QRect ink = QFontMetrics(p.font()).tightBoundingRect(text);
    p.drawText(QPoint(qRound(x - ink.center().x()), qRound(y - ink.center().y())), text);
}

// Right edge of the ink at x, vertically centred on y.
void drawRightAligned(QPainter& p, const QString& text, double x, double y)
{
    const QRect ink = QFontMetrics(p.font()).tightBoundingRect(text);
    p.drawText(QPoint(qRound(x - ink.right() - 1), qRound(y - ink.center().y())), text);
}

// Middle of the curve: halfway between the wavelengths where it crosses half
// its maximum, which puts the letter under the body of lopsided curves too.
double curveMiddle(const PassbandCurve& c)
{
    const auto n = c.wavelength.size();
    const double peak = *std::max_element(c.response.begin(), c.response.end());
    const double half = peak / 2;
    double rise = c.wavelength.front();
    double fall = c.wavelength.back();
    for (qsizetype i = 1; i < n; ++i) {
        if (c.response[i - 1] < half && c.response[i] >= half) {
            const double t = (half - c.response[i - 1]) / (c.response[i] - c.response[i - 1]);
            rise = c.wavelength[i - 1] + t * (c.wavelength[i] - c.wavelength[i - 1]);
            break;
        }
    }
    for (qsizetype i = n - 1; i > 0; --i) {
        if (c.response[i] < half && c.response[i - 1] >= half) {
            const double t = (c.response[i - 1] - half) / (c.response[i - 1] - c.response[i]);
            fall = c.wavelength[i - 1] + t * (c.wavelength[i] - c.wavelength[i - 1]);
            break;
        }
    }
    return (rise + fall) / 2;
}

// Nearly every pixel of the drawing is exactly one of the palette's colours,
// and neighbours mostly share one, so the index of the pixel before is tried
// first and a colour is searched only where it changes. The toolkit's own
// conversion looks for the nearest colour of every pixel, which cost as much
// as all the drawing. A colour not in the palette (none is drawn) still gets
// the nearest entry, as it would there.
QImage toPaletteIndices(const QImage& rgb, const QVector<QRgb>& palette)
{
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    const auto nearest = [&palette](QRgb colour) {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < palette.size(); ++i) {
            const QRgb entry = palette[i];
            const int dr = qRed(colour) - qRed(entry);
            const int dg = qGreen(colour) - qGreen(entry);
            const int db = qBlue(colour) - qBlue(entry);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
                if (distance == 0)
                    break;
            }
        }
        return static_cast<uchar>(best);
    };
    const int width = rgb.width();
    QRgb lastColour = palette.value(0) ^ 0xffffffu;  // no colour of the picture
    uchar lastIndex = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* to = indexed.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = from[x] | 0xff000000u;  // opaque: RGB32 keeps no alpha
            if (colour != lastColour) {
                lastColour = colour;
                lastIndex = nearest(colour);
            }
            to[x] = lastIndex;
        }
    }
    return indexed;
}

QImage folderImage()
{
    // k black, d dark yellow (the back of the folder), y yellow (the open
    // flap), w white (highlights), . transparent.
    static const char* const map[] = {
        "..kkkk..........", ".kwyyyk.........", ".kyyyyykkkkkkk..", ".kyddddddddddk..",
        ".kydkkkkkkkkkkkk", ".kydkyyyyyyyyyyk", ".kdkyyyyyyyyyyk.", ".kdkyyyyyyyyyyk.",
        ".kkyyyyyyyyyyk..", ".kkyyyyyyyyyyk..", ".kyyyyyyyyyyk...", ".kkkkkkkkkkkk...",
    };
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            switch (map[y][x]) {
            case 'k':
                image.setPixel(x, y, qRgb(0, 0, 0));
                break;
            case 'd':
                image.setPixel(x, y, qRgb(128, 128, 0));
                break;
            case 'y':
                image.setPixel(x, y, qRgb(255, 255, 0));
                break;
            case 'w':
                image.setPixel(x, y, qRgb(255, 255, 255));
                break;
            default:
                break;
            }
        }
    }
    return image;
}

}  // namespace

QVector<PassbandCurve> parsePassbands(const QString& text)
{
    QVector<PassbandCurve> curves;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("band,")))
            continue;
        const QStringList cells = line.split(QLatin1Char(','));
        if (cells.size() != 3)
            return {};
        bool okW = false;
        bool okR = false;
        const QString band = cells[0].trimmed();
        const double w = cells[1].trimmed().toDouble(&okW);
        const double r = cells[2].trimmed().toDouble(&okR);
        if (band.isEmpty() || !okW || !okR || r < 0.0 || r > 1.0)
            return {};
        if (curves.isEmpty() || curves.back().band != band) {
            for (const auto& c : curves)
                if (c.band == band)
                    return {};  // a band split over two places
            curves.push_back({band, {}, {}});
        }
        auto& c = curves.back();
        if (!c.wavelength.isEmpty() && w <= c.wavelength.back())
            return {};
        c.wavelength.push_back(w);
        c.response.push_back(r);
    }
    for (const auto& c : curves)
        if (c.wavelength.size() < 2)
            return {};
    return curves;
}

QVector<PassbandCurve> passbandCurves()
{
    QFile file(QStringLiteral(":/yux3/passbands.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parsePassbands(QString::fromUtf8(file.readAll()));
}

double PassbandAxes::column(double wavelength)
{
    return boxLeft + (wavelength - minWavelength) / (maxWavelength - minWavelength) * (boxRight - boxLeft);
}

double PassbandAxes::row(double response)
{
    return boxBottom - response * (boxBottom - fullResponseRow);
}

QFont passbandLabelFont(int pixels)
{
    return plotSansFont(pixels);
}

QFont passbandTitleFont(int pixels)
{
    return plotSerifFont(pixels);
}

QImage passbandPicture(QSize size)
{
    using A = PassbandAxes;
    if (size.isEmpty())
        size = {A::pictureWidth, A::pictureHeight};
    // The plot is laid out on the 768 x 574 design and drawn at the size it
    // is shown: every coordinate and face is scaled, each line is drawn one
    // pixel wide at the size it ends up, so nothing is lost to shrinking.
    const double sx = double(size.width()) / A::pictureWidth;
    const double sy = double(size.height()) / A::pictureHeight;
    const auto X = [sx](double x) { return x * sx; };
    const auto Y = [sy](double y) { return y * sy; };
    // A filled band from design column (row) a to b, at least one pixel.
    const auto span = [](double from, double to) {
        const int a = qRound(from);
        return std::pair<int, int>{a, std::max(qRound(to) - a, 1)};
    };
    const auto face = [sy](int pixels) { return std::max(qRound(pixels * sy), 1); };

    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(kWhite);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);

        // Frame along the picture's edges.
        const int frame = std::max(qRound(2 * std::min(sx, sy)), 1);
        p.fillRect(0, 0, size.width(), frame, kBlack);
        p.fillRect(0, size.height() - frame, size.width(), frame, kBlack);
        p.fillRect(0, 0, frame, size.height(), kBlack);
        p.fillRect(size.width() - frame, 0, frame, size.height(), kBlack);

        // Plot box: one-pixel sides on the scaled box's edges.
        const int boxLeft = qRound(X(A::boxLeft));
        const int boxRight = qRound(X(A::boxRight));
        const int boxTop = qRound(Y(A::boxTop));
        const int boxBottom = qRound(Y(A::boxBottom));
        const int boxW = boxRight - boxLeft + 1;
        const int boxH = boxBottom - boxTop + 1;
        p.fillRect(boxLeft, boxTop, boxW, 1, kBlack);
        p.fillRect(boxLeft, boxBottom, boxW, 1, kBlack);
        p.fillRect(boxLeft, boxTop, 1, boxH, kBlack);
        p.fillRect(boxRight, boxTop, 1, boxH, kBlack);

        // Vertical axis: ticks point into the box from the left side.
        p.setFont(passbandLabelFont(face(15)));
        for (int step = 1; step <= 10; ++step) {
            const double y = A::row(step / 10.0);
            const bool major = step % 2 == 0;
            const int row = qRound(Y(y));
            p.fillRect(boxLeft + 1, row, span(X(A::boxLeft), X(A::boxLeft + (major ? 8 : 4))).second, 1, kBlack);
            if (major) {
                p.setPen(kGrey);
                drawRightAligned(p, QString::number(step / 10.0, 'f', 1), X(A::boxLeft - 7), row);
            }
        }
        // Horizontal axis: ticks point up from the bottom side.
        for (int w = 3000; w <= 9000; w += 500) {
            const int x = qRound(X(A::column(w)));
            const bool major = w % 1000 == 0;
            const int len = span(Y(A::boxBottom - (major ? 8 : 4)), Y(A::boxBottom)).second;
            p.fillRect(x, boxBottom - len, 1, len, kBlack);
            if (major) {
                p.setPen(kGrey);
                drawCentred(p, QString::number(w), x, Y(A::boxBottom + 17));
            }
        }

        // Axis titles.
        p.setPen(kBlack);
        p.setFont(passbandTitleFont(face(22)));
        drawCentred(p, QString::fromUtf8("\u03bb(\u00c5)"), X((A::boxLeft + A::boxRight) / 2.0), Y(A::boxBottom + 52));
        p.save();
        p.translate(X(42), Y((A::boxTop + A::boxBottom) / 2.0));
        p.rotate(-90);
        drawCentred(p, QStringLiteral("response"), 0, 0);
        p.restore();

        // Curves, then their letters.
        const auto curves = passbandCurves();
        p.setClipRect(boxLeft + 1, boxTop + 1, boxW - 2, boxH - 2);
        p.setPen(QPen(kGrey, 0));
        for (const auto& c : curves) {
            QPolygonF line;
            for (qsizetype i = 0; i < c.wavelength.size(); ++i)
                line << QPointF(X(A::column(c.wavelength[i])), Y(A::row(c.response[i])));
            p.drawPolyline(line);
        }
        p.setPen(kBlue);
        p.setFont(passbandTitleFont(face(26)));
        for (const auto& c : curves)
            drawCentred(p, c.band, X(A::column(curveMiddle(c))), Y(A::row(0.25)));
    }
    return toPaletteIndices(canvas, vgaPalette());
}

QImage iconPicture(int size)
{
    // Stripe edges of the 64-pixel picture, scaled and rounded for other sizes.
    static constexpr std::array<int, 6> edges = {0, 13, 25, 38, 51, 64};
    static const std::array<QRgb, 5> colours = {
        qRgb(154, 5, 145), qRgb(45, 35, 248), qRgb(6, 223, 19), qRgb(234, 108, 12), qRgb(215, 19, 4),
    };
    size = std::max(size, 1);
    QImage image(size, size, QImage::Format_ARGB32);
    // Every row is the same: the first is drawn, the others copy it.
    auto* first = reinterpret_cast<QRgb*>(image.scanLine(0));
    for (std::size_t s = 0; s < colours.size(); ++s) {
        const int from = (edges[s] * size + 32) / 64;
        const int to = (edges[s + 1] * size + 32) / 64;
        std::fill(first + from, first + to, colours[s]);
    }
    for (int y = 1; y < size; ++y)
        std::copy(first, first + size, reinterpret_cast<QRgb*>(image.scanLine(y)));
    return image;
}

namespace {

// The stripes at any size, drawn when a size is asked for: the window system
// wants one or two of them, most never, so nothing is drawn ahead.
class StripesIconEngine : public QIconEngine {
public:
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        return QPixmap::fromImage(iconPicture(side));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side > 0)
            painter->drawImage(QRect(rect.topLeft(), QSize(side, side)), iconPicture(side));
    }

    // The sizes the desktop's icon files come in.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : kApplicationIconSizes)
            sizes.push_back({side, side});
        return sizes;
    }

    QIconEngine* clone() const override { return new StripesIconEngine; }
    QString key() const override { return QStringLiteral("yux3stripes"); }
};

}  // namespace

QIcon applicationIcon()
{
    return QIcon(new StripesIconEngine);
}

QPixmap folderPicture()
{
    return QPixmap::fromImage(folderImage());
}

}  // namespace yux3::ui
