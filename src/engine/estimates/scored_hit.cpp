/*
 * Turns match factors into shares that add up to 1: matches of 900 and 855 weigh 1 and 0.368,
 * which gives shares of 0.73 and 0.27.
 */
#include "engine/estimates/scored_hit.h"

#include <algorithm>
#include <cmath>

namespace zarnms::engine {

std::vector<double> VoteShares(std::span<const ScoredHit> hits) {
    std::vector<double> shares;
    if (hits.empty())
        return shares;
    // Measured from the best match, the largest weight is 1, so the sum cannot be 0.
    const double best = std::ranges::max(hits, {}, &ScoredHit::match).match;
    double sum = 0;
    for (const ScoredHit& hit : hits)
        sum += shares.emplace_back(std::exp((hit.match - best) / voteFalloff));
    for (double& share : shares)
        share /= sum;
    return shares;
}

}  // namespace zarnms::engine
