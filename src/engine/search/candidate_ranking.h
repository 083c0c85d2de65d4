#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/search/reference.h"
#include "engine/search/search_options.h"

namespace zarnms::engine {

/// The normal search orders its best hits again by what their match factors leave out: how many peaks each reference
/// lists, whether it explains the unknown's heaviest peaks, and how it stands out from the other candidates. The
/// match factor stays a comparison of two spectra; the rating that orders the hits is shown as their probability.
/// docs/scoring.md tells how the weights were fitted.
inline constexpr int rerankedCandidates = 10;

/// Whether a search with these options orders its best hits by their ratings: the normal search of the full spectrum,
/// without limits that leave peaks out, as the traits were fitted on whole spectra.
constexpr bool RatesItsBest(const SearchOptions& options) {
    return options.type == SearchType::Normal && options.ranking == Ranking::Full && !HasLimits(options.limits);
}

/// A candidate as the normal search scored it.
struct RankedCandidate {
    Reference reference;
    /// The ranking score, 0 to 1.
    float score = 0;
    /// The plain cosine of the normal search's weights, 0 to 1.
    float cosine = 0;
    /// Whether `reference` is the unlabelled form of a labelled reference, which scored better than the reference.
    bool unlabelled = false;
};

/// The traits of a candidate, in the order of `CandidateTraitNames`.
inline constexpr std::size_t candidateTraitCount = 25;
using CandidateTraits = std::array<double, candidateTraitCount>;
std::span<const std::string_view> CandidateTraitNames();

/// The traits of each candidate, given the best first.
std::vector<CandidateTraits> DescribeCandidates(std::span<const NominalPeak> unknown,
                                                std::span<const RankedCandidate> candidates);

/// On the scale of the match factor: 999 times the score, moved by the traits at most 150 points and never above 999,
/// so that a perfect match rates 999. The candidates are the best first.
std::vector<double> RateCandidates(std::span<const NominalPeak> unknown, std::span<const RankedCandidate> candidates);

}  // namespace zarnms::engine
