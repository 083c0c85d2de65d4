#pragma once

#include <array>
#include <cstdint>

#include "engine/search/search_options.h"

namespace zarnms::engine {

struct Summary;

/// The values of `RetentionOptions::penalty` that users choose from, from very weak to infinite.
inline constexpr std::array<std::int16_t, 6> retentionPenaltyRates{10,  20,  50,
                                                                   100, 200, RetentionOptions::infinitePenalty};

struct ChosenRetentionIndex {
    /// 0 for none.
    int value = 0;
    bool isPredicted = false;
};

/// The index measured on the column of the options; failing that, as the options allow, the one of the other non-polar
/// column, the one of an unspecified column, and for a non-polar column the predicted one.
ChosenRetentionIndex ChooseRetentionIndex(const Summary& spectrum, const RetentionOptions& options);

/// The points that a hit loses. None when either index is unknown.
float RetentionPenalty(int unknownIndex, int hitIndex, const RetentionOptions& options);

}  // namespace zarnms::engine
