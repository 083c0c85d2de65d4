#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/search/scorer.h"
#include "engine/search/searcher.h"

namespace zarnms::engine {

/// One search under way: it scores the spectra that are entered and keeps the best.
class Contest {
public:
    /// Refers to its arguments.
    Contest(std::span<const SearchedLibrary> libraries, const Query& query);

    /// The spectra that the presearch chooses; nothing when it has to be all of them.
    [[nodiscard]] std::optional<std::vector<HitLocation>> Presearch() const;

    void EnterAll(Progress& progress);
    /// Falls back on all spectra when the candidates are a guess and too many of them are turned away.
    void Enter(std::span<const HitLocation> candidates, Progress& progress);

    /// The best first.
    std::vector<HitLocation> Winners();
    SearchResult Result();
    Hit Describe(HitLocation location);

private:
    struct Entrant {
        float score = 0;
        HitLocation location;
        /// What ranking found, kept for the description of the hit.
        std::optional<Similarity> similarity;
        /// Of the reference in the form that scored, which with `similarity` is all that most descriptions read.
        Traits traits;
        /// Whether that form is the unlabelled one (`Scorer::Ranked`).
        bool unlabelled = false;
        /// Found once the hits are chosen, for all that reads it then.
        const Summary* summary = nullptr;

        /// Whether an entrant of this score and location would come before one of the other score and location.
        static bool Precedes(float score, HitLocation location, float otherScore, HitLocation otherLocation) {
            return score != otherScore ? score > otherScore : location < otherLocation;
        }
        /// The better one is the lesser.
        bool operator<(const Entrant& other) const { return Precedes(score, location, other.score, other.location); }
    };

    /// What orders an entrant, and its place in `best`.
    struct Standing {
        float score = 0;
        HitLocation location;
        std::uint32_t place = 0;

        /// The better one is the lesser.
        bool operator<(const Standing& other) const {
            return Entrant::Precedes(score, location, other.score, other.location);
        }
    };

    /// The spectra that the presearch chooses with these options.
    std::optional<std::vector<HitLocation>> Presearch(const SearchOptions& options) const;
    /// Whether the best hits are ordered again by their ratings, which see the other candidates.
    bool Reranks() const;
    bool IsFull() const { return std::ssize(best) >= capacity; }
    /// Orders the sorted hits by their ratings, and cuts them to the list's length.
    void Rerank();
    /// The spectra whose hits may be rated, sorted; nothing when it is all of them. A search that scores everything
    /// rates the ten best of those that the default presearch picks, as that search does, so that the two agree on the
    /// first hit unless a spectrum that the presearch drops outscores the rated ones.
    std::optional<std::vector<HitLocation>> Rateable() const;
    /// Of the two compounds with the best scores among the hits kept, while they are in the order of their scores.
    std::array<double, 2> LeadingScores() const;
    const SearchedLibrary& LibraryOf(HitLocation location) const;
    Reference Find(const SearchedLibrary& library, int number) const;
    void Enter(HitLocation location, const Reference& reference);
    Hit Describe(const Entrant& entrant);
    const Summary& SummaryOf(const Entrant& entrant) const;
    void RateCompounds(SearchResult& result) const;

    std::span<const SearchedLibrary> libraries;
    const Query& query;
    Scorer scorer;
    /// Whether the references' weighed peaks take part.
    bool readsWeighed;
    /// The spectra that the search compares; those of the other kind are passed over.
    ReferenceKind referenceKind;
    /// Whether any library holds spectra of the other kind.
    bool passesOver;
    /// The hits kept while entering: the reordering looks at more candidates than a short list shows.
    int capacity;
    /// The hits kept, in no order while they are entered.
    std::vector<Entrant> best;
    /// While they are entered, the standings of `best` in a heap with the worst on top: an entrant, of some 90 bytes,
    /// was moved at every step of the heap's work, where a standing takes 16.
    std::vector<Standing> standings;
    bool turnedAway = false;
    /// The spectra scored against the unknown.
    std::size_t compared = 0;
    /// Whether every spectrum was scored.
    bool enteredAll = false;
    /// Beside the sorted `best`, on the scale of the scores: what orders the hits and gives their probabilities.
    std::vector<double> ratings;
    std::array<double, 2> leadingScores{};
};

}  // namespace zarnms::engine
