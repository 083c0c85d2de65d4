#include "engine/search/indexes/peak_table.h"

#include <algorithm>
#include <numeric>

#include "engine/library/library.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/search/matchers/matcher.h"

namespace zarnms::engine {
namespace {

bool Belongs(const formats::Spectrum& spectrum, PeakKind kind) {
    return kind == PeakKind::Nominal || spectrum.IsAccurate() || spectrum.HasPrecursor();
}

bool HasExactPeaks(const Library& library) {
    return std::ranges::any_of(library.Catalogue(),
                               [](const Summary& row) { return row.hasAccuratePeaks || row.precursorMz > 0; });
}

/// The peaks that `rows` point to, laid out again in the order of the spectra's precursors, and the rows pointed to
/// them. A search with the precursor reads the spectra of a narrow window of precursors, which then lie together.
template <typename RowType, typename Peak>
std::vector<Peak> InPrecursorOrder(std::vector<RowType>& rows, std::span<const Peak> peaks,
                                   std::uint32_t RowType::*first, std::uint32_t RowType::*count, auto precursorOf) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, precursorOf);
    std::vector<Peak> placed;
    placed.reserve(peaks.size());
    for (const std::size_t row : order) {
        RowType& each = rows[row];
        const auto own = peaks.subspan(each.*first, each.*count);
        each.*first = static_cast<std::uint32_t>(placed.size());
        placed.insert(placed.end(), own.begin(), own.end());
    }
    return placed;
}

}  // namespace

void PeakTable::Write(const Library& library, PeakKind kind, IndexWriter& writer, Progress& progress) {
    std::vector<Row> rows;
    std::vector<NominalPeak> nominalPeaks;
    std::vector<ExactPeak> exactPeaks;
    const auto add = [&](int number, const formats::Spectrum& spectrum) {
        if (!Belongs(spectrum, kind)) {
            return;
        }
        const OwnedReference converted(spectrum, kind);
        rows.resize(number);
        rows.back() = {static_cast<std::uint32_t>(nominalPeaks.size() + exactPeaks.size()),
                       static_cast<std::uint32_t>(converted.nominalPeaks.size() + converted.exactPeaks.size()),
                       converted.traits};
        nominalPeaks.insert(nominalPeaks.end(), converted.nominalPeaks.begin(), converted.nominalPeaks.end());
        exactPeaks.insert(exactPeaks.end(), converted.exactPeaks.begin(), converted.exactPeaks.end());
    };
    if (kind == PeakKind::Nominal || HasExactPeaks(library)) {
        library.ForEach(add, progress);
    }
    if (kind == PeakKind::Exact) {
        exactPeaks = InPrecursorOrder(rows, std::span<const ExactPeak>(exactPeaks), &Row::firstPeak, &Row::peakCount,
                                      [&rows](std::size_t row) { return rows[row].traits.mass; });
    }
    writer.Add(std::move(rows));
    writer.Add(std::move(nominalPeaks));
    writer.Add(std::move(exactPeaks));
}

void PeakTable::WriteWeighed(const Library& library, IndexWriter& writer, Progress& progress) {
    std::vector<WeighedRow> rows;
    std::vector<float> precursors;
    std::vector<WeighedPeak> peaks;
    const auto add = [&](int number, const formats::Spectrum& spectrum) {
        if (Belongs(spectrum, PeakKind::Exact)) {
            const OwnedReference converted(spectrum, PeakKind::Exact);
            const std::vector<WeighedPeak> own = WeighForIndex(converted.View());
            rows.resize(number);
            precursors.resize(number);
            rows.back() = {static_cast<std::uint32_t>(peaks.size()), static_cast<std::uint32_t>(own.size())};
            precursors.back() = converted.traits.mass;
            peaks.insert(peaks.end(), own.begin(), own.end());
        }
    };
    if (HasExactPeaks(library)) {
        library.ForEach(add, progress);
    }
    peaks = InPrecursorOrder(rows, std::span<const WeighedPeak>(peaks), &WeighedRow::first, &WeighedRow::count,
                             [&precursors](std::size_t row) { return precursors[row]; });
    writer.Add(std::move(rows));
    writer.Add(std::move(peaks));
}

PeakTable::PeakTable(const Library& library, PeakKind kind, Progress& progress)
    : kind(kind),
      index(library.OpenIndex(kind == PeakKind::Nominal ? nominalPeakIndex : exactPeakIndex, progress)),
      rows(index->Unchecked<Row>(RowSection)) {
    if (kind == PeakKind::Exact) {
        weighed = library.OpenIndex(weighedPeakIndex, progress);
        weighedRows = weighed->Unchecked<WeighedRow>(WeighedRowSection);
    }
    for (const int number : index->Added()) {
        if (const auto spectrum = library.Read(number); spectrum && Belongs(*spectrum, kind)) {
            added.try_emplace(number, *spectrum, kind);
        }
    }
}

int PeakTable::HighestNumber() const {
    return std::max(static_cast<int>(rows.size()), added.empty() ? 0 : added.rbegin()->first);
}

void AddUnindexed(const Index& index, std::vector<int>& numbers) {
    std::erase_if(numbers, [&index](int number) { return std::ranges::binary_search(index.Added(), number); });
    numbers.insert(numbers.end(), index.Added().begin(), index.Added().end());
}

}  // namespace zarnms::engine
