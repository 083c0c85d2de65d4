#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "common/engine_client/progress_range.h"
#include "common/engine_client/search_result.h"

namespace zarnms {

class CLibraryList;
class CSearchEngine;
struct GroupWeights;

enum class Weights { Default, Current };

/// Finds the library structures most like the query's. The result may have no hits. Nothing when no chosen library has
/// structure vectors, or, after a message, when the search could not be made.
[[nodiscard]] std::optional<CSearchResult> StructureSimilaritySearch(const CSearchEngine& context,
                                                                     const CSpectrum& query,
                                                                     Weights weights = Weights::Default,
                                                                     ProgressRange progress = {});

/// How often a structure group occurs in a structure.
struct StructureGroupCount {
    int group = 0;
    int count = 0;

    bool operator==(const StructureGroupCount&) const = default;
};

/// The name of every structure group, by its number.
QStringList StructureGroupNames();

/// Nothing for a molecule without bonds.
[[nodiscard]] std::optional<std::vector<StructureGroupCount>> CalculateStructureVector(const CMolecule& molecule);

/// The stored vector of a library spectrum's structure.
[[nodiscard]] std::optional<std::vector<StructureGroupCount>> GetStructureGroupCounts(const CLibraryList& libraries,
                                                                                      int libraryIndex, int id);

/// What the weights dialog shows. Weights are in ten-thousandths.
struct GroupWeightsEdit {
    QStringList names;
    /// The query's groups, the most frequent first.
    std::vector<StructureGroupCount> groups;
    std::vector<int> defaults;
    std::vector<int> current;
};

/// Lets `edit` change the current weights for a search of the molecule, and keeps them when it returns true.
[[nodiscard]] bool EditGroupWeights(GroupWeights& weights, const CMolecule& molecule,
                                    const std::function<bool(GroupWeightsEdit&)>& edit);

/// Of a library and its linked parts.
int CountLibraryStructureVectors(const CLibraryList& libraries, const QString& libraryName);

}  // namespace zarnms
