/*
 * Builds one fixed palette: base colours through the constructor, then single roles on top, and at
 * the end the greyed text and face-coloured fields of disabled controls.
 */
#include "windowpalette.h"

namespace yux3::ui {

QPalette windowPalette()
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor face(240, 240, 240);
    // windowText, button, light, dark, mid, text, brightText, base, window
    QPalette palette(black, face, white, QColor(160, 160, 160), QColor(200, 200, 200), black, white, white, face);
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(QPalette::Shadow, QColor(105, 105, 105));
    palette.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, black);
    palette.setColor(QPalette::PlaceholderText, QColor(109, 109, 109));
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
    // The constructor and a setColor call without a group colour active, inactive and disabled
    // controls alike, so a role's disabled colour has to be set after its general one or it would
    // be overwritten.
    const QColor greyText(109, 109, 109);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyText);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

}  // namespace yux3::ui
