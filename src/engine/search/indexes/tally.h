#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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

    /// Of a library of `blocks` blocks, keeping none whose highest score lies below `least`.
    BestBlocks(std::size_t count, std::size_t blocks, std::uint16_t least = 1);

    /// What the highest score of a block must reach to be kept. It only rises.
    std::uint16_t Floor() const { return floor; }
    /// Keeps block `block` (0 for the first spectra), whose highest score `top` reaches the floor, after those before.
    void Keep(std::size_t block, const std::uint16_t* scores, std::uint16_t top);
    /// Where the scores of the block offered next are to be written.
    std::uint16_t* Place() {
        if (keptCount == room)
            Grow();
        return scores[keptCount].data();
    }
    /// Keeps block `block`, whose scores have been written at `Place()`, like `Keep` when its highest score `top`
    /// reaches the floor, and else leaves all as it was. Near the floor about half of the blocks reach it, in no order
    /// that the processor could guess, so whether this one does decides no branch. Compiled in place, as a call of its
    /// own kept the presearch waiting on each offer's count.
    [[gnu::always_inline]] void Offer(std::size_t block, std::uint16_t top) {
        blocks[keptCount] = static_cast<std::uint32_t>(block);
        tops[keptCount] = top;
        const std::size_t reaches = top >= floor ? 1 : 0;
        keptCount += reaches;
        Count(top / scoresPerGrade, reaches);
    }

    /// The numbers of at most `count` spectra with the highest scores above 0 (spectrum n at place n - 1 of block 0, n
    /// counted on over the blocks), the best first: by grades of 64, the higher first, then by number. All vectors
    /// give the same numbers.
    std::vector<int> Best(Vectors vectors = WidestVectors()) const;
    /// The same, and in `least` the lowest score of the grades that hold them (0 when there are none).
    std::vector<int> Best(std::uint16_t& least, Vectors vectors = WidestVectors()) const;

    /// The highest score of the blocks kept, or 0 while none is: a block below the floor that it began with never is.
    std::uint16_t Highest() const;

    /// The blocks kept, in order, with their scores.
    std::span<const std::uint32_t> Blocks() const { return {blocks.get(), keptCount}; }
    std::span<const Block> Scores() const { return {scores.get(), keptCount}; }

    /// Scores are ordered by counting, in this many grades.
    static constexpr std::size_t gradeCount = 1024;
    static constexpr std::size_t scoresPerGrade = 64;

private:
    /// Calls `visit` with the place among the kept blocks' scores of each score of at least `least`, in order.
    template <typename Visit>
    void ForEachReaching(std::uint16_t least, Vectors vectors, Visit visit) const;
    template <typename Visit>
    void ForEachReachingWithAvx2(std::uint16_t least, Visit visit) const;

    /// Adds `reaches` (0 or 1) blocks to grade `grade`, and raises the floor where they make it rise.
    [[gnu::always_inline]] void Count(std::size_t grade, std::size_t reaches) {
        grades[grade] += static_cast<std::uint32_t>(reaches);
        fromFloorGrade += reaches & (grade >= floorGrade ? 1 : 0);
        // Only a block counted can make this hold, and seldom does.
        if (floorGrade + 1 < gradeCount && fromFloorGrade - grades[floorGrade] >= count)
            RaiseFloor();
    }
    void RaiseFloor();
    /// Makes room for more blocks than `room`.
    void Grow();

    std::size_t count;
    /// Of the blocks kept, and room for more: the first `keptCount` are those kept, and the one after them is written
    /// before it is known whether it stays.
    std::unique_ptr<std::uint32_t[]> blocks;
    std::unique_ptr<Block[]> scores;
    std::unique_ptr<std::uint16_t[]> tops;
    std::size_t keptCount = 0;
    std::size_t room = 0;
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
