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

/// The weights were fitted to near matches, and say nothing of a spectrum unlike the unknown, which must keep its low
/// rating: the traits count from nothing at a score of `reachFrom` to wholly at `reachTo`, and move a rating at most
/// `largestShift` from its score.
constexpr double reachFrom = 0.4;
constexpr double reachTo = 0.6;
constexpr double largestShift = 150;

/// The rivals whose mean is taken away.
constexpr std::size_t meanOf = 10;

/// Fitted to the measured queries by the likelihood of the right compound among the best candidates; see
/// docs/scoring.md. In points of the match factor per unit of each trait, the score's own weight being 999; the offset
/// is the shift of a near match whose traits are all 0.
constexpr CandidateTraits weights{0,       -702.063, 410.765,  39.4866,  -42.3845, 94.7118,  70.8691, 31.1836,
                                  0,       36.8503,  2.97982,  -28.7357, -77.1057, -187.031, 49.3616, 8.90201,
                                  127.946, 66.3684,  -159.366, -155.997, 0,        -39.8447, 14.5385};
constexpr double offset = 105.213;

/// Powers and logarithms of abundances and m/z, made once: a search rates its candidates peak by peak.
struct Tables {
    static constexpr int tabledMz = 2000;

    Tables() {
        for (int a = 1; a <= formats::baseAbundance; ++a) {
            softAbundance[a] = std::pow(a / static_cast<double>(formats::baseAbundance), 0.33);
            root[a] = std::sqrt(static_cast<double>(a));
            logarithm[a] = std::log(static_cast<double>(a));
        }
        for (int mz = 0; mz <= tabledMz; ++mz)
            softMz[mz] = std::pow(mz, 0.7);
    }

    static const Tables& Get();

    std::array<double, formats::baseAbundance + 1> softAbundance{};
    std::array<double, formats::baseAbundance + 1> root{};
    std::array<double, formats::baseAbundance + 1> logarithm{};
    std::array<double, tabledMz + 1> softMz{};
};

const Tables made;

const Tables& Tables::Get() {
    return made;
}

inline double SoftWeight(int mz, int abundance) {
    const Tables& tables = made;
    return tables.softAbundance[abundance] * (mz <= Tables::tabledMz ? tables.softMz[mz] : std::pow(mz, 0.7));
}

/// The weak and the strong peaks that count in the peaks' tallies.
constexpr int strongAbundance = 100;

/// An unknown's abundances by m/z, and its sums from each m/z on, so that each candidate costs only its own peaks.
struct Dense {
    struct From {
        double soft = 0;
        double mass = 0;
        double squaredMass = 0;
        /// Below it.
        int peaksBelow = 0;
        int strongBelow = 0;
    };

    Dense(std::span<const NominalPeak> peaks, int highest) : abundance(highest + 2), from(highest + 2) {
        const Tables& tables = Tables::Get();
        for (const NominalPeak peak : peaks) {
            abundance[peak.mz] = peak.abundance;
            const double s = SoftWeight(peak.mz, peak.abundance);
            const double m = static_cast<double>(peak.abundance) * peak.mz;
            from[peak.mz] = {s * s, m * m, m * peak.mz * m * peak.mz};
            roots += tables.root[peak.abundance];
        }
        for (int mz = highest; mz >= 0; --mz) {
            from[mz].soft += from[mz + 1].soft;
            from[mz].mass += from[mz + 1].mass;
            from[mz].squaredMass += from[mz + 1].squaredMass;
        }
        for (int mz = 1; mz <= highest + 1; ++mz) {
            const int a = abundance[mz - 1];
            from[mz].peaksBelow = from[mz - 1].peaksBelow + (a > 0 ? 1 : 0);
            from[mz].strongBelow = from[mz - 1].strongBelow + (a >= strongAbundance ? 1 : 0);
        }
    }

    std::vector<int> abundance;
    std::vector<From> from;
    /// Of the abundances' square roots.
    double roots = 0;
};

double CosineOf(double product, double one, double other) {
    return product > 0 && one > 0 && other > 0 ? product / std::sqrt(one * other) : 0;
}

/// The cosine of the unknown and a candidate after the mean of some candidates' vectors, each of unit length, is taken
/// from both.
class Contrast {
public:
    /// `norms` are those of the candidates' soft vectors.
    Contrast(std::span<const NominalPeak> unknown, std::span<const RankedCandidate> candidates,
             std::span<const double> norms, std::size_t count, int highest)
        : mean(highest + 1), own(highest + 1) {
        count = std::min(count, candidates.size());
        for (std::size_t i = 0; i < count; ++i) {
            for (const NominalPeak peak : candidates[i].reference.nominalPeaks)
                mean[peak.mz] +=
                    norms[i] > 0 ? SoftWeight(peak.mz, peak.abundance) / norms[i] / static_cast<double>(count) : 0;
        }
        meanSquares = std::inner_product(mean.begin(), mean.end(), mean.begin(), 0.0);
        const double norm = Norm(unknown);
        for (const NominalPeak peak : unknown) {
            own[peak.mz] = norm > 0 ? SoftWeight(peak.mz, peak.abundance) / norm : 0;
            unknownOnMean += own[peak.mz] * mean[peak.mz];
        }
    }

    double Of(std::span<const NominalPeak> peaks, double norm) const {
        if (norm <= 0)
            return 0;
        double product = 0, onMean = 0;
        for (const NominalPeak peak : peaks) {
            const double w = SoftWeight(peak.mz, peak.abundance) / norm;
            product += w * own[peak.mz];
            onMean += w * mean[peak.mz];
        }
        const double unknownLeft = 1 - 2 * unknownOnMean + meanSquares;
        const double referenceLeft = 1 - 2 * onMean + meanSquares;
        const double left = product - unknownOnMean - onMean + meanSquares;
        return unknownLeft > 1e-12 && referenceLeft > 1e-12 ? left / std::sqrt(unknownLeft * referenceLeft) : 0;
    }

    static double Norm(std::span<const NominalPeak> peaks) {
        double squares = 0;
        for (const NominalPeak peak : peaks)
            squares += SoftWeight(peak.mz, peak.abundance) * SoftWeight(peak.mz, peak.abundance);
        return std::sqrt(squares);
    }

private:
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

/// The m/z of the `count` strongest peaks, the lightest of equals first.
std::vector<int> Strongest(std::span<const NominalPeak> peaks, std::size_t count) {
    std::vector<NominalPeak> kept;
    kept.reserve(count + 1);
    const auto stronger = [](NominalPeak one, NominalPeak other) {
        return one.abundance != other.abundance ? one.abundance > other.abundance : one.mz < other.mz;
    };
    for (const NominalPeak peak : peaks) {
        if (kept.size() == count && !stronger(peak, kept.back()))
            continue;
        kept.insert(std::ranges::upper_bound(kept, peak, stronger), peak);
        if (kept.size() > count)
            kept.pop_back();
    }
    std::vector<int> mzs;
    for (const NominalPeak peak : kept)
        mzs.push_back(peak.mz);
    return mzs;
}

CandidateTraits Describe(std::span<const NominalPeak> unknown, const Dense& dense, const std::vector<int>& unknownTen,
                         int unknownBase, double clean, const RankedCandidate& candidate) {
    const Tables& tables = Tables::Get();
    CandidateTraits traits{};
    const auto peaks = candidate.reference.nominalPeaks;
    traits[Score] = candidate.score;
    traits[NormalCosine] = candidate.cosine;
    if (peaks.empty() || unknown.empty())
        return traits;
    const int start = std::max(unknown.front().mz, peaks.front().mz);
    double soft[3]{0, dense.from[start].soft}, mass[3]{0, dense.from[start].mass},
        squared[3]{0, dense.from[start].squaredMass};
    const double unknownRoots = dense.roots;
    double unknownRootsShared = 0, referenceRoots = 0, referenceRootsShared = 0;
    double disagreement = 0, ratioWeights = 0;
    int lastUnknown = 0, lastKnown = 0;
    int shared = 0;
    for (const NominalPeak peak : peaks) {
        const double s = SoftWeight(peak.mz, peak.abundance);
        const int a = peak.mz < std::ssize(dense.abundance) ? dense.abundance[peak.mz] : 0;
        const double root = tables.root[peak.abundance];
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
        unknownRootsShared += tables.root[a];
        if (peak.mz >= start) {
            soft[0] += s * SoftWeight(peak.mz, a);
            mass[0] += static_cast<double>(peak.abundance) * a * peak.mz * peak.mz;
            const double mz2 = static_cast<double>(peak.mz) * peak.mz;
            squared[0] += static_cast<double>(peak.abundance) * a * mz2 * mz2;
        }
        if (shared++ > 0) {
            const double difference = std::abs(tables.logarithm[a] - tables.logarithm[lastUnknown] -
                                               tables.logarithm[peak.abundance] + tables.logarithm[lastKnown]);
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
    const int unknownInRange = dense.from[end + 1].peaksBelow - dense.from[start].peaksBelow;
    const int strongUnknown = dense.from[end + 1].strongBelow - dense.from[start].strongBelow;
    int referenceInRange = 0, strongShared = 0, strongReference = 0, strongReferenceAlone = 0;
    for (const NominalPeak peak : peaks) {
        if (peak.mz < start || peak.mz > end)
            continue;
        ++referenceInRange;
        strongShared += dense.abundance[peak.mz] >= strongAbundance ? 1 : 0;
        if (peak.abundance >= strongAbundance) {
            ++strongReference;
            strongReferenceAlone += dense.abundance[peak.mz] > 0 ? 0 : 1;
        }
    }
    const int strongUnknownAlone = strongUnknown - strongShared;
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
    std::vector<double> norms;
    norms.reserve(candidates.size());
    for (const RankedCandidate& candidate : candidates)
        norms.push_back(Contrast::Norm(candidate.reference.nominalPeaks));
    const Contrast contrast(unknown, candidates, norms, meanOf, highest);
    for (const RankedCandidate& candidate : candidates) {
        traits.push_back(Describe(unknown, dense, unknownTen, unknownBase, clean, candidate));
        traits.back()[DistinctCosine] = contrast.Of(candidate.reference.nominalPeaks, norms[traits.size() - 1]);
    }
    return traits;
}

std::vector<double> RateCandidates(std::span<const NominalPeak> unknown, std::span<const RankedCandidate> candidates) {
    std::vector<double> ratings;
    ratings.reserve(candidates.size());
    for (const CandidateTraits& traits : DescribeCandidates(unknown, candidates)) {
        double shift = offset;
        for (std::size_t k = 1; k < candidateTraitCount; ++k)
            shift += weights[k] * traits[k];
        const double reach = std::clamp((traits[Score] - reachFrom) / (reachTo - reachFrom), 0.0, 1.0);
        ratings.push_back(perfectScore * traits[Score] + std::clamp(reach * shift, -largestShift, largestShift));
    }
    return ratings;
}

}  // namespace zarnms::engine
