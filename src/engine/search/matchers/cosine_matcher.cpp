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
/// The cost of neighbouring peaks whose ratios wholly disagree.
constexpr float ratioPenalty = 0.1F;
/// The cost of a base peak that is too heavy to come from the reference compound.
constexpr float heavyPeakPenalty = 0.25F;
/// Isotope peaks reach this far above the molecular weight.
constexpr int isotopeReach = 6;

/// Costs that refine the order of the closest references. Each weighs a trait of the pair from 0 to 1, which is 0 for a
/// spectrum against itself, and the score is multiplied by exp(-cost x trait): it keeps 999 for identity and never
/// rises above the cosine that bounds it.
struct Costs {
    /// Neighbouring peaks whose ratios wholly disagree, on top of `ratioPenalty`.
    float ratios = 0.071F;
    /// The unknown has e times as many peaks of `countedAbundance` as the reference, or more; only as far as it is
    /// clean.
    float richerUnknown = 0.1F;
    /// Of the unknown's weight, the share that lies beside the reference's peaks.
    float weightBeside = 0.1F;
    /// The reference's five strongest peaks that are not among the unknown's ten, as a share.
    float strongestUnseen = 0.056F;
    /// √A of the reference's peak at its molecular weight, less that of the unknown's.
    float molecularIon = 0.016F;
    /// The base peaks differ.
    float basePeaks = 0.022F;
};
constexpr Costs costs;

/// The peaks that are counted for `Costs::richerUnknown`: 0.3% of the base peak.
constexpr int countedAbundance = 3;

/// The unknown's strongest peaks, against which the reference's strongest are checked.
constexpr int unknownStrongest = 10;
constexpr int referenceStrongest = 5;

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
    /// Among the unknown's `unknownStrongest` peaks.
    bool strong = false;
};

/// The reference's strongest peaks over the range, the strongest first and the lighter first among equals.
class Strongest {
public:
    void Offer(NominalPeak peak) {
        if (count == referenceStrongest && peak.abundance <= peaks.back().abundance)
            return;
        int place = count < referenceStrongest ? count++ : referenceStrongest;
        for (; place > 0 && peaks[place - 1].abundance < peak.abundance; --place) {
            if (place < referenceStrongest)
                peaks[place] = peaks[place - 1];
        }
        if (place < referenceStrongest)
            peaks[place] = peak;
    }
    std::span<const NominalPeak> Peaks() const { return std::span(peaks).first(count); }

private:
    std::array<NominalPeak, referenceStrongest> peaks{};
    int count = 0;
};

/// What one pass over the reference's peaks finds.
struct Survey {
    /// Of the ratios of neighbouring shared peaks, from 0 to 1.
    float disagreement = 0;
    /// Over the range, of `countedAbundance` or more.
    int peaks = 0;
    Strongest strongest;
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
        for (const NominalPeak peak : unknown.nominalPeaks) {
            if (range.Holds(peak)) {
                masses[peak.mz] = {peak.abundance, WeightOf(peak) * WeightOf(peak),
                                   Weighting::Similarity().OfAbundance(peak.abundance) * damping.Of(peak.abundance)};
            }
        }
        for (int mz = masses.Beyond() - 1; mz >= 0; --mz) {
            masses[mz].peaksFromHere =
                masses[mz + 1].peaksFromHere + (masses[mz].abundance >= countedAbundance ? 1 : 0);
            masses[mz].squaresFromHere += masses[mz + 1].squaresFromHere;
            masses[mz].excessFromHere = std::max(masses[mz].excessFromHere, masses[mz + 1].excessFromHere);
        }
        MarkStrongest(unknown.nominalPeaks);
        terms.resize(tabledMz + 1);
        for (int mz = 1; mz <= tabledMz; ++mz) {
            terms[mz] = TermsAt(mz);
        }
    }

    float UpperBound(const Reference& reference) const override {
        return Cosines(reference, SumTerms(reference.nominalPeaks)).Of(ranking);
    }

    Similarity Match(const Reference& reference) override {
        const Lanes sums = SumTerms(reference.nominalPeaks);
        Similarity similarity = Cosines(reference, sums);
        const Survey survey = SurveyOf(reference, similarity.counts.matchedPeaks);
        if (corrected) {
            for (float* score : {&similarity.match, &similarity.reverse, &similarity.partial}) {
                *score = std::max(0.0F, *score - ratioPenalty * survey.disagreement);
            }
            Refine(reference, sums, survey, similarity);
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

    /// Everything but the penalty for ratios.
    Similarity Cosines(const Reference& reference, const Lanes& sums) const {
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

    /// How much the ratios of neighbouring shared peaks differ between the spectra, from 0 to 1. These ratios survive
    /// a change of instrument, and tell isomers apart. The normal search also takes the reference's peaks over the
    /// range, in the same pass.
    Survey SurveyOf(const Reference& reference, int& sharedPeaks) const {
        Survey survey;
        float weights = 0;
        float lastUnknown = 0;
        float lastKnown = 0;
        for (const NominalPeak peak : reference.nominalPeaks) {
            if (corrected && range.Holds(peak)) {
                survey.strongest.Offer(peak);
                survey.peaks += peak.abundance >= countedAbundance ? 1 : 0;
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
                survey.disagreement += weight * (1 - agreement * agreement * agreement);
                weights += weight;
            }
            lastUnknown = unknown;
            lastKnown = known;
        }
        survey.disagreement = weights > 0 ? survey.disagreement / weights : 0;
        return survey;
    }

    void MarkStrongest(std::span<const NominalPeak> unknown) {
        std::vector<NominalPeak> peaks(unknown.begin(), unknown.end());
        std::ranges::stable_sort(peaks, std::greater(), &NominalPeak::abundance);
        if (!peaks.empty())
            unknownBaseMz = peaks.front().mz;
        for (const NominalPeak peak : std::span(peaks).first(std::min<std::size_t>(peaks.size(), unknownStrongest)))
            masses[peak.mz].strong = masses[peak.mz].strong || range.Holds(peak.mz);
    }

    /// The costs; those that speak of what only the unknown has (impurities) spare the reverse match, and those that
    /// speak of what only the reference has (lost peaks) spare the partial one.
    void Refine(const Reference& reference, const Lanes& sums, const Survey& survey, Similarity& similarity) const {
        const float ratios = costs.ratios * survey.disagreement;
        if (survey.strongest.Peaks().empty()) {
            for (float* score : {&similarity.match, &similarity.reverse, &similarity.partial})
                *score *= std::exp(-ratios);
            return;
        }
        const int start = range.StartWith(reference.nominalPeaks);
        const float unknownSquares = masses[start].squaresFromHere;
        const float excessPeaks = std::log(static_cast<float>(std::max(masses[start].peaksFromHere, 1)) /
                                           static_cast<float>(std::max(survey.peaks, 1)));
        const float impurities =
            costs.richerUnknown * std::clamp(excessPeaks, 0.0F, 1.0F) * cleanliness +
            costs.weightBeside * (unknownSquares > 0 ? 1 - sums[SharedUnknown] / unknownSquares : 0);
        const std::span<const NominalPeak> strongest = survey.strongest.Peaks();
        const auto unseen = std::ranges::count_if(strongest, [&](NominalPeak peak) { return !masses[peak.mz].strong; });
        const float lost = costs.strongestUnseen * static_cast<float>(unseen) / static_cast<float>(strongest.size()) +
                           costs.molecularIon * MolecularIonLost(reference);
        const float differentBase = strongest.front().mz != unknownBaseMz ? costs.basePeaks : 0;
        similarity.match *= std::exp(-(ratios + impurities + lost + differentBase));
        similarity.reverse *= std::exp(-(ratios + lost));
        similarity.partial *= std::exp(-(ratios + impurities));
    }

    /// How much stronger the reference's molecular ion is than the unknown's, as √A from 0 to 1.
    float MolecularIonLost(const Reference& reference) const {
        const int mz = static_cast<int>(std::lround(reference.traits.mass));
        if (mz <= 0)
            return 0;
        const auto peak = std::ranges::lower_bound(reference.nominalPeaks, mz, {}, &NominalPeak::mz);
        if (peak == reference.nominalPeaks.end() || peak->mz != mz)
            return 0;
        const auto shareOf = [](int abundance) {
            return std::sqrt(static_cast<float>(abundance) / formats::baseAbundance);
        };
        return std::max(0.0F, shareOf(peak->abundance) - shareOf(masses[mz].abundance));
    }

    const Weighting& weighting;
    NoiseDamping damping;
    bool corrected;
    Ranking ranking;
    MassRange range;
    MassTable<UnknownMass> masses;
    std::vector<Lanes> factors;
    std::vector<Lanes> terms;
    /// 1 for a clean unknown, near 0 for a raw scan whose background damps its weak peaks.
    float cleanliness = 1 - 2 * damping.Power();
    int unknownBaseMz = 0;
};

}  // namespace

std::unique_ptr<Matcher> MakeCosineMatcher(const Reference& unknown, const SearchOptions& options) {
    return std::make_unique<CosineMatcher>(unknown, options);
}

}  // namespace zarnms::engine
