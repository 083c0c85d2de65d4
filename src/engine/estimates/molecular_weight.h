#pragma once

#include <span>
#include <vector>

#include "engine/estimates/choice_model.h"
#include "engine/estimates/scored_hit.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {

struct WeightCandidate {
    int nominalMass = 0;
    double probability = 0;
};

/// What the clues to a molecular weight are worth: from the spectrum alone, and from the spectrum with its hits.
struct WeightModels {
    ChoiceModel alone;
    ChoiceModel withHits;

    /// Those that the program ships, fitted on measured spectra.
    static const WeightModels& Shipped();
};

/// The likeliest nominal molecular weight of an EI spectrum, whose peaks ascend in m/z. It lies above the last peak
/// when the molecular ion seems to be missing. 0 for a spectrum without peaks.
int EstimateMolecularWeight(std::span<const formats::Peak> peaks);

/// The weights that the spectrum and its hits suggest together, likeliest first. Without hits the spectrum decides.
std::vector<WeightCandidate> MolecularWeightsFromHits(std::span<const formats::Peak> peaks,
                                                      std::span<const ScoredHit> hits);
/// The same with other models.
std::vector<WeightCandidate> MolecularWeightsFromHits(std::span<const formats::Peak> peaks,
                                                      std::span<const ScoredHit> hits, const WeightModels& models);

}  // namespace zarnms::engine
