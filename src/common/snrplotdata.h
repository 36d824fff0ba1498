#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "band.h"

// What an S/N plot of one star field shows, worked out by the planner and
// drawn by whatever can draw (the plotting library): plain numbers only, so
// that the planner stays free of any drawing toolkit.
namespace yux3 {

struct SnrCurve {
    Band band;
    bool brighter;                                  // the brighter star's, else the fainter one's
    std::vector<std::pair<double, double>> points;  // (integration in seconds, S/N), rising in time
};

struct BandMark {
    Band band;
    double seconds;
};

struct SnrPlotData {
    std::string title;                 // the star field's name
    std::vector<SnrCurve> curves;      // two per planned band
    std::vector<BandMark> planned;     // each band's planned integration
    std::vector<BandMark> saturation;  // each band's saturation-limited single exposure
    std::optional<double> target;      // the S/N asked for, if any
};

}  // namespace yux3
