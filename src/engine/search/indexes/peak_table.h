#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/library/index.h"
#include "engine/search/hit.h"
#include "engine/search/reference.h"

namespace zarnms::engine {

/// How often a loop over a library reports.
inline constexpr int spectraPerProgressStep = 16384;

/// The peaks of every spectrum of a library as it is now, ready for scoring. Spectra of whole masses without a
/// precursor have no exact peaks.
class PeakTable {
public:
    static void Write(const Library& library, PeakKind kind, IndexWriter& writer, Progress& progress);
    /// The exact peaks of every spectrum as `WeighForIndex` weighs them.
    static void WriteWeighed(const Library& library, IndexWriter& writer, Progress& progress);

    PeakTable(const Library& library, PeakKind kind, Progress& progress);

    /// What their files must hold (engine/search/indexes/index_checks.cpp).
    static RowCheck RowsOf(std::size_t section);
    static RowCheck WeighedRowsOf(std::size_t section);
    static bool Fits(const IndexShape& shape);
    static bool NominalFits(const IndexShape& shape);
    static bool WeighedFits(const IndexShape& shape);

    /// No spectrum with peaks has a higher one.
    int HighestNumber() const;

    /// Without peaks for a number that is not there.
    Reference Find(int number) const { return Find(number, Parts::Peaks); }
    /// Where `Reference::weighedPeaks` are known and not empty, those and the traits alone: a search that scores
    /// them reads nothing else of the spectrum. Elsewhere what `Find` gives.
    Reference FindWeighed(int number) const { return Find(number, Parts::WeighedPeaks); }
    /// What `Find` gives without the peaks, which it need not read.
    Traits TraitsOf(int number) const { return Find(number, Parts::Traits).traits; }

    /// Reads the rows of the spectra ahead of `Find`, which can then fetch their peaks at once. Many such reads in a
    /// row wait for memory together, where a prefetch may be dropped when the row's page is not in the processor's
    /// table; and the fewer instructions lie between them, the more of them the processor has on their way at once.
    void PrefetchRows(std::span<const HitLocation> spectra) const {
        for (const HitLocation spectrum : spectra)
            PrefetchRow(spectrum.number);
    }
    /// The same for one spectrum.
    void PrefetchRow(int number) const {
        if (number >= 1 && number <= std::ssize(rows)) {
            const std::uint32_t first = rows[static_cast<std::size_t>(number - 1)].firstPeak;
            asm volatile("" ::"r"(first));
        }
        if (number >= 1 && static_cast<std::size_t>(number) < firstWeighed.size()) {
            const std::uint32_t first = firstWeighed[static_cast<std::size_t>(number - 1)];
            asm volatile("" ::"r"(first));
        }
    }

private:
    struct Row {
        std::uint32_t firstPeak = 0;
        std::uint32_t peakCount = 0;
        Traits traits;
    };
    enum Section : std::size_t { RowSection, NominalSection, ExactSection };
    /// Those of spectrum n run from the (n - 1)th first peak to the nth.
    enum WeighedSection : std::size_t { FirstWeighedSection, WeighedPeakSection };

    enum class Parts { Traits, Peaks, WeighedPeaks };

    Reference Find(int number, Parts parts) const {
        if (!index->IsCurrent()) {
            if (const auto found = added.find(number); found != added.end()) {
                return found->second.View();
            }
            if (index->IsOutdated(number)) {
                return {};
            }
        }
        if (number < 1 || number > std::ssize(rows)) {
            return {};
        }
        const Row& row = index->Checked<Row>(RowSection, number - 1, 1).front();
        if (parts == Parts::Traits) {
            return {.traits = row.traits};
        }
        if (kind == PeakKind::Nominal) {
            return {.nominalPeaks = index->Checked<NominalPeak>(NominalSection, row.firstPeak, row.peakCount),
                    .traits = row.traits};
        }
        if (parts == Parts::WeighedPeaks) {
            if (const std::span<const WeighedPeak> weighedPeaks = WeighedPeaks(number); !weighedPeaks.empty())
                return {.traits = row.traits, .weighedPeaks = weighedPeaks};
        }
        return {.exactPeaks = index->Checked<ExactPeak>(ExactSection, row.firstPeak, row.peakCount),
                .traits = row.traits};
    }

    /// Empty where they are not known.
    std::span<const WeighedPeak> WeighedPeaks(int number) const {
        if (!weighed || static_cast<std::size_t>(number) >= firstWeighed.size() ||
            (!weighed->IsCurrent() &&
             (weighed->IsOutdated(number) || std::ranges::binary_search(weighed->Added(), number)))) {
            return {};
        }
        const auto bounds =
            weighed->Checked<std::uint32_t>(FirstWeighedSection, static_cast<std::size_t>(number - 1), 2);
        return weighed->Checked<WeighedPeak>(WeighedPeakSection, bounds[0], bounds[1] - bounds[0]);
    }

    PeakKind kind;
    std::shared_ptr<const Index> index;
    /// Each read through `Index::Checked`.
    std::span<const Row> rows;
    /// With exact peaks.
    std::shared_ptr<const Index> weighed;
    std::span<const std::uint32_t> firstWeighed;
    /// The spectra that are newer than the index.
    std::map<int, OwnedReference> added;
};

/// Completes the numbers found in an index with those of the spectra that it does not know, each once.
void AddUnindexed(const Index& index, std::vector<int>& numbers);

}  // namespace zarnms::engine
