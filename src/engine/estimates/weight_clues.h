#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/estimates/choice_model.h"
#include "engine/estimates/scored_hit.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {

/// The molecular weights that a spectrum could have, with what speaks for and against each.
struct WeightChoices {
    std::vector<int> masses;
    Choices choices;
};

/// `hits` may be empty.
WeightChoices CollectWeightClues(std::span<const formats::Peak> peaks, std::span<const ScoredHit> hits);

std::vector<std::string> WeightClueNames();

}  // namespace zarnms::engine
