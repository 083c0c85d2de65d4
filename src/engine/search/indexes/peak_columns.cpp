#include "engine/search/indexes/peak_columns.h"

#include <algorithm>
#include <cmath>

#include "engine/library/library.h"
#include "engine/search/indexes/peak_table.h"
#include "engine/search/indexes/tally.h"
#include "engine/search/matchers/weighting.h"

// Lets the loader choose wider instructions where the processor has them.
#if defined(__x86_64__) && !defined(__clang__)
#define ZARNMS_WIDEST_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define ZARNMS_WIDEST_VECTORS
#endif

namespace zarnms::engine {
namespace {

constexpr int weightBits = 8;
constexpr std::uint32_t weightMask = (1U << weightBits) - 1;
constexpr int mostSpectra = 1 << (32 - weightBits);
/// The lengths of the two vectors. Their product, with what rounding adds, stays within 16 bits.
constexpr float spectrumLength = 255;
constexpr float unknownLength = 230;
/// A column becomes an array when one spectrum in this many is in it.
constexpr std::size_t arrayDensity = 16;
/// The scores of this many spectra stay in the fastest cache while all the arrays are added to them.
constexpr std::size_t stripSize = 8192;

void ScaleTo(float length, std::span<ColumnWeight> weights) {
    float squares = 0;
    for (const ColumnWeight& entry : weights) {
        squares += entry.weight * entry.weight;
    }
    for (ColumnWeight& entry : weights) {
        entry.weight = std::round(entry.weight * length / std::sqrt(squares));
    }
}

ZARNMS_WIDEST_VECTORS
void AddArray(const std::uint8_t* __restrict weights, std::uint16_t factor, std::uint16_t* __restrict scores,
              std::size_t count) {
    for (std::size_t block = 0; block < count; block += Tally::blockSize) {
        for (std::size_t i = 0; i < Tally::blockSize; ++i) {
            scores[block + i] = static_cast<std::uint16_t>(scores[block + i] + weights[block + i] * factor);
        }
    }
}

}  // namespace

std::vector<ColumnWeight> WeightsByMz(const Reference& spectrum) {
    // Many scans start above this, so what lies below must not decide who is left out.
    constexpr int firstCommonMz = 36;
    const bool hasCommonPeaks = !spectrum.nominalPeaks.empty() && spectrum.nominalPeaks.back().mz >= firstCommonMz;
    const Weighting& weighting = Weighting::Identity();
    std::vector<ColumnWeight> weights;
    weights.reserve(spectrum.nominalPeaks.size());
    for (const NominalPeak peak : spectrum.nominalPeaks) {
        if (peak.mz >= firstCommonMz || !hasCommonPeaks) {
            weights.push_back({peak.mz, weighting.Of(peak)});
        }
    }
    return weights;
}

std::vector<ColumnWeight> WeightsByLoss(const Reference& spectrum) {
    const Weighting& weighting = Weighting::Similarity();
    std::vector<ColumnWeight> weights;
    for (const NominalPeak peak : spectrum.nominalPeaks) {
        const int loss = static_cast<int>(spectrum.traits.mass) - peak.mz;
        if (loss >= 0 && loss <= largestNeutralLoss) {
            weights.push_back({loss, weighting.Of(peak)});
        }
    }
    return weights;
}

void PeakColumns::Write(const Library& library, Weigher weigh, IndexWriter& writer, Progress& progress) {
    const int spectra = library.HighestNumber();
    if (spectra > mostSpectra) {
        throw Error("A library of more than {} spectra cannot be indexed.", mostSpectra);
    }
    const PeakTable table(library, PeakKind::Nominal, progress);
    std::vector<std::vector<std::uint32_t>> entries;
    for (int number = 1; number <= spectra; ++number) {
        if (number % spectraPerProgressStep == 0) {
            progress.Advance(number, spectra);
        }
        std::vector<ColumnWeight> weights = weigh(table.Find(number));
        ScaleTo(spectrumLength, weights);
        for (const auto [column, weight] : weights) {
            entries.resize(std::max<std::size_t>(entries.size(), column + 1));
            entries[column].push_back(static_cast<std::uint32_t>(number - 1) << weightBits |
                                      static_cast<std::uint32_t>(weight));
        }
    }

    std::vector<Column> columns;
    std::vector<std::uint8_t> arrays;
    std::vector<std::uint32_t> lists;
    const auto arraySize = static_cast<std::uint32_t>(Tally::RoundUp(spectra));
    for (std::vector<std::uint32_t>& column : entries) {
        if (column.size() * arrayDensity < arraySize) {
            columns.push_back({lists.size(), static_cast<std::uint32_t>(column.size()), false});
            lists.insert(lists.end(), column.begin(), column.end());
        } else {
            columns.push_back({arrays.size(), arraySize, true});
            arrays.resize(arrays.size() + arraySize);
            for (const std::uint32_t entry : column) {
                arrays[columns.back().start + (entry >> weightBits)] = static_cast<std::uint8_t>(entry & weightMask);
            }
        }
        column = {};
    }
    writer.Add(std::move(columns));
    writer.Add(std::move(arrays));
    writer.Add(std::move(lists));
}

PeakColumns::PeakColumns(std::shared_ptr<const Index> opened)
    : index(std::move(opened)),
      columns(index->Section<Column>(columnSection)),
      arrays(index->Section<std::uint8_t>(arraySection)),
      lists(index->Section<std::uint32_t>(listSection)) {}

std::vector<int> PeakColumns::Closest(std::vector<ColumnWeight> weights, std::size_t peakCount,
                                      std::size_t count) const {
    std::erase_if(weights, [this](const ColumnWeight& entry) { return entry.column >= std::ssize(columns); });
    std::ranges::sort(weights, std::greater(), &ColumnWeight::weight);
    weights.resize(std::min(weights.size(), peakCount));
    ScaleTo(unknownLength, weights);

    Tally tally(index->HighestNumber());
    const std::span<std::uint16_t> scores = tally.Scores();
    for (std::size_t first = 0; first < scores.size(); first += stripSize) {
        for (const auto [column, weight] : weights) {
            if (columns[column].isArray) {
                AddArray(&arrays[columns[column].start + first], static_cast<std::uint16_t>(weight), &scores[first],
                         std::min(stripSize, scores.size() - first));
            }
        }
    }
    for (const auto [column, weight] : weights) {
        if (!columns[column].isArray) {
            const auto factor = static_cast<std::uint32_t>(weight);
            for (const std::uint32_t entry : lists.subspan(columns[column].start, columns[column].size)) {
                scores[entry >> weightBits] += static_cast<std::uint16_t>((entry & weightMask) * factor);
            }
        }
    }

    std::vector<int> numbers = tally.Best(count);
    AddUnindexed(*index, numbers);
    return numbers;
}

}  // namespace zarnms::engine
