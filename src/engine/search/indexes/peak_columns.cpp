#include "engine/search/indexes/peak_columns.h"

#include <algorithm>
#include <cmath>

#include "engine/library/library.h"
#include "engine/search/indexes/column_sums.h"
#include "engine/search/indexes/peak_table.h"
#include "engine/search/indexes/tally.h"
#include "engine/search/matchers/weighting.h"

namespace zarnms::engine {
namespace {

constexpr int weightBits = 4;
constexpr std::uint32_t fullWeight = (1U << weightBits) - 1;
constexpr int mostSpectra = 1 << (32 - weightBits);
/// An array keeps the first half of each block of spectra in the low bits of its bytes, and the second in the high.
constexpr std::size_t bytesPerBlock = Tally::blockSize / 2;
/// The lengths to which the two vectors are scaled. Their product, with what rounding adds, stays within 16 bits.
constexpr float spectrumLength = 255;
constexpr float unknownLength = 230;
constexpr int scaleBits = ColumnSum::scaleBits;
/// A column becomes an array when one spectrum in this many is in it.
constexpr std::size_t arrayDensity = 16;

float Length(std::span<const ColumnWeight> weights) {
    float squares = 0;
    for (const ColumnWeight& entry : weights)
        squares += entry.weight * entry.weight;
    return std::sqrt(squares);
}

void MultiplyAndRound(std::span<ColumnWeight> weights, float factor) {
    for (ColumnWeight& entry : weights)
        entry.weight = std::round(entry.weight * factor);
}

void PutIntoArray(std::uint8_t* bytes, std::uint32_t entry) {
    const std::size_t row = entry >> weightBits;
    const int shift = row % Tally::blockSize < bytesPerBlock ? 0 : weightBits;
    bytes[row / Tally::blockSize * bytesPerBlock + row % bytesPerBlock] |=
        static_cast<std::uint8_t>((entry & fullWeight) << shift);
}

std::vector<ColumnWeight> WeighByMz(const Reference& spectrum, NoiseDamping damping) {
    // Many scans start above this, so what lies below must not decide who is left out.
    constexpr int firstCommonMz = 36;
    const bool hasCommonPeaks = !spectrum.nominalPeaks.empty() && spectrum.nominalPeaks.back().mz >= firstCommonMz;
    const Weighting& weighting = Weighting::Identity();
    std::vector<ColumnWeight> weights;
    weights.reserve(spectrum.nominalPeaks.size());
    for (const NominalPeak peak : spectrum.nominalPeaks) {
        if (peak.mz >= firstCommonMz || !hasCommonPeaks) {
            weights.push_back({peak.mz, weighting.Of(peak) * damping.Of(peak.abundance)});
        }
    }
    return weights;
}

}  // namespace

std::vector<ColumnWeight> WeightsByMz(const Reference& spectrum) {
    return WeighByMz(spectrum, {});
}

std::vector<ColumnWeight> DampedWeightsByMz(const Reference& unknown) {
    return WeighByMz(unknown, NoiseDamping(unknown.nominalPeaks));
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
    std::vector<std::uint16_t> scales(Tally::RoundUp(spectra));
    for (int number = 1; number <= spectra; ++number) {
        if (number % spectraPerProgressStep == 0) {
            progress.Advance(number, spectra);
        }
        std::vector<ColumnWeight> weights = weigh(table.Find(number));
        if (weights.empty())
            continue;
        MultiplyAndRound(weights, fullWeight / std::ranges::max(weights, {}, &ColumnWeight::weight).weight);
        scales[number - 1] = static_cast<std::uint16_t>(spectrumLength / Length(weights) * (1 << scaleBits));
        for (const auto [column, weight] : weights) {
            entries.resize(std::max<std::size_t>(entries.size(), column + 1));
            entries[column].push_back(static_cast<std::uint32_t>(number - 1) << weightBits |
                                      static_cast<std::uint32_t>(weight));
        }
    }

    std::vector<Column> columns;
    std::vector<std::uint8_t> arrays;
    std::vector<std::uint32_t> lists;
    for (std::vector<std::uint32_t>& column : entries) {
        if (column.size() * arrayDensity < scales.size()) {
            columns.push_back({lists.size(), static_cast<std::uint32_t>(column.size()), false});
            lists.insert(lists.end(), column.begin(), column.end());
        } else {
            columns.push_back({.start = arrays.size(), .isArray = true});
            arrays.resize(arrays.size() + scales.size() / 2);
            for (const std::uint32_t entry : column)
                PutIntoArray(&arrays[columns.back().start], entry);
        }
        column = {};
    }
    writer.Add(std::move(columns));
    writer.Add(std::move(arrays));
    writer.Add(std::move(lists));
    writer.Add(std::move(scales));
}

PeakColumns::PeakColumns(std::shared_ptr<const Index> opened)
    : index(std::move(opened)),
      columns(index->Section<Column>(ColumnSection)),
      scales(index->Section<std::uint16_t>(ScaleSection)) {}

std::vector<int> PeakColumns::Closest(std::vector<ColumnWeight> weights, std::size_t peakCount,
                                      std::size_t count) const {
    std::erase_if(weights, [this](const ColumnWeight& entry) { return entry.column >= std::ssize(columns); });
    std::ranges::sort(weights, std::greater(), &ColumnWeight::weight);
    weights.resize(std::min(weights.size(), peakCount));
    MultiplyAndRound(weights, unknownLength / Length(weights));
    const auto listed =
        std::ranges::partition(weights, [this](ColumnWeight entry) { return columns[entry.column].isArray != 0; });

    Tally tally(scales.size());
    const std::span<std::uint16_t> scores = tally.Scores();
    for (const auto [column, weight] : listed) {
        const auto factor = static_cast<std::uint32_t>(weight);
        for (const std::uint32_t entry :
             index->Checked<std::uint32_t>(ListSection, columns[column].start, columns[column].size))
            scores[entry >> weightBits] += static_cast<std::uint16_t>((entry & fullWeight) * factor);
    }
    std::vector<const std::uint8_t*> arrays;
    std::vector<std::uint16_t> factors;
    for (const auto [column, weight] : std::span(weights.begin(), listed.begin())) {
        arrays.push_back(index->Checked<std::uint8_t>(ArraySection, columns[column].start, scales.size() / 2).data());
        factors.push_back(static_cast<std::uint16_t>(weight));
    }
    std::vector<std::uint16_t> tops(scores.size() / Tally::blockSize);
    SumColumns({.columns = arrays, .factors = factors, .scales = scales, .scores = scores, .tops = tops});

    std::vector<int> numbers = tally.Best(count, tops);
    AddUnindexed(*index, numbers);
    return numbers;
}

}  // namespace zarnms::engine
