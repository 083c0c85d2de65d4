#include "engine/search/searched_library.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "engine/library/library.h"
#include "engine/search/indexes/search_indexes.h"
#include "engine/search/matchers/weighting.h"
#include "engine/search/scorer.h"

namespace zarnms::engine {
namespace {

/// How many of the unknown's peaks are looked up, and how many spectra of each library are kept.
struct Effort {
    std::size_t peaks;
    std::size_t spectra;
};

Effort EffortOf(const SearchOptions& options) {
    constexpr Effort usual{40, 600};
    constexpr Effort fast{12, 200};
    // Those are the candidates for a list of `usualPresearchHits`. A longer list keeps as many for each of its hits:
    // with only as many candidates as hits, its later hits would be in the columns' order rather than the score's, and
    // better ones left out.
    Effort effort = options.presearch == PresearchMode::Fast ? fast : usual;
    const auto hits = static_cast<std::size_t>(std::max(options.hitLimit, 0));
    effort.spectra = std::max(effort.spectra, effort.spectra * hits / std::size_t{usualPresearchHits});
    return effort;
}

/// The first block of an InChIKey: the skeleton, without stereochemistry.
std::string_view Skeleton(std::string_view inchiKey) {
    constexpr std::size_t length = 14;
    return Trim(inchiKey).substr(0, length);
}

template <typename Predicate>
std::vector<int> NumbersWhere(std::span<const Summary> catalogue, Predicate fits) {
    std::vector<int> numbers;
    for (const Summary& row : catalogue) {
        if (!row.IsDeleted() && fits(row)) {
            numbers.push_back(row.number);
        }
    }
    return numbers;
}

/// Whether the inverted indexes put the spectra in nearly the order that the search will.
bool IndexesPredict(const SearchOptions& options) {
    const SearchType type = options.type;
    const bool indexedWeights =
        type != SearchType::Simple && type != SearchType::Hybrid && type != SearchType::TandemInEi;
    return indexedWeights && options.ranking == Ranking::Full && !HasLimits(options.limits) && !options.glycanScore;
}

bool HasPeakNear(const Reference& spectrum, float mz, Tolerance tolerance) {
    return std::ranges::any_of(spectrum.exactPeaks,
                               [&](const ExactPeak& peak) { return tolerance.Admits(mz, peak.mz); });
}

}  // namespace

SearchedLibrary::SearchedLibrary(const Library& library, PeakKind kind, Progress& progress)
    : catalogue(library.CatalogueRows()), peaks(library, kind, progress) {
    if (kind == PeakKind::Nominal) {
        mzColumns.emplace(library.OpenIndex(mzColumnIndex, progress));
        lossColumns.emplace(library.OpenIndex(lossColumnIndex, progress));
    } else {
        ions.emplace(library.OpenIndex(ionListIndex, progress));
    }
    bool hasEi = false;
    for (const Summary& row : catalogue.All()) {
        if (!row.IsDeleted()) {
            (row.precursorMz > 0 ? hasTandem : hasEi) = true;
        }
    }
    mixed = hasTandem && hasEi;
    if (mixed) {
        tandem.reserve(catalogue.All().size());
        for (const Summary& row : catalogue.All()) {
            tandem.push_back(row.precursorMz > 0);
        }
    }
}

const Summary& SearchedLibrary::SummaryOf(int number) const {
    static constexpr Summary none;
    return number >= 1 && number <= std::ssize(catalogue) ? catalogue[static_cast<std::size_t>(number - 1)] : none;
}

std::optional<std::vector<int>> SearchedLibrary::Presearch(const Scorer& scorer, const SearchOptions& options) const {
    const ReferenceKind kind = ReferenceKindOf(options.type);
    if (!HoldsAny(kind)) {
        return std::vector<int>{};
    }
    std::optional<std::vector<int>> numbers = Candidates(scorer, options);
    if (numbers && mixed && kind != ReferenceKind::Any) {
        std::erase_if(*numbers, [&](int number) { return !Holds(kind, number); });
    }
    return numbers;
}

std::optional<std::vector<int>> SearchedLibrary::Candidates(const Scorer& scorer, const SearchOptions& options) const {
    switch (options.presearch) {
        case PresearchMode::Off: return std::nullopt;
        case PresearchMode::ByMass:
            return NumbersWhere(catalogue.All(),
                                [&](const Summary& row) { return row.nominalMass == options.presearchMass; });
        case PresearchMode::ByInchiKey: {
            const std::string_view own = scorer.UnknownSummary().InchiKey();
            const std::string wanted = ToUpper(Skeleton(options.inchiKey.empty() ? own : options.inchiKey));
            return NumbersWhere(catalogue.All(), [&](const Summary& row) {
                return !wanted.empty() && row.InchiKey().starts_with(wanted);
            });
        }
        case PresearchMode::Default:
        case PresearchMode::Fast: break;
    }
    if (options.type == SearchType::Tandem) {
        return ByPrecursor(scorer, options);
    }
    if (options.presearch == PresearchMode::Default && !IndexesPredict(options)) {
        return std::nullopt;
    }
    return IsAccurate(options.type) ? ByExactPeaks(scorer.Unknown(), options)
                                    : ByNominalPeaks(scorer.Unknown(), options);
}

std::vector<int> SearchedLibrary::ByNominalPeaks(const Reference& unknown, const SearchOptions& options) const {
    const Effort effort = EffortOf(options);
    std::vector<int> numbers;
    if (options.type != SearchType::NeutralLoss) {
        // At the higher power of a noisy unknown the columns' 4-bit weights are a coarser guide.
        const NoiseDamping damping(unknown.nominalPeaks);
        const bool widen = options.presearch == PresearchMode::Default && damping.IsActive();
        numbers = mzColumns->Closest(DampedWeightsByMz(unknown), effort.peaks,
                                     widen ? effort.spectra * 3 / 2 : effort.spectra, damping);
    }
    if (options.type == SearchType::NeutralLoss || options.type == SearchType::Hybrid) {
        const std::vector<int> byLoss = lossColumns->Closest(WeightsByLoss(unknown), effort.peaks, effort.spectra);
        numbers.insert(numbers.end(), byLoss.begin(), byLoss.end());
    }
    if (options.type == SearchType::Hybrid) {
        std::ranges::sort(numbers);
        numbers.erase(std::ranges::unique(numbers).begin(), numbers.end());
    }
    return numbers;
}

std::vector<int> SearchedLibrary::ByExactPeaks(const Reference& unknown, const SearchOptions& options) const {
    const Effort effort = EffortOf(options);
    return ions->Closest(unknown, options.ionTolerance, IsHybrid(options.type), effort.peaks, effort.spectra);
}

std::vector<int> SearchedLibrary::ByPrecursor(const Scorer& scorer, const SearchOptions& options) const {
    const Reference unknown = scorer.Unknown();
    const float precursor = unknown.traits.mass;
    if (precursor <= 0 || !unknown.HasPeaks()) {
        return {};
    }
    const float basePeak = std::ranges::max(unknown.exactPeaks, {}, &ExactPeak::intensity).mz;
    std::vector<int> numbers = ions->WithPrecursor(precursor, options.precursorTolerance);
    for (const int number : numbers) {
        peaks.PrefetchRow(number);
    }
    std::erase_if(numbers, [&](int number) {
        // Spectra that are newer than the index come with any precursor. Those of the other ion mode would be turned
        // away unscored, which needs no look at their peaks; a presearch by precursor is no guess that they could
        // make the search fall back on all spectra.
        const Traits traits = peaks.TraitsOf(number);
        return !options.precursorTolerance.Admits(precursor, traits.mass) || !scorer.Admits(traits) ||
               (options.presearch == PresearchMode::Fast &&
                !HasPeakNear(peaks.Find(number), basePeak, options.ionTolerance));
    });
    return numbers;
}

bool PresearchGuesses(const SearchOptions& options) {
    return (options.presearch == PresearchMode::Default || options.presearch == PresearchMode::Fast) &&
           options.type != SearchType::Tandem;
}

}  // namespace zarnms::engine
