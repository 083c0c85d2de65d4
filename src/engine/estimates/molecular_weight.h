#pragma once

#include <span>
#include <vector>

#include "engine/estimates/scored_hit.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {

struct WeightCandidate {
    int nominalMass = 0;
    double probability = 0;
};

/// The likeliest nominal molecular weight of an EI spectrum, whose peaks ascend in m/z. It lies above the last peak
/// when the molecular ion seems to be missing. 0 for a spectrum without peaks.
int EstimateMolecularWeight(std::span<const formats::Peak> peaks);

/// The weights that the spectrum and its hits suggest together, likeliest first. Without hits the spectrum decides.
std::vector<WeightCandidate> MolecularWeightsFromHits(std::span<const formats::Peak> peaks,
                                                      std::span<const ScoredHit> hits);

}  // namespace zarnms::engine
