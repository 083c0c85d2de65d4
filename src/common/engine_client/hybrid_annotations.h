#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

#include "common/engine_client/search_result.h"
#include "engine/api/result_blocks.h"

namespace zarnms {

/// What a hybrid hit's annotation texts are made from.
struct HybridHit {
    std::span<const HybridAnnotation> records;
    /// Only an EI search has retention indexes.
    bool isEi = false;
    /// What the frequencies are percentages of: for no difference, for a positive and for a negative frequency.
    std::array<std::int32_t, 3> references{};

    /// From the hit's result columns.
    double massDifference = 0;
    int libraryRi = 0;
    int predictedRi = 0;
    std::optional<int> riDifference;
};

/// The texts of a `HitScoreRecord`. Each lists its value for every record, separated by semicolons, or is "-".
std::array<QString, HitScoreRecord::textCount> FormatHybridAnnotations(const HybridHit& hit);

}  // namespace zarnms
