#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace zarnms::engine {

class BestBlocks;

/// The dense columns of an inverted index, with the factor of each, to be added up for some blocks of spectra. A column
/// holds a weight of 4 bits for each spectrum, in blocks of `BestBlocks::blockSize` spectra: byte i of a block holds
/// spectrum i in its low bits and spectrum i + 16 in its high ones.
struct ColumnSum {
    /// What each of the 16 weights of a column adds.
    using Table = std::array<std::uint8_t, 16>;

    /// Each from the first block of the library on.
    std::span<const std::uint8_t* const> columns;
    /// For each column, what its weights are multiplied by, below 256; or else
    std::span<const std::uint16_t> factors;
    /// for each column, what they stand for.
    std::span<const Table> tables;
    /// For each spectrum of the library, a factor with `scaleBits` fraction bits.
    std::span<const std::uint16_t> scales;
    /// The blocks summed are those from this one on,
    std::size_t firstBlock = 0;
    /// as many as this holds whole blocks of: what else each of their spectra scored.
    std::span<const std::uint16_t> scores;
    /// Whether those are all 0, which then need not be read.
    bool scoresAreZero = false;

    static constexpr int scaleBits = 11;
    /// The columns are added over a stretch of this many spectra at a time, whose sums fit the nearest cache.
    static constexpr std::size_t stretchSpectra = 8192;
    /// The spectra of four blocks, whose sums lie together in some other order (`StretchAdds`).
    static constexpr std::size_t groupSpectra = 128;
};

/// How many values one instruction works on. AVX-512 stands for its foundation with its instructions on bytes and
/// words.
enum class Vectors { Portable, Avx2, Avx512 };

/// Whether this processor has them.
bool Has(Vectors vectors);
/// The widest that this processor has.
Vectors WidestVectors();

/// Each score becomes (score + the sum over the columns of factor × weight, or of the table's entry for the weight)
/// × scale >> `scaleBits`, in 16 bits that wrap around, and each block whose highest score reaches the floor of `best`
/// is kept there, in order. All vectors give the same scores. Each column is read once, a few columns at a time over
/// a stretch of spectra whose sums stay in the nearest cache, and most blocks of a large library are never written
/// out.
void SumColumns(const ColumnSum& sum, BestBlocks& best, Vectors vectors = WidestVectors());

/// The scores of the `count` spectra of a stretch from spectrum `first` on, counted from `ColumnSum::firstBlock`.
using StretchScores = std::function<std::span<const std::uint16_t>(std::size_t first, std::size_t count)>;
/// Adds the scores of the `count` spectra of a stretch from spectrum `first` on, counted from `ColumnSum::firstBlock`,
/// to `sums`, where spectrum `first + i` has place (i - i % 128) + places[i % 128].
using StretchAdds = std::function<void(std::size_t first, std::size_t count, std::uint16_t* sums,
                                       std::span<const std::uint8_t, ColumnSum::groupSpectra> places)>;
/// `SumColumns` over `spectra` spectra, a multiple of `BestBlocks::blockSize`, a stretch of
/// `ColumnSum::stretchSpectra` at a time, whose scores `scoresOf` gives when it comes to their turn, or `adds` adds
/// where it is given: each spectrum's once, in the order of the spectra. What the columns need is made once for all
/// stretches. `sum.scores` is not read.
void SumColumnsByStretches(ColumnSum sum, std::size_t spectra, const StretchScores& scoresOf, BestBlocks& best,
                           Vectors vectors = WidestVectors(), const StretchAdds* adds = nullptr);

}  // namespace zarnms::engine
