#pragma once

#include <span>

#include "engine/search/search_options.h"

namespace zarnms::engine {

/// Turns the best score of each compound of a hit list into the probability that the unknown is that compound, given
/// that the libraries hold it. What the probabilities lack of 1 goes to the compounds that are not listed. `rated`
/// when they are the ratings by which the normal search orders its best hits.
void ScoresToProbabilities(SearchType type, std::span<double> scores, bool rated = false);

/// See `SearchResult::inLibraryFactor`. From the scores of the two best compounds of a quick or a normal search.
int InLibraryFactor(SearchType type, double best, double runnerUp);

}  // namespace zarnms::engine
