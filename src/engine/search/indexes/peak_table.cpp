/*
 * Builds the files of peaks that scoring reads, and opens them for a library as it is now. The
 * writers lay the peaks of the spectra end to end, with a row or a start for each number to find
 * them by. The constructor converts the spectra added since into memory, where `Find` looks before
 * it turns to the rows.
 */
#include "engine/search/indexes/peak_table.h"

#include <algorithm>

#include "engine/library/library.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/search/matchers/matcher.h"

namespace zarnms::engine {
namespace {

bool Belongs(const formats::Spectrum& spectrum, PeakKind kind) {
    return kind == PeakKind::Nominal || spectrum.IsAccurate() || spectrum.HasPrecursor();
}

// Asks the catalogue alone, so that a library without such spectra is not read through for
// nothing.
bool HasExactPeaks(const Library& library) {
    return std::ranges::any_of(library.Catalogue(),
                               [](const Summary& row) { return row.hasAccuratePeaks || row.precursorMz > 0; });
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
        // Numbers passed over get empty rows. The last row is this spectrum's only while the
        // numbers come in ascending order.
        rows.resize(number);
        // `Find` takes this sum as a place in the one section of its kind, so the other array must
        // stay empty.
        rows.back() = {static_cast<std::uint32_t>(nominalPeaks.size() + exactPeaks.size()),
                       static_cast<std::uint32_t>(converted.nominalPeaks.size() + converted.exactPeaks.size()),
                       converted.traits};
        nominalPeaks.insert(nominalPeaks.end(), converted.nominalPeaks.begin(), converted.nominalPeaks.end());
        exactPeaks.insert(exactPeaks.end(), converted.exactPeaks.begin(), converted.exactPeaks.end());
    };
    if (kind == PeakKind::Nominal || HasExactPeaks(library)) {
        library.ForEach(add, progress);
    }
    writer.Add(std::move(rows));
    writer.Add(std::move(nominalPeaks));
    writer.Add(std::move(exactPeaks));
}

void PeakTable::WriteWeighed(const Library& library, IndexWriter& writer, Progress& progress) {
    std::vector<std::uint32_t> firstPeaks;
    std::vector<WeighedPeak> peaks;
    const auto add = [&](int number, const formats::Spectrum& spectrum) {
        if (Belongs(spectrum, PeakKind::Exact)) {
            // Comes before the peaks are added, so that a number passed over starts where the next
            // one does and has none. With 4 peaks for spectrum 1, none for 2 and 2 for 3, the
            // starts become 0, 4, 4 and the closing 6.
            firstPeaks.resize(number, static_cast<std::uint32_t>(peaks.size()));
            const std::vector<WeighedPeak> own = WeighForIndex(OwnedReference(spectrum, PeakKind::Exact).View());
            peaks.insert(peaks.end(), own.begin(), own.end());
        }
    };
    if (HasExactPeaks(library)) {
        library.ForEach(add, progress);
    }
    firstPeaks.push_back(static_cast<std::uint32_t>(peaks.size()));
    writer.Add(std::move(firstPeaks));
    writer.Add(std::move(peaks));
}

PeakTable::PeakTable(const Library& library, PeakKind kind, Progress& progress)
    : kind(kind),
      index(library.OpenIndex(kind == PeakKind::Nominal ? nominalPeakIndex : exactPeakIndex, progress)),
      rows(index->Unchecked<Row>(RowSection)) {
    if (kind == PeakKind::Exact) {
        weighed = library.OpenIndex(weighedPeakIndex, progress);
        firstWeighed = weighed->Unchecked<std::uint32_t>(FirstWeighedSection);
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
    // An added number may be among those found already. Taking it out first keeps it single: 7, 3,
    // 9 with 3 and 12 added become 7, 9, 3, 12.
    std::erase_if(numbers, [&index](int number) { return std::ranges::binary_search(index.Added(), number); });
    numbers.insert(numbers.end(), index.Added().begin(), index.Added().end());
}

}  // namespace zarnms::engine
