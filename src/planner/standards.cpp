#include "standards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace yux3 {

std::optional<double> magnitudeError(double snr)
{
    // 2.5 / ln 10: a relative error of the flux as an error in magnitudes.
    if (!(snr > 0) || !std::isfinite(snr))
        return std::nullopt;
    return 1.0857 / snr;
}

std::vector<BandExtinction> extinctionErrors(const std::vector<StandardMeasure>& visits)
{
    std::vector<BandExtinction> errors;
    for (const Band band : kAllBands) {
        // The airmass and weight of each visit that measures the band.
        std::vector<std::pair<double, double>> points;
        for (const StandardMeasure& visit : visits)
            for (const BandSigma& sigma : visit.bands)
                if (sigma.band == band && sigma.sigmaMag > 0)
                    points.emplace_back(visit.airmass, 1 / (sigma.sigmaMag * sigma.sigmaMag));
        if (points.empty())
            continue;
        BandExtinction error{band, std::nullopt, 0};
        const auto [low, high] = std::ranges::minmax_element(points, {}, &std::pair<double, double>::first);
        error.span = high->first - low->first;
        double weights = 0;
        double weighted = 0;
        for (const auto& [airmass, weight] : points) {
            weights += weight;
            weighted += weight * airmass;
        }
        const double mean = weighted / weights;
        double spread = 0;
        for (const auto& [airmass, weight] : points)
            spread += weight * (airmass - mean) * (airmass - mean);
        if (points.size() >= 2 && spread > 0)
            error.error = 1 / std::sqrt(spread);
        errors.push_back(error);
    }
    return errors;
}

double narrowestSpan(const std::vector<BandExtinction>& errors)
{
    if (errors.empty())
        return 0;
    return std::ranges::min(errors, {}, &BandExtinction::span).span;
}

namespace {

// How good a choice is: its narrowest span up to the span asked, then its
// worst band error (infinite for a band not measured) down to the goal,
// then its time.
struct Score {
    double span = -1;
    double worst = std::numeric_limits<double>::infinity();
    double lengthS = 0;

    // Spans and errors that differ only by the rounding of their sums are
    // the same: the earlier choice stays.
    bool betterThan(const Score& other) const
    {
        if (std::abs(span - other.span) > 1e-9)
            return span > other.span;
        if (std::isinf(worst) || std::isinf(other.worst))
            return !std::isinf(worst) && std::isinf(other.worst);
        if (std::abs(worst - other.worst) > 1e-12 * other.worst)
            return worst < other.worst;
        return lengthS < other.lengthS - 1e-6;
    }
};

Score scoreOf(const std::vector<StandardMeasure>& visits, double span)
{
    const std::vector<BandExtinction> errors = extinctionErrors(visits);
    Score score{std::min(narrowestSpan(errors), span), kExtinctionGoal, 0};
    for (const BandExtinction& error : errors)
        score.worst = std::max(score.worst, error.error.value_or(std::numeric_limits<double>::infinity()));
    if (errors.empty())
        score.worst = std::numeric_limits<double>::infinity();
    for (const StandardMeasure& visit : visits)
        score.lengthS += visit.lengthS;
    return score;
}

// A part's candidates worth trying: per field, its visit lowest in the sky
// and its visit highest (the ends of the span are what the fit needs), the
// earliest among equals.
std::vector<std::size_t> extremes(const std::vector<StandardMeasure>& part)
{
    std::map<std::size_t, std::pair<std::size_t, std::size_t>> byField;  // lowest airmass, highest
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto [it, added] = byField.try_emplace(part[i].field, i, i);
        if (added)
            continue;
        if (part[i].airmass < part[it->second.first].airmass)
            it->second.first = i;
        if (part[i].airmass > part[it->second.second].airmass)
            it->second.second = i;
    }
    std::vector<std::size_t> kept;
    for (const auto& [field, ends] : byField) {
        kept.push_back(ends.first);
        kept.push_back(ends.second);
    }
    std::ranges::sort(kept);
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

// Beyond this many choices, the parts are improved one at a time instead
// of all tried.
constexpr double kMaxChoices = 1e6;

}  // namespace

std::vector<std::optional<std::size_t>> chooseStandards(const std::vector<std::vector<StandardMeasure>>& parts,
                                                        double span)
{
    std::vector<std::vector<std::size_t>> candidates;
    std::vector<std::size_t> used;  // the parts with a candidate
    double choices = 1;
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (!parts[p].empty()) {
            candidates.push_back(extremes(parts[p]));
            used.push_back(p);
            choices *= static_cast<double>(candidates.back().size());
        }
    std::vector<std::size_t> at(candidates.size(), 0);  // per used part, an index of its candidates
    const auto measures = [&](const std::vector<std::size_t>& choice) {
        std::vector<StandardMeasure> visits;
        for (std::size_t k = 0; k < choice.size(); ++k)
            visits.push_back(parts[used[k]][candidates[k][choice[k]]]);
        return visits;
    };
    std::vector<std::size_t> best = at;
    Score bestScore = scoreOf(measures(best), span);
    if (choices <= kMaxChoices) {
        // Every choice, in order: the first of the best stays.
        for (;;) {
            std::size_t k = 0;
            while (k < at.size() && ++at[k] == candidates[k].size())
                at[k++] = 0;
            if (k == at.size())
                break;
            if (const Score score = scoreOf(measures(at), span); score.betterThan(bestScore)) {
                best = at;
                bestScore = score;
            }
        }
    } else {
        // One part at a time, its best candidate with the others held, until
        // no part changes.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t k = 0; k < best.size(); ++k) {
                std::vector<std::size_t> trial = best;
                for (std::size_t c = 0; c < candidates[k].size(); ++c) {
                    trial[k] = c;
                    if (const Score score = scoreOf(measures(trial), span); score.betterThan(bestScore)) {
                        best = trial;
                        bestScore = score;
                        changed = true;
                    }
                }
            }
        }
    }
    std::vector<std::optional<std::size_t>> chosen(parts.size());
    for (std::size_t k = 0; k < best.size(); ++k)
        chosen[used[k]] = candidates[k][best[k]];
    return chosen;
}

}  // namespace yux3
