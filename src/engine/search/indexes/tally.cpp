#include "engine/search/indexes/tally.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define ZARNMS_HAS_AVX2_VARIANT 1
#endif

namespace zarnms::engine {
namespace {

constexpr std::size_t gradeCount = BestBlocks::gradeCount;
constexpr std::size_t scoresPerGrade = BestBlocks::scoresPerGrade;
static_assert(gradeCount * scoresPerGrade == 1 << 16);

/// Bit i for each score i of a block that reaches `least`.
using BlockMask = std::uint32_t;
static_assert(sizeof(BlockMask) * 8 == BestBlocks::blockSize);

BlockMask ReachingPortably(const std::uint16_t* scores, std::uint16_t least) {
    BlockMask mask = 0;
    for (std::size_t i = 0; i < BestBlocks::blockSize; ++i)
        mask |= BlockMask{scores[i] >= least} << i;
    return mask;
}

#ifdef ZARNMS_HAS_AVX2_VARIANT
/// 0xFFFF for each of 16 scores that reaches `floor`, else 0.
[[gnu::target("avx2")]] inline __m256i Reaching(const std::uint16_t* scores, __m256i floor) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(scores));
    return _mm256_cmpeq_epi16(_mm256_max_epu16(values, floor), values);
}

[[gnu::target("avx2")]] inline BlockMask ReachingWithAvx2(const std::uint16_t* scores, std::uint16_t least) {
    const __m256i floor = _mm256_set1_epi16(static_cast<short>(least));
    // A byte for each score, in the order of the scores once the packing's 64-bit quarters are put back in place.
    const __m256i bytes =
        _mm256_permute4x64_epi64(_mm256_packs_epi16(Reaching(scores, floor), Reaching(scores + 16, floor)), 0xD8);
    return static_cast<BlockMask>(_mm256_movemask_epi8(bytes));
}
#endif

/// The lowest score of the highest grades that hold `count` together, none of them above `top`.
std::uint16_t LeastOfBest(std::span<const std::uint32_t, gradeCount> histogram, std::size_t count, std::size_t top) {
    std::size_t grade = top + 1;
    for (std::size_t seen = 0; grade > 0 && seen < count;) {
        seen += histogram[--grade];
    }
    return static_cast<std::uint16_t>(std::max<std::size_t>(1, grade * scoresPerGrade));
}

}  // namespace

BestBlocks::BestBlocks(std::size_t count, std::size_t blocks, std::uint16_t least)
    : count(count), floorGrade(least / scoresPerGrade), floor(std::max<std::uint16_t>(least, 1)) {
    // The first `count` blocks are kept, and then each later one that is among the best so far: about count / k of
    // the kth `count`, had the blocks come in random order.
    const double rounds = static_cast<double>(blocks) / static_cast<double>(std::max<std::size_t>(count, 1));
    const auto expected = static_cast<std::size_t>(static_cast<double>(count) * (2 + std::log(std::max(rounds, 1.0))));
    room = std::max<std::size_t>(1, std::min(blocks, expected));
    this->blocks = std::make_unique_for_overwrite<std::uint32_t[]>(room);
    scores = std::make_unique_for_overwrite<Block[]>(room);
    tops = std::make_unique_for_overwrite<std::uint16_t[]>(room);
}

void BestBlocks::Grow() {
    const std::size_t more = 2 * room;
    const auto grown = [&](auto& values) {
        auto bigger = std::make_unique_for_overwrite<std::remove_reference_t<decltype(values[0])>[]>(more);
        std::copy_n(values.get(), keptCount, bigger.get());
        values = std::move(bigger);
    };
    grown(blocks);
    grown(scores);
    grown(tops);
    room = more;
}

void BestBlocks::Keep(std::size_t block, const std::uint16_t* blockScores, std::uint16_t top) {
    std::copy_n(blockScores, blockSize, Place());
    Offer(block, top);
}

void BestBlocks::RaiseFloor() {
    // The floor is the lowest score of the highest grades that hold `count` blocks together, which the blocks still to
    // come can only raise: each of those grades holds no fewer of them then.
    while (floorGrade + 1 < gradeCount && fromFloorGrade - grades[floorGrade] >= count)
        fromFloorGrade -= grades[floorGrade++];
    floor = static_cast<std::uint16_t>(std::max<std::size_t>(1, floorGrade * scoresPerGrade));
}

template <typename Visit>
void BestBlocks::ForEachReaching(std::uint16_t least, Vectors vectors, Visit visit) const {
#ifdef ZARNMS_HAS_AVX2_VARIANT
    // A processor with AVX-512 has AVX2, which compares the blocks here.
    if (vectors != Vectors::Portable && Has(Vectors::Avx2)) {
        ForEachReachingWithAvx2(least, visit);
        return;
    }
#endif
    for (std::size_t each = 0; each < keptCount; ++each) {
        if (tops[each] < least)
            continue;
        for (BlockMask mask = ReachingPortably(scores[each].data(), least); mask != 0; mask &= mask - 1)
            visit(each, static_cast<std::size_t>(std::countr_zero(mask)));
    }
}

#ifdef ZARNMS_HAS_AVX2_VARIANT
template <typename Visit>
[[gnu::target("avx2")]] void BestBlocks::ForEachReachingWithAvx2(std::uint16_t least, Visit visit) const {
    // The blocks' highest scores are compared 16 at a time, as whether each reaches is seldom guessed right.
    const __m256i floor = _mm256_set1_epi16(static_cast<short>(least));
    constexpr std::size_t atOnce = 16;
    const auto visitBlock = [&](std::size_t each) {
        BlockMask mask = ReachingWithAvx2(scores[each].data(), least);
        // Where every score reaches, as in a library too small for the floor to rise, the places are taken in turn,
        // without looking for each.
        if (mask == ~BlockMask{0}) {
            for (std::size_t place = 0; place < blockSize; ++place)
                visit(each, place);
            return;
        }
        for (; mask != 0; mask &= mask - 1)
            visit(each, static_cast<std::size_t>(std::countr_zero(mask)));
    };
    std::size_t first = 0;
    for (; first + atOnce <= keptCount; first += atOnce) {
        // Two bits for each block that reaches.
        auto reaching = static_cast<std::uint32_t>(_mm256_movemask_epi8(Reaching(&tops[first], floor)));
        for (; reaching != 0; reaching &= reaching - 1, reaching &= reaching - 1)
            visitBlock(first + static_cast<std::size_t>(std::countr_zero(reaching)) / 2);
    }
    for (; first < keptCount; ++first) {
        if (tops[first] >= least)
            visitBlock(first);
    }
}
#endif

std::uint16_t BestBlocks::Highest() const {
    // Every block that reached the floor was kept, and a raised floor never rises above the best of them.
    return keptCount == 0 ? 0 : *std::max_element(tops.get(), tops.get() + keptCount);
}

std::vector<int> BestBlocks::Best(Vectors vectors) const {
    std::uint16_t least = 0;
    return Best(least, vectors);
}

std::vector<int> BestBlocks::Best(std::uint16_t& leastReaching, Vectors vectors) const {
    // Every block that reaches the floor has been kept, and so the grades that hold the best `count` blocks of all are
    // those of the kept ones. When `count` blocks reach a score, so do `count` spectra.
    const std::uint16_t leastOfBlocks = floor;

    // Of the spectra in those blocks, only the grades that hold the best `count` need be placed.
    std::array<std::uint32_t, gradeCount> histogram{};
    ForEachReaching(leastOfBlocks, vectors,
                    [&](std::size_t kept, std::size_t place) { ++histogram[scores[kept][place] / scoresPerGrade]; });
    // No grade above the highest score's or below the least placed holds any: only those between are gone through.
    const std::size_t top = Highest() / scoresPerGrade;
    const std::uint16_t least = std::max(LeastOfBest(histogram, count, top), leastOfBlocks);

    // Each grade's first place among those placed, the higher grades first.
    std::uint32_t place = 0;
    for (std::size_t grade = top + 1; grade-- > least / scoresPerGrade;)
        place += std::exchange(histogram[grade], place);
    const std::uint32_t placed = place;
    std::vector<int> numbers(placed);
    ForEachReaching(least, vectors, [&](std::size_t kept, std::size_t place) {
        const std::uint16_t score = scores[kept][place];
        numbers[histogram[score / scoresPerGrade]++] = static_cast<int>(blocks[kept] * blockSize + place) + 1;
    });
    numbers.resize(std::min(count, numbers.size()));
    leastReaching = numbers.empty() ? 0 : least;
    return numbers;
}

std::vector<int> Tally::Best(std::size_t count, Vectors vectors) const {
    const std::size_t blocks = scores.size() / blockSize;
    BestBlocks best(count, blocks);
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::span<const std::uint16_t> ofBlock = std::span(scores).subspan(block * blockSize, blockSize);
        const std::uint16_t top = std::ranges::max(ofBlock);
        if (top >= best.Floor())
            best.Keep(block, ofBlock.data(), top);
    }
    return best.Best(vectors);
}

}  // namespace zarnms::engine
