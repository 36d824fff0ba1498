#pragma once

class QStyle;

namespace yux3::ui {

// Makes the application's style draw group box frames itself where the
// desktop's style (Fusion, the toolkit's own) would load a picture for
// them: reading that one picture makes the toolkit look through every
// image format plugin installed, on each start. Everything else is drawn
// by the desktop's style as before. Call once the application exists.
void installWindowStyle();

// The style of the main window's controls: the application's style with its
// frames, margins and arrows measured at 96 dpi whatever the font dpi, as the
// window's own positions and fonts are. Shared, owned by the application.
QStyle* controlStyle();

}  // namespace yux3::ui
