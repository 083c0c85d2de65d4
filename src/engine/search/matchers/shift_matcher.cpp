#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/search/matchers/mass_range.h"
#include "engine/search/matchers/matcher.h"
#include "engine/search/matchers/weighting.h"
#include "engine/search/matchers/whole_spectra_bound.h"

namespace zarnms::engine {
namespace {

/// What is left of an EI peak that an MS/MS spectrum lacks: collisions open far fewer pathways than electrons do.
constexpr float unseenFragmentShare = 0.25F;
/// How far above the precursor ion its own molecule may have EI peaks: a lost proton and two units of isotopes.
constexpr int precursorReach = 3;

/// The m/z values and the abundances of some peaks in a row.
std::pair<IntegerLanes, IntegerLanes> LanesOf(const NominalPeak* peaks) {
    constexpr int fieldBits = 16;
    constexpr int fieldMask = (1 << fieldBits) - 1;
    static_assert(std::endian::native == std::endian::little && offsetof(NominalPeak, mz) == 0 &&
                  sizeof(NominalPeak) * laneCount == sizeof(IntegerLanes));
    IntegerLanes packed;
    std::memcpy(&packed, peaks, sizeof packed);
    return {packed & fieldMask, packed >> fieldBits};
}

/// The cosine of the roots of the abundances, where a reference peak may match at its own m/z, at a shifted one, or
/// partly at both. Dividing a peak leaves the reference's total abundance, and so its length, as it was.
class ShiftMatcher final : public Matcher {
public:
    ShiftMatcher(const Reference& unknown, const SearchOptions& options)
        : type(options.type),
          ranking(options.ranking),
          mass(static_cast<int>(unknown.traits.mass)),
          protonShift(unknown.traits.isNegative ? -1 : 1),
          range(unknown.nominalPeaks, options.limits),
          abundances(unknown.nominalPeaks.empty() ? 0 : unknown.nominalPeaks.back().mz),
          totalsFromHere(abundances),
          placed(abundances) {
        for (const NominalPeak peak : unknown.nominalPeaks) {
            if (TakesPart(peak, mass)) {
                abundances[peak.mz] = peak.abundance;
            }
        }
        for (int mz = abundances.Beyond() - 1; mz >= 0; --mz) {
            totalsFromHere[mz] = totalsFromHere[mz + 1] + abundances[mz];
        }
    }

    float UpperBound(const Reference& reference) const override {
        const std::span<const NominalPeak> peaks = reference.nominalPeaks;
        const int count = static_cast<int>(peaks.size());
        if (type != SearchType::Hybrid || ranking != Ranking::Full || count < laneCount) {
            return 1;
        }
        const int shift = ShiftOf(reference);
        const float shiftable = shift != 0 ? 1 : 0;
        Lanes products{};
        Lanes totals{};
        Lanes matches{};
        for (int done = 0; done < count; done += laneCount) {
            // The last group steps back over peaks that have been counted.
            const int first = std::min(done, count - laneCount);
            const NominalPeak* group = &peaks[first];
            const auto [mz, abundance] = LanesOf(group);
            const IntegerLanes counts = range.Holds(mz, abundance) & (IntegerLanes{0, 1, 2, 3} >= done - first);
            const Lanes counted = __builtin_convertvector(abundance & counts, Lanes);
            const Lanes targets = MakeLanes<Lanes>([&](int i) { return abundances[group[i].mz]; }) +
                                  shiftable * MakeLanes<Lanes>([&](int i) { return abundances[group[i].mz + shift]; });
            products += SquareRoots(counted * targets);
            totals += counted;
            matches += targets > 0 ? counted : Lanes{};
        }
        const float product = SumOf(products);
        const float total = SumOf(totals);
        const float matched = SumOf(matches);
        // The sum is too high where two peaks compete for one of the unknown's; the other bound is then the tighter.
        return std::min(Cosine(product, UnknownTotal(reference, shift), total), Cosine(matched, matched, total));
    }

    Similarity Match(const Reference& reference) override {
        const Similarity shifted = MatchShifted(reference, ShiftOf(reference));
        if (type != SearchType::TandemInEi)
            return shifted;
        // The precursor need not have been protonated.
        const Similarity unshifted = MatchUnshifted(reference);
        return shifted.Of(ranking) > unshifted.Of(ranking) ? shifted : unshifted;
    }

    Similarity MatchUnshifted(const Reference& reference) override { return MatchShifted(reference, 0); }

    std::vector<PeakShiftRow> Shifts(const Reference& reference) override {
        const int shift = ShiftOf(reference);
        std::vector<PeakShiftRow> rows;
        for (int i = 0; const NominalPeak peak : reference.nominalPeaks) {
            const auto [here, there] = Targets(peak, shift);
            const int percent = there > 0 ? static_cast<int>(std::lround(100 * there / (here + there))) : 0;
            if (percent > 0 && range.Holds(peak)) {
                rows.push_back({i, percent, static_cast<double>(peak.mz + shift)});
            }
            ++i;
        }
        return rows;
    }

private:
    bool TakesPart(NominalPeak peak, int molecularWeight) const {
        const int loss = molecularWeight - peak.mz;
        return range.Holds(peak) && (type != SearchType::NeutralLoss || (loss >= 0 && loss <= largestNeutralLoss));
    }

    int ShiftOf(const Reference& reference) const {
        if (type == SearchType::TandemInEi) {
            return protonShift;
        }
        return reference.traits.mass > 0 ? mass - static_cast<int>(reference.traits.mass) : 0;
    }

    /// The unknown's abundances at the two places where a reference peak may match.
    std::pair<float, float> Targets(NominalPeak peak, int shift) const {
        if (type == SearchType::NeutralLoss) {
            return {0, abundances[peak.mz + shift]};
        }
        return {abundances[peak.mz], shift != 0 ? abundances[peak.mz + shift] : 0};
    }

    float UnknownTotal(const Reference& reference, int shift) const {
        if (type == SearchType::NeutralLoss) {
            return totalsFromHere[0];
        }
        // Peaks shifted downwards reach below the start of the reference's scan.
        return totalsFromHere[std::max(0, range.StartWith(reference.nominalPeaks) + std::min(shift, 0))];
    }

    /// An EI peak above the precursor is no fragment that went unseen: it shows a heavier compound.
    float UnmatchedShare(NominalPeak peak) const {
        return type == SearchType::TandemInEi && peak.mz <= mass + precursorReach ? unseenFragmentShare : 1;
    }

    void Place(int mz, float abundance) {
        if (abundance > 0) {
            if (placed[mz] == 0) {
                occupied.push_back(mz);
            }
            placed[mz] += abundance;
        }
    }

    Similarity MatchShifted(const Reference& reference, int shift) {
        Similarity similarity;
        float matched = 0;
        float unmatched = 0;
        float unmatchedCounted = 0;
        for (const NominalPeak peak : reference.nominalPeaks) {
            if (!TakesPart(peak, static_cast<int>(reference.traits.mass))) {
                continue;
            }
            const float abundance = peak.abundance;
            const auto [here, there] = Targets(peak, shift);
            if (here + there == 0) {
                unmatched += abundance;
                unmatchedCounted += abundance * UnmatchedShare(peak);
                continue;
            }
            const float scale = abundance / (here + there);
            Place(peak.mz, scale * here);
            Place(peak.mz + shift, scale * there);
            matched += abundance;
            ++similarity.counts.matchedPeaks;
        }

        float product = 0;
        float covered = 0;
        for (const int mz : occupied) {
            product += std::sqrt(abundances[mz] * placed[mz]);
            covered += abundances[mz];
            placed[mz] = 0;
        }
        occupied.clear();

        const float unknownTotal = UnknownTotal(reference, shift);
        const float total = matched + unmatchedCounted;
        similarity.match = Cosine(product, unknownTotal, total);
        similarity.reverse = Cosine(product, covered, total);
        similarity.partial = Cosine(product, unknownTotal, matched);
        similarity.dot = Cosine(product, unknownTotal, matched + unmatched);
        return similarity;
    }

    SearchType type;
    Ranking ranking;
    int mass;
    /// From an ion of the EI spectrum to the same one with the precursor's proton gained or lost.
    int protonShift;
    MassRange range;
    MassTable<float> abundances;
    MassTable<float> totalsFromHere;
    /// The reference's abundances after shifting, and where they are; empty between calls.
    MassTable<float> placed;
    std::vector<int> occupied;
};

}  // namespace

std::unique_ptr<Matcher> MakeShiftMatcher(const Reference& unknown, const SearchOptions& options) {
    // The count of shared peaks was chosen on EI unknowns; MS/MS in EI compares as before.
    if (options.type != SearchType::TandemInEi && ThinsSpectra(options.limits)) {
        return std::make_unique<WholeSpectraBound>(
            options, [&unknown](const SearchOptions& each) { return std::make_unique<ShiftMatcher>(unknown, each); });
    }
    return std::make_unique<ShiftMatcher>(unknown, options);
}

}  // namespace zarnms::engine
