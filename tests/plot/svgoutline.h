#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QXmlStreamReader>

// An SVG read as XML, for tests of what a plot holds: every element's name
// in order (those inside texts too, so that nothing a name smuggles in goes
// unseen), the content of every text element and where it stands, every
// polyline with the stroke it is drawn with, the first title, the picture's
// view box, and the error when it is not well-formed. Points are in the
// picture's own units, with the groups' transforms applied.
namespace yux3::plot::test {

struct SvgPolyline {
    QString stroke;  // as the SVG spells it, "#1f77b4"
    double width = 1;
    QString dashes;  // stroke-dasharray as written; empty for a solid line
    QList<QPointF> points;
};

struct SvgOutline {
    QStringList elements;
    QStringList texts;
    QList<QPointF> textAnchors;  // each text's start on its baseline
    std::vector<SvgPolyline> polylines;
    QRectF viewBox;
    QString title;
    QString error;
};

// The pen and placement an element inherits from the groups around it.
struct SvgContext {
    QString stroke;
    double width = 1;
    QString dashes;
    QTransform transform;
};

inline SvgContext inner(const SvgContext& outer, const QXmlStreamAttributes& attributes)
{
    SvgContext context = outer;
    if (attributes.hasAttribute(QStringLiteral("stroke")))
        context.stroke = attributes.value(QStringLiteral("stroke")).toString();
    if (attributes.hasAttribute(QStringLiteral("stroke-width")))
        context.width = attributes.value(QStringLiteral("stroke-width")).toDouble();
    if (attributes.hasAttribute(QStringLiteral("stroke-dasharray")))
        context.dashes = attributes.value(QStringLiteral("stroke-dasharray")).toString();
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    const QRegularExpressionMatch match = matrix.match(attributes.value(QStringLiteral("transform")));
    if (match.hasMatch()) {
        const QStringList m = match.captured(1).split(QLatin1Char(','));
        if (m.size() == 6)
            context.transform = QTransform(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble(),
                                           m[4].toDouble(), m[5].toDouble()) *
                                outer.transform;
    }
    return context;
}

inline SvgOutline outline(const std::string& svg)
{
    SvgOutline result;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    QString* collecting = nullptr;  // the text or title being read
    QString text;
    bool titleRead = false;
    std::vector<SvgContext> contexts{SvgContext{}};  // one per open element
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            result.elements << xml.name().toString();
            const QXmlStreamAttributes attributes = xml.attributes();
            contexts.push_back(inner(contexts.back(), attributes));
            const SvgContext& context = contexts.back();
            if (xml.name() == QStringLiteral("svg")) {
                const QStringList box = attributes.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
                if (box.size() == 4)
                    result.viewBox = QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
            } else if (xml.name() == QStringLiteral("polyline")) {
                SvgPolyline polyline{context.stroke, context.width, context.dashes, {}};
                const QStringList points =
                    attributes.value(QStringLiteral("points")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (const QString& point : points) {
                    const QStringList xy = point.split(QLatin1Char(','));
                    if (xy.size() == 2)
                        polyline.points << context.transform.map(QPointF(xy[0].toDouble(), xy[1].toDouble()));
                }
                result.polylines.push_back(polyline);
            }
            if (!collecting && xml.name() == QStringLiteral("text")) {
                text.clear();
                collecting = &text;
                result.textAnchors << context.transform.map(QPointF(attributes.value(QStringLiteral("x")).toDouble(),
                                                                    attributes.value(QStringLiteral("y")).toDouble()));
            } else if (!collecting && !titleRead && xml.name() == QStringLiteral("title")) {
                collecting = &result.title;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (collecting)
                *collecting += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            contexts.pop_back();
            if (collecting == &text && xml.name() == QStringLiteral("text")) {
                result.texts << text.trimmed();
                collecting = nullptr;
            } else if (collecting == &result.title && xml.name() == QStringLiteral("title")) {
                titleRead = true;
                collecting = nullptr;
            }
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        result.error = xml.errorString();
    return result;
}

}  // namespace yux3::plot::test
