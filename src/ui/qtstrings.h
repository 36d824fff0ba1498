#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

// Field texts, file names and messages are byte strings below the window;
// the toolkit shows and returns them in the user's locale. Every crossing
// between the two goes through this one pair, so a text comes back to the
// Form with exactly the bytes it left with.
namespace yux3::ui {

inline QString toQString(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStd(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace yux3::ui
