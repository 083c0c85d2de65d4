#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/search/indexes/column_sums.h"

namespace zarnms::engine {

/// The blocks of a rough score for each spectrum of a library, given in order, of which only those are kept that may
/// hold the best `count`: a block whose highest score lies below the grades that `count` kept blocks fill already can
/// hold none of them. So a presearch never writes out the scores of most of a large library.
class BestBlocks {
public:
    /// Scores lie in whole blocks of this many, so that loops over them need no remainder.
    static constexpr std::size_t blockSize = 32;
    using Block = std::array<std::uint16_t, blockSize>;

    /// Of a library of `blocks` blocks.
    BestBlocks(std::size_t count, std::size_t blocks);

    /// What the highest score of a block must reach to be kept. It only rises.
    std::uint16_t Floor() const { return floor; }
    /// Keeps block `block` (0 for the first spectra), whose highest score `top` reaches the floor, after those before.
    void Keep(std::size_t block, const std::uint16_t* scores, std::uint16_t top);

    /// The numbers of at most `count` spectra with the highest scores above 0 (spectrum n at place n - 1 of block 0, n
    /// counted on over the blocks), the best first: by grades of 64, the higher first, then by number. All vectors
    /// give the same numbers.
    std::vector<int> Best(Vectors vectors = WidestVectors()) const;

    /// The blocks kept, in order, with their scores.
    std::span<const std::uint32_t> Blocks() const { return blocks; }
    std::span<const Block> Scores() const { return scores; }

    /// Scores are ordered by counting, in this many grades.
    static constexpr std::size_t gradeCount = 1024;
    static constexpr std::size_t scoresPerGrade = 64;

private:
    /// Calls `visit` with the place among the kept blocks' scores of each score of at least `least`, in order.
    template <typename Visit>
    void ForEachReaching(std::uint16_t least, Vectors vectors, Visit visit) const;

    std::size_t count;
    std::vector<std::uint32_t> blocks;
    std::vector<Block> scores;
    std::vector<std::uint16_t> tops;
    /// Of the kept blocks' highest scores.
    std::array<std::uint32_t, gradeCount> grades{};
    /// The highest grade from which on the kept blocks number `count`, or 0; and how many lie there or above.
    std::size_t floorGrade = 0;
    std::size_t fromFloorGrade = 0;
    std::uint16_t floor = 1;
};

/// A rough score for each spectrum of a library, from which a presearch takes the best.
class Tally {
public:
    static constexpr std::size_t blockSize = BestBlocks::blockSize;
    static constexpr std::size_t RoundUp(std::size_t count) { return (count + blockSize - 1) / blockSize * blockSize; }

    explicit Tally(std::size_t spectra) : scores(RoundUp(spectra)) {}

    /// Element n - 1 is the score of spectrum n.
    std::span<std::uint16_t> Scores() { return scores; }
    /// The numbers of at most `count` spectra with the highest scores above 0, the best first, as `BestBlocks` gives
    /// them.
    std::vector<int> Best(std::size_t count, Vectors vectors = WidestVectors()) const;

private:
    std::vector<std::uint16_t> scores;
};

}  // namespace zarnms::engine
