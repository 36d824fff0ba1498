#pragma once

#include <vector>

#include "band.h"

// How long the telescope spends on one target: its bands' exposures with the
// time around them. The block is what the night is scheduled in.
namespace yux3 {

// What a plan gives one band: count single exposures of singleS seconds.
struct BandExposures {
    Band band = Band::V;
    long count = 0;
    double singleS = 0;

    bool operator==(const BandExposures&) const = default;
};

// The time lost around the exposures. The defaults are those of a small
// telescope with an amateur CCD: a full-frame readout of about 10 s, a filter
// wheel that turns and settles in 15 s, and 2 minutes to slew, centre the
// field and start guiding. Any of them may be 0.
struct Overheads {
    double readoutS = 10;
    double filterChangeS = 15;
    double acquireS = 120;
};

// The window's order of the bands: B, V, Rc, Ic.
const std::vector<Band>& defaultBandOrder();

// The planned bands in the order they are observed: those of order first, as
// listed, then any other in the window's order, so that no planned band is
// ever left out of the block. Bands without an exposure (count below 1 or a
// single exposure that is not a positive number) are not planned and are
// dropped.
std::vector<BandExposures> observingOrder(const std::vector<BandExposures>& bands, const std::vector<Band>& order);

struct BlockLength {
    double exposureS = 0;  // the shutter open
    double overheadS = 0;  // acquisition, readouts and filter changes

    double totalS() const { return exposureS + overheadS; }
};

// The acquisition, then per band count x (single + readout), with a filter
// change between two bands. No band: no block (all zero).
BlockLength blockLength(const std::vector<BandExposures>& bands, const Overheads& overheads);

}  // namespace yux3
