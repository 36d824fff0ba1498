#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace yux3::ui {

// Where a window opens: at its designed place and size when that lies within
// the screen's available area; moved in where it would stick out; and, on a
// screen too small for it (a small laptop, a large scale factor), as large as
// the area allows, so that every part of it stays within reach.
struct Placement {
    QPoint framePos;   // top left corner of the frame
    QSize clientSize;  // the window without its frame
    bool shrunk = false;
};

Placement placeWindow(QPoint designedFramePos, QSize designedClient, QMargins frame, QRect available);

// The frame a window is assumed to get until the window system reports it:
// a border of 8 pixels and a 31-pixel title bar.
QMargins assumedFrame();

}  // namespace yux3::ui
