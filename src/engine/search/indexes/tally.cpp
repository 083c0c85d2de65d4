#include "engine/search/indexes/tally.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define ZARNMS_HAS_AVX2_VARIANT 1
#endif

namespace zarnms::engine {
namespace {

/// Bit i for each score i of a block that reaches `least`.
using BlockMask = std::uint32_t;
static_assert(sizeof(BlockMask) * 8 == Tally::blockSize);

BlockMask ReachingPortably(const std::uint16_t* scores, std::uint16_t least) {
    BlockMask mask = 0;
    for (std::size_t i = 0; i < Tally::blockSize; ++i)
        mask |= BlockMask{scores[i] >= least} << i;
    return mask;
}

#ifdef ZARNMS_HAS_AVX2_VARIANT
/// 0xFFFF for each of 16 scores that reaches `floor`, else 0.
[[gnu::target("avx2")]] inline __m256i Reaching(const std::uint16_t* scores, __m256i floor) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(scores));
    return _mm256_cmpeq_epi16(_mm256_max_epu16(values, floor), values);
}

[[gnu::target("avx2")]] BlockMask ReachingWithAvx2(const std::uint16_t* scores, std::uint16_t least) {
    const __m256i floor = _mm256_set1_epi16(static_cast<short>(least));
    // A byte for each score, in the order of the scores once the packing's 64-bit quarters are put back in place.
    const __m256i bytes =
        _mm256_permute4x64_epi64(_mm256_packs_epi16(Reaching(scores, floor), Reaching(scores + 16, floor)), 0xD8);
    return static_cast<BlockMask>(_mm256_movemask_epi8(bytes));
}
#endif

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

/// How many scores above 0 each grade holds. Neighbours often share a grade, so four counts are kept in turn, each of
/// which need not wait for the last increment of another.
Histogram GradesAboveZero(std::span<const std::uint16_t> scores) {
    constexpr std::size_t ways = 4;
    static_assert(Tally::blockSize % ways == 0);
    std::array<std::array<std::uint32_t, gradeCount>, ways> counts{};
    for (std::size_t i = 0; i < scores.size(); i += ways) {
        for (std::size_t way = 0; way < ways; ++way) {
            const std::uint16_t score = scores[i + way];
            counts[way][score / scoresPerGrade] += score > 0 ? 1 : 0;
        }
    }
    Histogram histogram{};
    for (std::size_t grade = 0; grade < gradeCount; ++grade) {
        for (const auto& way : counts) {
            histogram[grade] += way[grade];
        }
    }
    return histogram;
}

}  // namespace

std::vector<int> Tally::Best(std::size_t count, Vectors vectors) const {
    std::vector<std::uint16_t> tops(scores.size() / blockSize);
    for (std::size_t block = 0; block < tops.size(); ++block) {
        tops[block] = std::ranges::max(std::span(scores).subspan(block * blockSize, blockSize));
    }
    return Best(count, tops, vectors);
}

template <typename Visit>
void Tally::ForEachReaching(std::span<const std::uint16_t> tops, std::uint16_t least, Vectors vectors,
                            Visit visit) const {
    BlockMask (*reaching)(const std::uint16_t*, std::uint16_t) = ReachingPortably;
#ifdef ZARNMS_HAS_AVX2_VARIANT
    if (vectors == Vectors::Avx2 && WidestVectors() == Vectors::Avx2)
        reaching = ReachingWithAvx2;
#endif
    for (std::size_t block = 0; block < tops.size(); ++block) {
        if (tops[block] < least)
            continue;
        for (BlockMask mask = reaching(&scores[block * blockSize], least); mask != 0; mask &= mask - 1)
            visit(block * blockSize + static_cast<std::size_t>(std::countr_zero(mask)));
    }
}

std::vector<int> Tally::Best(std::size_t count, std::span<const std::uint16_t> tops, Vectors vectors) const {
    // When `count` blocks reach a score, so do `count` spectra, and all other blocks can be passed over.
    Histogram histogram{};
    for (const std::uint16_t top : tops) {
        ++histogram[top / scoresPerGrade];
    }
    const std::uint16_t leastOfBlocks = LeastOfBest(histogram, count);

    // Of the spectra in those blocks, only the grades that hold the best `count` need be placed.
    histogram = {};
    if (leastOfBlocks > 1) {
        ForEachReaching(tops, leastOfBlocks, vectors,
                        [&](std::size_t row) { ++histogram[scores[row] / scoresPerGrade]; });
    } else {
        // Every spectrum above 0 reaches it, as in a library of fewer blocks than `count`: a plain loop counts them.
        histogram = GradesAboveZero(scores);
    }
    const std::uint16_t least = std::max(LeastOfBest(histogram, count), leastOfBlocks);

    std::size_t place = 0;
    for (std::size_t grade = gradeCount; grade-- > 0;) {
        place += std::exchange(histogram[grade], place);
    }
    std::vector<int> numbers(place);
    ForEachReaching(tops, least, vectors, [&](std::size_t row) {
        numbers[histogram[scores[row] / scoresPerGrade]++] = static_cast<int>(row) + 1;
    });
    numbers.resize(std::min(count, numbers.size()));
    return numbers;
}

}  // namespace zarnms::engine
