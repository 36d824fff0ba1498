#pragma once

#include <QPalette>

namespace yux3::ui {

// The colours both windows are drawn in, whatever the desktop's theme: a
// light grey face, white fields and black text. The band colours, the black
// "K" letters and the result rows were chosen to stand on that face; under a
// dark desktop palette black and maroon letters would all but vanish.
QPalette windowPalette();

}  // namespace yux3::ui
