#include <algorithm>
#include <array>
#include <cmath>

#include "engine/search/matchers/lanes.h"
#include "engine/search/matchers/mass_range.h"
#include "engine/search/matchers/matcher.h"
#include "engine/search/matchers/weighting.h"
#include "formats/spectrum.h"

namespace zarnms::engine {
namespace {

// The corrections of the normal search. docs/scoring.md tells how their sizes were chosen.

/// What is left of the weight of a reference peak that the unknown lacks: weak samples lose peaks.
constexpr float missedPeakWeight = 0.6F;

/// The costs of the corrections, as shares of a perfect score. The match was fitted to rank known unknowns; the
/// reverse and the partial match keep the older, milder costs of the ratios and of the heavy peak.
struct Costs {
    /// Neighbouring peaks whose ratios wholly disagree.
    float ratios = 0;
    /// A base peak that is too heavy to come from the reference compound, times its abundance to a power.
    float heavyPeak = 0;
    /// For each natural log unit by which the unknown has more peaks than the reference.
    float fewerPeaks = 0;
    /// Earned for each log unit by which the reference has more peaks, up to `richerPeaksReach`: a reference rich in
    /// weak peaks was measured carefully, while one with few peaks matches many compounds.
    float richerPeaks = 0;
    /// Of the reference's five strongest peaks, for each fifth that is not among the unknown's ten strongest.
    float strongPeaksMissed = 0;
    /// For base peaks at different m/z.
    float otherBasePeak = 0;
    /// Times the share of the reference's squared weights on peaks that the unknown lacks.
    float referenceUnseen = 0;
};
constexpr Costs matchCosts{.ratios = 0.266F,
                           .heavyPeak = 1.66F,
                           .fewerPeaks = 0.612F,
                           .richerPeaks = 0.137F,
                           .strongPeaksMissed = 0.0656F,
                           .otherBasePeak = 0.0319F,
                           .referenceUnseen = 0.345F};
constexpr Costs sideCosts{.ratios = 0.1F, .heavyPeak = 0.25F};
/// Peak counts that differ by more than this many log units earn no more.
constexpr float richerPeaksReach = 1;
constexpr int strongReferencePeaks = 5;
constexpr int strongUnknownPeaks = 10;
/// Isotope peaks reach this far above the molecular weight.
constexpr int isotopeReach = 6;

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

/// What the unknown has at an m/z and above it.
struct UnknownMass {
    int abundance = 0;
    float squaresFromHere = 0;
    /// Of the strongest peak, from 0 to 1: how much it speaks against a lighter compound.
    float excessFromHere = 0;
    int peaksFromHere = 0;
    /// Among the unknown's `strongUnknownPeaks` strongest.
    bool isStrong = false;
};

/// Whether one peak comes before another in order of strength, the lighter first among equals.
bool IsStronger(NominalPeak one, NominalPeak other) {
    return one.abundance != other.abundance ? one.abundance > other.abundance : one.mz < other.mz;
}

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
        std::vector<NominalPeak> strongestFirst;
        for (const NominalPeak peak : unknown.nominalPeaks) {
            if (range.Holds(peak)) {
                masses[peak.mz] = {peak.abundance, WeightOf(peak) * WeightOf(peak),
                                   Weighting::Similarity().OfAbundance(peak.abundance) * damping.Of(peak.abundance), 1};
                strongestFirst.push_back(peak);
            }
        }
        for (int mz = masses.Beyond() - 1; mz >= 0; --mz) {
            masses[mz].squaresFromHere += masses[mz + 1].squaresFromHere;
            masses[mz].excessFromHere = std::max(masses[mz].excessFromHere, masses[mz + 1].excessFromHere);
            masses[mz].peaksFromHere += masses[mz + 1].peaksFromHere;
        }
        std::ranges::sort(strongestFirst, IsStronger);
        for (const NominalPeak peak : std::span(strongestFirst).first(std::min<std::size_t>(strongestFirst.size(), strongUnknownPeaks)))
            masses[peak.mz].isStrong = true;
        basePeakMz = strongestFirst.empty() ? 0 : strongestFirst.front().mz;
        terms.resize(tabledMz + 1);
        for (int mz = 1; mz <= tabledMz; ++mz) {
            terms[mz] = TermsAt(mz);
        }
    }

    float UpperBound(const Reference& reference) const override {
        const Similarity similarity = Cosines(reference, SumTerms(reference.nominalPeaks));
        if (!corrected || ranking != Ranking::Full)
            return similarity.Of(ranking);
        // The reference has no more peaks in the range than in all.
        const int unknownPeaks = masses[range.StartWith(reference.nominalPeaks)].peaksFromHere;
        return similarity.match + matchCosts.richerPeaks * RicherPeaks(std::ssize(reference.nominalPeaks), unknownPeaks);
    }

    Similarity Match(const Reference& reference) override {
        const Lanes sums = SumTerms(reference.nominalPeaks);
        Similarity similarity = Cosines(reference, sums);
        const float disagreement = CompareNeighbours(reference, similarity.counts.matchedPeaks);
        if (corrected) {
            similarity.match -= matchCosts.ratios * disagreement + PeakSetCosts(reference, sums);
            similarity.reverse -= sideCosts.ratios * disagreement;
            similarity.partial -= sideCosts.ratios * disagreement;
        }
        return similarity;
    }

private:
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

    /// The cosines, less the cost of a heavy peak.
    Similarity Cosines(const Reference& reference, const Lanes& sums) const {
        const float unknownSquares = masses[range.StartWith(reference.nominalPeaks)].squaresFromHere;
        const float excess = corrected ? masses[LastExplainedMz(reference) + 1].excessFromHere : 0;
        const float dot = Cosine(sums[Product], unknownSquares, sums[ReferenceSquares]);
        return {.match = dot - matchCosts.heavyPeak * excess,
                .reverse = Cosine(sums[Product], sums[SharedUnknown], sums[ReferenceSquares]),
                .partial = Cosine(sums[Product], unknownSquares, sums[SharedReference]) - sideCosts.heavyPeak * excess,
                .dot = dot};
    }

    /// What the reference's peak count, its strongest peaks and its peaks that the unknown lacks cost the match; 0
    /// for a spectrum against itself.
    float PeakSetCosts(const Reference& reference, const Lanes& sums) const {
        std::array<NominalPeak, strongReferencePeaks> strongest{};
        int count = 0;
        for (const NominalPeak peak : reference.nominalPeaks) {
            if (!range.Holds(peak))
                continue;
            auto place = static_cast<int>(std::min<std::size_t>(count, strongest.size()));
            for (; place > 0 && IsStronger(peak, strongest[place - 1]); --place) {
                if (place < std::ssize(strongest))
                    strongest[place] = strongest[place - 1];
            }
            if (place < std::ssize(strongest))
                strongest[place] = peak;
            ++count;
        }
        const int unknownPeaks = masses[range.StartWith(reference.nominalPeaks)].peaksFromHere;
        if (count == 0 || unknownPeaks == 0)
            return 0;

        const auto leading = std::span(strongest).first(std::min<std::size_t>(count, strongest.size()));
        const auto missed = std::ranges::count_if(leading, [&](NominalPeak peak) { return !masses[peak.mz].isStrong; });
        const float logRatio = std::log(static_cast<float>(count)) - std::log(static_cast<float>(unknownPeaks));
        const float seen = sums[SharedReference];
        const float all = seen + (sums[ReferenceSquares] - seen) / (missedPeakWeight * missedPeakWeight);
        return matchCosts.fewerPeaks * std::max(0.0F, -logRatio) -
               matchCosts.richerPeaks * RicherPeaks(count, unknownPeaks) +
               matchCosts.strongPeaksMissed * static_cast<float>(missed) / static_cast<float>(leading.size()) +
               matchCosts.otherBasePeak * static_cast<float>(leading.front().mz != basePeakMz) +
               matchCosts.referenceUnseen * (all > 0 ? 1 - seen / all : 0);
    }

    /// The log units by which the reference has more peaks than the unknown, up to `richerPeaksReach`.
    static float RicherPeaks(std::ptrdiff_t referencePeaks, int unknownPeaks) {
        if (referencePeaks <= unknownPeaks || unknownPeaks == 0)
            return 0;
        return std::min(richerPeaksReach, std::log(static_cast<float>(referencePeaks) / static_cast<float>(unknownPeaks)));
    }

    /// The end of the reference's molecular ion, or its last peak if that is heavier.
    static int LastExplainedMz(const Reference& reference) {
        if (reference.traits.mass <= 0)
            return highestNominalMz;
        return std::max<int>(static_cast<int>(reference.traits.mass) + isotopeReach, reference.nominalPeaks.back().mz);
    }

    /// How much the ratios of neighbouring shared peaks differ between the spectra, from 0 to 1. These ratios survive
    /// a change of instrument, and tell isomers apart.
    float CompareNeighbours(const Reference& reference, int& sharedPeaks) const {
        float disagreement = 0;
        float weights = 0;
        float lastUnknown = 0;
        float lastKnown = 0;
        for (const NominalPeak peak : reference.nominalPeaks) {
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
        return weights > 0 ? disagreement / weights : 0;
    }

    const Weighting& weighting;
    NoiseDamping damping;
    bool corrected;
    Ranking ranking;
    MassRange range;
    MassTable<UnknownMass> masses;
    std::vector<Lanes> factors;
    std::vector<Lanes> terms;
    int basePeakMz = 0;
};

}  // namespace

std::unique_ptr<Matcher> MakeCosineMatcher(const Reference& unknown, const SearchOptions& options) {
    return std::make_unique<CosineMatcher>(unknown, options);
}

}  // namespace zarnms::engine
