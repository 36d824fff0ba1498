#pragma once

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <string>

// What every plot shares: the face and titles of its text, texts from
// outside made fit to show, and the picture drawn into SVG or PNG bytes.
namespace yux3::plot {

// The face of every plot's text: DejaVu Sans at 14 pixels.
QFont plotFont();

// The plot's title, bold and larger, centred over the picture's width.
void drawTitle(QPainter& p, int width, const QString& text);

// An axis title centred on centre and turned by angle degrees (-90 reads
// upwards, 90 downwards).
void drawAxisTitle(QPainter& p, QPointF centre, double angle, const QString& text);

// A text from outside (a name) as a picture shows it: its control
// characters, which no SVG may hold, become the replacement character.
QString shownText(const std::string& text);

// A picture of width by height drawn by draw: SVG or PNG by fileName's
// extension (either case), nullopt for another name or a failed drawing;
// a PNG also fails, at once, where no thread can be started for its
// painting, which the system's raster painting needs.
// title and description are the SVG's, escaped here.
std::optional<std::string> renderPicture(const std::string& fileName, int width, int height, const QString& title,
                                         const QString& description, const std::function<void(QPainter&)>& draw);

}  // namespace yux3::plot
