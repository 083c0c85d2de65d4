#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/search/hit.h"
#include "engine/search/indexes/column_sums.h"
#include "engine/search/reference.h"
#include "engine/search/search_options.h"

namespace zarnms::engine {

/// `Scores` before they are scaled and rounded: each from 0 to 1.
struct Similarity {
    float match = 0;
    float reverse = 0;
    float partial = 0;
    float dot = 0;
    /// Its counts only.
    Scores counts{};

    float Of(Ranking ranking) const {
        return ranking == Ranking::Full ? match : ranking == Ranking::Reverse ? reverse : partial;
    }
};

/// Compares one unknown with any number of references, on one thread.
class Matcher {
public:
    virtual ~Matcher() = default;

    /// Quick to tell, and never less than the similarity by which the hits are ranked.
    virtual float UpperBound(const Reference& /*reference*/) const { return 1; }
    virtual Similarity Match(const Reference& reference) = 0;
    /// The similarity, or nothing when the one by which the hits are ranked is sure to be below `least`.
    virtual std::optional<Similarity> MatchAbove(const Reference& reference, float least) {
        if (UpperBound(reference) < least)
            return std::nullopt;
        return Match(reference);
    }

    // For the hybrid searches.
    virtual Similarity MatchUnshifted(const Reference& reference) { return Match(reference); }
    /// `PeakShiftRow::peak` counts the peaks of `reference`.
    virtual std::vector<PeakShiftRow> Shifts(const Reference& /*reference*/) { return {}; }
};

/// 0 when either vector is empty.
inline float Cosine(float product, float squaresOfOne, float squaresOfOther) {
    return product > 0 ? product / std::sqrt(squaresOfOne * squaresOfOther) : 0;
}

// `Traits::mass` of the unknown is the molecular weight or precursor m/z to search with. The options must outlive
// the matcher.

/// Quick, normal and simple search. Every kind of vector gives the same similarities; one that this processor lacks
/// gives way to the next narrower one.
std::unique_ptr<Matcher> MakeCosineMatcher(const Reference& unknown, const SearchOptions& options,
                                           Vectors vectors = WidestVectors());
/// EI hybrid, neutral loss and MS/MS in EI.
std::unique_ptr<Matcher> MakeShiftMatcher(const Reference& unknown, const SearchOptions& options);
/// The searches of accurate masses.
std::unique_ptr<Matcher> MakeEntropyMatcher(const Reference& unknown, const SearchOptions& options);

/// A spectrum's exact peaks as the MS/MS search weighs them with the options of a new profile, for an index to hold.
/// A search with other limits or another ignored precursor region weighs them itself.
std::vector<WeighedPeak> WeighForIndex(const Reference& spectrum);
/// Whether a search with these options reads `Reference::weighedPeaks`, which `WeighForIndex` gave.
bool WeighsAsIndexed(const SearchOptions& options);

}  // namespace zarnms::engine
