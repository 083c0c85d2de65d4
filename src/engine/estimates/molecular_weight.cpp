/*
 * Ranks the possible nominal weights of a molecule. The clues gathered from the spectrum and its
 * hits go through a choice model, and the answers come back sorted by probability; the single
 * estimate is the first of that list.
 */
#include "engine/estimates/molecular_weight.h"

#include <algorithm>

#include "engine/estimates/weight_clues.h"
#include "engine/tables.h"

namespace zarnms::engine {

// Both tables are read once, on the first call, with the same clue names, so either model can
// weigh the same clues.
const WeightModels& WeightModels::Shipped() {
    static const WeightModels models{ChoiceModel::Read(embedded::weightModel, WeightClueNames()),
                                     ChoiceModel::Read(embedded::weightFromHitsModel, WeightClueNames())};
    return models;
}

int EstimateMolecularWeight(std::span<const formats::Peak> peaks) {
    const std::vector<WeightCandidate> candidates = MolecularWeightsFromHits(peaks, {});
    return candidates.empty() ? 0 : candidates.front().nominalMass;
}

std::vector<WeightCandidate> MolecularWeightsFromHits(std::span<const formats::Peak> peaks,
                                                      std::span<const ScoredHit> hits) {
    return MolecularWeightsFromHits(peaks, hits, WeightModels::Shipped());
}

std::vector<WeightCandidate> MolecularWeightsFromHits(std::span<const formats::Peak> peaks,
                                                      std::span<const ScoredHit> hits, const WeightModels& models) {
    const WeightChoices weights = CollectWeightClues(peaks, hits);
    const std::vector<double> probabilities =
        (hits.empty() ? models.alone : models.withHits).Probabilities(weights.choices);
    std::vector<WeightCandidate> candidates;
    // Answer i of the choices belongs to `masses[i]`, so pairing has to come before sorting.
    for (std::size_t i = 0; i < probabilities.size(); ++i)
        candidates.push_back({weights.masses[i], probabilities[i]});
    std::ranges::stable_sort(candidates, std::greater{}, &WeightCandidate::probability);
    return candidates;
}

}  // namespace zarnms::engine
