#pragma once

#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// An SVG read as XML, for tests of what a plot holds: every element's name
// in order (those inside texts too, so that nothing a name smuggles in goes
// unseen), the content of every text element, the first title, and the
// error when it is not well-formed.
namespace yux3::plot::test {

struct SvgOutline {
    QStringList elements;
    QStringList texts;
    QString title;
    QString error;
};

inline SvgOutline outline(const std::string& svg)
{
    SvgOutline result;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    QString* collecting = nullptr;  // the text or title being read
    QString text;
    bool titleRead = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            result.elements << xml.name().toString();
            if (!collecting && xml.name() == QStringLiteral("text")) {
                text.clear();
                collecting = &text;
            } else if (!collecting && !titleRead && xml.name() == QStringLiteral("title")) {
                collecting = &result.title;
            }
            break;
        case QXmlStreamReader::Characters:
            if (collecting)
                *collecting += xml.text();
            break;
        case QXmlStreamReader::EndElement:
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
