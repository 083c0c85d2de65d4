#pragma once

#include <map>
#include <span>

#include "engine/estimates/peak_profile.h"
#include "engine/estimates/scored_hit.h"

namespace zarnms::engine {

/// What a hit list says for one molecular weight.
struct HitSupport {
    /// The share of the vote, and the best match factor, of the hits that have this weight.
    double share = 0;
    int bestMatch = 0;
    /// How well the peaks in which the unknown differs from its hits are explained by moving theirs by the difference
    /// in weight, as they would move for an analogue: the vote's mean and the best, 0 to 1.
    double meanShiftFit = 0;
    double bestShiftFit = 0;
};

struct HitWeights {
    std::map<int, HitSupport> byMass;
    /// The share of the vote of the hits with an odd weight.
    double oddShare = 0;
    double meanMass = 0;
};

/// Empty when no hit has a molecular weight.
HitWeights WeighHits(const PeakProfile& unknown, std::span<const ScoredHit> hits);

}  // namespace zarnms::engine
