/*
 * Runs each query as a Contest over libraries that the constructor has opened for either nominal
 * or accurate peaks. A full search asks the contest for presearch candidates, enters those or
 * every spectrum, and takes the result. The same path can be walked in two halves, with the
 * candidate list handed from the presearch to the ranking. Each of these calls makes a contest of
 * its own, so they share just the opened libraries and the flag for their peak kind, which stay as
 * the constructor left them.
 */
#include "engine/search/searcher.h"

#include <algorithm>
#include <cmath>

#include "engine/search/contest.h"
#include "engine/search/searched_library.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

/// Scoring drops peaks, so rows that count the peaks of `scored` are made to count those of the spectrum.
void RenumberPeaks(std::vector<PeakShiftRow>& rows, const Reference& scored, const formats::Spectrum& spectrum) {
    const std::vector<formats::AccuratePeak> shown = formats::BestPeaks(spectrum);
    std::vector<PeakShiftRow> renumbered;
    // Peaks are matched by m/z. With nominal peaks, shown peaks at 73.02 and 73.05 both round to
    // 73, so one row for 73 becomes two, with its own m/z moved by 0.02 and 0.05. A row that
    // matches no shown peak is dropped.
    for (const PeakShiftRow& row : rows) {
        const bool nominal = scored.exactPeaks.empty();
        const float mz = nominal ? scored.nominalPeaks[row.peak].mz : scored.exactPeaks[row.peak].mz;
        // A whole mass may stand for several accurate peaks.
        for (int i = 0; i < std::ssize(shown); ++i) {
            if (static_cast<float>(nominal ? std::round(shown[i].mz) : shown[i].mz) == mz) {
                renumbered.push_back({i, row.percent, row.mz + (nominal ? shown[i].mz - mz : 0)});
            }
        }
    }
    rows = std::move(renumbered);
}

}  // namespace

Searcher::Searcher(std::span<const Library* const> opened, SearchType type, Progress& progress)
    : accurate(IsAccurate(type)) {
    for (const Library* library : opened) {
        ProgressStage stage(progress, libraries.size(), opened.size());
        libraries.emplace_back(*library, PeakKindOf(type), stage);
    }
}

// Defined here, where SearchedLibrary is a complete type: the header merely declares it, and
// destroying the vector needs its definition.
Searcher::~Searcher() = default;

void Searcher::RequireType(SearchType type) const {
    if (IsAccurate(type) != accurate) {
        throw Error("The libraries were opened for another type of search.");
    }
}

SearchResult Searcher::Search(const Query& query, Progress& progress) const {
    RequireType(query.options.type);
    Contest contest(libraries, query);
    // No value means that every spectrum has to be scored; an empty list is a value and goes to
    // Enter.
    if (const auto candidates = contest.Presearch()) {
        contest.Enter(*candidates, progress);
    } else {
        contest.EnterAll(progress);
    }
    return contest.Result();
}

std::vector<HitLocation> Searcher::Presearch(const Query& query, std::size_t limit, Progress& progress) const {
    RequireType(query.options.type);
    const Query unconstrained{query.unknown, query.options};
    Contest contest(libraries, unconstrained);
    auto candidates = contest.Presearch();
    // With a limit of 500, a list of 800 is scored and cut, while one of 300 is returned unscored,
    // in the presearch's order.
    if (!candidates) {
        contest.EnterAll(progress);
    } else if (candidates->size() > limit) {
        contest.Enter(*candidates, progress);
    } else {
        return std::move(*candidates);
    }
    std::vector<HitLocation> winners = contest.Winners();
    winners.resize(std::min(winners.size(), limit));
    return winners;
}

SearchResult Searcher::Rank(const Query& query, std::span<const HitLocation> candidates, Progress& progress) const {
    RequireType(query.options.type);
    Contest contest(libraries, query);
    contest.Enter(candidates, progress);
    return contest.Result();
}

std::vector<Hit> Searcher::Score(const Query& query, std::span<const HitLocation> locations) const {
    RequireType(query.options.type);
    Contest contest(libraries, query);
    std::vector<Hit> hits;
    for (const HitLocation location : locations) {
        hits.push_back(contest.Describe(location));
    }
    return hits;
}

Comparison Compare(const formats::Spectrum& unknown, const formats::Spectrum& reference, const SearchOptions& options) {
    Scorer scorer(unknown, options);
    const OwnedReference converted(reference, PeakKindOf(options.type));
    Comparison comparison{.scores = scorer.Describe(converted.View(), Summarize(reference)).scores};
    // The rows index the peaks of `converted`, so they must be renumbered against that same view.
    if (IsHybrid(options.type)) {
        comparison.shifts = scorer.Shifts(converted.View());
        RenumberPeaks(comparison.shifts, converted.View(), reference);
    }
    return comparison;
}

}  // namespace zarnms::engine
