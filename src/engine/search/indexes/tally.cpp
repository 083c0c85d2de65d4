#include "engine/search/indexes/tally.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace zarnms::engine {
namespace {

/// Scores are ordered by counting, in this many grades.
constexpr std::size_t gradeCount = 1024;
constexpr std::size_t scoresPerGrade = (std::numeric_limits<std::uint16_t>::max() + 1) / gradeCount;
using Histogram = std::array<std::size_t, gradeCount>;

/// The lowest score of the highest grades that hold `count` together.
std::uint16_t LeastOfBest(const Histogram& histogram, std::size_t count) {
    std::size_t grade = gradeCount;
    for (std::size_t seen = 0; grade > 0 && seen < count;) {
        seen += histogram[--grade];
    }
    return static_cast<std::uint16_t>(std::max<std::size_t>(1, grade * scoresPerGrade));
}

}  // namespace

std::vector<int> Tally::Best(std::size_t count) const {
    std::vector<std::uint16_t> tops(scores.size() / blockSize);
    for (std::size_t block = 0; block < tops.size(); ++block) {
        tops[block] = std::ranges::max(std::span(scores).subspan(block * blockSize, blockSize));
    }
    return Best(count, tops);
}

std::vector<int> Tally::Best(std::size_t count, std::span<const std::uint16_t> tops) const {
    // When `count` blocks reach a score, so do `count` spectra, and all other blocks can be passed over.
    Histogram histogram{};
    for (const std::uint16_t top : tops) {
        ++histogram[top / scoresPerGrade];
    }
    const std::uint16_t leastOfBlocks = LeastOfBest(histogram, count);

    // Of the spectra in those blocks, only the grades that hold the best `count` need be placed.
    histogram = {};
    for (std::size_t block = 0; block < tops.size(); ++block) {
        for (std::size_t row = block * blockSize; tops[block] >= leastOfBlocks && row < (block + 1) * blockSize;
             ++row) {
            histogram[scores[row] / scoresPerGrade] += scores[row] >= leastOfBlocks;
        }
    }
    const std::uint16_t least = std::max(LeastOfBest(histogram, count), leastOfBlocks);

    std::size_t place = 0;
    for (std::size_t grade = gradeCount; grade-- > 0;) {
        place += std::exchange(histogram[grade], place);
    }
    std::vector<int> numbers(place);
    for (std::size_t block = 0; block < tops.size(); ++block) {
        for (std::size_t row = block * blockSize; tops[block] >= least && row < (block + 1) * blockSize; ++row) {
            if (scores[row] >= least) {
                numbers[histogram[scores[row] / scoresPerGrade]++] = static_cast<int>(row) + 1;
            }
        }
    }
    numbers.resize(std::min(count, numbers.size()));
    return numbers;
}

}  // namespace zarnms::engine
