#include "engine/search/contest.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/search/probability.h"
#include "engine/search/searched_library.h"

namespace zarnms::engine {
namespace {

/// What rounds to 1.
constexpr float leastScore = 0.5F;

/// Candidates lie all over large files, so their data is asked for a little ahead of its turn.
void Prefetch(std::span<const std::byte> bytes) {
    constexpr std::size_t cacheLine = 64;
    for (std::size_t offset = 0; offset < bytes.size(); offset += cacheLine)
        __builtin_prefetch(&bytes[offset]);
    // GCC drops a function that does nothing but prefetch.
    asm volatile("");
}

void PrefetchPeaks(const Reference& reference) {
    Prefetch(std::as_bytes(reference.nominalPeaks));
    Prefetch(std::as_bytes(reference.exactPeaks));
    Prefetch(std::as_bytes(reference.weighedPeaks));
}

}  // namespace

Contest::Contest(std::span<const SearchedLibrary> libraries, const Query& query)
    : libraries(libraries),
      query(query),
      scorer(query.unknown, query.options),
      readsWeighed(WeighsAsIndexed(query.options)) {}

const SearchedLibrary& Contest::LibraryOf(HitLocation location) const {
    if (location.library < 0 || location.library >= std::ssize(libraries)) {
        throw Error("The search has no library {}.", location.library);
    }
    return libraries[location.library];
}

Reference Contest::Find(const SearchedLibrary& library, int number) const {
    return readsWeighed ? library.Peaks().FindWeighed(number) : library.Peaks().Find(number);
}

std::optional<std::vector<HitLocation>> Contest::Presearch() const {
    std::vector<HitLocation> candidates;
    for (int library = 0; library < std::ssize(libraries); ++library) {
        const auto numbers = libraries[library].Presearch(scorer, query.options);
        if (!numbers) {
            return std::nullopt;
        }
        for (const int number : *numbers) {
            candidates.push_back({library, number});
        }
    }
    return candidates;
}

void Contest::Enter(HitLocation location, const Reference& reference) {
    if (!reference.HasPeaks() || query.options.hitLimit <= 0) {
        return;
    }
    if (!scorer.Admits(reference.traits)) {
        turnedAway = true;
        return;
    }
    // A summary lies in a cache line of its own, which ranking seldom needs.
    static constexpr Summary unread;
    const Summary& row = scorer.RanksByRetention() ? libraries[location.library].SummaryOf(location.number) : unread;
    Scorer::Ranked ranked = scorer.RankingScore(reference, row, IsFull() ? best.front().score : 0);
    Entrant entrant{ranked.score, location, std::move(ranked.similarity)};
    if (IsFull() && !(entrant < best.front())) {
        return;
    }
    if (entrant.score < leastScore && !ListsEveryCandidate(query.options)) {
        turnedAway |= query.options.retention.penalize;
        return;
    }
    if (query.accepts && !query.accepts(location)) {
        turnedAway = true;
        return;
    }
    if (IsFull()) {
        std::pop_heap(best.begin(), best.end());
        best.pop_back();
    }
    best.push_back(std::move(entrant));
    std::push_heap(best.begin(), best.end());
}

void Contest::EnterAll(Progress& progress) {
    best.clear();
    for (int library = 0; library < std::ssize(libraries); ++library) {
        ProgressStage stage(progress, library, libraries.size());
        const int last = libraries[library].Peaks().HighestNumber();
        for (int number = 1; number <= last; ++number) {
            if (number % spectraPerProgressStep == 1) {
                stage.Advance(number, last);
            }
            Enter({library, number}, Find(libraries[library], number));
        }
    }
}

void Contest::Enter(std::span<const HitLocation> candidates, Progress& progress) {
    std::vector<Reference> references;
    references.reserve(candidates.size());
    for (const HitLocation location : candidates) {
        LibraryOf(location).Peaks().PrefetchRow(location.number);
    }
    for (const HitLocation location : candidates) {
        references.push_back(Find(LibraryOf(location), location.number));
    }
    constexpr std::size_t lookAhead = 6;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i % spectraPerProgressStep == 0) {
            progress.Advance(i, candidates.size());
        }
        if (i + lookAhead < references.size()) {
            PrefetchPeaks(references[i + lookAhead]);
        }
        Enter(candidates[i], references[i]);
    }
    if (turnedAway && !IsFull() && PresearchGuesses(query.options)) {
        EnterAll(progress);
    }
}

std::vector<HitLocation> Contest::Winners() {
    std::sort(best.begin(), best.end());
    std::vector<HitLocation> locations;
    locations.reserve(best.size());
    for (const Entrant& entrant : best) {
        locations.push_back(entrant.location);
    }
    return locations;
}

Hit Contest::Describe(HitLocation location) {
    return Describe(Entrant{.location = location});
}

Hit Contest::Describe(const Entrant& entrant) {
    const HitLocation location = entrant.location;
    const SearchedLibrary& library = LibraryOf(location);
    Hit hit = scorer.Describe(Find(library, location.number), library.SummaryOf(location.number), entrant.similarity);
    hit.location = location;
    return hit;
}

SearchResult Contest::Result() {
    SearchResult result{.retentionIndex = scorer.RetentionIndex()};
    result.hits.reserve(best.size());
    for (const Entrant& entrant : best)
        Prefetch(std::as_bytes(std::span(&LibraryOf(entrant.location).SummaryOf(entrant.location.number), 1)));
    std::sort(best.begin(), best.end());
    for (const Entrant& entrant : best) {
        result.hits.push_back(Describe(entrant));
    }
    RateCompounds(result);
    return result;
}

void Contest::RateCompounds(SearchResult& result) const {
    const SearchType type = query.options.type;
    std::unordered_map<std::uint64_t, std::size_t> compounds;
    std::map<std::pair<std::uint64_t, int>, int> sets;
    std::vector<double> ratings;
    std::vector<std::size_t> compoundOfHit;
    for (std::size_t i = 0; i < best.size(); ++i) {
        const Summary& row = LibraryOf(best[i].location).SummaryOf(best[i].location.number);
        const auto [compound, isNew] = compounds.try_emplace(row.compound, ratings.size());
        if (isNew) {
            ratings.push_back(best[i].score);
        }
        compoundOfHit.push_back(compound->second);
        // The precursor types of one compound differ in mass, however their names are spelled.
        const int ion = IsAccurate(type) ? static_cast<int>(std::lround(row.precursorMz)) : 0;
        result.hits[i].compoundSet = sets.try_emplace({row.compound, ion}, sets.size() + 1).first->second;
    }

    if (type <= SearchType::Normal) {
        result.inLibraryFactor = InLibraryFactor(ratings.empty() ? 0 : ratings[0], ratings.size() < 2 ? 0 : ratings[1]);
    }
    ScoresToProbabilities(type, ratings);
    for (std::size_t i = 0; i < best.size(); ++i) {
        result.hits[i].probability = ratings[compoundOfHit[i]];
    }
}

}  // namespace zarnms::engine
