#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/operation_progress.h"
#include "engine/search/hit.h"
#include "engine/search/search_options.h"

namespace zarnms::formats {
struct Spectrum;
}

namespace zarnms::engine {

class Library;
class SearchedLibrary;

/// One question to the libraries. It refers to its spectrum and options, which must outlive it.
struct Query {
    const formats::Spectrum& unknown;
    const SearchOptions& options;
    /// Which spectra may be hits; asked before the list is cut to its length. Empty for all.
    std::function<bool(HitLocation)> accepts{};
};

/// Searches libraries for the spectra most like an unknown. Make it on the libraries' thread; after that any number of
/// threads may search at once. It is valid until a library changes or closes.
class Searcher {
public:
    /// Opens the indexes that searches of this type need, and builds those that are missing. It then serves every type
    /// with the same `IsAccurate`.
    Searcher(std::span<const Library* const> libraries, SearchType type, Progress& progress = Progress::None());
    ~Searcher();

    /// Throws `Cancelled`.
    SearchResult Search(const Query& query, Progress& progress = Progress::None()) const;

    /// The first half of `Search`: the spectra that the presearch finds worth scoring. `Query::accepts` is not asked.
    /// Where it would keep more than `limit`, it scores them and keeps the `SearchOptions::hitLimit` best, but no more
    /// than `limit`; the normal search keeps at least as many as it reorders, where `limit` allows.
    std::vector<HitLocation> Presearch(const Query& query, std::size_t limit,
                                       Progress& progress = Progress::None()) const;
    /// The second half of `Search`. When the constraints leave too few of the candidates that a presearch by peaks
    /// has found, it looks at the rest of the libraries too.
    SearchResult Rank(const Query& query, std::span<const HitLocation> candidates,
                      Progress& progress = Progress::None()) const;
    /// One hit for each location, in their order, however poor. The probabilities and compound sets are left at 0.
    std::vector<Hit> Score(const Query& query, std::span<const HitLocation> locations) const;

private:
    void RequireType(SearchType type) const;

    std::vector<SearchedLibrary> libraries;
    bool accurate;
};

struct Comparison {
    Scores scores;
    /// Of the hybrid types.
    std::vector<PeakShiftRow> shifts;
};

/// The scores that a search would give `reference` as a hit.
Comparison Compare(const formats::Spectrum& unknown, const formats::Spectrum& reference, const SearchOptions& options);

}  // namespace zarnms::engine
