#pragma once

#include <span>
#include <vector>

#include "engine/databases/structure_groups.h"
#include "engine/estimates/scored_hit.h"
#include "engine/library/index.h"
#include "engine/operation_progress.h"

namespace zarnms::engine {

/// The share of a main library's structures that have each substructure, in `SUBBIN.IN6`.
extern const IndexDefinition frequencyIndex;

/// The groups that can be identified from a hit list, in the order of the file "SUBINFO".
std::span<const StructureGroup> Substructures();

/// For each substructure, the probability that the unknown has it: the vote of the hits' structures, drawn towards the
/// substructure's frequency in `mainLibrary` (which may be null) the more the poorer the best hit is.
/// Empty when no hit has a structure.
std::vector<double> SubstructureProbabilities(std::span<const ScoredHit> hits, const Library* mainLibrary);

/// Writes the six files by which the program knows that a main library can identify substructures (docs/estimates.md).
void WriteSubstructureFiles(const Library& library, Progress& progress = Progress::None());

}  // namespace zarnms::engine
