#pragma once

#include <optional>
#include <string>

#include "snrplotdata.h"

// S/N against integration time, drawn with QPainter as an SVG (Qt SVG) or a
// PNG image in memory; needs no window system. Writing the bytes to a file
// is the file layer's job.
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

// The content of a plot file called fileName: SVG when the name ends in
// ".svg", PNG when it ends in ".png" (either case); nullopt for any other
// name or when the drawing fails. Texts from data are shown without their
// control characters, and the SVG is well-formed XML whatever they hold.
std::optional<std::string> renderSnrPlot(const SnrPlotData& data, const std::string& fileName);

}  // namespace yux3::plot
