#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVector>

// The pictures the windows show. All of them are drawn by the program, so
// nothing but the passband table has to travel with it.
namespace yux3::ui {

// One sampled passband: wavelengths in angstrom, rising; responses 0..1.
struct PassbandCurve {
    QString band;  // "U", "B", "V", "R", "I"
    QVector<double> wavelength;
    QVector<double> response;
};

// The embedded table (resource ":/yux3/passbands.csv"), curves in the
// table's order. Empty when the table cannot be read or a row is malformed.
QVector<PassbandCurve> passbandCurves();
// Parses the text of a passband table: lines starting with '#' and the
// header line "band,..." are skipped. Empty on any malformed row.
QVector<PassbandCurve> parsePassbands(const QString& text);

// Geometry of the passband plot inside the 768 x 574 picture.
struct PassbandAxes {
    static constexpr int pictureWidth = 768;
    static constexpr int pictureHeight = 574;
    static constexpr int boxLeft = 113;    // column of the left side
    static constexpr int boxRight = 722;   // column of the right side
    static constexpr int boxTop = 28;      // row of the top side
    static constexpr int boxBottom = 483;  // row of the bottom side
    // The wavelength range the box spans, a little wider than the labels so
    // that the I band's red tail stays inside.
    static constexpr double minWavelength = 2900.0;
    static constexpr double maxWavelength = 9200.0;
    // A response of 1.0 sits a few rows under the top side so that the
    // peaks stay visible instead of merging with the black line.
    static constexpr int fullResponseRow = 34;

    static double column(double wavelength);
    static double row(double response);
};

// The plot at the given size in pixels (768 x 574 when none is given), its
// design coordinates and face heights scaled to it; Format_Indexed8 with the
// 16 colours of the VGA palette.
QImage passbandPicture(QSize size = {});
// The faces of the tick labels and of the titles and curve letters, at a
// pixel height: 15, 22 and 26 on the 768 x 574 design, scaled with its
// height.
QFont passbandLabelFont(int pixels);
QFont passbandTitleFont(int pixels);

// The five band stripes, purple, blue, green, orange and red from the left;
// size x size, opaque. At 64 pixels they are 13, 12, 13, 13 and 13 pixels
// wide; other sizes scale those edges, so every size shows the same picture.
QImage iconPicture(int size = 64);
// The sizes the desktop's icon files come in.
inline constexpr int kApplicationIconSizes[] = {16, 32, 48, 64, 128, 256};
// The same picture at any size, drawn only when that size is asked for; it
// names kApplicationIconSizes as its sizes.
QIcon applicationIcon();

// 16 x 12 yellow open folder on a transparent background.
QPixmap folderPicture();

}  // namespace yux3::ui
