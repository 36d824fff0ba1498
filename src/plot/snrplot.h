#pragma once

#include <string>

#include "snrplotdata.h"

class QPainter;

// S/N against integration time, drawn with QPainter onto an SVG file (Qt SVG)
// or a PNG image; needs no window system.
namespace yux3::plot {

// Where things land in the picture: time on a logarithmic axis, S/N on a
// linear one.
struct PlotFrame {
    static constexpr int width = 1010;
    static constexpr int height = 600;
    static constexpr int left = 90;
    static constexpr int right = 780;  // the legend stands to the right of the box
    static constexpr int top = 50;
    static constexpr int bottom = 530;

    double minSeconds = 1;
    double maxSeconds = 10;
    double maxSnr = 1;

    double x(double seconds) const;
    double y(double snr) const;
};

// The frame that holds every curve and mark of data with some room.
PlotFrame frameFor(const SnrPlotData& data);

void paint(QPainter& painter, const SnrPlotData& data);

// Writes the plot to path: SVG when it ends in ".svg", PNG when it ends in
// ".png" (either case). Returns "" on success, else why it failed.
std::string writeSnrPlot(const SnrPlotData& data, const std::string& path);

}  // namespace yux3::plot
