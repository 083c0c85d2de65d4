#include "engine/search/indexes/column_sums.h"

#include <algorithm>
#include <array>

#include "engine/search/indexes/tally.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define ZARNMS_HAS_AVX2_VARIANT 1
#endif

namespace zarnms::engine {
namespace {

constexpr std::size_t blockSize = Tally::blockSize;
constexpr std::size_t bytesPerBlock = blockSize / 2;
constexpr std::uint8_t lowBits = 0x0F;
constexpr int weightBits = 4;

std::uint16_t Scaled(std::uint16_t score, std::uint16_t scale) {
    return static_cast<std::uint16_t>(std::uint32_t{score} * scale >> ColumnSum::scaleBits);
}

void SumPortably(const ColumnSum& sum) {
    for (std::size_t first = 0; first < sum.scores.size(); first += blockSize) {
        std::array<std::uint16_t, blockSize> scores{};
        std::copy_n(&sum.scores[first], blockSize, scores.begin());
        for (std::size_t column = 0; column < sum.columns.size(); ++column) {
            const std::uint8_t* bytes = sum.columns[column] + first / 2;
            const std::uint16_t factor = sum.factors[column];
            for (std::size_t i = 0; i < bytesPerBlock; ++i) {
                scores[i] = static_cast<std::uint16_t>(scores[i] + (bytes[i] & lowBits) * factor);
                scores[i + bytesPerBlock] =
                    static_cast<std::uint16_t>(scores[i + bytesPerBlock] + (bytes[i] >> weightBits) * factor);
            }
        }
        std::uint16_t top = 0;
        for (std::size_t i = 0; i < blockSize; ++i) {
            sum.scores[first + i] = Scaled(scores[i], sum.scales[first + i]);
            top = std::max(top, sum.scores[first + i]);
        }
        sum.tops[first / blockSize] = top;
    }
}

#ifdef ZARNMS_HAS_AVX2_VARIANT

/// Four blocks make a cache line of each column.
constexpr std::size_t blocksAtOnce = 4;
/// How far ahead of the sums each column is fetched.
constexpr std::size_t prefetchBytes = 512;

[[gnu::target("avx2")]] inline __m256i Load(const std::uint16_t* values) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

[[gnu::target("avx2")]] inline void Store(std::uint16_t* values, __m256i vector) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(values), vector);
}

/// (score × scale) >> scaleBits, of the 32-bit product kept in 16 bits.
[[gnu::target("avx2")]] inline __m256i Scaled(__m256i scores, __m256i scales) {
    const __m256i high = _mm256_mulhi_epu16(scores, scales);
    const __m256i low = _mm256_mullo_epi16(scores, scales);
    return _mm256_or_si256(_mm256_slli_epi16(high, 16 - ColumnSum::scaleBits),
                           _mm256_srli_epi16(low, ColumnSum::scaleBits));
}

/// The highest of 16 values: the lowest of what they lack to the largest value.
[[gnu::target("avx2")]] inline std::uint16_t Highest(__m256i values) {
    const __m128i half = _mm_max_epu16(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
    const __m128i all = _mm_set1_epi16(-1);
    return static_cast<std::uint16_t>(0xFFFF ^ _mm_extract_epi16(_mm_minpos_epu16(_mm_xor_si128(half, all)), 0));
}

/// Adds up `Blocks` blocks from `first` on.
template <std::size_t Blocks>
[[gnu::target("avx2")]] void SumBlocks(const ColumnSum& sum, std::size_t first) {
    __m256i scores[2 * Blocks];
    for (std::size_t half = 0; half < 2 * Blocks; ++half)
        scores[half] = Load(&sum.scores[first + half * bytesPerBlock]);
    const __m256i lowMask = _mm256_set1_epi16(lowBits);
    for (std::size_t column = 0; column < sum.columns.size(); ++column) {
        const std::uint8_t* bytes = sum.columns[column] + first / 2;
        _mm_prefetch(reinterpret_cast<const char*>(bytes + prefetchBytes), _MM_HINT_T0);
        const __m256i factor = _mm256_set1_epi16(static_cast<short>(sum.factors[column]));
        for (std::size_t block = 0; block < Blocks; ++block) {
            const __m256i both =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + block * bytesPerBlock)));
            const __m256i low = _mm256_and_si256(both, lowMask);
            const __m256i high = _mm256_srli_epi16(both, weightBits);
            scores[2 * block] = _mm256_add_epi16(scores[2 * block], _mm256_mullo_epi16(low, factor));
            scores[2 * block + 1] = _mm256_add_epi16(scores[2 * block + 1], _mm256_mullo_epi16(high, factor));
        }
    }
    for (std::size_t half = 0; half < 2 * Blocks; ++half) {
        const std::size_t row = first + half * bytesPerBlock;
        scores[half] = Scaled(scores[half], Load(&sum.scales[row]));
        Store(&sum.scores[row], scores[half]);
    }
    for (std::size_t block = 0; block < Blocks; ++block)
        sum.tops[first / blockSize + block] = Highest(_mm256_max_epu16(scores[2 * block], scores[2 * block + 1]));
}

[[gnu::target("avx2")]] void SumWithAvx2(const ColumnSum& sum) {
    std::size_t first = 0;
    for (; first + blocksAtOnce * blockSize <= sum.scores.size(); first += blocksAtOnce * blockSize)
        SumBlocks<blocksAtOnce>(sum, first);
    for (; first < sum.scores.size(); first += blockSize)
        SumBlocks<1>(sum, first);
}

#endif

}  // namespace

Vectors WidestVectors() {
#ifdef ZARNMS_HAS_AVX2_VARIANT
    static const Vectors widest = __builtin_cpu_supports("avx2") ? Vectors::Avx2 : Vectors::Portable;
    return widest;
#else
    return Vectors::Portable;
#endif
}

void SumColumns(const ColumnSum& sum, Vectors vectors) {
#ifdef ZARNMS_HAS_AVX2_VARIANT
    if (vectors == Vectors::Avx2 && WidestVectors() == Vectors::Avx2) {
        SumWithAvx2(sum);
        return;
    }
#endif
    SumPortably(sum);
}

}  // namespace zarnms::engine
