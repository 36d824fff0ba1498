#pragma once

namespace yux3::ui {

// Makes the application's style draw group box frames itself where the
// desktop's style (Fusion, the toolkit's own) would load a picture for
// them: reading that one picture makes the toolkit look through every
// image format plugin installed, on each start. Everything else is drawn
// by the desktop's style as before. Call once the application exists.
void installWindowStyle();

}  // namespace yux3::ui
