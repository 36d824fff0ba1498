#pragma once

#include <QFont>
#include <QStringList>

namespace yux3::ui {

// A face from families in order of preference, at a pixel height: every
// position in the windows and pictures is laid out in pixels, so the height
// must not follow the screen's dots per inch.
QFont pixelFont(const QStringList& families, QFont::StyleHint hint, int pixelHeight, bool bold = false,
                QFont::StyleStrategy strategy = QFont::PreferDefault);

// The faces of the windows' texts: "MS Sans Serif" and "Palatino Linotype",
// for whose widths the controls are placed. Where one is not installed, a
// face of the same widths comes next, so that no caption outgrows its
// control, and then any face of the same kind.
QFont sansFont(int pixelHeight, bool bold = false);
QFont serifFont(int pixelHeight, bool bold = false);

}  // namespace yux3::ui
