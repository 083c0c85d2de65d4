#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/search/matchers/lanes.h"
#include "engine/search/matchers/mass_range.h"
#include "engine/search/matchers/matcher.h"
#include "engine/search/matchers/peak_census.h"
#include "engine/search/matchers/weighting.h"
#include "engine/search/matchers/whole_spectra_bound.h"
#include "formats/spectrum_record.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define ZARNMS_HAS_AVX2_VARIANT 1
#endif

namespace zarnms::engine {
namespace {

// The corrections of the normal search. docs/scoring.md tells how their sizes were chosen.

/// What is left of the weight of a reference peak that the unknown lacks: weak samples lose peaks.
constexpr float missedPeakWeight = 0.6F;
/// The cost of neighbouring peaks whose ratios wholly disagree.
constexpr float ratioPenalty = 0.1F;
/// The cost of a base peak that is too heavy to come from the reference compound.
constexpr float heavyPeakPenalty = 0.25F;
/// The most that the unknown's strongest peak above all that a reference explains speaks against it, as the weight that
/// `heavyPeakPenalty` scales: that of a peak of 9% of the base peak. A weak peak up there is a heavier compound's
/// molecular ion, which the cosine hardly sees; a stronger one the cosine already holds against the reference by its
/// own weight, and it may as well be a compound eluting with the unknown's, which would otherwise bury the
/// unknown's own reference below the tenth hit.
constexpr float heavyPeakMost = 0.3F;
/// Isotope peaks reach this far above the molecular weight.
constexpr int isotopeReach = 6;
/// What makes a near match less likely to be the compound costs the score a share of its distance from a perfect
/// match, so that a spectrum keeps 999 against itself, and the score never rises: score × exp(−cost × (1 − score) ×
/// reach), where the reach grows from 0 at `costedFrom` to 1 at a perfect match. Below, where the hundredth hit of a
/// search mostly lies, scores are left as they are: no question of which compound comes first is decided there, and
/// the search passes over a reference by the same bound as before.
constexpr float costedFrom = 0.75F;
/// The cost of each natural-log unit, up to one, by which the unknown has more peaks than the reference, counted over
/// the masses both cover at the abundances the reference lists. A reference that lists only its stronger peaks has
/// little to contradict an unknown with.
constexpr float sparseReferencePenalty = 4.28F;
/// The cost of base peaks at different masses.
constexpr float otherBasePeakPenalty = 0.296F;
/// The cost of a reference's peak at its molecular weight that the unknown lacks.
constexpr float missedMolecularIonPenalty = 0.235F;

/// The ions of a siloxane column's bleed, the background of most GC-MS scans, each with isotope peaks up to two
/// masses above it.
constexpr std::array<int, 4> bleedIons{207, 281, 355, 429};
constexpr int bleedIsotopeReach = 2;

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
std::vector<Lanes> AbundanceFactors(const Weighting& weighting, NoiseDamping damping, int weakest) {
    std::vector<Lanes> factors(formats::baseAbundance + 1);
    for (int abundance = std::max(1, weakest); abundance <= formats::baseAbundance; ++abundance) {
        const float weight = weighting.OfAbundance(abundance) * damping.Of(abundance);
        factors[abundance] = Lanes{weight, 1, weight * weight, weight * weight};
    }
    return factors;
}

/// The same for an unknown that is not damped and a range that keeps every abundance, as most are: these are the same
/// for every such search, and are made once.
std::span<const Lanes> UndampedFactors(const Weighting& weighting) {
    static const std::vector<Lanes> identity = AbundanceFactors(Weighting::Identity(), NoiseDamping(), 1);
    static const std::vector<Lanes> similarity = AbundanceFactors(Weighting::Similarity(), NoiseDamping(), 1);
    return &weighting == &Weighting::Identity() ? identity : similarity;
}

/// The terms of a base peak of the reference at m/z from 0 to `last` where the unknown has none, as
/// `CosineMatcher::TermsAt` makes them: they are the same for every unknown, and are made once.
std::vector<Lanes> MissedTermsUpTo(int last, const Weighting& weighting, bool corrected) {
    std::vector<Lanes> terms(static_cast<std::size_t>(last) + 1);
    for (int mz = 0; mz <= last; ++mz) {
        const float massWeight = weighting.OfMz(mz);
        const float r = corrected ? massWeight * missedPeakWeight : massWeight;
        terms[static_cast<std::size_t>(mz)] = Lanes{0, 0, r * r, 0};
    }
    return terms;
}

/// The peaks that a reference shares with the unknown, from place 1 on, place 0 being none: the abundances in either
/// spectrum and the m/z, and for each but the first the disagreement of its ratio with the one before and the weight
/// of that. The lists reach a vector's width beyond the peaks, so that the last of them are read and written whole.
struct SharedPeaks {
    static constexpr std::size_t slack = 16;
    std::vector<std::uint16_t> unknown;
    /// The reference's, m/z and abundance.
    std::vector<NominalPeak> peaks;
    std::vector<float> disagreements;
    std::vector<float> weights;

    void Hold(std::size_t count) {
        if (unknown.size() >= count + slack)
            return;
        // Grown by half at least, so that the longer references of a search do not make them anew one after another.
        const std::size_t size = std::max(count + slack, unknown.size() + unknown.size() / 2);
        unknown.assign(size, 0);
        peaks.assign(size, {});
        disagreements.assign(size, 0);
        weights.assign(size, 0);
    }

    /// Gathers the reference's peaks at the masses where `abundances`, the unknown's by m/z, has one, without a
    /// branch, and gives their count; with `EveryAbundance` no reference peak is too weak.
    template <bool EveryAbundance>
    std::size_t Gather(std::span<const NominalPeak> all, const std::uint16_t* abundances, int weakest) {
        std::uint16_t* const toUnknown = unknown.data();
        NominalPeak* const toPeaks = peaks.data();
        std::size_t last = 0;
        for (const NominalPeak peak : all) {
            const std::uint16_t abundance = abundances[peak.mz];
            toUnknown[last + 1] = abundance;
            toPeaks[last + 1] = peak;
            last += static_cast<std::size_t>((abundance != 0) & (EveryAbundance || peak.abundance >= weakest));
        }
        return last;
    }

#ifdef ZARNMS_HAS_AVX2_VARIANT
    /// The same, sixteen peaks at a time, where the processor has AVX-512: the unknown's abundances at their masses
    /// are gathered, and the shared peaks packed together. `abundances` reaches a mass beyond the peaks' last.
    template <bool EveryAbundance>
    [[gnu::target("avx512f,avx512bw")]] std::size_t GatherWithAvx512(std::span<const NominalPeak> all,
                                                                     const std::uint16_t* abundances, int weakest) {
        static_assert(sizeof(NominalPeak) == 4 && offsetof(NominalPeak, abundance) == 2 && slack >= 16);
        std::uint16_t* const toUnknown = unknown.data();
        NominalPeak* const toPeaks = peaks.data();
        const __m512i lowHalves = _mm512_set1_epi32(0xFFFF);
        const __m512i belowWeakest = _mm512_set1_epi32(weakest - 1);
        std::size_t last = 0;
        for (std::size_t i = 0; i < all.size(); i += 16) {
            // The lanes beyond the last peak are neither read nor kept.
            const auto within = static_cast<__mmask16>(all.size() - i >= 16 ? 0xFFFF : (1U << (all.size() - i)) - 1);
            const __m512i both = _mm512_maskz_loadu_epi32(within, &all[i]);
            const __m512i mz = _mm512_and_si512(both, lowHalves);
            // Each read takes the abundance at the mass and the one after it.
            const __m512i there = _mm512_and_si512(
                _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), within, mz, abundances, 2), lowHalves);
            __mmask16 kept = _mm512_mask_test_epi32_mask(within, there, there);
            if constexpr (!EveryAbundance)
                kept &= _mm512_cmpgt_epi32_mask(_mm512_srli_epi32(both, 16), belowWeakest);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(toUnknown + last + 1),
                                _mm512_cvtepi32_epi16(_mm512_maskz_compress_epi32(kept, there)));
            _mm512_storeu_si512(toPeaks + last + 1, _mm512_maskz_compress_epi32(kept, both));
            last += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(kept)));
        }
        return last;
    }
#endif
};

#ifdef ZARNMS_HAS_AVX2_VARIANT
[[gnu::target("avx2")]] inline __m256 FloatsOf(const std::uint16_t* values) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values))));
}

struct EightPeaks {
    __m256 mz;
    __m256 abundance;
};

[[gnu::target("avx2")]] inline EightPeaks FloatsOf(const NominalPeak* peaks) {
    static_assert(sizeof(NominalPeak) == 4 && offsetof(NominalPeak, abundance) == 2);
    const __m256i both = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(peaks));
    return {_mm256_cvtepi32_ps(_mm256_and_si256(both, _mm256_set1_epi32(0xFFFF))),
            _mm256_cvtepi32_ps(_mm256_srli_epi32(both, 16))};
}

[[gnu::target("avx2")]] inline float SumOf(__m256 eight) {
    const __m128 four = _mm_add_ps(_mm256_castps256_ps128(eight), _mm256_extractf128_ps(eight, 1));
    const __m128 two = _mm_add_ps(four, _mm_movehl_ps(four, four));
    return _mm_cvtss_f32(_mm_add_ss(two, _mm_movehdup_ps(two)));
}

/// Sums of the disagreements of neighbouring ratios and of their weights.
struct RatioSums {
    float disagreement = 0;
    float weights = 0;
};

/// The disagreements and weights of the shared peaks from 2 to `last`, eight at a time, by the same operations on the
/// same numbers as one at a time, and so to the same bits. Gives their sums, added eight at a time: in another order
/// than one at a time, and so not to the same bits.
[[gnu::target("avx2")]] RatioSums CompareNeighboursWithAvx2(SharedPeaks& shared, std::size_t last) {
    const __m256 whole = _mm256_set1_ps(1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i beyond = _mm256_set1_epi32(static_cast<int>(last + 1));
    __m256 disagreements = _mm256_setzero_ps();
    __m256 weights = _mm256_setzero_ps();
    for (std::size_t i = 2; i <= last; i += 8) {
        const __m256 unknown = FloatsOf(&shared.unknown[i]);
        const EightPeaks peaks = FloatsOf(&shared.peaks[i]);
        const __m256 known = peaks.abundance;
        const __m256 lastUnknown = FloatsOf(&shared.unknown[i - 1]);
        const __m256 lastKnown = FloatsOf(&shared.peaks[i - 1]).abundance;
        const __m256 product = _mm256_mul_ps(unknown, known);
        const __m256 lastProduct = _mm256_mul_ps(lastUnknown, lastKnown);
        const __m256 one = _mm256_mul_ps(unknown, lastKnown);
        const __m256 other = _mm256_mul_ps(known, lastUnknown);
        const __m256 agreement = _mm256_div_ps(_mm256_min_ps(one, other), _mm256_max_ps(one, other));
        const __m256 weight = _mm256_mul_ps(_mm256_sqrt_ps(_mm256_min_ps(product, lastProduct)), peaks.mz);
        const __m256 cube = _mm256_mul_ps(_mm256_mul_ps(agreement, agreement), agreement);
        const __m256 disagreement = _mm256_mul_ps(weight, _mm256_sub_ps(whole, cube));
        _mm256_storeu_ps(&shared.disagreements[i], disagreement);
        _mm256_storeu_ps(&shared.weights[i], weight);
        // The lanes beyond the last peak hold what the lists held before.
        const __m256 held = _mm256_castsi256_ps(
            _mm256_cmpgt_epi32(beyond, _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(i)), lanes)));
        disagreements = _mm256_add_ps(disagreements, _mm256_and_ps(disagreement, held));
        weights = _mm256_add_ps(weights, _mm256_and_ps(weight, held));
    }
    return {SumOf(disagreements), SumOf(weights)};
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

/// The lanes of eight peaks from `place` on that lie before `end`.
[[gnu::target("avx2")]] inline __m256i LanesBefore(std::size_t place, std::size_t end) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto left = static_cast<int>(std::min<std::size_t>(end - place, 8));
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lanes);
}

/// The abundances of eight peaks, 0 in the lanes left out; those lanes are not read, and so may lie beyond the peaks.
[[gnu::target("avx2")]] inline __m256i AbundancesOf(const NominalPeak* peaks, __m256i lanes) {
    static_assert(sizeof(NominalPeak) == 4 && offsetof(NominalPeak, abundance) == 2);
    return _mm256_srli_epi32(_mm256_maskload_epi32(reinterpret_cast<const int*>(peaks), lanes), 16);
}

/// How the lanes of a vector are folded into one.
enum class Fold { Highest, Lowest, Total };

template <Fold fold>
[[gnu::target("avx2")]] inline __m128i Folded(__m128i one, __m128i other) {
    if constexpr (fold == Fold::Highest)
        return _mm_max_epi32(one, other);
    else if constexpr (fold == Fold::Lowest)
        return _mm_min_epi32(one, other);
    else
        return _mm_add_epi32(one, other);
}

/// The highest, the lowest or the total of eight lanes.
template <Fold fold>
[[gnu::target("avx2")]] inline int FoldOf(__m256i eight) {
    __m128i four = Folded<fold>(_mm256_castsi256_si128(eight), _mm256_extracti128_si256(eight, 1));
    four = Folded<fold>(four, _mm_shuffle_epi32(four, 0x4E));
    return _mm_cvtsi128_si32(Folded<fold>(four, _mm_shuffle_epi32(four, 0xB1)));
}

/// Of the peaks from `first` to `afterHeld`, those at least `weakestHeld` strong: how many lie before `afterBoth`, the
/// weakest of those, and the lightest of the strongest; eight at a time, where one at a time the processor mostly
/// guessed wrong which peak was the strongest so far.
[[gnu::target("avx2")]] PeakCensus CensusWithAvx2(const NominalPeak* all, std::size_t first, std::size_t afterBoth,
                                                  std::size_t afterHeld, int weakestHeld) {
    const __m256i belowHeld = _mm256_set1_epi32(weakestHeld - 1);
    const __m256i none = _mm256_set1_epi32(formats::baseAbundance);
    const __m256i held = _mm256_set1_epi32(static_cast<int>(afterHeld - first));
    const __m256i compared = _mm256_set1_epi32(static_cast<int>(afterBoth - first));
    const __m256i eight = _mm256_set1_epi32(8);
    // The places of the lanes from `first` on.
    __m256i place = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i count = _mm256_setzero_si256();
    __m256i weakest = none;
    __m256i strongest = _mm256_setzero_si256();
    for (std::size_t i = first; i < afterHeld; i += 8, place = _mm256_add_epi32(place, eight)) {
        const __m256i abundance = AbundancesOf(all + i, _mm256_cmpgt_epi32(held, place));
        const __m256i strong = _mm256_cmpgt_epi32(abundance, belowHeld);
        const __m256i both = _mm256_and_si256(strong, _mm256_cmpgt_epi32(compared, place));
        strongest = _mm256_max_epi32(strongest, _mm256_and_si256(abundance, strong));
        count = _mm256_sub_epi32(count, both);
        weakest = _mm256_min_epi32(weakest, _mm256_blendv_epi8(none, abundance, both));
    }
    PeakCensus census{.peaks = FoldOf<Fold::Total>(count), .weakest = FoldOf<Fold::Lowest>(weakest)};
    // The first peak of the highest abundance is held, as that is at least `weakestHeld`; the lanes left out read 0.
    if (const int highest = FoldOf<Fold::Highest>(strongest); highest > 0) {
        const __m256i sought = _mm256_set1_epi32(highest);
        place = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        for (std::size_t i = first;; i += 8, place = _mm256_add_epi32(place, eight)) {
            const __m256i abundance = AbundancesOf(all + i, _mm256_cmpgt_epi32(held, place));
            if (const auto found = static_cast<unsigned>(
                    _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(abundance, sought))))) {
                census.basePeakMz = all[i + static_cast<std::size_t>(std::countr_zero(found))].mz;
                break;
            }
        }
    }
    return census;
}

/// How many of `peaks` are at least `least` strong.
[[gnu::target("avx2")]] int CountAtLeastWithAvx2(std::span<const NominalPeak> peaks, int least) {
    const __m256i below = _mm256_set1_epi32(least - 1);
    __m256i count = _mm256_setzero_si256();
    for (std::size_t i = 0; i < peaks.size(); i += 8) {
        const __m256i lanes = LanesBefore(i, peaks.size());
        count = _mm256_sub_epi32(
            count, _mm256_and_si256(lanes, _mm256_cmpgt_epi32(AbundancesOf(peaks.data() + i, lanes), below)));
    }
    return FoldOf<Fold::Total>(count);
}
#endif

/// The same census one peak at a time.
PeakCensus PortableCensus(std::span<const NominalPeak> all, std::size_t first, std::size_t afterBoth,
                          std::size_t afterHeld, int weakestHeld) {
    PeakCensus census;
    int strongest = 0;
    for (std::size_t i = first; i < afterHeld; ++i) {
        const int abundance = all[i].abundance >= weakestHeld ? all[i].abundance : 0;
        const bool both = i < afterBoth && abundance > 0;
        census.peaks += both ? 1 : 0;
        census.weakest = std::min(census.weakest, both ? abundance : formats::baseAbundance);
        // Only a stronger peak moves the base peak: it is the lightest of equals.
        if (abundance > strongest) {
            strongest = abundance;
            census.basePeakMz = all[i].mz;
        }
    }
    return census;
}

}  // namespace

PeakCensus CensusOf(std::span<const NominalPeak> all, std::size_t first, std::size_t afterBoth, std::size_t afterHeld,
                    int weakestHeld, Vectors vectors) {
#ifdef ZARNMS_HAS_AVX2_VARIANT
    if (vectors != Vectors::Portable && HasAvx2())
        return CensusWithAvx2(all.data(), first, afterBoth, afterHeld, weakestHeld);
#else
    static_cast<void>(vectors);
#endif
    return PortableCensus(all, first, afterBoth, afterHeld, weakestHeld);
}

int CountAtLeast(std::span<const NominalPeak> peaks, int least, Vectors vectors) {
#ifdef ZARNMS_HAS_AVX2_VARIANT
    if (vectors != Vectors::Portable && HasAvx2())
        return CountAtLeastWithAvx2(peaks, least);
#else
    static_cast<void>(vectors);
#endif
    return static_cast<int>(
        std::ranges::count_if(peaks, [least](NominalPeak peak) { return peak.abundance >= least; }));
}

namespace {

/// What the reference's peaks say of it, beside the unknown.
struct Survey {
    /// Over the masses that both spectra cover, from the start of the comparison to the lower of their last peaks.
    int peaks = 0;
    /// The abundance of the weakest of them: the reference would have listed the unknown's peaks of this abundance.
    int weakest = formats::baseAbundance;
    /// From the start of the comparison on, the m/z of the strongest, the lightest of equals.
    int basePeakMz = 0;
    bool missesMolecularIon = false;
};

struct Costs {
    float basePeak = 0;
    /// Of the unknown's peaks that the reference lacks.
    float unknownOnly = 0;
    /// Of the reference's peaks that the unknown lacks.
    float referenceOnly = 0;

    /// The reverse match forgives what only the unknown has, the partial match what only the reference has.
    float Of(Ranking ranking) const {
        return basePeak + (ranking == Ranking::Reverse ? 0 : unknownOnly) +
               (ranking == Ranking::Partial ? 0 : referenceOnly);
    }
};

/// What the unknown has at an m/z and above it.
struct UnknownMass {
    int abundance = 0;
    /// Of the peaks below.
    int peaksBelow = 0;
    float squaresFromHere = 0;
    /// Of the strongest peak, from 0 to 1: how much it speaks against a lighter compound.
    float excessFromHere = 0;
};

class CosineMatcher final : public Matcher {
public:
    CosineMatcher(const Reference& unknown, const SearchOptions& options, Vectors vectors)
        : weighting(options.type == SearchType::Simple ? Weighting::Similarity() : Weighting::Identity()),
          damping(options.type == SearchType::Simple ? NoiseDamping() : NoiseDamping(unknown.nominalPeaks)),
          corrected(options.type == SearchType::Normal),
          ranking(options.ranking),
          range(unknown.nominalPeaks, options.limits),
          masses(unknown.nominalPeaks.empty() ? 0 : unknown.nominalPeaks.back().mz),
          ownFactors(damping.IsActive() || range.Weakest() > 1 ? AbundanceFactors(weighting, damping, range.Weakest())
                                                               : std::vector<Lanes>()),
          factors(ownFactors.empty() ? UndampedFactors(weighting) : std::span<const Lanes>(ownFactors)),
          vectors(vectors) {
        int strongest = 0;
        for (const NominalPeak peak : unknown.nominalPeaks) {
            if (range.Holds(peak)) {
                const bool bleed = MayBeBleed(unknown.nominalPeaks, peak.mz);
                if (bleed)
                    bleedPeaks.push_back(peak);
                // Bleed above a lighter reference's molecular ion does not speak against that reference.
                const float excess = bleed
                                         ? 0
                                         : std::min(heavyPeakMost, Weighting::Similarity().OfAbundance(peak.abundance) *
                                                                       damping.Of(peak.abundance));
                masses[peak.mz] = {peak.abundance, 0, WeightOf(peak) * WeightOf(peak), excess};
                peaks.push_back(peak);
                lastMz = peak.mz;
                if (peak.abundance > strongest) {
                    strongest = peak.abundance;
                    basePeakMz = peak.mz;
                }
            }
        }
        abundances.resize(static_cast<std::size_t>(masses.Beyond()) + 1);
        abundances[0] = static_cast<std::uint16_t>(masses[0].abundance);
        for (int mz = 1; mz <= masses.Beyond(); ++mz) {
            masses[mz].peaksBelow = masses[mz - 1].peaksBelow + (masses[mz - 1].abundance > 0 ? 1 : 0);
            abundances[static_cast<std::size_t>(mz)] = static_cast<std::uint16_t>(masses[mz].abundance);
        }
        for (int mz = masses.Beyond() - 1; mz >= 0; --mz) {
            masses[mz].squaresFromHere += masses[mz + 1].squaresFromHere;
            masses[mz].excessFromHere = std::max(masses[mz].excessFromHere, masses[mz + 1].excessFromHere);
        }
        // Most m/z values have no peak of the unknown, and their terms are the same for every unknown.
        terms = MissedTerms(weighting, corrected);
        for (int mz = 0; mz <= tabledMz && !range.Holds(mz); ++mz)
            terms[mz] = Lanes{};
        for (int mz = tabledMz; mz >= 0 && !range.Holds(mz); --mz)
            terms[mz] = Lanes{};
        for (const NominalPeak peak : peaks) {
            if (peak.mz <= tabledMz)
                terms[peak.mz] = TermsAt(peak.mz);
        }
        // No peak lies at 0.
        terms[0] = Lanes{};
    }

    /// Of those made once for all unknowns: with the weights of the normal and the quick search, and of the simple
    /// one, which corrects nothing.
    static std::vector<Lanes> MissedTerms(const Weighting& weighting, bool corrected) {
        static const std::vector<Lanes> normal = MissedTermsUpTo(tabledMz, Weighting::Identity(), true);
        static const std::vector<Lanes> quick = MissedTermsUpTo(tabledMz, Weighting::Identity(), false);
        static const std::vector<Lanes> simple = MissedTermsUpTo(tabledMz, Weighting::Similarity(), false);
        if (&weighting == &Weighting::Identity())
            return corrected ? normal : quick;
        return corrected ? MissedTermsUpTo(tabledMz, weighting, corrected) : simple;
    }

    /// `factors` may point into `ownFactors`.
    CosineMatcher(const CosineMatcher&) = delete;
    CosineMatcher& operator=(const CosineMatcher&) = delete;

    float UpperBound(const Reference& reference) const override {
        Similarity similarity;
        Cosines(reference, similarity);
        return similarity.Of(ranking);
    }

    // The similarity is made in the place where it is returned, one step after another: copied from step to step, it
    // was read back in wider words than it had been written, which kept the processor waiting.
    std::optional<Similarity> MatchAbove(const Reference& reference, float least) override {
        std::optional<Similarity> found(std::in_place);
        Similarity& similarity = *found;
        Cosines(reference, similarity);
        if (similarity.Of(ranking) < least || !CompareRatios(reference, similarity, least))
            return std::nullopt;
        // The costs can only lower it.
        if (similarity.Of(ranking) < least)
            return std::nullopt;
        Cost(reference, similarity);
        return found;
    }

    Similarity Match(const Reference& reference) override {
        Similarity similarity;
        Cosines(reference, similarity);
        CompareRatios(reference, similarity, -std::numeric_limits<float>::infinity());
        Cost(reference, similarity);
        return similarity;
    }

private:
    /// Takes the penalty for ratios off the scores; or, where it would surely bring the one by which the hits are
    /// ranked below `least`, tells so and leaves them as they are.
    bool CompareRatios(const Reference& reference, Similarity& similarity, float least) const {
        const float most =
            corrected ? (similarity.Of(ranking) - least) / ratioPenalty : std::numeric_limits<float>::infinity();
        const std::optional<float> disagreement = CompareNeighbours(reference, similarity.counts.matchedPeaks, most);
        if (!disagreement)
            return false;
        if (corrected) {
            for (float* score : {&similarity.match, &similarity.reverse, &similarity.partial}) {
                *score -= ratioPenalty * *disagreement;
            }
        }
        return true;
    }

    void Cost(const Reference& reference, Similarity& similarity) const {
        if (!corrected || std::max({similarity.match, similarity.reverse, similarity.partial}) <= costedFrom)
            return;
        const Costs costs = CostsOf(reference, SurveyOf(reference));
        for (const Ranking each : {Ranking::Full, Ranking::Reverse, Ranking::Partial}) {
            float& score = each == Ranking::Full      ? similarity.match
                           : each == Ranking::Reverse ? similarity.reverse
                                                      : similarity.partial;
            score = Costing(score, costs.Of(each));
        }
    }

    /// What makes a near match less likely to be the compound.
    Costs CostsOf(const Reference& reference, const Survey& survey) const {
        const int start = range.StartWith(reference.nominalPeaks);
        const int end = std::min<int>(lastMz, reference.nominalPeaks.back().mz);
        const auto from = peaks.begin() + masses[start].peaksBelow;
        const auto to = peaks.begin() + masses[end + 1].peaksBelow;
        const auto unknownPeaks =
            to - from > survey.peaks ? CountAtLeast(std::span(from, to), survey.weakest, vectors) : 0;
        const float excess =
            survey.peaks > 0 && unknownPeaks > survey.peaks
                ? std::min(1.0F, std::log(static_cast<float>(unknownPeaks) / static_cast<float>(survey.peaks)))
                : 0;
        // The weak peaks of a raw scan are background, not the compound's.
        const float clean = 1 - 2 * damping.Power();
        return {.basePeak = survey.basePeakMz == basePeakMz ? 0 : otherBasePeakPenalty,
                .unknownOnly = sparseReferencePenalty * clean * excess,
                .referenceOnly = survey.missesMolecularIon ? missedMolecularIonPenalty : 0};
    }

    Survey SurveyOf(const Reference& reference) const {
        // The ends are found from where they mostly lie: the comparison starts at or near a reference's first peak,
        // and the unknown and the limits mostly reach beyond its last.
        const std::span<const NominalPeak> all = reference.nominalPeaks;
        const int start = range.StartWith(all);
        const int lastOfBoth = std::min(lastMz, range.Last());
        std::size_t first = 0;
        while (first < all.size() && all[first].mz < start)
            ++first;
        std::size_t afterHeld = all.size();
        while (afterHeld > first && all[afterHeld - 1].mz > range.Last())
            --afterHeld;
        std::size_t afterBoth = afterHeld;
        while (afterBoth > first && all[afterBoth - 1].mz > lastOfBoth)
            --afterBoth;
        const int weakestHeld = std::max(1, range.Weakest());
        const PeakCensus census = CensusOf(all, first, afterBoth, afterHeld, weakestHeld, vectors);
        Survey survey{.peaks = census.peaks, .weakest = census.weakest, .basePeakMz = census.basePeakMz};
        const int molecularWeight = static_cast<int>(reference.traits.mass);
        std::size_t ion = all.size();
        while (ion > 0 && all[ion - 1].mz > molecularWeight)
            --ion;
        // A molecular ion that the limits leave out is compared with nothing, and so is not missed.
        survey.missesMolecularIon = ion > 0 && all[ion - 1].mz == molecularWeight && range.Holds(all[ion - 1]) &&
                                    masses[molecularWeight].abundance == 0;
        return survey;
    }

    static float Costing(float score, float cost) {
        const float reach = std::max(0.0F, (score - costedFrom) / (1 - costedFrom));
        // Out of reach the factor is exp(0), 1 exactly.
        return reach > 0 ? score * std::exp(-cost * (1 - score) * reach) : score;
    }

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
        // By reference, each half of a peak is read on its own: a copy was read whole and taken apart in four steps.
        for (const NominalPeak& peak : peaks)
            sums += terms[peak.mz] * factors[peak.abundance];
        return sums;
    }

    /// Everything but the penalty for ratios, into a similarity of no counts.
    void Cosines(const Reference& reference, Similarity& similarity) const {
        const Lanes sums = SumTerms(reference.nominalPeaks);
        const float unknownSquares = UnknownSquares(reference);
        const float penalty = corrected ? heavyPeakPenalty * masses[LastExplainedMz(reference) + 1].excessFromHere : 0;
        const float dot = Cosine(sums[Product], unknownSquares, sums[ReferenceSquares]);
        similarity.match = dot - penalty;
        similarity.reverse = Cosine(sums[Product], sums[SharedUnknown], sums[ReferenceSquares]);
        similarity.partial = Cosine(sums[Product], unknownSquares, sums[SharedReference]) - penalty;
        similarity.dot = dot;
    }

    /// Of the unknown's weights from the start of the comparison on, less those of the peaks that may be column bleed
    /// above all that the reference explains: a compound lighter than the bleed ions cannot have them, and a clean
    /// reference of it is not held to account for the background of the unknown's scan. Bleed at masses the reference
    /// spans counts as any other peak that the reference lacks.
    float UnknownSquares(const Reference& reference) const {
        const int start = range.StartWith(reference.nominalPeaks);
        float squares = masses[start].squaresFromHere;
        if (bleedPeaks.empty())
            return squares;
        const int explained = LastExplainedMz(reference);
        for (const NominalPeak peak : bleedPeaks) {
            if (peak.mz >= start && peak.mz > explained)
                squares -= WeightOf(peak) * WeightOf(peak);
        }
        return std::max(0.0F, squares);
    }

    /// Whether the unknown's peak at `mz` may be the bleed of a siloxane column: one of its ions that is neither the
    /// unknown's base peak nor weaker than the peak one mass below (then the isotope peak of that, as 281 of a
    /// molecular ion at 280), or an isotope peak of such an ion that is no more than half as strong as it, as those of
    /// the bleed are (a fifth to two fifths). An isotope peak without its ion is not bleed: a molecular ion at 283 is
    /// no isotope of a missing 281. Nor is one stronger than its ion: that is a molecular ion at 282 with its M-1 at
    /// 281, as many flavones have, and the base peak of such an unknown would be held against no lighter reference.
    bool MayBeBleed(std::span<const NominalPeak> unknown, int mz) const {
        const auto abundanceAt = [&](int at) {
            const auto found = std::ranges::lower_bound(unknown, at, {}, &NominalPeak::mz);
            return found != unknown.end() && found->mz == at && range.Holds(*found) ? found->abundance : 0;
        };
        for (const int ion : bleedIons) {
            if (mz >= ion && mz <= ion + bleedIsotopeReach) {
                const int abundance = abundanceAt(ion);
                const bool isIon =
                    abundance > 0 && abundance < formats::baseAbundance && abundance >= abundanceAt(ion - 1);
                return isIon && (mz == ion || 2 * abundanceAt(mz) <= abundance);
            }
        }
        return false;
    }

    /// The end of the reference's molecular ion, or its last peak if that is heavier.
    static int LastExplainedMz(const Reference& reference) {
        if (reference.traits.mass <= 0)
            return highestNominalMz;
        return std::max<int>(static_cast<int>(reference.traits.mass) + isotopeReach, reference.nominalPeaks.back().mz);
    }

    /// How much the ratios of neighbouring shared peaks differ between the spectra, from 0 to 1. These ratios survive
    /// a change of instrument, and tell isomers apart. Nothing where it may be found to be surely above `most`.
    std::optional<float> CompareNeighbours(const Reference& reference, int& sharedPeaks, float most) const {
#ifdef ZARNMS_HAS_AVX2_VARIANT
        if (sharedPeaks == 0 && vectors != Vectors::Portable && HasAvx2())
            return CompareGatheredNeighbours(reference, sharedPeaks, most);
#else
        static_cast<void>(most);
#endif
        // Counted in a local: `sharedPeaks` might be any int the loop reads, which would then be read again each time.
        // The unknown's abundance is tested as the integer it is, and each product is made once.
        int shared = sharedPeaks;
        const int weakest = range.Weakest();
        float disagreement = 0;
        float weights = 0;
        float lastUnknown = 0;
        float lastKnown = 0;
        float lastProduct = 0;
        for (const NominalPeak peak : reference.nominalPeaks) {
            const int abundance = masses[peak.mz].abundance;
            if (abundance == 0 || peak.abundance < weakest) {
                continue;
            }
            const auto unknown = static_cast<float>(abundance);
            const float known = peak.abundance;
            const float product = unknown * known;
            if (shared++ > 0) {
                const float one = unknown * lastKnown;
                const float other = known * lastUnknown;
                const float agreement = std::min(one, other) / std::max(one, other);
                const float weight = std::sqrt(std::min(product, lastProduct)) * peak.mz;
                disagreement += weight * (1 - agreement * agreement * agreement);
                weights += weight;
            }
            lastUnknown = unknown;
            lastKnown = known;
            lastProduct = product;
        }
        sharedPeaks = shared;
        return weights > 0 ? disagreement / weights : 0;
    }

#ifdef ZARNMS_HAS_AVX2_VARIANT
    /// The peaks of `all` that the unknown shares, into `shared`; their count.
    std::size_t GatherShared(std::span<const NominalPeak> all, int weakest) const {
        if (vectors == Vectors::Avx512 && Has(Vectors::Avx512)) {
            return weakest <= 0 ? shared.GatherWithAvx512<true>(all, abundances.data(), weakest)
                                : shared.GatherWithAvx512<false>(all, abundances.data(), weakest);
        }
        return weakest <= 0 ? shared.Gather<true>(all, abundances.data(), weakest)
                            : shared.Gather<false>(all, abundances.data(), weakest);
    }

    /// The same, for a reference of which no peak has been counted as shared: whether the unknown has a peak of the
    /// reference's is mostly guessed wrong by the processor, and each wrong guess loses the work on the peaks before.
    /// So the shared peaks are gathered first without a branch, their ratios compared eight at a time, and the terms
    /// then added in the same order as above. Most references that come this far fall below the worst hit kept once
    /// the ratios are compared, and need no more than the sums added eight at a time to tell so.
    std::optional<float> CompareGatheredNeighbours(const Reference& reference, int& sharedPeaks, float most) const {
        // Above the unknown's last peak nothing is shared, and below it the table needs no check of its reach.
        std::span<const NominalPeak> all = reference.nominalPeaks;
        while (!all.empty() && all.back().mz > lastMz)
            all = all.first(all.size() - 1);
        shared.Hold(all.size());
        const int weakest = range.Weakest();
        const std::size_t last = GatherShared(all, weakest);
        sharedPeaks = static_cast<int>(last);
        if (last < 2)
            return 0;
        const RatioSums eightAtATime = CompareNeighboursWithAvx2(shared, last);
        // Added in any order, the sums of n terms of one sign lie within n parts in 2^24 of their exact values, and so
        // of the sums below: the margin leaves room for many times that.
        const float margin = 1e-4F + 1e-6F * static_cast<float>(last);
        if (eightAtATime.weights > 0 && eightAtATime.disagreement / eightAtATime.weights > most + margin)
            return std::nullopt;
        float disagreement = 0;
        float weights = 0;
        for (std::size_t i = 2; i <= last; ++i) {
            disagreement += shared.disagreements[i];
            weights += shared.weights[i];
        }
        return weights > 0 ? disagreement / weights : 0;
    }
#endif

    const Weighting& weighting;
    NoiseDamping damping;
    bool corrected;
    Ranking ranking;
    MassRange range;
    MassTable<UnknownMass> masses;
    /// Those of `masses`, from m/z 0 to its last, side by side for the gathering of shared peaks.
    std::vector<std::uint16_t> abundances;
    /// The unknown's peaks in the range.
    std::vector<NominalPeak> peaks;
    /// Those of them that may be column bleed (`MayBeBleed`), in ascending m/z.
    std::vector<NominalPeak> bleedPeaks;
    int lastMz = 0;
    int basePeakMz = 0;
    /// Where the factors are not those made once.
    std::vector<Lanes> ownFactors;
    std::span<const Lanes> factors;
    std::vector<Lanes> terms;
    mutable SharedPeaks shared;
    /// Those that the gathering of shared peaks and the census of a near match use.
    Vectors vectors;
};

}  // namespace

std::unique_ptr<Matcher> MakeCosineMatcher(const Reference& unknown, const SearchOptions& options, Vectors vectors) {
    if (ThinsSpectra(options.limits)) {
        return std::make_unique<WholeSpectraBound>(options, [&unknown, vectors](const SearchOptions& each) {
            return std::make_unique<CosineMatcher>(unknown, each, vectors);
        });
    }
    return std::make_unique<CosineMatcher>(unknown, options, vectors);
}

}  // namespace zarnms::engine
