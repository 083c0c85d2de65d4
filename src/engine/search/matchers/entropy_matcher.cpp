#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>

#include "chem/elements.h"
#include "engine/search/matchers/matcher.h"

namespace zarnms::engine {
namespace {

// The MS/MS search cleans and weighs spectra as the usual entropy similarity does; the searches that are not held to
// the precursor keep a weight that grows with m/z, and allow for mass errors. docs/scoring.md tells how the sizes were
// chosen.

/// The share of the score that is lost when every match lies at the edge of the tolerance.
constexpr float massErrorPenalty = 0.5F;

/// Peaks closer than this are one peak split by the centroiding.
constexpr float mergedWidth = 0.02F;
/// Peaks weaker than this share of the strongest are noise.
constexpr float noiseShare = 0.01F;
/// Spectra of less entropy than this have their weak peaks raised.
constexpr float lowEntropy = 3;
/// The share of the unknown's strongest fragment, before its weak peaks are raised, below which a fragment does not
/// tell whether the unknown was broken further than a reference: LC-MS/MS scans carry noise peaks of a few percent
/// across their range, and one above the reference's fragments would hide that the compound's own lie below them.
constexpr float brokenFurtherShare = 0.03F;
/// The share of its precursor's m/z below which the unknown's heaviest such fragment lies where it was broken further:
/// at the energies that strip a compound to its smallest pieces, they lie far below the precursor, where an unknown
/// that keeps a fragment near it is another compound, lighter only than the reference's spectrum of a low energy.
constexpr float brokenFurtherReach = 0.6F;
/// The reweighings of a reference toward a higher collision energy, exp(-β m/z / precursor), of which the best counts.
constexpr std::array<float, 2> energyShifts{0, 10};

/// What the MS/MS search gives a spectrum of the unknown's precursor that shares none of its fragments, where the
/// unknown was broken further than it: the precursor is an ion that both have, and the only one. A point of the 999,
/// which a shared fragment never scores less than.
constexpr float precursorAlone = 1.0F / static_cast<float>(perfectScore);

/// With peptide scoring, what is left of the peaks that say nothing about the sequence.
constexpr float nonSequenceWeight = 0.25F;

struct WeightedPeak {
    float mz = 0;
    float weight = 0;
    IonClass ion = IonClass::Other;
    /// Among the spectrum's peaks.
    int index = 0;
    bool paired = false;
};

/// A pair of peaks, each by its place among its spectrum's peaks.
struct PeakPair {
    std::uint32_t unknown = 0;
    std::uint32_t known = 0;
    bool shifted = false;
    /// From 0 to 1 at the edge of the tolerance.
    float error = 0;
    /// The product of the two weights, negated, so that the strongest pairs come first.
    float order = 0;
};

/// The weights of a matched pair.
struct Weights {
    float unknown = 0;
    float known = 0;
};

/// Whether carbon-13 peaks appear depends on how widely the precursor was isolated, and not on the compound.
/// `all` is kept for its memory.
void DropIsotopePeaks(std::vector<WeightedPeak>& peaks, std::vector<WeightedPeak>& all) {
    constexpr double reach = 0.003;
    all.swap(peaks);
    peaks.clear();
    auto lighter = all.begin();
    for (const WeightedPeak& peak : all) {
        const double monoisotopic = peak.mz - chem::carbon13Shift;
        while (lighter->mz < monoisotopic - reach)
            ++lighter;
        if (lighter->mz > monoisotopic + reach || lighter->weight <= peak.weight)
            peaks.push_back(peak);
    }
}

/// Turns intensities into weights that grow with m/z. The more a few peaks dominate a spectrum, the more its weak
/// ones are raised.
void WeighByMass(std::span<WeightedPeak> peaks) {
    float total = 0;
    float weightedLogs = 0;
    for (const WeightedPeak& peak : peaks) {
        total += peak.weight;
        weightedLogs += peak.weight * std::log(peak.weight);
    }
    const float entropy = std::log(total) - weightedLogs / total;
    const float power = std::min(1.0F, (1 + entropy) / 4);
    for (WeightedPeak& peak : peaks)
        peak.weight = std::pow(peak.weight, power) * std::sqrt(peak.mz);
}

/// What merging needs besides the peaks, kept for its memory.
struct MergeScratch {
    std::vector<std::size_t> strongestFirst;
    std::vector<bool> taken;
    std::vector<WeightedPeak> joined;
    std::vector<WeightedPeak> merged;
};

/// Whether a peak lies closer than `mergedWidth` to another. `peaks` is in order of m/z, so it suffices to look at
/// the next ones.
bool HasNeighbour(std::span<const WeightedPeak> peaks, std::size_t index) {
    return (index > 0 && peaks[index].mz - peaks[index - 1].mz < mergedWidth) ||
           (index + 1 < peaks.size() && peaks[index + 1].mz - peaks[index].mz < mergedWidth);
}

/// Joins the peaks that lie closer than `mergedWidth` to a stronger one, at their weighted m/z, and leaves out the
/// lone peaks weaker than `least`. `peaks` is in order of m/z. Most peaks are alone, and merging would give them back
/// as they are.
void MergeNeighbours(std::vector<WeightedPeak>& peaks, float least, MergeScratch& scratch) {
    std::vector<std::size_t>& strongestFirst = scratch.strongestFirst;
    strongestFirst.clear();
    for (std::size_t index = 0; index < peaks.size(); ++index) {
        if (HasNeighbour(peaks, index))
            strongestFirst.push_back(index);
    }
    if (strongestFirst.empty()) {
        std::erase_if(peaks, [&](const WeightedPeak& peak) { return peak.weight < least; });
        return;
    }
    // Equal weights in the order of m/z.
    std::ranges::sort(strongestFirst, [&](std::size_t one, std::size_t other) {
        return peaks[one].weight != peaks[other].weight ? peaks[one].weight > peaks[other].weight : one < other;
    });
    std::vector<bool>& taken = scratch.taken;
    taken.assign(peaks.size(), false);
    std::vector<WeightedPeak>& joined = scratch.joined;
    joined.clear();
    for (const std::size_t strong : strongestFirst) {
        if (taken[strong])
            continue;
        const float centre = peaks[strong].mz;
        std::size_t first = strong;
        while (first > 0 && centre - peaks[first - 1].mz < mergedWidth)
            --first;
        WeightedPeak sum = peaks[strong];
        double weightedMz = 0;
        double weight = 0;
        for (std::size_t index = first; index < peaks.size() && peaks[index].mz - centre < mergedWidth; ++index) {
            if (!taken[index]) {
                taken[index] = true;
                weightedMz += double{peaks[index].mz} * peaks[index].weight;
                weight += peaks[index].weight;
            }
        }
        sum.mz = static_cast<float>(weightedMz / weight);
        sum.weight = static_cast<float>(weight);
        joined.push_back(sum);
    }
    std::ranges::sort(joined, {}, &WeightedPeak::mz);
    std::vector<WeightedPeak>& merged = scratch.merged;
    merged.clear();
    std::size_t index = 0;
    for (const WeightedPeak& sum : joined) {
        for (; index < peaks.size() && peaks[index].mz < sum.mz; ++index) {
            if (!taken[index] && peaks[index].weight >= least)
                merged.push_back(peaks[index]);
        }
        merged.push_back(sum);
    }
    for (; index < peaks.size(); ++index) {
        if (!taken[index] && peaks[index].weight >= least)
            merged.push_back(peaks[index]);
    }
    peaks.swap(merged);
}

/// Scales the weights to a sum of 1.
void Normalize(std::span<WeightedPeak> peaks) {
    float total = 0;
    for (const WeightedPeak& peak : peaks)
        total += peak.weight;
    for (WeightedPeak& peak : peaks)
        peak.weight /= total;
}

/// Turns intensities into weights that sum to 1. The more a few peaks dominate a spectrum, the more its weak ones are
/// raised, each weight to the power that is returned (1 where none is).
float Weigh(std::vector<WeightedPeak>& peaks, MergeScratch& scratch) {
    // Merging only makes the strongest peak stronger, so the lone peaks that are noise before are noise after.
    MergeNeighbours(peaks, noiseShare * std::ranges::max(peaks, {}, &WeightedPeak::weight).weight, scratch);
    const float strongest = std::ranges::max(peaks, {}, &WeightedPeak::weight).weight;
    std::erase_if(peaks, [&](const WeightedPeak& peak) { return peak.weight < noiseShare * strongest; });
    Normalize(peaks);
    float entropy = 0;
    for (const WeightedPeak& peak : peaks)
        entropy -= peak.weight * std::log(peak.weight);
    if (entropy >= lowEntropy)
        return 1;
    const float power = 0.25F + 0.25F * entropy;
    for (WeightedPeak& peak : peaks)
        peak.weight = std::pow(peak.weight, power);
    Normalize(peaks);
    return power;
}

/// The share of 1 less the entropy gained by mixing two spectra that a matched pair gives, each weight already scaled
/// by its spectrum's total.
inline float MixingTerm(float a, float b) {
    return a * std::log((a + b) / a) + b * std::log((a + b) / b);
}

/// 1 less the entropy gained by mixing the two spectra, each scaled to a sum of 1: 1 for equal spectra, and 0 for
/// spectra without a common peak. Three at once: with both totals, with the unknown's shared weight in place of its
/// total, and with the reference's in place of its own.
std::array<float, 3> EntropySimilarities(std::span<const Weights> pairs, Weights total, Weights shared) {
    float all = 0;
    float reverse = 0;
    float partial = 0;
    for (const Weights& pair : pairs) {
        const float a = pair.unknown / total.unknown;
        const float b = pair.known / total.known;
        all += MixingTerm(a, b);
        reverse += MixingTerm(pair.unknown / shared.unknown, b);
        partial += MixingTerm(a, pair.known / shared.known);
    }
    constexpr float scale = 2 * std::numbers::ln2_v<float>;
    return {all / scale, reverse / scale, partial / scale};
}

/// What weighing needs besides the peaks, kept for its memory.
struct WeighingScratch {
    std::vector<WeightedPeak> all;
    MergeScratch merge;
};

/// A width of 0 asks for the usual one.
const Tolerance& IgnoredRegion(const Tolerance& ignored) {
    return ignored.value > 0 ? ignored : usualIgnoredAroundPrecursor;
}

/// The lowest m/z, lowest intensity and highest m/z of the peaks that take part.
std::tuple<float, float, float> LimitsOf(const PeakLimits& limits) {
    return {static_cast<float>(limits.minimumIsCeiling ? 0 : limits.minimumMz),
            static_cast<float>(limits.minimumAbundance),
            limits.maximumMz > 0 ? static_cast<float>(limits.maximumMz) : HUGE_VALF};
}

/// Whether the search weighs the spectra as the MS/MS search usually does, rather than by m/z.
bool IsUsual(const SearchOptions& options) {
    return options.type == SearchType::Tandem;
}

/// The peaks of a spectrum that take part, weighed. Returns the power to which the usual weighing raised the weights
/// (1 where it did not, or weighed by m/z).
float Select(const Reference& spectrum, const SearchOptions& options, std::vector<WeightedPeak>& selected,
             WeighingScratch& scratch) {
    const auto [lowest, weakest, highest] = LimitsOf(options.limits);
    const float own = spectrum.traits.mass;
    const double ignored =
        options.ignoreAroundPrecursor && own > 0 ? IgnoredRegion(*options.ignoreAroundPrecursor).At(own) : -1;
    const bool usual = IsUsual(options);
    // The precursor, and whatever lies above it, says nothing of how the compound breaks.
    const auto isFragment = [&](const auto& peak) {
        return usual ? ignored < 0 || peak.mz < own - ignored : std::abs(peak.mz - own) > ignored;
    };

    selected.clear();
    for (int index = 0; const ExactPeak& peak : spectrum.exactPeaks) {
        if (peak.mz >= lowest && peak.mz <= highest && peak.intensity >= weakest) {
            selected.push_back({peak.mz, peak.intensity, peak.ion, index});
        }
        ++index;
    }
    // A precursor that did not fragment is all there is to compare.
    if (std::ranges::any_of(selected, isFragment)) {
        std::erase_if(selected, std::not_fn(isFragment));
    }
    if (selected.empty())
        return 1;
    if (usual)
        return Weigh(selected, scratch.merge);
    DropIsotopePeaks(selected, scratch.all);
    WeighByMass(selected);
    return 1;
}

/// The options of a new profile, with which `WeighForIndex` weighs.
const SearchOptions& IndexedOptions() {
    static const SearchOptions options{.type = SearchType::Tandem, .limits = {.minimumAbundance = 1, .minimumMz = 1}};
    return options;
}

/// The factor on a peak of each `IonClass`.
using Emphases = std::array<float, 3>;

/// Of a spectrum's weights.
struct Sums {
    float weights = 0;
    float squares = 0;
};

class EntropyMatcher final : public Matcher {
public:
    EntropyMatcher(const Reference& unknown, const SearchOptions& options)
        : options(options),
          precursor(unknown.traits.mass),
          usual(IsUsual(options)),
          weighsAsIndexed(WeighsAsIndexed(options)) {
        const float power = Select(unknown, options, unknownPeaks, scratch);
        heaviestStrongFragment = HeaviestStrongFragment(power);
        unknownMz.reserve(unknownPeaks.size() + 1);
        for (const WeightedPeak& peak : unknownPeaks)
            unknownMz.push_back(peak.mz);
        // For each step of m/z from the unknown's lightest peak on, the first of its peaks that is not lighter.
        if (!unknownMz.empty()) {
            firstStep = StepOf(unknownMz.front());
            firstFromStep.resize(StepOf(unknownMz.back()) - firstStep + 2);
            auto filled = firstFromStep.begin();
            for (std::size_t i = 0; i < unknownMz.size(); ++i) {
                const auto own = firstFromStep.begin() + static_cast<std::ptrdiff_t>(StepOf(unknownMz[i]) - firstStep);
                filled = std::fill_n(filled, std::max<std::ptrdiff_t>(own + 1 - filled, 0), i);
            }
            std::fill(filled, firstFromStep.end(), unknownMz.size());
        }
        // Past the last, so that a search for a peak need not look where the peaks end.
        unknownMz.push_back(HUGE_VALF);
        MarkReach(options.ionTolerance);
    }

    Similarity Match(const Reference& reference) override { return MatchShifted(reference, ShiftOf(reference)); }
    Similarity MatchUnshifted(const Reference& reference) override { return MatchShifted(reference, 0); }

    std::vector<PeakShiftRow> Shifts(const Reference& reference) override {
        const float shift = ShiftOf(reference);
        Pair(reference, shift);
        std::vector<PeakShiftRow> rows;
        for (const PeakPair& pair : pairs) {
            if (pair.shifted) {
                const WeighedPeak& peak = known[pair.known];
                rows.push_back({static_cast<int>(peak.index), 100, double{peak.mz} + shift});
            }
        }
        std::ranges::sort(rows, {}, &PeakShiftRow::peak);
        return rows;
    }

private:
    float ShiftOf(const Reference& reference) const {
        if (options.type != SearchType::TandemHybrid || precursor <= 0 || reference.traits.mass <= 0) {
            return 0;
        }
        return options.precursorTolerance.Admits(precursor, reference.traits.mass) ? 0
                                                                                   : precursor - reference.traits.mass;
    }

    /// The reference's peaks as the index weighed them, or weighed now.
    void SelectKnown(const Reference& reference) {
        if (weighsAsIndexed && !reference.weighedPeaks.empty()) {
            known = reference.weighedPeaks;
        } else {
            Select(reference, options, knownPeaks, scratch);
            weighedKnown.resize(knownPeaks.size());
            for (std::size_t i = 0; i < knownPeaks.size(); ++i) {
                // Put together in a register and stored whole: a store of part of the word of the two bit fields,
                // read back at once for the other, would wait for the first to reach memory.
                const WeightedPeak& peak = knownPeaks[i];
                const WeighedPeak converted{.mz = peak.mz,
                                            .weight = peak.weight,
                                            .ion = static_cast<std::uint32_t>(peak.ion),
                                            .index = static_cast<std::uint32_t>(peak.index)};
                weighedKnown[i] = converted;
            }
            known = weighedKnown;
        }
        knownPaired.assign(known.size(), false);
    }

    /// A unit of m/z, in which the unknown has a few peaks. Multiplying by a power of 2 is exact, so that a peak of a
    /// lower step is lighter.
    static constexpr float stepsPerMz = 1;
    static std::size_t StepOf(float mz) { return static_cast<std::size_t>(mz * stepsPerMz); }

    /// A sixty-fourth of a unit of m/z, finer than the reach of most tolerances.
    static constexpr float finePerMz = 64;

    /// Marks the fine steps of m/z in which a reference peak may find a partner among the unknown's peaks, allowing
    /// for the rounding of the tolerance. Most reference peaks find none, and need not be looked up.
    void MarkReach(const Tolerance& tolerance) {
        const std::size_t count = unknownPeaks.size();
        const double rate = tolerance.units == ToleranceUnits::Ppm ? tolerance.value * 1e-6 : 0;
        if (count == 0 || rate >= 0.5 || !(unknownMz[count - 1] * finePerMz < 1e9F))
            return;
        const auto widest = [&](double mz) {
            // A peak of m/z x pairs with one within its own reach of x, which is at most this far from mz.
            const double reach = rate > 0 ? mz * rate / (1 - rate) : tolerance.value;
            return 1.01 * reach + 1e-6 * mz + 1e-6;
        };
        const auto fineOf = [](double mz) { return static_cast<std::size_t>(std::max(0.0, mz * finePerMz)); };
        reachFrom = fineOf(unknownMz[0] - widest(unknownMz[0]));
        const std::size_t fineSteps = fineOf(unknownMz[count - 1] + widest(unknownMz[count - 1])) - reachFrom + 1;
        reachable.assign((fineSteps + 63) / 64, 0);
        reachTo = reachFrom + fineSteps;
        for (std::size_t i = 0; i < count; ++i) {
            const double mz = unknownMz[i];
            const std::size_t last = fineOf(mz + widest(mz));
            for (std::size_t fine = fineOf(mz - widest(mz)); fine <= last; ++fine)
                reachable[(fine - reachFrom) / 64] |= std::uint64_t{1} << ((fine - reachFrom) % 64);
        }
        hasReach = true;
    }

    /// Where reference peaks may have a partner, copied out of the matcher like `Lookup`.
    struct Reach {
        const std::uint64_t* reachable;
        float from;
        float to;
        std::size_t first;

        /// False only where a reference peak of this m/z can have no partner, with no shift.
        bool MayPair(float mz) const {
            const float fine = mz * finePerMz;
            if (!(fine >= from && fine < to))
                return false;
            // Not negative, and converted in one instruction where an unsigned type would take a test of its range.
            const auto step = static_cast<std::size_t>(static_cast<std::int64_t>(fine)) - first;
            return (reachable[step / 64] >> (step % 64) & 1) != 0;
        }
    };

    /// Where the unknown's peaks are looked up, copied out of the matcher so that the compiler need not read them
    /// again after each pair that is stored.
    struct Lookup {
        const float* mz;
        std::size_t count;
        const std::uint32_t* firstFromStep;
        std::size_t firstStep;
        float lowest;
        float highest;

        /// The first of the unknown's peaks from `first` on that is not lighter than `mz`, or the end.
        std::size_t FirstFrom(std::size_t first, float lightest) const {
            const float scaled = lightest * stepsPerMz;
            if (scaled >= lowest) {
                first = std::max<std::size_t>(
                    first, scaled < highest ? firstFromStep[static_cast<std::size_t>(scaled) - firstStep] : count);
            }
            // Seldom more than one step, taken without a branch that would be mispredicted.
            first += static_cast<std::size_t>(mz[first] < lightest);
            while (mz[first] < lightest)
                ++first;
            return first;
        }
    };

    void CollectPairs(float shift) {
        const Lookup lookup{
            unknownMz.data(), unknownPeaks.size(),           firstFromStep.data(),
            firstStep,        static_cast<float>(firstStep), static_cast<float>(firstStep + firstFromStep.size())};
        const Reach reach{reachable.data(), static_cast<float>(reachFrom), static_cast<float>(reachTo), reachFrom};
        const Tolerance tolerance = options.ionTolerance;
        const std::span<const WeighedPeak> peaks = known;
        const bool shifted = shift != 0;
        std::size_t first = 0;
        const auto pairPeak = [&](std::uint32_t k, float knownMz) __attribute__((always_inline)) {
            const float mz = knownMz + shift;
            // A shifted peak carries the error of the heavier of its two masses.
            const auto width = static_cast<float>(tolerance.At(std::max(mz, knownMz)));
            first = lookup.FirstFrom(first, mz - width);
            for (std::size_t u = first; lookup.mz[u] <= mz + width; ++u) {
                const float error = width > 0 ? std::abs(lookup.mz[u] - mz) / width : 0;
                pairs.push_back(
                    {static_cast<std::uint32_t>(u), k, shifted, error, -unknownPeaks[u].weight * peaks[k].weight});
            }
        };
        // Two loops, so that the one over peaks that mostly find no partner tests nothing else.
        if (shifted || !hasReach) {
            for (std::uint32_t k = 0; k < peaks.size(); ++k)
                pairPeak(k, peaks[k].mz);
            return;
        }
        for (std::uint32_t k = 0; k < peaks.size(); ++k) {
            if (const float knownMz = peaks[k].mz; reach.MayPair(knownMz))
                pairPeak(k, knownMz);
        }
    }

    /// Gives each peak at most one partner, the strongest pairs first.
    void Pair(const Reference& reference, float shift) {
        SelectKnown(reference);
        for (const PeakPair& pair : pairs) {
            unknownPeaks[pair.unknown].paired = false;
        }
        pairs.clear();
        CollectPairs(0);
        if (shift != 0) {
            CollectPairs(shift);
        }
        std::ranges::sort(pairs, [](const PeakPair& one, const PeakPair& other) {
            return std::tie(one.order, one.shifted, one.error) < std::tie(other.order, other.shifted, other.error);
        });
        std::size_t kept = 0;
        for (const PeakPair& pair : pairs) {
            if (!unknownPeaks[pair.unknown].paired && !knownPaired[pair.known]) {
                unknownPeaks[pair.unknown].paired = true;
                knownPaired[pair.known] = true;
                pairs[kept++] = pair;
            }
        }
        pairs.resize(kept);
    }

    Scores CountIons() const {
        Scores counts{.matchedPeaks = static_cast<int>(pairs.size())};
        // Most spectra name no ions, which a look at all their peaks at once tells.
        std::uint32_t classes = 0;
        for (const WeighedPeak& peak : known)
            classes |= peak.ion;
        if (classes == 0)
            return counts;
        for (std::size_t k = 0; k < known.size(); ++k) {
            const auto ion = static_cast<IonClass>(known[k].ion);
            if (ion == IonClass::Sequence) {
                ++counts.sequenceIons;
                counts.matchedSequenceIons += knownPaired[k];
            } else if (ion == IonClass::Glycan) {
                ++counts.glycanIons;
                counts.matchedGlycanIons += knownPaired[k];
            }
        }
        return counts;
    }

    /// The factor on a reference peak of this class and on its partner. The unknown's other peaks count as
    /// `IonClass::Other`.
    float Emphasis(IonClass ion, const Scores& counts) const {
        if (options.glycanScore) {
            const bool counted = (ion == IonClass::Sequence && options.glycanScore != GlycanScore::Glycan) ||
                                 (ion == IonClass::Glycan && options.glycanScore != GlycanScore::Sequence);
            return counted ? 1 : 0;
        }
        return options.peptideScoring && counts.sequenceIons > 0 && ion != IonClass::Sequence ? nonSequenceWeight : 1;
    }

    Emphases EmphasesOf(const Scores& counts) const {
        return {Emphasis(IonClass::Other, counts), Emphasis(IonClass::Sequence, counts),
                Emphasis(IonClass::Glycan, counts)};
    }

    Similarity MatchShifted(const Reference& reference, float shift) {
        Similarity best = MatchFragments(reference, shift);
        if (usual && best.match < precursorAlone && !options.glycanScore && SharesPrecursor(reference) &&
            BrokenFurther()) {
            for (float* const score : {&best.match, &best.reverse, &best.partial})
                *score = std::max(*score, precursorAlone);
        }
        return best;
    }

    bool SharesPrecursor(const Reference& reference) const {
        return precursor > 0 && reference.traits.mass > 0 &&
               options.precursorTolerance.Admits(precursor, reference.traits.mass);
    }

    /// The m/z of the unknown's heaviest fragment of at least `brokenFurtherShare` of its strongest, its weights having
    /// been raised to `power`; 0 without fragments.
    float HeaviestStrongFragment(float power) const {
        if (unknownPeaks.empty())
            return 0;
        // Raising keeps the order of the weights, and the floor is raised with them.
        const float floor =
            std::pow(brokenFurtherShare, power) * std::ranges::max(unknownPeaks, {}, &WeightedPeak::weight).weight;
        const auto heaviest = std::ranges::find_if(unknownPeaks.rbegin(), unknownPeaks.rend(),
                                                   [&](const WeightedPeak& peak) { return peak.weight >= floor; });
        return heaviest->mz;
    }

    /// Whether every fragment of the unknown that stands above its noise is lighter than the reference's fragments are
    /// on the average, and far lighter than the precursor, as when the unknown was taken at a collision energy beyond
    /// the reference's. Sharing no fragment then does not tell the two apart, where an unknown with fragments in the
    /// reference's range that shares none of them is unlike it. The glycopeptide scores count sequence and glycan ions
    /// alone, and give the precursor nothing. Of the last pairing.
    bool BrokenFurther() const {
        if (unknownPeaks.empty() || known.empty() || heaviestStrongFragment >= brokenFurtherReach * precursor)
            return false;
        double weights = 0;
        double moments = 0;
        for (const WeighedPeak& peak : known) {
            weights += peak.weight;
            moments += double{peak.weight} * peak.mz;
        }
        return weights > 0 && heaviestStrongFragment < moments / weights;
    }

    Similarity MatchFragments(const Reference& reference, float shift) {
        Pair(reference, shift);
        Similarity best{.counts = CountIons()};
        if (pairs.empty())
            return best;
        const Emphases emphases = EmphasesOf(best.counts);
        unpairedUnknown.reset();
        for (const float energyShift : energyShifts) {
            if (energyShift > 0 && (!usual || reference.traits.mass <= 0))
                break;
            const Similarity similarity = Score(energyShift / reference.traits.mass, emphases);
            best.match = std::max(best.match, similarity.match);
            best.reverse = std::max(best.reverse, similarity.reverse);
            best.partial = std::max(best.partial, similarity.partial);
            best.dot = std::max(best.dot, similarity.dot);
        }
        return best;
    }

    /// The unknown's sum of weights and sum of their squares, once its unpaired peaks are added to `paired`, the sums
    /// of its paired ones.
    Sums WithUnpairedUnknown(Sums paired, float emphasis) {
        if (unpairedUnknown && unpairedUnknown->paired.weights == paired.weights &&
            unpairedUnknown->paired.squares == paired.squares) {
            return unpairedUnknown->all;
        }
        Sums all = paired;
        for (const WeightedPeak& peak : unknownPeaks) {
            if (!peak.paired) {
                const float weight = peak.weight * emphasis;
                all.weights += weight;
                all.squares += weight * weight;
            }
        }
        unpairedUnknown = {paired, all};
        return all;
    }

    /// The scores of the pairs, with each reference peak of m/z m weighed down by exp(-rate m).
    Similarity Score(float rate, const Emphases& emphases) {
        // Copied out of the matcher, so that the compiler need not read them again after each store.
        const std::span<const WeighedPeak> peaks = known;
        const std::span<const std::uint8_t> paired = knownPaired;
        const Emphases emphasis = emphases;
        const auto knownWeight = [&](const WeighedPeak& peak) {
            const float weight = peak.weight * emphasis[peak.ion];
            return rate > 0 ? weight * std::exp(-rate * peak.mz) : weight;
        };
        Weights shared;
        float product = 0;
        float errors = 0;
        Weights squares;
        matched.resize(pairs.size());
        std::size_t matches = 0;
        for (const PeakPair& pair : pairs) {
            const WeighedPeak& peak = peaks[pair.known];
            const Weights weights{unknownPeaks[pair.unknown].weight * emphasis[peak.ion], knownWeight(peak)};
            if (weights.known > 0) {
                matched[matches++] = weights;
                shared = {shared.unknown + weights.unknown, shared.known + weights.known};
                squares = {squares.unknown + weights.unknown * weights.unknown,
                           squares.known + weights.known * weights.known};
                product += weights.unknown * weights.known;
                errors += weights.known * pair.error * pair.error;
            }
        }
        Similarity similarity;
        if (matches == 0)
            return similarity;

        // The unknown's totals are the same at every rate.
        const Sums unknownSums =
            WithUnpairedUnknown({shared.unknown, squares.unknown}, emphasis[static_cast<std::size_t>(IonClass::Other)]);
        Weights total{unknownSums.weights, shared.known};
        squares.unknown = unknownSums.squares;
        const auto addUnpaired = [&](auto weightOf) {
            for (std::size_t k = 0; k < peaks.size(); ++k) {
                if (!paired[k]) {
                    const float weight = weightOf(peaks[k]);
                    total.known += weight;
                    squares.known += weight * weight;
                }
            }
        };
        if (rate > 0) {
            addUnpaired(knownWeight);
        } else {
            addUnpaired([&](const WeighedPeak& peak) { return peak.weight * emphasis[peak.ion]; });
        }
        const float accuracy = usual ? 1 : 1 - massErrorPenalty * errors / shared.known;
        const auto [all, reverse, partial] = EntropySimilarities(std::span(matched).first(matches), total, shared);
        similarity.match = accuracy * all;
        // Where every peak of a spectrum is paired, leaving out its unpaired ones changes nothing.
        similarity.reverse = shared.unknown == total.unknown ? similarity.match : accuracy * reverse;
        similarity.partial = shared.known == total.known ? similarity.match : accuracy * partial;
        similarity.dot = Cosine(product, squares.unknown, squares.known);
        return similarity;
    }

    const SearchOptions& options;
    float precursor;
    /// Whether the spectra are cleaned and weighed as the usual entropy similarity does.
    bool usual;
    /// Whether the weights that an index holds are those that the options give.
    bool weighsAsIndexed;
    std::vector<WeightedPeak> unknownPeaks;
    /// Of `unknownPeaks`, the heaviest that tells whether the unknown was broken further than a reference.
    float heaviestStrongFragment = 0;
    /// Their m/z, and for each step of m/z from `firstStep` on the first of them that is not lighter.
    std::vector<float> unknownMz;
    std::size_t firstStep = 0;
    std::vector<std::uint32_t> firstFromStep;
    /// A bit for each fine step from `reachFrom` to `reachTo`: whether a peak there may pair; where `hasReach`.
    std::size_t reachFrom = 0;
    std::size_t reachTo = 0;
    std::vector<std::uint64_t> reachable;
    bool hasReach = false;
    // Of the last reference; kept for their memory.
    std::span<const WeighedPeak> known;
    std::vector<WeightedPeak> knownPeaks;
    std::vector<WeighedPeak> weighedKnown;
    std::vector<std::uint8_t> knownPaired;
    WeighingScratch scratch;
    std::vector<PeakPair> pairs;
    std::vector<Weights> matched;
    /// Of the last score of this reference, which the next one at another rate mostly repeats.
    struct UnpairedSums {
        Sums paired;
        Sums all;
    };
    std::optional<UnpairedSums> unpairedUnknown;
};

}  // namespace

std::unique_ptr<Matcher> MakeEntropyMatcher(const Reference& unknown, const SearchOptions& options) {
    return std::make_unique<EntropyMatcher>(unknown, options);
}

bool WeighsAsIndexed(const SearchOptions& options) {
    const SearchOptions& indexed = IndexedOptions();
    const std::optional<Tolerance>& ignored = options.ignoreAroundPrecursor;
    const auto same = [](const Tolerance& one, const Tolerance& other) {
        return one.value == other.value && one.units == other.units;
    };
    return IsUsual(options) && LimitsOf(options.limits) == LimitsOf(indexed.limits) && ignored &&
           same(IgnoredRegion(*ignored), IgnoredRegion(*indexed.ignoreAroundPrecursor));
}

std::vector<WeighedPeak> WeighForIndex(const Reference& spectrum) {
    std::vector<WeightedPeak> selected;
    WeighingScratch scratch;
    Select(spectrum, IndexedOptions(), selected, scratch);
    std::vector<WeighedPeak> weighed;
    weighed.reserve(selected.size());
    for (const WeightedPeak& peak : selected) {
        weighed.push_back({.mz = peak.mz,
                           .weight = peak.weight,
                           .ion = static_cast<std::uint32_t>(peak.ion),
                           .index = static_cast<std::uint32_t>(peak.index)});
    }
    return weighed;
}

}  // namespace zarnms::engine
