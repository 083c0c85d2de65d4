#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/library/index.h"
#include "engine/search/indexes/column_sums.h"
#include "engine/search/matchers/weighting.h"
#include "engine/search/reference.h"

namespace zarnms::engine {

/// The weight that a spectrum has in one column.
struct ColumnWeight {
    int column = 0;
    float weight = 0;
};

/// A column for each m/z, with the weights of the normal search.
std::vector<ColumnWeight> WeightsByMz(const Reference& spectrum);
/// The same for an unknown, whose background must not choose the candidates.
std::vector<ColumnWeight> DampedWeightsByMz(const Reference& unknown);
/// A column for each neutral loss, with the weights of the neutral-loss search.
std::vector<ColumnWeight> WeightsByLoss(const Reference& spectrum);

/// An inverted index: for each column, the weight that every spectrum has there, in 15ths of its heaviest weight.
/// A column that many spectra share is a plain array, which is added up many spectra at a time; the others are lists.
/// The columns by m/z also know the length of each spectrum's vector at the higher powers of the abundances that the
/// noise damping brings, so that a raw scan is compared at its own power.
class PeakColumns {
public:
    using Weigher = std::vector<ColumnWeight> (*)(const Reference&);
    static void Write(const Library& library, Weigher weigh, IndexWriter& writer, Progress& progress);

    explicit PeakColumns(std::shared_ptr<const Index> index);

    /// What its files must hold (engine/search/indexes/index_checks.cpp).
    static RowCheck RowsOf(std::size_t section);
    static bool Fits(const IndexShape& shape);
    /// Where the rows of the reach begin in the columns by m/z of a library of `spectra`, `labelled` of them labelled:
    /// after the rows of the spectra and those of the labelled ones' unlabelled forms, at the start of a block.
    static std::size_t FirstReachRow(std::size_t spectra, std::size_t labelled);

    /// The numbers of the `count` spectra whose cosine with the `peakCount` heaviest of these weights is highest, and
    /// of those added since the index was built, each once: a labelled spectrum is as close as the closer of its two
    /// forms. To them come at most a tenth as many more labelled spectra, the closest by the reach of their fitted
    /// forms of those that come as close as the last of the `count` do. Some may have been deleted since. With the
    /// damping of the unknown that weighed them, by m/z only, the spectra's weights are raised to the same power.
    std::vector<int> Closest(std::vector<ColumnWeight> weights, std::size_t peakCount, std::size_t count,
                             NoiseDamping damping = {}) const;

private:
    struct Column {
        std::uint64_t start = 0;
        /// Of a list.
        std::uint32_t size = 0;
        std::uint32_t isArray = 0;
    };
    /// The lists hold the spectrum's number less 1, followed by the 4 bits of its weight.
    /// The damped ones hold the scales at each of the powers in turn, and the factor that turned lengths into them.
    enum Section : std::size_t {
        ColumnSection,
        ArraySection,
        ListSection,
        ScaleSection,
        DampedScaleSection,
        DampedFactorSection,
        /// By m/z: the numbers, ascending, of the labelled spectra whose unlabelled forms have the rows after the
        /// library's, in that order, and whose reaches have the rows from `FirstReachRow` on, in the same order.
        UnlabelledSection
    };

    /// The best `count` by these weights, the first `arrayed` in arrays and the rest in lists, with the factors or
    /// tables and the scales of `sum`.
    std::vector<int> Sum(std::span<const ColumnWeight> weights, std::size_t arrayed, ColumnSum sum,
                         std::size_t count) const;
    /// For an unknown whose abundances have the `power`th of the damped powers: what each of the 16 weights of each
    /// of its columns stands for at that power, times its weight, in the units of `DampedScalesAt`.
    std::vector<ColumnSum::Table> DampedTables(std::span<const ColumnWeight> weights, std::size_t power) const;
    std::span<const std::uint16_t> DampedScalesAt(std::size_t power) const;
    /// The first of the rows of the reach of the labelled spectra's fitted forms, in a block of their own: the number
    /// of rows, when there are none.
    std::size_t FirstReachRow() const;
    /// Turns the numbers of rows into those of the library's spectra, each once.
    void ToLibraryNumbers(std::vector<int>& numbers) const;

    std::shared_ptr<const Index> index;
    std::span<const Column> columns;
    /// For each spectrum, the factor that makes all their vectors equally long.
    std::span<const std::uint16_t> scales;
    std::span<const std::uint32_t> unlabelled;
};

}  // namespace zarnms::engine
