#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/search/indexes/column_sums.h"

namespace zarnms::engine {

/// A rough score for each spectrum of a library, from which a presearch takes the best.
class Tally {
public:
    /// Scores lie in whole blocks of this many, so that loops over them need no remainder.
    static constexpr std::size_t blockSize = 32;
    static constexpr std::size_t RoundUp(std::size_t count) { return (count + blockSize - 1) / blockSize * blockSize; }

    explicit Tally(std::size_t spectra) : scores(RoundUp(spectra)) {}

    /// Element n - 1 is the score of spectrum n.
    std::span<std::uint16_t> Scores() { return scores; }
    /// The numbers of at most `count` spectra with the highest scores above 0, the best first.
    std::vector<int> Best(std::size_t count, Vectors vectors = WidestVectors()) const;
    /// The same, given the highest score of each block. All vectors give the same numbers.
    std::vector<int> Best(std::size_t count, std::span<const std::uint16_t> tops,
                          Vectors vectors = WidestVectors()) const;

private:
    /// Calls `visit` with the row of each score of at least `least`, in order.
    template <typename Visit>
    void ForEachReaching(std::span<const std::uint16_t> tops, std::uint16_t least, Vectors vectors, Visit visit) const;

    std::vector<std::uint16_t> scores;
};

}  // namespace zarnms::engine
