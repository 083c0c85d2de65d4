#pragma once

#include <cstddef>
#include <span>

#include "engine/search/indexes/column_sums.h"
#include "engine/search/reference.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {

/// What the normal search counts of a reference's peaks, to cost a near match.
struct PeakCensus {
    /// How many of the held peaks lie before the end of the comparison,
    int peaks = 0;
    /// the weakest of those, or the base abundance if there are none,
    int weakest = formats::baseAbundance;
    /// and the m/z of the strongest held peak, the lightest of equals, or 0 if none is held.
    int basePeakMz = 0;

    bool operator==(const PeakCensus&) const = default;
};

/// Of the peaks of `all` from `first` to `afterHeld`, those at least `weakestHeld` strong are held; the comparison ends
/// at `afterBoth`, which is at most `afterHeld`. Every kind of vector gives the same census; one that this processor
/// lacks, or that the census has no version for, gives way to the next narrower one.
PeakCensus CensusOf(std::span<const NominalPeak> all, std::size_t first, std::size_t afterBoth, std::size_t afterHeld,
                    int weakestHeld, Vectors vectors = WidestVectors());

/// How many of `peaks` are at least `least` strong, by any kind of vector, as `CensusOf`.
int CountAtLeast(std::span<const NominalPeak> peaks, int least, Vectors vectors = WidestVectors());

}  // namespace zarnms::engine
