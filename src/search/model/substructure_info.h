#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "common/engine_client/estimates.h"
#include "common/engine_client/search_engine.h"

namespace zarnms {

class CHitsCB;

/// What a hit list says about the make-up of its unknown.
struct SubstructureInfo {
    struct Finding {
        /// In percent, and never quite certain.
        int probability = 0;
        /// Into the substructure table.
        int index = 0;
    };

    static SubstructureInfo From(const CHitsCB& hits);

    /// Of the substructures in use, the surest first.
    std::vector<Finding> Present(std::span<const SubstructureEntry> table) const;
    std::vector<Finding> Absent(std::span<const SubstructureEntry> table) const;

    QString unknownName;
    QString chlorineBromine;
    /// Here in whole percent.
    std::vector<WeightCandidate> weights;
    /// Ascending.
    std::vector<SubstructureProbability> probabilities;
};

/// Which substructures are in use, in the order of the table. A ".SST" file holds their count and a byte for each.
using SubstructureSet = std::vector<bool>;

/// Nothing for a file that is not such a set. Both throw `Error` when the file cannot be read or written.
[[nodiscard]] std::optional<SubstructureSet> ReadSubstructureSet(const std::filesystem::path& path);
void WriteSubstructureSet(const std::filesystem::path& path, const SubstructureSet& set);

}  // namespace zarnms
