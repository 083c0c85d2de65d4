#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zarnms::engine {

/// The dense columns of an inverted index, with the factor of each, to be added up for every spectrum. A column holds
/// a weight of 4 bits for each spectrum, in blocks of `Tally::blockSize` spectra: byte i of a block holds spectrum i in
/// its low bits and spectrum i + 16 in its high ones.
struct ColumnSum {
    /// What each of the 16 weights of a column adds.
    using Table = std::array<std::uint8_t, 16>;

    std::span<const std::uint8_t* const> columns;
    /// For each column, what its weights are multiplied by; or else
    std::span<const std::uint16_t> factors;
    /// for each column, what they stand for.
    std::span<const Table> tables;
    /// For each spectrum, a factor with `scaleBits` fraction bits.
    std::span<const std::uint16_t> scales;
    /// For each spectrum, in whole blocks: what else it scored, and then the sum.
    std::span<std::uint16_t> scores;
    /// For each block, its highest sum.
    std::span<std::uint16_t> tops;

    static constexpr int scaleBits = 11;
};

/// How many values one instruction works on.
enum class Vectors { Portable, Avx2 };

/// The widest that this processor has.
Vectors WidestVectors();

/// Each score becomes (score + the sum over the columns of factor × weight, or of the table's entry for the weight)
/// × scale >> `scaleBits`, in 16 bits that wrap around. All vectors give the same scores. The time goes into the
/// instructions, not into waiting for memory: each column is read once, a cache line at a time, while the sums stay in
/// registers.
void SumColumns(const ColumnSum& sum, Vectors vectors = WidestVectors());

}  // namespace zarnms::engine
