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

/// What a column's weight adds.
std::uint16_t Term(const ColumnSum& sum, std::size_t column, int weight) {
    return sum.tables.empty() ? static_cast<std::uint16_t>(weight * sum.factors[column]) : sum.tables[column][weight];
}

void SumBlockPortably(const ColumnSum& sum, std::size_t first) {
    std::array<std::uint16_t, blockSize> scores{};
    std::copy_n(&sum.scores[first], blockSize, scores.begin());
    for (std::size_t column = 0; column < sum.columns.size(); ++column) {
        const std::uint8_t* bytes = sum.columns[column] + first / 2;
        for (std::size_t i = 0; i < bytesPerBlock; ++i) {
            scores[i] = static_cast<std::uint16_t>(scores[i] + Term(sum, column, bytes[i] & lowBits));
            scores[i + bytesPerBlock] =
                static_cast<std::uint16_t>(scores[i + bytesPerBlock] + Term(sum, column, bytes[i] >> weightBits));
        }
    }
    std::uint16_t top = 0;
    for (std::size_t i = 0; i < blockSize; ++i) {
        sum.scores[first + i] = Scaled(scores[i], sum.scales[first + i]);
        top = std::max(top, sum.scores[first + i]);
    }
    sum.tops[first / blockSize] = top;
}

void SumPortably(const ColumnSum& sum) {
    for (std::size_t first = 0; first < sum.scores.size(); first += blockSize)
        SumBlockPortably(sum, first);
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

/// Scales the sums of `Blocks` blocks from `first` on, each in two halves, and keeps them with their highest.
template <std::size_t Blocks>
[[gnu::target("avx2")]] void Finish(const ColumnSum& sum, std::size_t first, __m256i* scores) {
    for (std::size_t half = 0; half < 2 * Blocks; ++half) {
        const std::size_t row = first + half * bytesPerBlock;
        scores[half] = Scaled(scores[half], Load(&sum.scales[row]));
        Store(&sum.scores[row], scores[half]);
    }
    for (std::size_t block = 0; block < Blocks; ++block)
        sum.tops[first / blockSize + block] = Highest(_mm256_max_epu16(scores[2 * block], scores[2 * block + 1]));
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
    Finish<Blocks>(sum, first, scores);
}

/// Swaps the middle quarters of two vectors: between the halves of two blocks in the order of the spectra and the
/// order in which the tables' entries come out, where each 128 bits hold 8 spectra of one block and 8 of the next.
[[gnu::target("avx2")]] inline void Interleave(__m256i& one, __m256i& other) {
    const __m256i first = _mm256_permute2x128_si256(one, other, 0x20);
    other = _mm256_permute2x128_si256(one, other, 0x31);
    one = first;
}

/// The same with tables, two blocks at a time: the 32 bytes of two blocks look up 64 entries.
template <std::size_t Blocks>
[[gnu::target("avx2")]] void SumBlocksByTable(const ColumnSum& sum, std::size_t first) {
    static_assert(Blocks % 2 == 0);
    // Of each two blocks: the first halves, the spectra 0 to 7 and then 8 to 15 of each, then the second halves.
    __m256i scores[2 * Blocks];
    for (std::size_t pair = 0; pair < Blocks / 2; ++pair) {
        __m256i* four = &scores[4 * pair];
        const std::size_t row = first + pair * 2 * blockSize;
        four[0] = Load(&sum.scores[row]);
        four[1] = Load(&sum.scores[row + blockSize]);
        four[2] = Load(&sum.scores[row + bytesPerBlock]);
        four[3] = Load(&sum.scores[row + blockSize + bytesPerBlock]);
        Interleave(four[0], four[1]);
        Interleave(four[2], four[3]);
    }
    const __m256i lowMask = _mm256_set1_epi8(lowBits);
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t column = 0; column < sum.columns.size(); ++column) {
        const std::uint8_t* bytes = sum.columns[column] + first / 2;
        _mm_prefetch(reinterpret_cast<const char*>(bytes + prefetchBytes), _MM_HINT_T0);
        const __m256i table =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum.tables[column].data())));
        for (std::size_t pair = 0; pair < Blocks / 2; ++pair) {
            const __m256i both = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + pair * blockSize));
            const __m256i low = _mm256_shuffle_epi8(table, _mm256_and_si256(both, lowMask));
            const __m256i high =
                _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(both, weightBits), lowMask));
            __m256i* four = &scores[4 * pair];
            four[0] = _mm256_add_epi16(four[0], _mm256_unpacklo_epi8(low, zero));
            four[1] = _mm256_add_epi16(four[1], _mm256_unpackhi_epi8(low, zero));
            four[2] = _mm256_add_epi16(four[2], _mm256_unpacklo_epi8(high, zero));
            four[3] = _mm256_add_epi16(four[3], _mm256_unpackhi_epi8(high, zero));
        }
    }
    for (std::size_t pair = 0; pair < Blocks / 2; ++pair) {
        __m256i* four = &scores[4 * pair];
        Interleave(four[0], four[1]);
        Interleave(four[2], four[3]);
        // Back to the order of the spectra: each block's two halves side by side.
        std::swap(four[1], four[2]);
    }
    Finish<Blocks>(sum, first, scores);
}

[[gnu::target("avx2")]] void SumWithAvx2(const ColumnSum& sum) {
    std::size_t first = 0;
    if (!sum.tables.empty()) {
        for (; first + blocksAtOnce * blockSize <= sum.scores.size(); first += blocksAtOnce * blockSize)
            SumBlocksByTable<blocksAtOnce>(sum, first);
        for (; first + 2 * blockSize <= sum.scores.size(); first += 2 * blockSize)
            SumBlocksByTable<2>(sum, first);
        for (; first < sum.scores.size(); first += blockSize)
            SumBlockPortably(sum, first);
        return;
    }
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
