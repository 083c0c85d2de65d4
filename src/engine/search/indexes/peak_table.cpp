#include "engine/search/indexes/peak_table.h"

#include <algorithm>

#include "engine/library/library.h"
#include "engine/search/indexes/search_indexes.h"

namespace zarnms::engine {
namespace {

bool Belongs(const formats::Spectrum& spectrum, PeakKind kind) {
    return kind == PeakKind::Nominal || spectrum.IsAccurate() || spectrum.HasPrecursor();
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
    const auto hasExactPeaks = [](const Summary& row) { return row.hasAccuratePeaks || row.precursorMz > 0; };
    if (kind == PeakKind::Nominal || std::ranges::any_of(library.Catalogue(), hasExactPeaks)) {
        library.ForEach(add, progress);
    }
    writer.Add(std::move(rows));
    writer.Add(std::move(nominalPeaks));
    writer.Add(std::move(exactPeaks));
}

PeakTable::PeakTable(const Library& library, PeakKind kind, Progress& progress)
    : kind(kind),
      index(library.OpenIndex(kind == PeakKind::Nominal ? nominalPeakIndex : exactPeakIndex, progress)),
      rows(index->Unchecked<Row>(RowSection)) {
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
