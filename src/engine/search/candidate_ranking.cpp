#include "engine/search/candidate_ranking.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/search/hit.h"
#include "engine/search/matchers/weighting.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

enum Trait : std::size_t {
    Score,
    NormalCosine,
    /// Of A^0.33 (m/z)^0.7, from the later of the two first peaks on.
    SoftCosine,
    MassCosine,
    SquaredMassCosine,
    /// ln of the reference's peak count.
    ReferencePeaks,
    /// ln of the unknown's peak count less that, for clean unknowns only: the weak peaks of a raw scan are background.
    MorePeaksWhenClean,
    /// How far the ratios of neighbouring shared peaks disagree, 0 to 1.
    Ratios,
    /// The unknown's strongest peak above all that the reference explains, 0 to 1.
    UnexplainedPeak,
    HasMolecularIon,
    /// √ of the unknown's abundance at the reference's molecular weight, 0 to 1.
    UnknownAtMolecularWeight,
    MissedMolecularIon,
    /// The unknown's weight (√A) on the reference's peaks, as a share of all of it.
    UnknownShare,
    ReferenceShare,
    /// The reference's five strongest peaks among the unknown's ten.
    StrongestFive,
    SameBasePeak,
    /// ln(1 + the peaks both have).
    SharedPeaks,
    /// The soft cosine after the mean of the best candidates is taken from every spectrum: what sets this one apart
    /// from its rivals.
    DistinctCosine,
    /// Over the masses that both spectra cover: ln of the reference's peak count there, and of the unknown's less it.
    ReferencePeaksInRange,
    MorePeaksInRangeWhenClean,
    /// ln of the unknown's peak count less the reference's, where it is above 0.
    RicherUnknown,
    /// The share of the reference's peaks of 100 or more (of 999) that the unknown lacks, and the other way round, over
    /// the masses both cover.
    StrongMissedByUnknown,
    StrongMissedByReference,
    /// 1 where the reference scored in the unlabelled form of its labelled compound (`Unlabelled`), whose peaks are
    /// moved by a rule of thumb: the form scores lower than a spectrum of the compound would.
    UnlabelledForm,
    /// The cosine of √A over the masses from `windowBelow` under the reference's molecular weight to 2 above it: the
    /// losses from the molecular ion and its isotope peaks, which a chemist reads before the fragments below.
    MolecularIonWindow,
};

constexpr std::array<std::string_view, candidateTraitCount> names{
    "score",  "cosine",      "cos33",        "am",         "am2",
    "lnr",    "dnclean",     "ratios",       "excess",     "has_mw",
    "au_mw",  "mw_lack",     "share",        "rshare",     "top5",
    "base",   "shared",      "distinct",     "lnr_range",  "dn_range_clean",
    "dn_pos", "strong_lack", "strong_extra", "unlabelled", "window",
};

/// The weights were fitted to near matches, and say nothing of a spectrum unlike the unknown, which must keep its low
/// rating: the traits count from nothing at a score of `reachFrom` to wholly at `reachTo`. They move a rating at most
/// `largestShift` from its score, and never by more than the score's distance from a perfect match, so that a
/// spectrum that matches perfectly keeps 999 and comes before all others.
constexpr double reachFrom = 0.4;
constexpr double reachTo = 0.6;
constexpr double largestShift = 150;

/// The rivals whose mean is taken away.
constexpr std::size_t meanOf = 10;

/// Fitted to the measured queries by the likelihood of the right compound among the best candidates; see
/// docs/scoring.md. In points of the match factor per unit of each trait, the score's own weight being 999; the offset
/// is the shift of a near match whose traits are all 0.
constexpr CandidateTraits weights{0,        -701.012, 383.486,  20.525,   -2.02595, 109.764, 54.5835, 29.3871, 0,
                                  26.5425,  46.8675,  -25.0869, -76.417,  -164.363, 39.4236, 10.9447, 106.024, 77.7413,
                                  -164.903, -146.09,  0,        -40.1216, 10.3084,  12.6025, 47.4988};
constexpr double offset = 194.933;

/// The soft weight A^0.33 (m/z)^0.7, tabled as the searches' own weightings are. The cosines that it enters do not
/// depend on its scale.
const Weighting softWeighting(0.33, 0.7);

double SoftWeight(int mz, int abundance) {
    return softWeighting.OfAbundance(abundance) * softWeighting.OfMz(mz);
}

/// √A, on a scale that the shares it enters do not depend on. The weighting is asked for once, outside the loops over
/// peaks: a call in them may overwrite every vector register, and their sums of doubles were kept in memory across it.
double Root(const Weighting& similarity, int abundance) {
    return similarity.OfAbundance(abundance);
}

/// ln A for each abundance: the ratios of neighbouring peaks are compared peak by peak.
const std::array<double, formats::baseAbundance + 1> logarithms = [] {
    std::array<double, formats::baseAbundance + 1> table{};
    for (int a = 1; a <= formats::baseAbundance; ++a)
        table[a] = std::log(static_cast<double>(a));
    return table;
}();

/// How far below a molecular weight the losses from it are compared, as in the neutral loss search.
constexpr int windowBelow = 100;

/// The weak and the strong peaks that count in the peaks' tallies.
constexpr int strongAbundance = 100;

/// An unknown's abundances by m/z, and its sums from each of its peaks on, so that each candidate costs little more
/// than its own peaks.
struct Dense {
    struct From {
        double soft = 0;
        double mass = 0;
        double squaredMass = 0;
        /// Before it.
        int strongBefore = 0;
    };

    Dense(std::span<const NominalPeak> peaks, int highest)
        : peaks(peaks), abundance(highest + 1), from(peaks.size() + 1) {
        const Weighting& similarity = Weighting::Similarity();
        for (std::size_t i = peaks.size(); i-- > 0;) {
            const NominalPeak peak = peaks[i];
            abundance[peak.mz] = peak.abundance;
            const double s = SoftWeight(peak.mz, peak.abundance);
            const double m = static_cast<double>(peak.abundance) * peak.mz;
            from[i] = {from[i + 1].soft + s * s, from[i + 1].mass + m * m,
                       from[i + 1].squaredMass + m * peak.mz * m * peak.mz};
            roots += Root(similarity, peak.abundance);
        }
        for (std::size_t i = 0; i < peaks.size(); ++i)
            from[i + 1].strongBefore = from[i].strongBefore + (peaks[i].abundance >= strongAbundance ? 1 : 0);
    }

    /// Of the first peak at or above `mz`.
    const From& At(int mz) const { return from[Index(mz)]; }
    std::ptrdiff_t Index(int mz) const {
        return std::ranges::lower_bound(peaks, mz, {}, &NominalPeak::mz) - peaks.begin();
    }

    std::span<const NominalPeak> peaks;
    std::vector<int> abundance;
    std::vector<From> from;
    /// Of the abundances' square roots.
    double roots = 0;
};

double CosineOf(double product, double one, double other) {
    return product > 0 && one > 0 && other > 0 ? product / std::sqrt(one * other) : 0;
}

/// Each candidate's soft weights, peak by peak, and their norms.
struct SoftWeights {
    explicit SoftWeights(std::span<const RankedCandidate> candidates) {
        std::size_t peaks = 0;
        for (const RankedCandidate& candidate : candidates)
            peaks += candidate.reference.nominalPeaks.size();
        // Written in place: where each might grow the vector, the sum was kept in memory across the call that would.
        weights.resize(peaks);
        first.reserve(candidates.size() + 1);
        norms.reserve(candidates.size());
        std::size_t next = 0;
        for (const RankedCandidate& candidate : candidates) {
            first.push_back(next);
            double squares = 0;
            for (const NominalPeak peak : candidate.reference.nominalPeaks) {
                const double weight = SoftWeight(peak.mz, peak.abundance);
                weights[next++] = weight;
                squares += weight * weight;
            }
            norms.push_back(std::sqrt(squares));
        }
        first.push_back(next);
    }

    std::span<const double> Of(std::size_t candidate) const {
        return std::span(weights).subspan(first[candidate], first[candidate + 1] - first[candidate]);
    }

    std::vector<double> weights;
    std::vector<std::size_t> first;
    std::vector<double> norms;
};

/// The cosine of the unknown and a candidate after the mean of some candidates' soft vectors, each of unit length, is
/// taken from both.
class Contrast {
public:
    Contrast(std::span<const NominalPeak> unknown, std::span<const RankedCandidate> candidates, const SoftWeights& soft,
             std::size_t count, int highest)
        : mean(highest + 1), own(highest + 1) {
        count = std::min(count, candidates.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (soft.norms[i] <= 0)
                continue;
            const double scale = 1 / soft.norms[i] / static_cast<double>(count);
            const auto peaks = candidates[i].reference.nominalPeaks;
            const auto weights = soft.Of(i);
            for (std::size_t j = 0; j < peaks.size(); ++j)
                mean[peaks[j].mz] += weights[j] * scale;
        }
        meanSquares = std::inner_product(mean.begin(), mean.end(), mean.begin(), 0.0);
        double squares = 0;
        for (const NominalPeak peak : unknown)
            squares += SoftWeight(peak.mz, peak.abundance) * SoftWeight(peak.mz, peak.abundance);
        const double norm = std::sqrt(squares);
        for (const NominalPeak peak : unknown) {
            own[peak.mz] = norm > 0 ? SoftWeight(peak.mz, peak.abundance) / norm : 0;
            unknownOnMean += own[peak.mz] * mean[peak.mz];
        }
    }

    /// From the sums over a candidate's peaks of its soft weights times the unknown's unit vector and times the mean,
    /// and its norm.
    double Of(double product, double onMean, double norm) const {
        if (norm <= 0)
            return 0;
        product /= norm;
        onMean /= norm;
        const double unknownLeft = 1 - 2 * unknownOnMean + meanSquares;
        const double referenceLeft = 1 - 2 * onMean + meanSquares;
        const double left = product - unknownOnMean - onMean + meanSquares;
        return unknownLeft > 1e-12 && referenceLeft > 1e-12 ? left / std::sqrt(unknownLeft * referenceLeft) : 0;
    }

    double Own(int mz) const { return own[mz]; }
    double Mean(int mz) const { return mean[mz]; }

private:
    std::vector<double> mean;
    std::vector<double> own;
    double meanSquares = 0;
    double unknownOnMean = 0;
};

/// The strongest few peaks, the lightest of equals first.
template <std::size_t count>
class Strongest {
public:
    void Add(NominalPeak peak) {
        if (size == count && !Stronger(peak, kept[count - 1]))
            return;
        std::size_t place = std::min(size, count - 1);
        for (; place > 0 && Stronger(peak, kept[place - 1]); --place)
            kept[place] = kept[place - 1];
        kept[place] = peak;
        size = std::min(size + 1, count);
    }

    std::span<const NominalPeak> Peaks() const { return std::span(kept).first(size); }
    bool Holds(int mz) const {
        return std::ranges::any_of(Peaks(), [mz](NominalPeak peak) { return peak.mz == mz; });
    }

private:
    static bool Stronger(NominalPeak one, NominalPeak other) {
        return one.abundance != other.abundance ? one.abundance > other.abundance : one.mz < other.mz;
    }

    std::array<NominalPeak, count> kept{};
    std::size_t size = 0;
};

/// The m/z of the strongest peak, the lightest of equals; 0 when there is none.
int BasePeakMz(std::span<const NominalPeak> peaks) {
    int mz = 0;
    int strongest = 0;
    for (const NominalPeak peak : peaks) {
        if (peak.abundance > strongest) {
            strongest = peak.abundance;
            mz = peak.mz;
        }
    }
    return mz;
}

/// What the unknown's own traits are, for every candidate.
struct UnknownTraits {
    std::span<const NominalPeak> peaks;
    const Dense& dense;
    const Contrast& contrast;
    Strongest<10> ten;
    int basePeakMz = 0;
    /// 1 for a clean unknown, 0 for a raw scan's weak background.
    double clean = 1;
};

/// The cosine of √A of two spectra over the masses from `low` to `high`.
double WindowCosine(std::span<const NominalPeak> unknown, std::span<const NominalPeak> reference, int low, int high) {
    const auto within = [low, high](std::span<const NominalPeak> peaks) {
        const auto first = std::ranges::lower_bound(peaks, low, {}, &NominalPeak::mz);
        const auto last = std::ranges::upper_bound(peaks, high, {}, &NominalPeak::mz);
        return std::span(first, last);
    };
    const auto one = within(unknown);
    const auto other = within(reference);
    double product = 0;
    double ones = 0;
    double others = 0;
    for (const NominalPeak peak : one)
        ones += peak.abundance;
    for (const NominalPeak peak : other)
        others += peak.abundance;
    auto i = one.begin();
    for (const NominalPeak peak : other) {
        while (i != one.end() && i->mz < peak.mz)
            ++i;
        if (i != one.end() && i->mz == peak.mz)
            product += std::sqrt(static_cast<double>(i->abundance) * peak.abundance);
    }
    return CosineOf(product, ones, others);
}

CandidateTraits Describe(const UnknownTraits& of, const RankedCandidate& candidate, std::span<const double> softWeights,
                         double softNorm) {
    const std::span<const NominalPeak> unknown = of.peaks;
    const Dense& dense = of.dense;
    const double clean = of.clean;
    CandidateTraits traits{};
    const auto peaks = candidate.reference.nominalPeaks;
    traits[Score] = candidate.score;
    traits[NormalCosine] = candidate.cosine;
    traits[UnlabelledForm] = candidate.unlabelled ? 1 : 0;
    if (peaks.empty() || unknown.empty())
        return traits;
    const Weighting& similarity = Weighting::Similarity();
    const int start = std::max(unknown.front().mz, peaks.front().mz);
    const Dense::From& fromStart = dense.At(start);
    double soft[3]{0, fromStart.soft}, mass[3]{0, fromStart.mass}, squared[3]{0, fromStart.squaredMass};
    const double unknownRoots = dense.roots;
    double unknownRootsShared = 0, referenceRoots = 0, referenceRootsShared = 0;
    double disagreement = 0, ratioWeights = 0;
    int lastUnknown = 0, lastKnown = 0;
    int shared = 0;
    double onUnknown = 0, onMean = 0;
    Strongest<5> five;
    const int end = std::min(unknown.back().mz, peaks.back().mz);
    int referenceInRange = 0, strongShared = 0, strongReference = 0, strongReferenceAlone = 0;
    for (std::size_t j = 0; j < peaks.size(); ++j) {
        const NominalPeak peak = peaks[j];
        const double s = softWeights[j];
        const int a = dense.abundance[peak.mz];
        five.Add(peak);
        onMean += s * of.contrast.Mean(peak.mz);
        if (peak.mz >= start && peak.mz <= end) {
            ++referenceInRange;
            strongShared += a >= strongAbundance ? 1 : 0;
            if (peak.abundance >= strongAbundance) {
                ++strongReference;
                strongReferenceAlone += a > 0 ? 0 : 1;
            }
        }
        const double root = Root(similarity, peak.abundance);
        referenceRoots += root;
        if (peak.mz >= start) {
            const double m = static_cast<double>(peak.abundance) * peak.mz;
            soft[2] += s * s;
            mass[2] += m * m;
            squared[2] += m * peak.mz * m * peak.mz;
        }
        if (a == 0)
            continue;
        onUnknown += s * of.contrast.Own(peak.mz);
        referenceRootsShared += root;
        unknownRootsShared += Root(similarity, a);
        if (peak.mz >= start) {
            soft[0] += s * SoftWeight(peak.mz, a);
            mass[0] += static_cast<double>(peak.abundance) * a * peak.mz * peak.mz;
            const double mz2 = static_cast<double>(peak.mz) * peak.mz;
            squared[0] += static_cast<double>(peak.abundance) * a * mz2 * mz2;
        }
        if (shared++ > 0) {
            const double difference =
                std::abs(logarithms[a] - logarithms[lastUnknown] - logarithms[peak.abundance] + logarithms[lastKnown]);
            disagreement += peak.mz * std::min(difference, 3.0) / 3;
            ratioWeights += peak.mz;
        }
        lastUnknown = a;
        lastKnown = peak.abundance;
    }
    traits[SoftCosine] = CosineOf(soft[0], soft[1], soft[2]);
    traits[MassCosine] = CosineOf(mass[0], mass[1], mass[2]);
    traits[SquaredMassCosine] = CosineOf(squared[0], squared[1], squared[2]);
    const double referencePeaks = std::log(static_cast<double>(peaks.size()));
    traits[ReferencePeaks] = referencePeaks * clean;
    const double morePeaks = std::log(static_cast<double>(unknown.size())) - referencePeaks;
    traits[MorePeaksWhenClean] = morePeaks * clean;
    traits[Ratios] = ratioWeights > 0 ? disagreement / ratioWeights : 0;

    const double molecularWeight = candidate.reference.traits.mass;
    if (molecularWeight > 0) {
        const int explained = std::max(static_cast<int>(molecularWeight) + 6, static_cast<int>(peaks.back().mz));
        int unexplained = 0;
        for (auto peak = unknown.rbegin(); peak != unknown.rend() && peak->mz > explained; ++peak)
            unexplained = std::max<int>(unexplained, peak->abundance);
        traits[UnexplainedPeak] = unexplained / static_cast<double>(formats::baseAbundance);
        const int mw = static_cast<int>(molecularWeight);
        const bool hasIon = std::ranges::binary_search(peaks, mw, {}, &NominalPeak::mz);
        const int atWeight = mw < std::ssize(dense.abundance) ? dense.abundance[mw] : 0;
        traits[HasMolecularIon] = hasIon ? 1 : 0;
        traits[UnknownAtMolecularWeight] = std::sqrt(atWeight / static_cast<double>(formats::baseAbundance));
        traits[MissedMolecularIon] = hasIon && atWeight == 0 ? 1 : 0;
        traits[MolecularIonWindow] = WindowCosine(unknown, peaks, mw - windowBelow, mw + 2);
    }
    traits[UnknownShare] = unknownRoots > 0 ? unknownRootsShared / unknownRoots : 0;
    traits[ReferenceShare] = referenceRoots > 0 ? referenceRootsShared / referenceRoots : 0;
    traits[StrongestFive] = static_cast<double>(std::ranges::count_if(
                                five.Peaks(), [&](NominalPeak peak) { return of.ten.Holds(peak.mz); })) /
                            static_cast<double>(five.Peaks().size());
    traits[SameBasePeak] = five.Peaks().front().mz == of.basePeakMz ? 1 : 0;
    traits[SharedPeaks] = std::log1p(shared) * clean;
    traits[RicherUnknown] = std::max(0.0, morePeaks) * clean;
    const auto unknownInRange = static_cast<int>(dense.Index(end + 1) - dense.Index(start));
    const int strongUnknown = dense.At(end + 1).strongBefore - fromStart.strongBefore;
    const int strongUnknownAlone = strongUnknown - strongShared;
    traits[ReferencePeaksInRange] = std::log1p(referenceInRange) * clean;
    traits[MorePeaksInRangeWhenClean] = (std::log1p(unknownInRange) - std::log1p(referenceInRange)) * clean;
    traits[StrongMissedByUnknown] =
        strongReference > 0 ? static_cast<double>(strongReferenceAlone) / strongReference : 0;
    traits[StrongMissedByReference] = strongUnknown > 0 ? static_cast<double>(strongUnknownAlone) / strongUnknown : 0;
    traits[DistinctCosine] = of.contrast.Of(onUnknown, onMean, softNorm);
    return traits;
}

}  // namespace

std::span<const std::string_view> CandidateTraitNames() {
    return names;
}

std::vector<CandidateTraits> DescribeCandidates(std::span<const NominalPeak> unknown,
                                                std::span<const RankedCandidate> candidates) {
    int highest = unknown.empty() ? 0 : unknown.back().mz;
    for (const RankedCandidate& candidate : candidates) {
        if (!candidate.reference.nominalPeaks.empty())
            highest = std::max<int>(highest, candidate.reference.nominalPeaks.back().mz);
    }
    const Dense dense(unknown, highest);
    const SoftWeights soft(candidates);
    const Contrast contrast(unknown, candidates, soft, meanOf, highest);
    UnknownTraits of{.peaks = unknown, .dense = dense, .contrast = contrast};
    for (const NominalPeak peak : unknown)
        of.ten.Add(peak);
    of.basePeakMz = BasePeakMz(unknown);
    of.clean = 1 - 2 * NoiseDamping(unknown).Power();
    std::vector<CandidateTraits> traits;
    traits.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        traits.push_back(Describe(of, candidates[i], soft.Of(i), soft.norms[i]));
    return traits;
}

std::vector<double> RateCandidates(std::span<const NominalPeak> unknown, std::span<const RankedCandidate> candidates) {
    std::vector<double> ratings;
    ratings.reserve(candidates.size());
    for (const CandidateTraits& traits : DescribeCandidates(unknown, candidates)) {
        double shift = offset;
        for (std::size_t k = 1; k < candidateTraitCount; ++k)
            shift += weights[k] * traits[k];
        const double score = traits[Score];
        const double bound = std::clamp(perfectScore * (1 - score), 0.0, largestShift);
        // Fitted with the bound's smooth form, which fades the traits towards a perfect match.
        const double reach =
            std::clamp((score - reachFrom) / (reachTo - reachFrom), 0.0, 1.0) * std::min(1.0, bound / largestShift);
        ratings.push_back(perfectScore * score + std::clamp(reach * shift, -bound, bound));
    }
    return ratings;
}

}  // namespace zarnms::engine
