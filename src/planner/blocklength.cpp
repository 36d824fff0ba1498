/*
 * Decides which exposures make up a target's block, in what sequence, and how many seconds they
 * take. Ordering and timing share one test of what is planned, so an entry that fails it is
 * neither observed nor timed.
 */
#include "blocklength.h"

#include <algorithm>
#include <cmath>

namespace yux3 {
namespace {

bool isPlanned(const BandExposures& band)
{
    return band.count >= 1 && std::isfinite(band.singleS) && band.singleS > 0;
}

}  // namespace

const std::vector<Band>& defaultBandOrder()
{
    static const std::vector<Band> order{Band::B, Band::V, Band::Rc, Band::Ic};
    return order;
}

std::vector<BandExposures> observingOrder(const std::vector<BandExposures>& bands, const std::vector<Band>& order)
{
    std::vector<Band> sequence;
    for (Band band : order)
        if (std::find(sequence.begin(), sequence.end(), band) == sequence.end())
            sequence.push_back(band);
    for (Band band : kAllBands)
        if (std::find(sequence.begin(), sequence.end(), band) == sequence.end())
            sequence.push_back(band);

    std::vector<BandExposures> ordered;
    for (Band band : sequence) {
        // Takes the first planned entry of the band; a later one for the same band is dropped.
        const auto it = std::find_if(bands.begin(), bands.end(),
                                     [&](const BandExposures& b) { return b.band == band && isPlanned(b); });
        if (it != bands.end())
            ordered.push_back(*it);
    }
    return ordered;
}

BlockLength blockLength(const std::vector<BandExposures>& bands, const Overheads& overheads)
{
    BlockLength length;
    std::size_t planned = 0;
    for (const BandExposures& band : bands) {
        if (!isPlanned(band))
            continue;
        const auto count = static_cast<double>(band.count);
        length.exposureS += count * band.singleS;
        length.overheadS += count * overheads.readoutS;
        ++planned;
    }
    if (planned == 0)
        return {};
    // With the default overheads, 3 x 60 s and 2 x 30 s in two bands give 240 s of exposure and 50
    // + 120 + 15 = 185 s around it.
    length.overheadS += overheads.acquireS + static_cast<double>(planned - 1) * overheads.filterChangeS;
    return length;
}

}  // namespace yux3
