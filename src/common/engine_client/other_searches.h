#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/engine_client/search_result.h"

// The searches for library spectra by a property. Each takes its input from the context's options or from the text
// given. A result without hits means that nothing was found; no result means a failure of which the user has been told.
namespace zarnms {

class CLibraryList;
class CSearchEngine;

[[nodiscard]] std::optional<CSearchResult> SearchByFormulaText(const CSearchEngine& engine);
[[nodiscard]] std::optional<CSearchResult> SearchByMw(const CSearchEngine& engine);
[[nodiscard]] std::optional<CSearchResult> SearchAnyPeaks(const CSearchEngine& engine);
[[nodiscard]] std::optional<CSearchResult> SearchByExactMass(const CSearchEngine& engine);
[[nodiscard]] std::optional<CSearchResult> SearchByPrecursorMz(const CSearchEngine& engine);

/// Opens a progress window; cancelling keeps the hits found so far.
[[nodiscard]] std::optional<CSearchResult> SequentialSearch(const CSearchEngine& engine);

/// A CAS number, with or without hyphens, or "f=" and the path of a file of them.
[[nodiscard]] std::optional<CSearchResult> SearchByCas(const CSearchEngine& engine, const QString& text);

/// These take numbers and ranges, or a file reference. The ID search needs exactly one library to be chosen.
[[nodiscard]] std::optional<CSearchResult> SearchById(const CSearchEngine& engine, const QString& text);
[[nodiscard]] std::optional<CSearchResult> SearchByRegistryNumber(const CSearchEngine& engine, const QString& text);
[[nodiscard]] std::optional<CSearchResult> SearchByRegistryCompound(const CSearchEngine& engine, const QString& text);

/// Appends a line of name, formula, CAS number and registry number for each compound of the main library with that
/// nominal mass, and returns how many. Compounds whose records are damaged are left out, and told of once.
int WriteMwSearchHits(const CSearchEngine& engine, std::string& output, int nominalMass);

/// What the any-peaks page shows beside a peak.
struct PeakEntryCounts {
    /// The spectra that have this peak.
    int spectra = 0;
    /// For entry n, counted from 1, the engine's tally of the spectra that have n of the peaks.
    int cumulative = 0;
};

/// Counts in the libraries given, which need not be the saved choice. Stops at the first entry that the engine refuses,
/// so a shorter answer means that the entry after it is invalid.
std::vector<PeakEntryCounts> ValidatePeakEntries(const CLibraryList& libraries,
                                                 const std::vector<AnyPeakEntry>& entries);

}  // namespace zarnms
