#include "engine/search/contest.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <numeric>

#include "engine/search/candidate_ranking.h"
#include "engine/search/probability.h"
#include "engine/search/searched_library.h"

namespace zarnms::engine {
namespace {

/// What rounds to 1.
constexpr float leastScore = 0.5F;

/// Candidates lie all over large files, so their data is read ahead of its turn: the first byte of each cache line,
/// in a loop of such reads that wait for memory together. A prefetch may be dropped where the page is not in the
/// processor's table, as it seldom is in files this large in small pages.
void Touch(std::span<const std::byte> bytes) {
    constexpr std::uintptr_t cacheLine = 64;
    if (bytes.empty())
        return;
    const auto end = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size());
    for (auto line = reinterpret_cast<std::uintptr_t>(bytes.data()) & ~(cacheLine - 1); line < end; line += cacheLine) {
        const std::byte first = *std::max(reinterpret_cast<const std::byte*>(line), bytes.data());
        asm volatile("" ::"r"(first));
    }
}

/// Asks for the bytes ahead of their turn without waiting for them, where the pages are known to the processor.
void Prefetch(std::span<const std::byte> bytes) {
    constexpr std::uintptr_t cacheLine = 64;
    if (bytes.empty())
        return;
    const auto end = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size());
    for (auto line = reinterpret_cast<std::uintptr_t>(bytes.data()) & ~(cacheLine - 1); line < end; line += cacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

/// Spreads the bits of a key over the whole word, so that keys that differ in a few bits fall far apart.
std::uint64_t Mixed(std::uint64_t bits) {
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDULL;
    return bits ^ bits >> 33;
}

std::uint64_t HashOf(std::uint64_t key) {
    return Mixed(key);
}

std::uint64_t HashOf(const std::pair<std::uint64_t, int>& key) {
    return Mixed(key.first ^ Mixed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.second)) + 1));
}

/// For each key, the number of its kind in the order in which the kinds first appear: 0, 1, 0, 2 for a, b, a, c. Each
/// kind is found in a table of hashes at most half full, which holds the place of its first key.
template <typename Key>
std::vector<std::size_t> GroupsInOrder(std::span<const Key> keys) {
    const std::size_t mask = std::bit_ceil(2 * keys.size() + 1) - 1;
    // One more than the place of a kind's first key; 0 where no kind is.
    std::vector<std::size_t> firsts(mask + 1, 0);
    std::vector<std::size_t> groups(keys.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t slot = HashOf(keys[i]) & mask;; slot = (slot + 1) & mask) {
            if (firsts[slot] == 0) {
                firsts[slot] = i + 1;
                groups[i] = count++;
                break;
            }
            if (keys[firsts[slot] - 1] == keys[i]) {
                groups[i] = groups[firsts[slot] - 1];
                break;
            }
        }
    }
    return groups;
}

/// Whether the rating would see the two spectra as one: the same peaks, and the same masses that it reads.
bool IsCopy(const Reference& one, const Reference& other) {
    return one.traits.mass == other.traits.mass && one.traits.labelMass == other.traits.labelMass &&
           std::ranges::equal(one.nominalPeaks, other.nominalPeaks,
                              [](NominalPeak a, NominalPeak b) { return a.mz == b.mz && a.abundance == b.abundance; });
}

}  // namespace

Contest::Contest(std::span<const SearchedLibrary> libraries, const Query& query)
    : libraries(libraries),
      query(query),
      scorer(query.unknown, query.options),
      readsWeighed(WeighsAsIndexed(query.options)),
      referenceKind(ReferenceKindOf(query.options.type)),
      passesOver(std::ranges::any_of(
          libraries,
          [this](const SearchedLibrary& each) { return !each.HoldsAny(referenceKind) || each.HoldsBoth(); })),
      // Room for ten spectra to rate, each held in every library: a copy is rated as the spectrum it copies.
      capacity(Reranks() && query.options.hitLimit > 0
                   ? std::max<int>(query.options.hitLimit,
                                   rerankedCandidates * std::max<int>(1, static_cast<int>(libraries.size())))
                   : query.options.hitLimit) {}

const SearchedLibrary& Contest::LibraryOf(HitLocation location) const {
    if (location.library < 0 || location.library >= std::ssize(libraries)) {
        throw Error("The search has no library {}.", location.library);
    }
    return libraries[location.library];
}

bool Contest::Reranks() const {
    return RatesItsBest(query.options);
}

Reference Contest::Find(const SearchedLibrary& library, int number) const {
    return readsWeighed ? library.Peaks().FindWeighed(number) : library.Peaks().Find(number);
}

std::optional<std::vector<HitLocation>> Contest::Presearch() const {
    return Presearch(query.options);
}

std::optional<std::vector<HitLocation>> Contest::Presearch(const SearchOptions& options) const {
    std::vector<HitLocation> candidates;
    for (int library = 0; library < std::ssize(libraries); ++library) {
        const auto numbers = libraries[library].Presearch(scorer, options);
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
    ++compared;
    // A summary lies in a cache line of its own, which ranking seldom needs.
    static constexpr Summary unread;
    const Summary& row = scorer.RanksByRetention() ? libraries[location.library].SummaryOf(location.number) : unread;
    Scorer::Ranked ranked = scorer.RankingScore(reference, row, IsFull() ? standings.front().score : 0);
    // Most candidates of a full list are turned away, before an entrant is put together for them.
    if (IsFull() && !Entrant::Precedes(ranked.score, location, standings.front().score, standings.front().location)) {
        return;
    }
    if (ranked.score < leastScore && !ListsEveryCandidate(query.options)) {
        turnedAway |= query.options.retention.penalize;
        return;
    }
    if (query.accepts && !query.accepts(location)) {
        turnedAway = true;
        return;
    }
    // In a full list the new entrant takes the place of the worst one.
    Entrant entrant{ranked.score, location, std::move(ranked.similarity),
                    ranked.unlabelled ? UnlabelledTraits(reference.traits) : reference.traits, ranked.unlabelled};
    if (IsFull()) {
        std::pop_heap(standings.begin(), standings.end());
        best[standings.back().place] = std::move(entrant);
        standings.back() = {ranked.score, location, standings.back().place};
    } else {
        best.push_back(std::move(entrant));
        standings.push_back({ranked.score, location, static_cast<std::uint32_t>(best.size() - 1)});
    }
    std::push_heap(standings.begin(), standings.end());
}

void Contest::EnterAll(Progress& progress) {
    best.clear();
    standings.clear();
    enteredAll = true;
    for (int library = 0; library < std::ssize(libraries); ++library) {
        ProgressStage stage(progress, library, libraries.size());
        const SearchedLibrary& searched = libraries[library];
        if (!searched.HoldsAny(referenceKind)) {
            continue;
        }
        const bool ofBothKinds = searched.HoldsBoth();
        const int last = searched.Peaks().HighestNumber();
        for (int number = 1; number <= last; ++number) {
            if (number % spectraPerProgressStep == 1) {
                stage.Advance(number, last);
            }
            if (!ofBothKinds || searched.Holds(referenceKind, number)) {
                Enter({library, number}, Find(searched, number));
            }
        }
    }
}

void Contest::Enter(std::span<const HitLocation> candidates, Progress& progress) {
    const auto ofKind = [this](HitLocation each) { return LibraryOf(each).Holds(referenceKind, each.number); };
    std::vector<HitLocation> kept;
    if (passesOver && !std::ranges::all_of(candidates, ofKind)) {
        std::ranges::copy_if(candidates, std::back_inserter(kept), ofKind);
        candidates = kept;
    }
    std::vector<Reference> references(candidates.size());
    // The list is made once for as many as it can hold, not grown as it fills.
    const auto listed = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(capacity, 0, std::ssize(candidates)));
    best.reserve(best.size() + listed);
    standings.reserve(standings.size() + listed);
    // A library's candidates lie together.
    for (auto first = candidates.begin(); first != candidates.end();) {
        const auto end = std::find_if(first, candidates.end(),
                                      [library = first->library](HitLocation each) { return each.library != library; });
        LibraryOf(*first).Peaks().PrefetchRows(std::span(first, end));
        first = end;
    }
    // Assigned in place: one pushed would be put together on the stack and copied in wider words than it was written.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        references[i] = Find(LibraryOf(candidates[i]), candidates[i].number);
    }
    // Where the list holds every candidate, nearly all become hits, and their summaries are asked for with the peaks.
    const bool allMayBeHits = capacity >= std::ssize(candidates);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Reference& reference = references[i];
        Touch(std::as_bytes(reference.exactPeaks));
        Prefetch(std::as_bytes(reference.weighedPeaks));
        if (allMayBeHits && reference.HasPeaks())
            Prefetch(std::as_bytes(std::span(&LibraryOf(candidates[i]).SummaryOf(candidates[i].number), 1)));
    }
    // The nominal peaks are asked for some turns ahead of their own, and arrive while the candidates before them are
    // scored: read beforehand in a loop of their own, they kept the processor waiting for all of them first.
    constexpr std::size_t nominalAhead = 16;
    for (std::size_t i = 0; i < std::min(nominalAhead, references.size()); ++i)
        Prefetch(std::as_bytes(references[i].nominalPeaks));
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i % spectraPerProgressStep == 0) {
            progress.Advance(i, candidates.size());
        }
        // Asked for again a few turns ahead, when they have left the nearest cache.
        constexpr std::size_t ahead = 4;
        if (i + ahead < references.size())
            Prefetch(std::as_bytes(references[i + ahead].weighedPeaks));
        if (i + nominalAhead < references.size())
            Prefetch(std::as_bytes(references[i + nominalAhead].nominalPeaks));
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
    // The peaks were read and compared in ranking, and are not read again where the similarity found then suffices.
    const bool readsPeaks = !entrant.similarity || scorer.DescribesFromPeaks();
    Hit hit = scorer.Describe(readsPeaks ? Find(library, location.number) : Reference{.traits = entrant.traits},
                              SummaryOf(entrant), entrant.similarity);
    hit.location = location;
    return hit;
}

const Summary& Contest::SummaryOf(const Entrant& entrant) const {
    return entrant.summary ? *entrant.summary : LibraryOf(entrant.location).SummaryOf(entrant.location.number);
}

SearchResult Contest::Result() {
    SearchResult result{.retentionIndex = scorer.RetentionIndex(), .compared = compared};
    result.hits.reserve(best.size());
    for (Entrant& entrant : best)
        entrant.summary = &LibraryOf(entrant.location).SummaryOf(entrant.location.number);
    // In a loop of their own, so that the processor has many of them on their way at once.
    for (const Entrant& entrant : best)
        Touch(std::as_bytes(std::span(entrant.summary, 1)));
    std::sort(best.begin(), best.end());
    Rerank();
    for (const Entrant& entrant : best) {
        result.hits.push_back(Describe(entrant));
    }
    RateCompounds(result);
    return result;
}

void Contest::Rerank() {
    leadingScores = LeadingScores();
    ratings.clear();
    ratings.reserve(best.size());
    for (const Entrant& entrant : best)
        ratings.push_back(entrant.score);
    if (Reranks()) {
        const std::optional<std::vector<HitLocation>> rateable = Rateable();
        std::vector<RankedCandidate> candidates;
        // The spectra as the libraries hold them, beside the candidates, which may be their unlabelled forms.
        std::vector<Reference> held;
        std::vector<std::size_t> ratedAt;
        // The hits whose spectra copy a candidate's, each with the candidate.
        std::vector<std::pair<std::size_t, std::size_t>> copiesOfRated;
        // A candidate is rated in the form that scored it; those of unlabelled forms keep their peaks here.
        std::vector<std::vector<NominalPeak>> unlabelledPeaks(rerankedCandidates);
        for (std::size_t i = 0; i < best.size(); ++i) {
            const Entrant& entrant = best[i];
            if (!entrant.similarity)
                break;
            const bool full = std::ssize(candidates) == rerankedCandidates;
            // Only a copy of a candidate, which scores as it did, may follow the last of them.
            if (full && entrant.score < best[ratedAt.back()].score)
                break;
            if (rateable && !std::ranges::binary_search(*rateable, entrant.location))
                continue;
            const Reference reference = Find(LibraryOf(entrant.location), entrant.location.number);
            // A copy scores as its spectrum did, and is compared peak by peak with those of the same scores alone.
            const auto copies = [&](std::size_t k) {
                const Entrant& rated = best[ratedAt[k]];
                return rated.score == entrant.score && rated.unlabelled == entrant.unlabelled &&
                       rated.similarity->dot == entrant.similarity->dot && IsCopy(held[k], reference);
            };
            std::size_t copied = 0;
            while (copied < candidates.size() && !copies(copied))
                ++copied;
            if (copied < candidates.size()) {
                copiesOfRated.emplace_back(i, copied);
                continue;
            }
            if (full)
                continue;
            candidates.push_back(
                {entrant.unlabelled ? scorer.UnlabelledForm(reference, unlabelledPeaks[candidates.size()]) : reference,
                 entrant.score / perfectScore, entrant.similarity->dot, entrant.unlabelled});
            held.push_back(reference);
            ratedAt.push_back(i);
        }
        const std::vector<double> rated = RateCandidates(scorer.Unknown().nominalPeaks, candidates);
        // The hits that are not rated fall from the least of the ratings as their scores do from the last rated one's,
        // so that those below it keep their order. Above it are only those that the presearch would not have picked.
        const double least = rated.empty() ? 0 : std::ranges::min(rated);
        const float lastRated = ratedAt.empty() ? 0 : best[ratedAt.back()].score;
        for (std::size_t i = 0; i < best.size(); ++i) {
            ratings[i] = std::min<double>(perfectScore, least - (lastRated - best[i].score));
        }
        for (std::size_t k = 0; k < rated.size(); ++k) {
            ratings[ratedAt[k]] = rated[k];
        }
        for (const auto& [i, k] : copiesOfRated)
            ratings[i] = rated[k];
        std::vector<std::size_t> order(best.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t one, std::size_t other) { return ratings[one] > ratings[other]; });
        std::vector<Entrant> ordered;
        std::vector<double> orderedRatings;
        ordered.reserve(best.size());
        orderedRatings.reserve(best.size());
        for (const std::size_t i : order) {
            ordered.push_back(std::move(best[i]));
            orderedRatings.push_back(ratings[i]);
        }
        best = std::move(ordered);
        ratings = std::move(orderedRatings);
    }
    if (std::ssize(best) > std::max(query.options.hitLimit, 0)) {
        best.resize(std::max(query.options.hitLimit, 0));
        ratings.resize(best.size());
    }
}

std::optional<std::vector<HitLocation>> Contest::Rateable() const {
    if (!enteredAll || query.options.presearch != PresearchMode::Off)
        return std::nullopt;
    SearchOptions picking = query.options;
    picking.presearch = PresearchMode::Default;
    // The program asks a search of every spectrum for 400 hits and one after the presearch for 100: the candidates
    // rated are those of the list of 100, so that both put the same hit first.
    picking.hitLimit = std::min(picking.hitLimit, usualPresearchHits);
    std::optional<std::vector<HitLocation>> picked = Presearch(picking);
    if (picked)
        std::ranges::sort(*picked);
    return picked;
}

std::array<double, 2> Contest::LeadingScores() const {
    // The hits are in the order of their scores here, so the runner-up is the first of another compound.
    std::array<double, 2> leading{};
    if (best.empty())
        return leading;
    const auto compoundOf = [this](const Entrant& entrant) { return SummaryOf(entrant).compound; };
    leading[0] = best.front().score;
    const std::uint64_t first = compoundOf(best.front());
    const auto other = std::ranges::find_if(best, [&](const Entrant& entrant) { return compoundOf(entrant) != first; });
    leading[1] = other == best.end() ? 0 : other->score;
    return leading;
}

void Contest::RateCompounds(SearchResult& result) const {
    const SearchType type = query.options.type;
    std::vector<std::uint64_t> compounds;
    std::vector<std::pair<std::uint64_t, int>> sets;
    compounds.reserve(best.size());
    sets.reserve(best.size());
    for (const Entrant& entrant : best) {
        const Summary& row = SummaryOf(entrant);
        compounds.push_back(row.compound);
        // The precursor types of one compound differ in mass, however their names are spelled.
        sets.emplace_back(row.compound, IsAccurate(type) ? static_cast<int>(std::lround(row.precursorMz)) : 0);
    }
    const std::vector<std::size_t> compoundOfHit = GroupsInOrder<std::uint64_t>(compounds);
    const std::vector<std::size_t> setOfHit = GroupsInOrder<std::pair<std::uint64_t, int>>(sets);
    std::vector<double> compoundRatings;
    for (std::size_t i = 0; i < best.size(); ++i) {
        if (compoundOfHit[i] == compoundRatings.size()) {
            compoundRatings.push_back(ratings[i]);
        }
        result.hits[i].compoundSet = static_cast<int>(setOfHit[i]) + 1;
        result.hits[i].rating = ratings[i];
    }

    if (type <= SearchType::Normal) {
        // Fitted to the best two compounds' scores, whatever order the ratings give them.
        result.inLibraryFactor = InLibraryFactor(type, leadingScores[0], leadingScores[1]);
    }
    ScoresToProbabilities(type, compoundRatings, Reranks());
    for (std::size_t i = 0; i < best.size(); ++i) {
        result.hits[i].probability = compoundRatings[compoundOfHit[i]];
    }
}

}  // namespace zarnms::engine
