/*
 * Fits a framed window into the screen's available area by solving each axis separately with one
 * routine and joining the results.
 */
#include "placement.h"

#include <algorithm>

namespace yux3::ui {
namespace {

struct Axis {
    int pos;
    int client;
    bool shrunk;
};

Axis placeAxis(int designedPos, int designedClient, int frameBefore, int frameAfter, int areaStart, int areaLength)
{
    const int outer = designedClient + frameBefore + frameAfter;
    if (outer > areaLength)
        return {areaStart, std::max(areaLength - frameBefore - frameAfter, 1), true};
    // The test above keeps the upper bound from falling below areaStart, as std::clamp requires.
    // Position 1500, client 768 and borders 8 + 8 in an area of 1920 from 0 give outer 784 and
    // position 1136.
    return {std::clamp(designedPos, areaStart, areaStart + areaLength - outer), designedClient, false};
}

}  // namespace

Placement placeWindow(QPoint designedFramePos, QSize designedClient, QMargins frame, QRect available)
{
    // Without this, an axis of zero length would shrink the client to 1 pixel.
    if (available.isEmpty())
        return {designedFramePos, designedClient, false};
    const Axis x = placeAxis(designedFramePos.x(), designedClient.width(), frame.left(), frame.right(),
                             available.left(), available.width());
    const Axis y = placeAxis(designedFramePos.y(), designedClient.height(), frame.top(), frame.bottom(),
                             available.top(), available.height());
    return {{x.pos, y.pos}, {x.client, y.client}, x.shrunk || y.shrunk};
}

QMargins assumedFrame()
{
    return {8, 31, 8, 8};
}

}  // namespace yux3::ui
