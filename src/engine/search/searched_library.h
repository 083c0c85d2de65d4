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
    /// when every spectrum has to be scored. Only spectra of the kind that the search type compares.
    [[nodiscard]] std::optional<std::vector<int>> Presearch(const Scorer& scorer, const SearchOptions& options) const;

    /// Whether the spectrum is of a kind that searches of `kind` compare: an EI search passes over the MS/MS spectra
    /// that a library holds beside its EI ones, and an MS/MS search over the EI spectra.
    bool Holds(ReferenceKind kind, int number) const {
        if (kind == ReferenceKind::Any || !mixed) {
            return HoldsAny(kind);
        }
        const auto at = static_cast<std::size_t>(number - 1);
        const bool isTandem = at < tandem.size() && tandem[at];
        return isTandem == (kind == ReferenceKind::Tandem);
    }
    bool HoldsBoth() const { return mixed; }
    /// Whether it holds any spectrum that searches of `kind` compare.
    bool HoldsAny(ReferenceKind kind) const {
        return kind == ReferenceKind::Any || mixed || hasTandem == (kind == ReferenceKind::Tandem);
    }

private:
    std::optional<std::vector<int>> Candidates(const Scorer& scorer, const SearchOptions& options) const;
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
    /// Whether it holds EI spectra and MS/MS spectra both; otherwise whether all of them are MS/MS spectra.
    bool mixed = false;
    bool hasTandem = false;
    /// Of a mixed library, by number less one: whether the spectrum is an MS/MS spectrum, which states its precursor.
    std::vector<bool> tandem;
};

/// The longest list of hits that the program asks for after a presearch, for which the presearch keeps its usual
/// number of candidates; a longer list keeps as many for each of its hits.
inline constexpr int usualPresearchHits = 100;

/// Whether the presearch merely guesses at the best spectra, rather than saying which may be hits at all.
bool PresearchGuesses(const SearchOptions& options);

}  // namespace zarnms::engine
