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
};

constexpr std::array<std::string_view, candidateTraitCount> names{
    "score",     "cosine",         "cos33",   "am",          "am2",          "lnr",  "dnclean", "ratios", "excess",
    "has_mw",    "au_mw",          "mw_lack", "share",       "rshare",       "top5", "base",    "shared", "distinct",
    "lnr_range", "dn_range_clean", "dn_pos",  "strong_lack", "strong_extra",
};

/// The rivals whose mean is taken away.
constexpr std::size_t meanOf = 10;

/// Fitted to the measured queries by the likelihood of the right compound among the best candidates; see
/// docs/scoring.md. In points of the match factor per unit of each trait, the score's own weight being 999; the offset
/// puts the right compounds' ratings, on average, at their scores.
constexpr CandidateTraits weights{0,       -730.336, 385.981,  32.4538,  -30.0805, -0.0837677, 0.00173564, 6.73545,
                                  0,       40.0235,  0.267165, -31.8652, -57.7834, -157.727,   40.6273,    7.51814,
                                  107.244, 51.0295,  -102.094, -113.43,  0,        -25.092,    1.35959};
constexpr double offset = 398.325;

double SoftWeight(int mz, int abundance) {
    return std::pow(abundance / static_cast<double>(formats::baseAbundance), 0.33) * std::pow(mz, 0.7);
}

/// An unknown's abundances by m/z.
struct Dense {
    explicit Dense(std::span<const NominalPeak> peaks, int highest) : abundance(highest + 1) {
        for (const NominalPeak peak : peaks)
            abundance[peak.mz] = peak.abundance;
    }
    std::vector<int> abundance;
};

double CosineOf(double product, double one, double other) {
    return product > 0 && one > 0 && other > 0 ? product / std::sqrt(one * other) : 0;
}

using PeakWeight = double (*)(int mz, int abundance);

/// The cosine of the unknown and a candidate after the mean of some candidates' vectors, each of unit length, is taken
/// from both.
class Contrast {
public:
    Contrast(std::span<const NominalPeak> unknown, std::span<const RankedCandidate> candidates, std::size_t count,
             PeakWeight weight, int highest)
        : weight(weight), mean(highest + 1), own(highest + 1) {
        count = std::min(count, candidates.size());
        for (std::size_t i = 0; i < count; ++i) {
            const auto peaks = candidates[i].reference.nominalPeaks;
            const double norm = Norm(peaks);
            for (const NominalPeak peak : peaks)
                mean[peak.mz] += norm > 0 ? weight(peak.mz, peak.abundance) / norm / static_cast<double>(count) : 0;
        }
        meanSquares = std::inner_product(mean.begin(), mean.end(), mean.begin(), 0.0);
        const double norm = Norm(unknown);
        for (const NominalPeak peak : unknown) {
            own[peak.mz] = norm > 0 ? weight(peak.mz, peak.abundance) / norm : 0;
            unknownOnMean += own[peak.mz] * mean[peak.mz];
        }
    }

    double Of(std::span<const NominalPeak> peaks) const {
        const double norm = Norm(peaks);
        if (norm <= 0)
            return 0;
        double product = 0, onMean = 0;
        for (const NominalPeak peak : peaks) {
            const double w = weight(peak.mz, peak.abundance) / norm;
            product += w * own[peak.mz];
            onMean += w * mean[peak.mz];
        }
        const double unknownLeft = 1 - 2 * unknownOnMean + meanSquares;
        const double referenceLeft = 1 - 2 * onMean + meanSquares;
        const double left = product - unknownOnMean - onMean + meanSquares;
        return unknownLeft > 1e-12 && referenceLeft > 1e-12 ? left / std::sqrt(unknownLeft * referenceLeft) : 0;
    }

private:
    double Norm(std::span<const NominalPeak> peaks) const {
        double squares = 0;
        for (const NominalPeak peak : peaks)
            squares += std::pow(weight(peak.mz, peak.abundance), 2);
        return std::sqrt(squares);
    }

    PeakWeight weight;
    std::vector<double> mean;
    std::vector<double> own;
    double meanSquares = 0;
    double unknownOnMean = 0;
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

/// The m/z of the `count` strongest peaks.
std::vector<int> Strongest(std::span<const NominalPeak> peaks, std::size_t count) {
    std::vector<NominalPeak> sorted(peaks.begin(), peaks.end());
    count = std::min(count, sorted.size());
    std::partial_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count), sorted.end(),
                      [](NominalPeak one, NominalPeak other) {
                          return one.abundance != other.abundance ? one.abundance > other.abundance : one.mz < other.mz;
                      });
    std::vector<int> mzs;
    for (std::size_t i = 0; i < count; ++i)
        mzs.push_back(sorted[i].mz);
    return mzs;
}

CandidateTraits Describe(std::span<const NominalPeak> unknown, const Dense& dense, const std::vector<int>& unknownTen,
                         int unknownBase, double clean, const RankedCandidate& candidate) {
    CandidateTraits traits{};
    const auto peaks = candidate.reference.nominalPeaks;
    traits[Score] = candidate.score;
    traits[NormalCosine] = candidate.cosine;
    if (peaks.empty() || unknown.empty())
        return traits;
    const int start = std::max(unknown.front().mz, peaks.front().mz);
    double soft[3]{}, mass[3]{}, squared[3]{};
    for (const NominalPeak peak : unknown) {
        if (peak.mz < start)
            continue;
        const double s = SoftWeight(peak.mz, peak.abundance);
        const double m = static_cast<double>(peak.abundance) * peak.mz;
        soft[1] += s * s;
        mass[1] += m * m;
        squared[1] += m * peak.mz * m * peak.mz;
    }
    double unknownRoots = 0, unknownRootsShared = 0, referenceRoots = 0, referenceRootsShared = 0;
    for (const NominalPeak peak : unknown)
        unknownRoots += std::sqrt(static_cast<double>(peak.abundance));
    double disagreement = 0, ratioWeights = 0, lastUnknown = 0, lastKnown = 0;
    int shared = 0;
    for (const NominalPeak peak : peaks) {
        const double s = SoftWeight(peak.mz, peak.abundance);
        const int a = peak.mz < std::ssize(dense.abundance) ? dense.abundance[peak.mz] : 0;
        const double root = std::sqrt(static_cast<double>(peak.abundance));
        referenceRoots += root;
        if (peak.mz >= start) {
            const double m = static_cast<double>(peak.abundance) * peak.mz;
            soft[2] += s * s;
            mass[2] += m * m;
            squared[2] += m * peak.mz * m * peak.mz;
        }
        if (a == 0)
            continue;
        referenceRootsShared += root;
        unknownRootsShared += std::sqrt(static_cast<double>(a));
        if (peak.mz >= start) {
            soft[0] += s * SoftWeight(peak.mz, a);
            mass[0] += static_cast<double>(peak.abundance) * a * peak.mz * peak.mz;
            squared[0] += static_cast<double>(peak.abundance) * a * std::pow(static_cast<double>(peak.mz), 4);
        }
        if (shared++ > 0) {
            const double difference = std::abs(std::log(a / lastUnknown) - std::log(peak.abundance / lastKnown));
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
    }
    traits[UnknownShare] = unknownRoots > 0 ? unknownRootsShared / unknownRoots : 0;
    traits[ReferenceShare] = referenceRoots > 0 ? referenceRootsShared / referenceRoots : 0;
    const std::vector<int> five = Strongest(peaks, 5);
    traits[StrongestFive] = static_cast<double>(std::ranges::count_if(
                                five, [&](int mz) { return std::ranges::count(unknownTen, mz) > 0; })) /
                            static_cast<double>(five.size());
    traits[SameBasePeak] = BasePeakMz(peaks) == unknownBase ? 1 : 0;
    traits[SharedPeaks] = std::log1p(shared) * clean;
    traits[RicherUnknown] = std::max(0.0, morePeaks) * clean;
    const int end = std::min(unknown.back().mz, peaks.back().mz);
    int unknownInRange = 0, referenceInRange = 0, strongUnknown = 0, strongUnknownAlone = 0, strongReference = 0,
        strongReferenceAlone = 0;
    constexpr int strong = 100;
    for (const NominalPeak peak : unknown) {
        if (peak.mz < start || peak.mz > end)
            continue;
        ++unknownInRange;
        if (peak.abundance >= strong) {
            ++strongUnknown;
            strongUnknownAlone += std::ranges::binary_search(peaks, peak.mz, {}, &NominalPeak::mz) ? 0 : 1;
        }
    }
    for (const NominalPeak peak : peaks) {
        if (peak.mz < start || peak.mz > end)
            continue;
        ++referenceInRange;
        if (peak.abundance >= strong) {
            ++strongReference;
            strongReferenceAlone += dense.abundance[peak.mz] > 0 ? 0 : 1;
        }
    }
    traits[ReferencePeaksInRange] = std::log1p(referenceInRange) * clean;
    traits[MorePeaksInRangeWhenClean] = (std::log1p(unknownInRange) - std::log1p(referenceInRange)) * clean;
    traits[StrongMissedByUnknown] =
        strongReference > 0 ? static_cast<double>(strongReferenceAlone) / strongReference : 0;
    traits[StrongMissedByReference] = strongUnknown > 0 ? static_cast<double>(strongUnknownAlone) / strongUnknown : 0;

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
    const std::vector<int> unknownTen = Strongest(unknown, 10);
    const int unknownBase = BasePeakMz(unknown);
    const double clean = 1 - 2 * NoiseDamping(unknown).Power();
    std::vector<CandidateTraits> traits;
    traits.reserve(candidates.size());
    const Contrast contrast(unknown, candidates, meanOf, SoftWeight, highest);
    for (const RankedCandidate& candidate : candidates) {
        traits.push_back(Describe(unknown, dense, unknownTen, unknownBase, clean, candidate));
        traits.back()[DistinctCosine] = contrast.Of(candidate.reference.nominalPeaks);
    }
    return traits;
}

std::vector<double> RateCandidates(std::span<const NominalPeak> unknown, std::span<const RankedCandidate> candidates) {
    std::vector<double> ratings;
    ratings.reserve(candidates.size());
    for (const CandidateTraits& traits : DescribeCandidates(unknown, candidates)) {
        double rating = perfectScore * traits[Score] + offset;
        for (std::size_t k = 1; k < candidateTraitCount; ++k)
            rating += weights[k] * traits[k];
        ratings.push_back(rating);
    }
    return ratings;
}

}  // namespace zarnms::engine
