#include "engine/search/indexes/column_sums.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "engine/search/indexes/tally.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define ZARNMS_HAS_AVX2_VARIANT 1
#endif

namespace zarnms::engine {
namespace {

constexpr std::size_t blockSize = BestBlocks::blockSize;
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

/// Sums block `block` of those of `sum`.
void SumBlockPortably(const ColumnSum& sum, std::size_t block, BestBlocks& best) {
    const std::size_t row = (sum.firstBlock + block) * blockSize;
    BestBlocks::Block scores{};
    std::copy_n(&sum.scores[block * blockSize], blockSize, scores.begin());
    for (std::size_t column = 0; column < sum.columns.size(); ++column) {
        const std::uint8_t* bytes = sum.columns[column] + row / 2;
        for (std::size_t i = 0; i < bytesPerBlock; ++i) {
            scores[i] = static_cast<std::uint16_t>(scores[i] + Term(sum, column, bytes[i] & lowBits));
            scores[i + bytesPerBlock] =
                static_cast<std::uint16_t>(scores[i + bytesPerBlock] + Term(sum, column, bytes[i] >> weightBits));
        }
    }
    std::uint16_t top = 0;
    for (std::size_t i = 0; i < blockSize; ++i) {
        scores[i] = Scaled(scores[i], sum.scales[row + i]);
        top = std::max(top, scores[i]);
    }
    if (top >= best.Floor())
        best.Keep(sum.firstBlock + block, scores.data(), top);
}

void SumPortably(const ColumnSum& sum, BestBlocks& best) {
    for (std::size_t block = 0; block < sum.scores.size() / blockSize; ++block)
        SumBlockPortably(sum, block, best);
}

#ifdef ZARNMS_HAS_AVX2_VARIANT

/// Four blocks make a cache line of each column.
constexpr std::size_t blocksAtOnce = 4;
/// How far ahead of the sums each column is fetched.
constexpr std::size_t prefetchBytes = 512;

[[gnu::target("avx2")]] inline __m256i Load(const std::uint16_t* values) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

[[gnu::target("avx2")]] inline __m256i LoadBytes(const std::uint8_t* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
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

/// Swaps the middle quarters of two vectors: between the halves of two blocks in the order of the spectra and the
/// order in which the columns' sums come out, where each 128 bits hold 8 spectra of one block and 8 of the next.
[[gnu::target("avx2")]] inline void Interleave(__m256i& one, __m256i& other) {
    const __m256i first = _mm256_permute2x128_si256(one, other, 0x20);
    other = _mm256_permute2x128_si256(one, other, 0x31);
    one = first;
}

/// Adds to each 16-bit sum the products of the two weights in its bytes with the two factors in those of `factors`.
/// The addition is written out so that it adds in place: the compiler would add into another register and copy the
/// sum back, and the loop over the columns then had more to do than its sums of four blocks and the copies fitted in
/// the processor's registers.
/// `First` makes them the sums, as the first column of sums of nothing does.
template <bool First = false>
[[gnu::target("avx2"), gnu::always_inline]] inline void AddProducts(__m256i& sums, __m256i factors, __m256i weights) {
    if constexpr (First)
        sums = _mm256_maddubs_epi16(factors, weights);
    else
        asm("vpaddw %1, %0, %0" : "+x"(sums) : "x"(_mm256_maddubs_epi16(factors, weights)));
}

/// Adds to each 16-bit sum the byte in the same place of `terms`, in place as `AddProducts` adds. Written as additions,
/// the terms of a turn's columns written out one after another were summed in another order, most of them through the
/// stack.
template <bool First = false>
[[gnu::target("avx2"), gnu::always_inline]] inline void AddBytes(__m256i& sums, __m256i terms) {
    if constexpr (First)
        sums = terms;
    else
        asm("vpaddw %1, %0, %0" : "+x"(sums) : "x"(terms));
}

/// Whether any of 16 values reaches the floor's.
[[gnu::target("avx2")]] inline bool Reaches(__m256i values, __m256i floor) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_max_epu16(values, floor), values)) != 0;
}

/// Scales the sums of `Blocks` blocks from `block` on, each in two halves, and keeps those that reach the floor. Most
/// blocks of a large library reach none, which one comparison of them all finds. The scaled scores go to an array of
/// their own: were they written over the sums, the sums would have a place in memory, and the compiler wrote them
/// there after every column of the last turn.
template <std::size_t Blocks>
[[gnu::target("avx2"), gnu::always_inline]] inline void ScaleAndKeep(const ColumnSum& sum, std::size_t block,
                                                                     const __m256i* sums, BestBlocks& best) {
    const std::size_t row = (sum.firstBlock + block) * blockSize;
    __m256i scores[2 * Blocks];
    __m256i higher[Blocks];
    __m256i highest = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (std::size_t each = 0; each < Blocks; ++each) {
        const __m256i first = Scaled(sums[2 * each], Load(&sum.scales[row + each * blockSize]));
        const __m256i second = Scaled(sums[2 * each + 1], Load(&sum.scales[row + each * blockSize + bytesPerBlock]));
        scores[2 * each] = first;
        scores[2 * each + 1] = second;
        higher[each] = _mm256_max_epu16(first, second);
        highest = _mm256_max_epu16(highest, higher[each]);
    }
    if (!Reaches(highest, _mm256_set1_epi16(static_cast<short>(best.Floor()))))
        return;
#pragma GCC unroll 8
    for (std::size_t each = 0; each < Blocks; ++each) {
        // Each block kept may raise the floor for the next. Written out, the loop takes the scores from registers.
        std::uint16_t* place = best.Place();
        Store(place, scores[2 * each]);
        Store(place + bytesPerBlock, scores[2 * each + 1]);
        best.Offer(sum.firstBlock + block + each, Highest(higher[each]));
    }
}

/// The sums of `Blocks` blocks in the order in which the columns' weights come out: of each two blocks the first
/// halves, the spectra 0 to 7 and then 8 to 15 of each, then the second halves.
template <std::size_t Blocks>
struct Sums {
    static_assert(Blocks % 2 == 0);
    __m256i halves[2 * Blocks];
};

/// Sums kept between the turns of their columns, read into registers a vector at a time: a copy of the whole would be
/// put together on the stack in halves first.
template <std::size_t Blocks>
[[gnu::target("avx2"), gnu::always_inline]] inline Sums<Blocks> Reload(const Sums<Blocks>& kept) {
    Sums<Blocks> sums;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < 2 * Blocks; ++i)
        sums.halves[i] = _mm256_load_si256(&kept.halves[i]);
    return sums;
}

/// Of the scores from `scores` on, in the order of the spectra.
template <std::size_t Blocks>
[[gnu::target("avx2"), gnu::always_inline]] inline Sums<Blocks> SumsOf(const std::uint16_t* scores) {
    Sums<Blocks> sums;
#pragma GCC unroll 8
    for (std::size_t pair = 0; pair < Blocks / 2; ++pair) {
        __m256i* four = &sums.halves[4 * pair];
        const std::uint16_t* first = scores + 2 * pair * blockSize;
        four[0] = Load(first);
        four[1] = Load(first + blockSize);
        four[2] = Load(first + bytesPerBlock);
        four[3] = Load(first + blockSize + bytesPerBlock);
        Interleave(four[0], four[1]);
        Interleave(four[2], four[3]);
    }
    return sums;
}

/// What one turn of the loop over the columns adds. With factors, two columns at a time: their bytes side by side,
/// each pair of weights multiplied by the pair of factors in each 16 bits of `multipliers` and added in one
/// instruction; an odd column out goes with itself, at a factor of 0. With tables, one column, whose weights look up
/// 64 entries of the table in both halves of `multipliers` at once.
struct Addend {
    const std::uint8_t* one;
    const std::uint8_t* other;
    std::array<std::uint8_t, 32> multipliers;
};

/// The addends of a stretch, made anew for each, on the stack where they are no more than a presearch has.
class Addends {
public:
    explicit Addends(const ColumnSum& sum);
    operator std::span<const Addend>() const { return std::span(many.empty() ? few.data() : many.data(), count); }
    std::size_t size() const { return count; }

private:
    Addend& Next() { return many.empty() ? few[count++] : many[count++]; }

    std::array<Addend, 32> few;
    std::vector<Addend> many;
    std::size_t count = 0;
};

Addends::Addends(const ColumnSum& sum) {
    const std::size_t columns = sum.columns.size();
    const std::size_t wanted = sum.tables.empty() ? (columns + 1) / 2 : columns;
    if (wanted > few.size())
        many.resize(wanted);
    for (std::size_t column = 0; column < columns; column += sum.tables.empty() ? 2 : 1) {
        Addend& addend = Next();
        addend.one = sum.columns[column];
        if (sum.tables.empty()) {
            const bool alone = column + 1 == columns;
            addend.other = sum.columns[alone ? column : column + 1];
            const std::uint8_t other = alone ? std::uint8_t{0} : static_cast<std::uint8_t>(sum.factors[column + 1]);
            // The two bytes in the order of the two columns' bytes in each 16 bits.
            std::array<std::uint16_t, sizeof(Addend::multipliers) / 2> pairs;
            pairs.fill(static_cast<std::uint16_t>(static_cast<std::uint8_t>(sum.factors[column]) | other << 8));
            std::memcpy(addend.multipliers.data(), pairs.data(), sizeof(pairs));
        } else {
            addend.other = addend.one;
            std::ranges::copy(sum.tables[column], addend.multipliers.begin());
            std::ranges::copy(sum.tables[column], addend.multipliers.begin() + sum.tables[column].size());
        }
    }
}

/// Adds `addend`, from byte `offset` of its columns, to the sums of `Blocks` blocks, two blocks at a time: the 32
/// bytes of two blocks of a column hold 64 weights.
template <std::size_t Blocks, bool ByTable, bool First = false>
[[gnu::target("avx2"), gnu::always_inline]] inline void AddColumn(const Addend& addend, std::size_t offset,
                                                                  Sums<Blocks>& sums) {
    const __m256i lowMask = _mm256_set1_epi8(lowBits);
    const __m256i multipliers = LoadBytes(addend.multipliers.data());
    const std::uint8_t* one = addend.one + offset;
    _mm_prefetch(reinterpret_cast<const char*>(one + prefetchBytes), _MM_HINT_T0);
    if constexpr (ByTable) {
        const __m256i zero = _mm256_setzero_si256();
#pragma GCC unroll 8
        for (std::size_t pair = 0; pair < Blocks / 2; ++pair) {
            const __m256i both = LoadBytes(one + pair * 2 * bytesPerBlock);
            const __m256i low = _mm256_shuffle_epi8(multipliers, _mm256_and_si256(both, lowMask));
            const __m256i high =
                _mm256_shuffle_epi8(multipliers, _mm256_and_si256(_mm256_srli_epi16(both, weightBits), lowMask));
            __m256i* four = &sums.halves[4 * pair];
            AddBytes<First>(four[0], _mm256_unpacklo_epi8(low, zero));
            AddBytes<First>(four[1], _mm256_unpackhi_epi8(low, zero));
            AddBytes<First>(four[2], _mm256_unpacklo_epi8(high, zero));
            AddBytes<First>(four[3], _mm256_unpackhi_epi8(high, zero));
        }
    } else {
        const std::uint8_t* other = addend.other + offset;
        _mm_prefetch(reinterpret_cast<const char*>(other + prefetchBytes), _MM_HINT_T0);
#pragma GCC unroll 8
        for (std::size_t pair = 0; pair < Blocks / 2; ++pair) {
            const __m256i once = LoadBytes(one + pair * 2 * bytesPerBlock);
            const __m256i twice = LoadBytes(other + pair * 2 * bytesPerBlock);
            // Each 16 bits hold a byte of either column, with the weights of two spectra each.
            const __m256i low = _mm256_unpacklo_epi8(once, twice);
            const __m256i high = _mm256_unpackhi_epi8(once, twice);
            __m256i* four = &sums.halves[4 * pair];
            AddProducts<First>(four[0], multipliers, _mm256_and_si256(low, lowMask));
            AddProducts<First>(four[1], multipliers, _mm256_and_si256(high, lowMask));
            AddProducts<First>(four[2], multipliers, _mm256_and_si256(_mm256_srli_epi16(low, weightBits), lowMask));
            AddProducts<First>(four[3], multipliers, _mm256_and_si256(_mm256_srli_epi16(high, weightBits), lowMask));
        }
    }
}

/// `AddColumn` of each of `addends`; with `FromNothing`, the first makes the sums, whatever they held. Where the
/// addends' count is known, the loop is written out: its count, its step and its test took 3 of the 45 instructions of
/// each two columns of four blocks.
template <std::size_t Blocks, bool ByTable, std::size_t Count = std::dynamic_extent, bool FromNothing = false>
[[gnu::target("avx2"), gnu::always_inline]] inline void AddColumns(std::span<const Addend, Count> addends,
                                                                   std::size_t offset, Sums<Blocks>& sums) {
    if constexpr (Count == std::dynamic_extent) {
        static_assert(!FromNothing);
        for (const Addend& addend : addends)
            AddColumn<Blocks, ByTable>(addend, offset, sums);
    } else {
        std::size_t each = 0;
        if constexpr (FromNothing && Count > 0)
            AddColumn<Blocks, ByTable, true>(addends[each++], offset, sums);
#pragma GCC unroll 16
        for (; each < Count; ++each)
            AddColumn<Blocks, ByTable>(addends[each], offset, sums);
    }
}

/// Puts the sums back in the order of the spectra, scales them and keeps the blocks that reach the floor.
template <std::size_t Blocks>
[[gnu::target("avx2"), gnu::always_inline]] inline void Finish(const ColumnSum& sum, std::size_t block,
                                                               Sums<Blocks>& sums, BestBlocks& best) {
#pragma GCC unroll 8
    for (std::size_t pair = 0; pair < Blocks / 2; ++pair) {
        __m256i* four = &sums.halves[4 * pair];
        Interleave(four[0], four[1]);
        Interleave(four[2], four[3]);
        // Each block's two halves side by side.
        std::swap(four[1], four[2]);
    }
    ScaleAndKeep<Blocks>(sum, block, sums.halves, best);
}

/// Adds up `Blocks` blocks from `block` on, all columns at once.
template <std::size_t Blocks, bool ByTable, std::size_t Count = std::dynamic_extent>
[[gnu::target("avx2"), gnu::always_inline]] inline void SumBlocks(const ColumnSum& sum,
                                                                  std::span<const Addend, Count> addends,
                                                                  std::size_t block, BestBlocks& best) {
    Sums<Blocks> sums = SumsOf<Blocks>(&sum.scores[block * blockSize]);
    AddColumns<Blocks, ByTable, Count>(addends, (sum.firstBlock + block) * bytesPerBlock, sums);
    Finish<Blocks>(sum, block, sums, best);
}

/// Calls `call` with `std::integral_constant<std::size_t, count>`, `count` being from `Count` to `Most`: so that a loop
/// over that many columns, chosen once, can be written out for each block.
template <std::size_t Most, std::size_t Count = 0, typename Call>
[[gnu::target("avx2"), gnu::always_inline]] inline void WithCount(std::size_t count, const Call& call) {
    if constexpr (Count < Most) {
        if (count != Count)
            return WithCount<Most, Count + 1>(count, call);
    }
    call(std::integral_constant<std::size_t, Count>());
}

/// One core reads memory fastest from a few places at a time: so the columns are added a few at a time, each over a
/// stretch of spectra, into sums that stay in the nearest cache between them.
constexpr std::size_t blocksPerStretch = ColumnSum::stretchSpectra / blockSize;
constexpr std::size_t columnsAtOnce = 12;
static_assert(blocksPerStretch % blocksAtOnce == 0 && columnsAtOnce % 2 == 0);

template <bool ByTable>
constexpr std::size_t addendsAtOnce = ByTable ? columnsAtOnce : columnsAtOnce / 2;

/// The place of each of the spectra of four blocks among their sums, in the order in which the columns' weights come
/// out (`SumsOf`).
constexpr std::array<std::uint8_t, ColumnSum::groupSpectra> PlacesInSums() {
    std::array<std::uint8_t, ColumnSum::groupSpectra> places{};
    for (std::size_t spectrum = 0; spectrum < places.size(); ++spectrum) {
        const std::size_t block = spectrum / blockSize;
        const std::size_t place = spectrum % blockSize;
        const std::size_t eighth = 8;
        places[spectrum] = static_cast<std::uint8_t>(((block / 2) * 4 + place / eighth) * 2 * eighth +
                                                     (block % 2) * eighth + place % eighth);
    }
    return places;
}
constexpr std::array<std::uint8_t, ColumnSum::groupSpectra> placesInSums = PlacesInSums();

/// Adds up the `blocks` blocks from `block` on, a multiple of `blocksAtOnce` and at most `blocksPerStretch`, a few
/// columns at a time. With `adds`, and more columns than one turn takes, the scores of the stretch are not read: its
/// first turn of columns starts from nothing, and `adds` then adds the scores of the spectra from `firstSpectrum` on
/// to the sums where they wait for the next turn, which spares writing them out beforehand and reading them back.
template <bool ByTable>
[[gnu::target("avx2")]] void SumStretch(const ColumnSum& sum, std::span<const Addend> addends, std::size_t block,
                                        std::size_t blocks, BestBlocks& best, const StretchAdds* adds = nullptr,
                                        std::size_t firstSpectrum = 0) {
    using Group = Sums<blocksAtOnce>;
    std::array<Group, blocksPerStretch / blocksAtOnce> stretch;
    const std::size_t groups = blocks / blocksAtOnce;
    const auto offset = [&](std::size_t group) {
        return (sum.firstBlock + block + group * blocksAtOnce) * bytesPerBlock;
    };
    constexpr std::size_t atOnce = addendsAtOnce<ByTable>;
    // The last few columns go straight on to the end.
    const std::size_t last = addends.size() <= atOnce ? 0 : (addends.size() - 1) / atOnce * atOnce;
    std::size_t turn = 0;
    if (adds) {
        for (std::size_t group = 0; group < groups; ++group) {
            Group sums;
            AddColumns<blocksAtOnce, ByTable, atOnce, true>(addends.first<atOnce>(), offset(group), sums);
            stretch[group] = sums;
        }
        static_assert(sizeof(Group) == ColumnSum::groupSpectra * sizeof(std::uint16_t));
        (*adds)(firstSpectrum, groups * ColumnSum::groupSpectra, reinterpret_cast<std::uint16_t*>(stretch.data()),
                placesInSums);
        turn = atOnce;
    } else {
        for (std::size_t group = 0; group < groups; ++group)
            stretch[group] = SumsOf<blocksAtOnce>(&sum.scores[(block + group * blocksAtOnce) * blockSize]);
    }
    for (std::size_t first = turn; first < last; first += atOnce) {
        for (std::size_t group = 0; group < groups; ++group) {
            Group sums = Reload(stretch[group]);
            AddColumns<blocksAtOnce, ByTable>(addends.subspan(first).template first<atOnce>(), offset(group), sums);
            stretch[group] = sums;
        }
    }
    WithCount<atOnce>(
        addends.size() - last, [&](auto count) __attribute__((target("avx2"))) {
            for (std::size_t group = 0; group < groups; ++group) {
                Group sums = Reload(stretch[group]);
                AddColumns<blocksAtOnce, ByTable, count>(addends.subspan(last).template first<count>(), offset(group),
                                                         sums);
                Finish<blocksAtOnce>(sum, block + group * blocksAtOnce, sums, best);
            }
        });
}

/// `SumWithAvx2` of a stretch of `count` spectra from `first` on, of more columns than one turn takes: the scores of
/// its groups of four blocks are added by `adds`, those of the blocks after them come from `scoresOf`.
template <bool ByTable>
[[gnu::target("avx2")]] void SumAddingWithAvx2(ColumnSum sum, std::span<const Addend> addends, std::size_t first,
                                               std::size_t count, const StretchScores& scoresOf,
                                               const StretchAdds& adds, BestBlocks& best) {
    const std::size_t blocks = count / blockSize;
    const std::size_t grouped = blocks / blocksAtOnce * blocksAtOnce;
    if (grouped > 0)
        SumStretch<ByTable>(sum, addends, 0, grouped, best, &adds, first);
    if (grouped == blocks)
        return;
    sum.firstBlock += grouped;
    sum.scores = scoresOf(first + grouped * blockSize, count - grouped * blockSize);
    std::size_t block = 0;
    for (; block + 2 <= blocks - grouped; block += 2)
        SumBlocks<2, ByTable>(sum, addends, block, best);
    for (; block < blocks - grouped; ++block)
        SumBlockPortably(sum, block, best);
}

template <bool ByTable>
[[gnu::target("avx2")]] void SumWithAvx2(const ColumnSum& sum, std::span<const Addend> addends, BestBlocks& best) {
    const std::size_t blocks = sum.scores.size() / blockSize;
    std::size_t block = 0;
    if (addends.size() <= addendsAtOnce<ByTable>) {
        WithCount<addendsAtOnce<ByTable>>(
            addends.size(), [&](auto count) __attribute__((target("avx2"))) {
                for (; block + blocksAtOnce <= blocks; block += blocksAtOnce)
                    SumBlocks<blocksAtOnce, ByTable, count>(sum, addends.template first<count>(), block, best);
            });
    }
    for (; block + blocksAtOnce <= blocks; block += blocksPerStretch)
        SumStretch<ByTable>(sum, addends, block,
                            std::min(blocksPerStretch, (blocks - block) / blocksAtOnce * blocksAtOnce), best);
    block = blocks / blocksAtOnce * blocksAtOnce;
    for (; block + 2 <= blocks; block += 2)
        SumBlocks<2, ByTable>(sum, addends, block, best);
    for (; block < blocks; ++block)
        SumBlockPortably(sum, block, best);
}

// With AVX-512 the 64 bytes of four blocks of a column, a cache line, are one vector, and with twice as many registers
// as AVX2 has, the sums of four blocks and all that adds to them stay in registers. Each step is that of AVX2 on the
// same numbers, and so are the sums.

[[gnu::target("avx512f,avx512bw")]] inline __m512i LoadWide(const void* values) {
    return _mm512_loadu_si512(values);
}

/// The sums of four blocks, in the order in which the columns' weights come out: quarter q holds in its 128-bit lane k
/// the spectra 8 q to 8 q + 7 of block k.
struct WideSums {
    __m512i quarters[blocksAtOnce];
};

/// Turns four vectors of one block each, whose lanes are its quarters, into four of one quarter each, whose lanes are
/// the blocks; and back, the same way.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline void Transpose(__m512i (&vectors)[blocksAtOnce]) {
    const __m512i firstHalves01 = _mm512_shuffle_i64x2(vectors[0], vectors[1], 0x44);
    const __m512i secondHalves01 = _mm512_shuffle_i64x2(vectors[0], vectors[1], 0xEE);
    const __m512i firstHalves23 = _mm512_shuffle_i64x2(vectors[2], vectors[3], 0x44);
    const __m512i secondHalves23 = _mm512_shuffle_i64x2(vectors[2], vectors[3], 0xEE);
    vectors[0] = _mm512_shuffle_i64x2(firstHalves01, firstHalves23, 0x88);
    vectors[1] = _mm512_shuffle_i64x2(firstHalves01, firstHalves23, 0xDD);
    vectors[2] = _mm512_shuffle_i64x2(secondHalves01, secondHalves23, 0x88);
    vectors[3] = _mm512_shuffle_i64x2(secondHalves01, secondHalves23, 0xDD);
}

/// Of the scores of four blocks from `scores` on, in the order of the spectra.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline WideSums WideSumsOf(const std::uint16_t* scores) {
    WideSums sums;
#pragma GCC unroll 4
    for (std::size_t each = 0; each < blocksAtOnce; ++each)
        sums.quarters[each] = LoadWide(scores + each * blockSize);
    Transpose(sums.quarters);
    return sums;
}

/// Adds the 16-bit terms to the sums in place, as `AddProducts` does and for the same reason: the compiler would add
/// into other registers and copy the sums back.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline void AddWords(__m512i& sums, __m512i terms) {
    asm("vpaddw %1, %0, %0" : "+v"(sums) : "v"(terms));
}

/// Adds `addends`, from byte `offset` of each column, to the sums of four blocks, as `AddColumns` does two at a time.
template <bool ByTable>
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline void AddWideColumns(std::span<const Addend> addends,
                                                                                   std::size_t offset, WideSums& sums) {
    const __m512i lowMask = _mm512_set1_epi8(lowBits);
    // In registers of their own while the columns pass: added in place in the array, they were written back to it
    // after every column.
    __m512i quarters[blocksAtOnce];
#pragma GCC unroll 4
    for (std::size_t each = 0; each < blocksAtOnce; ++each)
        quarters[each] = sums.quarters[each];
    for (const Addend& addend : addends) {
        // The multipliers of two blocks serve all four.
        const __m512i multipliers = _mm512_broadcast_i64x4(LoadBytes(addend.multipliers.data()));
        const std::uint8_t* one = addend.one + offset;
        _mm_prefetch(reinterpret_cast<const char*>(one + prefetchBytes), _MM_HINT_T0);
        if constexpr (ByTable) {
            const __m512i zero = _mm512_setzero_si512();
            const __m512i both = LoadWide(one);
            const __m512i low = _mm512_shuffle_epi8(multipliers, _mm512_and_si512(both, lowMask));
            const __m512i high =
                _mm512_shuffle_epi8(multipliers, _mm512_and_si512(_mm512_srli_epi16(both, weightBits), lowMask));
            AddWords(quarters[0], _mm512_unpacklo_epi8(low, zero));
            AddWords(quarters[1], _mm512_unpackhi_epi8(low, zero));
            AddWords(quarters[2], _mm512_unpacklo_epi8(high, zero));
            AddWords(quarters[3], _mm512_unpackhi_epi8(high, zero));
        } else {
            const std::uint8_t* other = addend.other + offset;
            _mm_prefetch(reinterpret_cast<const char*>(other + prefetchBytes), _MM_HINT_T0);
            const __m512i once = LoadWide(one);
            const __m512i twice = LoadWide(other);
            const __m512i low = _mm512_unpacklo_epi8(once, twice);
            const __m512i high = _mm512_unpackhi_epi8(once, twice);
            // Each 16 bits hold a byte of either column, with the weights of two spectra each.
            AddWords(quarters[0], _mm512_maddubs_epi16(multipliers, _mm512_and_si512(low, lowMask)));
            AddWords(quarters[1], _mm512_maddubs_epi16(multipliers, _mm512_and_si512(high, lowMask)));
            AddWords(quarters[2],
                     _mm512_maddubs_epi16(multipliers, _mm512_and_si512(_mm512_srli_epi16(low, weightBits), lowMask)));
            AddWords(quarters[3],
                     _mm512_maddubs_epi16(multipliers, _mm512_and_si512(_mm512_srli_epi16(high, weightBits), lowMask)));
        }
    }
#pragma GCC unroll 4
    for (std::size_t each = 0; each < blocksAtOnce; ++each)
        sums.quarters[each] = quarters[each];
}

/// (score × scale) >> scaleBits, of the 32-bit product kept in 16 bits.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline __m512i Scaled(__m512i scores, __m512i scales) {
    const __m512i high = _mm512_mulhi_epu16(scores, scales);
    const __m512i low = _mm512_mullo_epi16(scores, scales);
    return _mm512_or_si512(_mm512_slli_epi16(high, 16 - ColumnSum::scaleBits),
                           _mm512_srli_epi16(low, ColumnSum::scaleBits));
}

/// Puts the sums of the four blocks from `block` on back in the order of the spectra, scales them and keeps those
/// that reach the floor. Most blocks of a large library reach none, which one comparison of them all finds.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline void FinishWide(const ColumnSum& sum, std::size_t block,
                                                                               WideSums& sums, BestBlocks& best) {
    const std::size_t row = (sum.firstBlock + block) * blockSize;
    // Now each a block.
    __m512i(&blocks)[blocksAtOnce] = sums.quarters;
    Transpose(blocks);
    __m512i highest = _mm512_setzero_si512();
#pragma GCC unroll 4
    for (std::size_t each = 0; each < blocksAtOnce; ++each) {
        blocks[each] = Scaled(blocks[each], LoadWide(&sum.scales[row + each * blockSize]));
        highest = _mm512_max_epu16(highest, blocks[each]);
    }
    if (_mm512_cmpge_epu16_mask(highest, _mm512_set1_epi16(static_cast<short>(best.Floor()))) == 0)
        return;
    // Each block kept may raise the floor for the next.
    for (std::size_t each = 0; each < blocksAtOnce; ++each) {
        _mm512_storeu_si512(best.Place(), blocks[each]);
        const __m256i halves =
            _mm256_max_epu16(_mm512_castsi512_si256(blocks[each]), _mm512_extracti64x4_epi64(blocks[each], 1));
        best.Offer(sum.firstBlock + block + each, Highest(halves));
    }
}

/// Adds up four blocks from `block` on, all columns at once.
template <bool ByTable>
[[gnu::target("avx512f,avx512bw")]] void SumWideBlocks(const ColumnSum& sum, std::span<const Addend> addends,
                                                       std::size_t block, BestBlocks& best) {
    WideSums sums = sum.scoresAreZero ? WideSums{} : WideSumsOf(&sum.scores[block * blockSize]);
    AddWideColumns<ByTable>(addends, (sum.firstBlock + block) * bytesPerBlock, sums);
    FinishWide(sum, block, sums, best);
}

/// All columns at once, four blocks at a time: with the sums in registers throughout, that took less time in most
/// rounds than a few columns at a time over a stretch, whose sums go to the nearest cache and back between the turns
/// (docs/scoring.md).
template <bool ByTable>
[[gnu::target("avx512f,avx512bw")]] void SumWithAvx512(const ColumnSum& sum, std::span<const Addend> addends,
                                                       BestBlocks& best) {
    const std::size_t blocks = sum.scores.size() / blockSize;
    std::size_t block = 0;
    for (; block + blocksAtOnce <= blocks; block += blocksAtOnce)
        SumWideBlocks<ByTable>(sum, addends, block, best);
    for (; block + 2 <= blocks; block += 2)
        SumBlocks<2, ByTable>(sum, addends, block, best);
    for (; block < blocks; ++block)
        SumBlockPortably(sum, block, best);
}

#endif

}  // namespace

bool Has(Vectors vectors) {
#ifdef ZARNMS_HAS_AVX2_VARIANT
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return vectors == Vectors::Portable || (vectors == Vectors::Avx2 && avx2) || (vectors == Vectors::Avx512 && avx512);
#else
    return vectors == Vectors::Portable;
#endif
}

Vectors WidestVectors() {
    static const Vectors widest = Has(Vectors::Avx512) ? Vectors::Avx512
                                  : Has(Vectors::Avx2) ? Vectors::Avx2
                                                       : Vectors::Portable;
    return widest;
}

namespace {

/// Calls `sumWith` with the function that adds up the columns of `sum` in the vectors asked for, or the widest below
/// them that this processor has, and what that function needs of all stretches alike.
template <typename SumWith>
void WithWidest(const ColumnSum& sum, Vectors vectors, SumWith sumWith) {
#ifdef ZARNMS_HAS_AVX2_VARIANT
    if (vectors == Vectors::Avx512 && Has(Vectors::Avx512)) {
        const Addends addends(sum);
        if (sum.tables.empty())
            sumWith([&](const ColumnSum& each, BestBlocks& best) { SumWithAvx512<false>(each, addends, best); });
        else
            sumWith([&](const ColumnSum& each, BestBlocks& best) { SumWithAvx512<true>(each, addends, best); });
        return;
    }
    if (vectors != Vectors::Portable && Has(Vectors::Avx2)) {
        const Addends addends(sum);
        if (sum.tables.empty())
            sumWith([&](const ColumnSum& each, BestBlocks& best) { SumWithAvx2<false>(each, addends, best); });
        else
            sumWith([&](const ColumnSum& each, BestBlocks& best) { SumWithAvx2<true>(each, addends, best); });
        return;
    }
#endif
    sumWith([](const ColumnSum& each, BestBlocks& best) { SumPortably(each, best); });
}

}  // namespace

void SumColumns(const ColumnSum& sum, BestBlocks& best, Vectors vectors) {
    WithWidest(sum, vectors, [&](auto sumAll) { sumAll(sum, best); });
}

void SumColumnsByStretches(ColumnSum sum, std::size_t spectra, const StretchScores& scoresOf, BestBlocks& best,
                           Vectors vectors, const StretchAdds* adds) {
    const std::size_t firstBlock = sum.firstBlock;
#ifdef ZARNMS_HAS_AVX2_VARIANT
    // With AVX2 and more columns than one turn takes, the sums of a stretch wait in the nearest cache between the
    // turns, and what else the spectra scored is added to them there: clearing the scores of each stretch, writing
    // them and reading them back took the presearch of a large library some 5% of its time (docs/scoring.md).
    if (adds && vectors != Vectors::Portable && Has(Vectors::Avx2) &&
        !(vectors == Vectors::Avx512 && Has(Vectors::Avx512))) {
        const Addends addends(sum);
        const bool byTable = !sum.tables.empty();
        if (addends.size() > (byTable ? addendsAtOnce<true> : addendsAtOnce<false>)) {
            for (std::size_t first = 0; first < spectra; first += ColumnSum::stretchSpectra) {
                sum.firstBlock = firstBlock + first / blockSize;
                const std::size_t count = std::min(ColumnSum::stretchSpectra, spectra - first);
                if (byTable)
                    SumAddingWithAvx2<true>(sum, addends, first, count, scoresOf, *adds, best);
                else
                    SumAddingWithAvx2<false>(sum, addends, first, count, scoresOf, *adds, best);
            }
            return;
        }
    }
#endif
    // What the columns need is the same for every stretch: made once, it costs the sums of a large library 0.5% less.
    WithWidest(sum, vectors, [&](auto sumStretch) {
        for (std::size_t first = 0; first < spectra; first += ColumnSum::stretchSpectra) {
            sum.firstBlock = firstBlock + first / blockSize;
            sum.scores = scoresOf(first, std::min(ColumnSum::stretchSpectra, spectra - first));
            sumStretch(sum, best);
        }
    });
}

}  // namespace zarnms::engine
