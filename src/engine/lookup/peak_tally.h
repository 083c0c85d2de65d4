#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "engine/constraints/constraints.h"
#include "engine/lookup/accurate_peak_index.h"
#include "engine/operation_progress.h"

namespace zarnms::engine {

using QueryPeak = std::variant<NominalQueryPeak, AccurateQueryPeak>;

/// The any-peaks search in one library: how many of the peaks given so far each spectrum has.
class PeakTally {
public:
    /// Returns how many spectra have this peak. Throws `Error` for a loss or a rank that cannot be looked up.
    int Add(const Library& library, const QueryPeak& peak, Progress& progress = Progress::None());

    int CountWithAtLeast(int peaks) const;
    /// In ascending order.
    std::vector<int> SpectraWithExactly(int peaks) const;

private:
    /// By spectrum number.
    std::vector<std::uint8_t> peaksFound;
};

}  // namespace zarnms::engine
