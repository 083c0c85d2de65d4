#include <algorithm>
#include <cmath>

#include "engine/search/matchers/lanes.h"
#include "engine/search/matchers/mass_range.h"
#include "engine/search/matchers/matcher.h"
#include "engine/search/matchers/weighting.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

// The corrections of the normal search. docs/scoring.md tells how their sizes were chosen.

/// What is left of the weight of a reference peak that the unknown lacks: weak samples lose peaks.
constexpr float missedPeakWeight = 0.6F;
/// The cost of neighbouring peaks whose ratios wholly disagree.
constexpr float ratioPenalty = 0.1F;
/// The cost of a base peak that is too heavy to come from the reference compound.
constexpr float heavyPeakPenalty = 0.25F;
/// Isotope peaks reach this far above the molecular weight.
constexpr int isotopeReach = 6;
/// What makes a near match less likely to be the compound costs the score a share of its distance from a perfect
/// match, so that a spectrum keeps 999 against itself, and the score never rises: score × exp(−cost × (1 − score)).
/// The cost of each natural-log unit, up to one, by which the unknown has more peaks than the reference, counted over
/// the masses both cover at the abundances the reference lists. A reference that lists only its stronger peaks has
/// little to contradict an unknown with.
constexpr float sparseReferencePenalty = 2.61F;
/// The cost of base peaks at different masses.
constexpr float otherBasePeakPenalty = 0.133F;

/// Reference peaks up to here are summed from a table; the rare heavier ones have their terms made on the spot.
constexpr int tabledMz = 700;

/// The lanes, with u and r the weights of the unknown's and the reference's peak at one m/z.
enum Sum {
    Product,           ///< u r
    SharedUnknown,     ///< u u where the reference has a peak
    ReferenceSquares,  ///< r r
    SharedReference,   ///< r r where the unknown has a peak
};

/// For each abundance, the factors by which it scales the terms of a base peak.
std::vector<Lanes> AbundanceFactors(const Weighting& weighting, NoiseDamping damping, const MassRange& range) {
    std::vector<Lanes> factors(formats::baseAbundance + 1);
    for (int abundance = std::max(1, range.Weakest()); abundance <= formats::baseAbundance; ++abundance) {
        const float weight = weighting.OfAbundance(abundance) * damping.Of(abundance);
        factors[abundance] = Lanes{weight, 1, weight * weight, weight * weight};
    }
    return factors;
}

/// Of the reference's peaks over the masses that both spectra cover, from the start of the comparison to the lower of
/// their last peaks.
struct Neighbours {
    /// How much the ratios of neighbouring shared peaks differ between the spectra, from 0 to 1.
    float disagreement = 0;
    int peaks = 0;
    /// The abundance of the weakest: the reference would have listed the unknown's peaks of this abundance.
    int weakest = formats::baseAbundance;
    /// The m/z of the strongest, the lightest of equals.
    int basePeakMz = 0;
};

/// What the unknown has at an m/z and above it.
struct UnknownMass {
    int abundance = 0;
    float squaresFromHere = 0;
    /// Of the strongest peak, from 0 to 1: how much it speaks against a lighter compound.
    float excessFromHere = 0;
};

class CosineMatcher final : public Matcher {
public:
    CosineMatcher(const Reference& unknown, const SearchOptions& options)
        : weighting(options.type == SearchType::Simple ? Weighting::Similarity() : Weighting::Identity()),
          damping(options.type == SearchType::Simple ? NoiseDamping() : NoiseDamping(unknown.nominalPeaks)),
          corrected(options.type == SearchType::Normal),
          ranking(options.ranking),
          range(unknown.nominalPeaks, options.limits),
          masses(unknown.nominalPeaks.empty() ? 0 : unknown.nominalPeaks.back().mz),
          factors(AbundanceFactors(weighting, damping, range)) {
        int strongest = 0;
        for (const NominalPeak peak : unknown.nominalPeaks) {
            if (range.Holds(peak)) {
                masses[peak.mz] = {peak.abundance, WeightOf(peak) * WeightOf(peak),
                                   Weighting::Similarity().OfAbundance(peak.abundance) * damping.Of(peak.abundance)};
                peaks.push_back(peak);
                lastMz = peak.mz;
                if (peak.abundance > strongest) {
                    strongest = peak.abundance;
                    basePeakMz = peak.mz;
                }
            }
        }
        for (int mz = masses.Beyond() - 1; mz >= 0; --mz) {
            masses[mz].squaresFromHere += masses[mz + 1].squaresFromHere;
            masses[mz].excessFromHere = std::max(masses[mz].excessFromHere, masses[mz + 1].excessFromHere);
        }
        terms.resize(tabledMz + 1);
        for (int mz = 1; mz <= tabledMz; ++mz) {
            terms[mz] = TermsAt(mz);
        }
    }

    float UpperBound(const Reference& reference) const override { return Cosines(reference).Of(ranking); }

    std::optional<Similarity> MatchAbove(const Reference& reference, float least) override {
        const Similarity cosines = Cosines(reference);
        if (cosines.Of(ranking) < least)
            return std::nullopt;
        return Corrected(reference, cosines);
    }

    Similarity Match(const Reference& reference) override { return Corrected(reference, Cosines(reference)); }

private:
    Similarity Corrected(const Reference& reference, Similarity similarity) const {
        const Neighbours neighbours = CompareNeighbours(reference, similarity.counts.matchedPeaks);
        if (corrected) {
            for (float* score : {&similarity.match, &similarity.reverse, &similarity.partial}) {
                *score -= ratioPenalty * neighbours.disagreement;
            }
            // The reverse match forgives what only the unknown has, and so does not ask whether it is too rich.
            const float cost = Unlikeness(reference, neighbours);
            similarity.match = Costing(similarity.match, cost);
            similarity.partial = Costing(similarity.partial, cost);
        }
        return similarity;
    }

    /// The cost of what makes a near match less likely to be the compound.
    float Unlikeness(const Reference& reference, const Neighbours& neighbours) const {
        const int start = range.StartWith(reference.nominalPeaks);
        const int end = std::min<int>(lastMz, reference.nominalPeaks.back().mz);
        const auto unknownPeaks = std::ranges::count_if(peaks, [&](NominalPeak peak) {
            return peak.mz >= start && peak.mz <= end && peak.abundance >= neighbours.weakest;
        });
        const float excess =
            neighbours.peaks > 0 && unknownPeaks > neighbours.peaks
                ? std::min(1.0F, std::log(static_cast<float>(unknownPeaks) / static_cast<float>(neighbours.peaks)))
                : 0;
        // The weak peaks of a raw scan are background, not the compound's.
        const float clean = 1 - 2 * damping.Power();
        return sparseReferencePenalty * clean * excess +
               (neighbours.basePeakMz == basePeakMz ? 0 : otherBasePeakPenalty);
    }

    static float Costing(float score, float cost) { return score > 0 ? score * std::exp(-cost * (1 - score)) : score; }

    float WeightOf(NominalPeak peak) const { return factors[peak.abundance][Product] * weighting.OfMz(peak.mz); }

    /// What a base peak of the reference adds to the sums.
    Lanes TermsAt(int mz) const {
        if (!range.Holds(mz))
            return Lanes{};
        const float massWeight = weighting.OfMz(mz);
        const float u = factors[masses[mz].abundance][Product] * massWeight;
        const float r = corrected && u == 0 ? massWeight * missedPeakWeight : massWeight;
        return Lanes{u * r, u * u, r * r, u > 0 ? r * r : 0};
    }

    Lanes SumTerms(std::span<const NominalPeak> peaks) const {
        Lanes sums{};
        for (; !peaks.empty() && peaks.back().mz > tabledMz; peaks = peaks.first(peaks.size() - 1))
            sums += TermsAt(peaks.back().mz) * factors[peaks.back().abundance];
        for (const NominalPeak peak : peaks)
            sums += terms[peak.mz] * factors[peak.abundance];
        return sums;
    }

    /// Everything but the penalty for ratios.
    Similarity Cosines(const Reference& reference) const {
        const Lanes sums = SumTerms(reference.nominalPeaks);
        const float unknownSquares = masses[range.StartWith(reference.nominalPeaks)].squaresFromHere;
        const float penalty = corrected ? heavyPeakPenalty * masses[LastExplainedMz(reference) + 1].excessFromHere : 0;
        const float dot = Cosine(sums[Product], unknownSquares, sums[ReferenceSquares]);
        return {.match = dot - penalty,
                .reverse = Cosine(sums[Product], sums[SharedUnknown], sums[ReferenceSquares]),
                .partial = Cosine(sums[Product], unknownSquares, sums[SharedReference]) - penalty,
                .dot = dot};
    }

    /// The end of the reference's molecular ion, or its last peak if that is heavier.
    static int LastExplainedMz(const Reference& reference) {
        if (reference.traits.mass <= 0)
            return highestNominalMz;
        return std::max<int>(static_cast<int>(reference.traits.mass) + isotopeReach, reference.nominalPeaks.back().mz);
    }

    /// The ratios of neighbouring shared peaks survive a change of instrument, and tell isomers apart.
    Neighbours CompareNeighbours(const Reference& reference, int& sharedPeaks) const {
        Neighbours neighbours;
        const int start = range.StartWith(reference.nominalPeaks);
        int strongest = 0;
        float disagreement = 0;
        float weights = 0;
        float lastUnknown = 0;
        float lastKnown = 0;
        for (const NominalPeak peak : reference.nominalPeaks) {
            if (peak.mz >= start && range.Holds(peak)) {
                if (peak.mz <= lastMz) {
                    ++neighbours.peaks;
                    neighbours.weakest = std::min<int>(neighbours.weakest, peak.abundance);
                }
                if (peak.abundance > strongest) {
                    strongest = peak.abundance;
                    neighbours.basePeakMz = peak.mz;
                }
            }
            const auto unknown = static_cast<float>(masses[peak.mz].abundance);
            if (unknown == 0 || peak.abundance < range.Weakest()) {
                continue;
            }
            const float known = peak.abundance;
            if (sharedPeaks++ > 0) {
                const float one = unknown * lastKnown;
                const float other = known * lastUnknown;
                const float agreement = std::min(one, other) / std::max(one, other);
                const float weight = std::sqrt(std::min(unknown * known, lastUnknown * lastKnown)) * peak.mz;
                disagreement += weight * (1 - agreement * agreement * agreement);
                weights += weight;
            }
            lastUnknown = unknown;
            lastKnown = known;
        }
        neighbours.disagreement = weights > 0 ? disagreement / weights : 0;
        return neighbours;
    }

    const Weighting& weighting;
    NoiseDamping damping;
    bool corrected;
    Ranking ranking;
    MassRange range;
    MassTable<UnknownMass> masses;
    /// The unknown's peaks in the range.
    std::vector<NominalPeak> peaks;
    int lastMz = 0;
    int basePeakMz = 0;
    std::vector<Lanes> factors;
    std::vector<Lanes> terms;
};

}  // namespace

std::unique_ptr<Matcher> MakeCosineMatcher(const Reference& unknown, const SearchOptions& options) {
    return std::make_unique<CosineMatcher>(unknown, options);
}

}  // namespace zarnms::engine
