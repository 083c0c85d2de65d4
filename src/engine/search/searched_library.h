#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/library/summary.h"
#include "engine/search/indexes/ion_lists.h"
#include "engine/search/indexes/peak_columns.h"
#include "engine/search/indexes/peak_table.h"

namespace zarnms::engine {

class Scorer;

/// What a search needs of one library. Any thread may read it.
class SearchedLibrary {
public:
    SearchedLibrary(const Library& library, PeakKind kind, Progress& progress);

    const PeakTable& Peaks() const { return peaks; }
    /// An empty one for a number that is not there.
    const Summary& SummaryOf(int number) const;

    /// The numbers of the spectra worth scoring, each once, the more promising first where that is known. Nothing
    /// when every spectrum has to be scored.
    [[nodiscard]] std::optional<std::vector<int>> Presearch(const Scorer& scorer, const SearchOptions& options) const;

private:
    std::vector<int> ByNominalPeaks(const Reference& unknown, const SearchOptions& options) const;
    std::vector<int> ByExactPeaks(const Reference& unknown, const SearchOptions& options) const;
    /// Leaves out the spectra that the scorer would turn away for their ion mode.
    std::vector<int> ByPrecursor(const Scorer& scorer, const SearchOptions& options) const;

    CheckedRows<Summary> catalogue;
    PeakTable peaks;
    // Those that go with the kind of `peaks`.
    std::optional<PeakColumns> mzColumns;
    std::optional<PeakColumns> lossColumns;
    std::optional<IonLists> ions;
};

/// Whether the presearch merely guesses at the best spectra, rather than saying which may be hits at all.
bool PresearchGuesses(const SearchOptions& options);

}  // namespace zarnms::engine
