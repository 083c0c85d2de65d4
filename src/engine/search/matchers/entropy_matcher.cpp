#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

#include "chem/elements.h"
#include "engine/search/matchers/matcher.h"

namespace zarnms::engine {
namespace {

/// The share of the score that is lost when every match lies at the edge of the tolerance.
constexpr float massErrorPenalty = 0.5F;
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

struct PeakPair {
    WeightedPeak* unknown = nullptr;
    WeightedPeak* known = nullptr;
    bool shifted = false;
    /// From 0 to 1 at the edge of the tolerance.
    float error = 0;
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

/// Turns intensities into weights. The more a few peaks dominate a spectrum, the more its weak ones are raised.
void Weigh(std::span<WeightedPeak> peaks) {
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

/// 1 less the entropy gained by mixing the two spectra, each scaled to a sum of 1: 1 for equal spectra, and 0 for
/// spectra without a common peak.
float EntropySimilarity(std::span<const Weights> pairs, float unknownTotal, float knownTotal) {
    float sum = 0;
    for (const Weights& pair : pairs) {
        const float a = pair.unknown / unknownTotal;
        const float b = pair.known / knownTotal;
        sum += a * std::log((a + b) / a) + b * std::log((a + b) / b);
    }
    return sum / (2 * std::numbers::ln2_v<float>);
}

class EntropyMatcher final : public Matcher {
public:
    EntropyMatcher(const Reference& unknown, const SearchOptions& options)
        : options(options), precursor(unknown.traits.mass) {
        Select(unknown, unknownPeaks);
    }

    Similarity Match(const Reference& reference) override { return MatchShifted(reference, ShiftOf(reference)); }
    Similarity MatchUnshifted(const Reference& reference) override { return MatchShifted(reference, 0); }

    std::vector<PeakShiftRow> Shifts(const Reference& reference) override {
        const float shift = ShiftOf(reference);
        Pair(reference, shift);
        std::vector<PeakShiftRow> rows;
        for (const PeakPair& pair : pairs) {
            if (pair.shifted) {
                rows.push_back({pair.known->index, 100, double{pair.known->mz} + shift});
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
        const float shift = precursor - reference.traits.mass;
        return std::abs(shift) > options.precursorTolerance.At(precursor) ? shift : 0;
    }

    /// A width of 0 asks for the usual one.
    static double IgnoredWidth(const Tolerance& ignored, float precursorMz) {
        return (ignored.value > 0 ? ignored : usualIgnoredAroundPrecursor).At(precursorMz);
    }

    /// The peaks that take part.
    void Select(const Reference& spectrum, std::vector<WeightedPeak>& selected) {
        const PeakLimits& limits = options.limits;
        const auto lowest = static_cast<float>(limits.minimumIsCeiling ? 0 : limits.minimumMz);
        const float highest = limits.maximumMz > 0 ? static_cast<float>(limits.maximumMz) : HUGE_VALF;
        const float own = spectrum.traits.mass;
        const double ignored =
            options.ignoreAroundPrecursor && own > 0 ? IgnoredWidth(*options.ignoreAroundPrecursor, own) : -1;
        const auto isFragment = [&](const auto& peak) { return std::abs(peak.mz - own) > ignored; };

        selected.clear();
        for (int index = 0; const ExactPeak& peak : spectrum.exactPeaks) {
            if (peak.mz >= lowest && peak.mz <= highest &&
                peak.intensity >= static_cast<float>(limits.minimumAbundance)) {
                selected.push_back({peak.mz, peak.intensity, peak.ion, index});
            }
            ++index;
        }
        // A precursor that did not fragment is all there is to compare.
        if (std::ranges::any_of(selected, isFragment)) {
            std::erase_if(selected, std::not_fn(isFragment));
        }
        DropIsotopePeaks(selected, scratch);
        Weigh(selected);
    }

    void CollectPairs(float shift) {
        auto first = unknownPeaks.begin();
        for (WeightedPeak& known : knownPeaks) {
            const float mz = known.mz + shift;
            // A shifted peak carries the error of the heavier of its two masses.
            const auto reach = static_cast<float>(options.ionTolerance.At(std::max(mz, known.mz)));
            while (first != unknownPeaks.end() && first->mz < mz - reach) {
                ++first;
            }
            for (auto unknown = first; unknown != unknownPeaks.end() && unknown->mz <= mz + reach; ++unknown) {
                pairs.push_back({&*unknown, &known, shift != 0, reach > 0 ? std::abs(unknown->mz - mz) / reach : 0});
            }
        }
    }

    /// Gives each peak at most one partner, the strongest pairs first.
    void Pair(const Reference& reference, float shift) {
        Select(reference, knownPeaks);
        for (WeightedPeak& peak : unknownPeaks) {
            peak.paired = false;
        }
        pairs.clear();
        CollectPairs(0);
        if (shift != 0) {
            CollectPairs(shift);
        }
        std::ranges::sort(pairs, {}, [](const PeakPair& pair) {
            return std::tuple(-pair.unknown->weight * pair.known->weight, pair.shifted, pair.error);
        });
        std::size_t kept = 0;
        for (const PeakPair& pair : pairs) {
            if (!pair.unknown->paired && !pair.known->paired) {
                pair.unknown->paired = pair.known->paired = true;
                pairs[kept++] = pair;
            }
        }
        pairs.resize(kept);
    }

    Scores CountIons() const {
        Scores counts{.matchedPeaks = static_cast<int>(pairs.size())};
        for (const WeightedPeak& peak : knownPeaks) {
            if (peak.ion == IonClass::Sequence) {
                ++counts.sequenceIons;
                counts.matchedSequenceIons += peak.paired;
            } else if (peak.ion == IonClass::Glycan) {
                ++counts.glycanIons;
                counts.matchedGlycanIons += peak.paired;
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

    Similarity MatchShifted(const Reference& reference, float shift) {
        Pair(reference, shift);
        Similarity similarity{.counts = CountIons()};

        Weights shared;
        float product = 0;
        float errors = 0;
        Weights squares;
        matched.clear();
        for (const PeakPair& pair : pairs) {
            if (const float emphasis = Emphasis(pair.known->ion, similarity.counts); emphasis > 0) {
                const Weights weights{pair.unknown->weight * emphasis, pair.known->weight * emphasis};
                matched.push_back(weights);
                shared = {shared.unknown + weights.unknown, shared.known + weights.known};
                squares = {squares.unknown + weights.unknown * weights.unknown,
                           squares.known + weights.known * weights.known};
                product += weights.unknown * weights.known;
                errors += weights.known * pair.error * pair.error;
            }
        }
        if (matched.empty()) {
            return similarity;
        }

        Weights total = shared;
        for (const WeightedPeak& peak : unknownPeaks) {
            const float weight = peak.paired ? 0 : peak.weight * Emphasis(IonClass::Other, similarity.counts);
            total.unknown += weight;
            squares.unknown += weight * weight;
        }
        for (const WeightedPeak& peak : knownPeaks) {
            const float weight = peak.paired ? 0 : peak.weight * Emphasis(peak.ion, similarity.counts);
            total.known += weight;
            squares.known += weight * weight;
        }
        const float accuracy = 1 - massErrorPenalty * errors / shared.known;
        similarity.match = accuracy * EntropySimilarity(matched, total.unknown, total.known);
        similarity.reverse = accuracy * EntropySimilarity(matched, shared.unknown, total.known);
        similarity.partial = accuracy * EntropySimilarity(matched, total.unknown, shared.known);
        similarity.dot = Cosine(product, squares.unknown, squares.known);
        return similarity;
    }

    const SearchOptions& options;
    float precursor;
    std::vector<WeightedPeak> unknownPeaks;
    // Of the last reference; kept for their memory.
    std::vector<WeightedPeak> knownPeaks;
    std::vector<WeightedPeak> scratch;
    std::vector<PeakPair> pairs;
    std::vector<Weights> matched;
};

}  // namespace

std::unique_ptr<Matcher> MakeEntropyMatcher(const Reference& unknown, const SearchOptions& options) {
    return std::make_unique<EntropyMatcher>(unknown, options);
}

}  // namespace zarnms::engine
