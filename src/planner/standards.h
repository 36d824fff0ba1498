#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "band.h"

// The standard fields of a photometric night, as the extinction fit sees
// them: each visit measures its bands at one airmass, and the error of each
// band's extinction coefficient follows from a weighted least-squares fit of
// magnitude against airmass over the visits. The visits are chosen one in
// each part of the dark time (early, middle, late, ...), so that the fit
// also follows a sky that drifts through the night.
namespace yux3 {

// One measured magnitude: its band and its expected error, 1.0857 / (S/N
// of the fainter standard star of the visit's plan).
struct BandSigma {
    Band band = Band::V;
    double sigmaMag = 0;
};

// What one standard visit gives the fit.
struct StandardMeasure {
    std::size_t field = 0;  // which standard field: visits of one field are alike
    double airmass = 1;
    std::vector<BandSigma> bands;
    double lengthS = 0;  // the visit's time at the telescope
};

// The extinction error every band should reach, in magnitudes per airmass:
// a hundredth of a magnitude per airmass.
inline constexpr double kExtinctionGoal = 0.01;

// The error of one magnitude from the S/N of its star; nothing for an S/N
// that is not a positive number.
std::optional<double> magnitudeError(double snr);

// A band's expected extinction error in magnitudes per airmass:
// σ_k² = 1 / Σ w (X − X̄_w)², w = 1/σ_m², X̄_w the weighted mean airmass.
// Nothing when fewer than two of its visits differ in airmass: the slope is
// not measured at all.
struct BandExtinction {
    Band band = Band::V;
    std::optional<double> error;
    double span = 0;  // the highest airmass of its visits minus the lowest
};

// Per band measured by any visit, in the window's band order.
std::vector<BandExtinction> extinctionErrors(const std::vector<StandardMeasure>& visits);

// The narrowest span of the bands (0 without a band).
double narrowestSpan(const std::vector<BandExtinction>& errors);

// One visit from each part's candidates (an empty part gives none): the
// choice whose narrowest band span comes closest to span (wider counts as
// span itself), then, among those, the smallest worst band error (one
// within kExtinctionGoal counts as the goal itself: a better fit is not
// worth the night's time), then the least time, then the earliest
// candidates. The index of the candidate chosen per part, nothing
// where the part has none. The same input always gives the same choice.
std::vector<std::optional<std::size_t>> chooseStandards(const std::vector<std::vector<StandardMeasure>>& parts,
                                                        double span);

}  // namespace yux3
