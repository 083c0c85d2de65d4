/*
 * Lists the molecular weights that a spectrum could have and describes each by numbered clues.
 * CollectWeightClues takes a range of masses around the heavy end of the peak profile, adds those
 * that the hits propose, and records one answer for each mass. SpectrumClues works out halogen
 * clusters and isotope-corrected ions once and is then asked about one mass after another, while
 * AddHitClues adds what the search hits say. A clue's number comes from Kind, and WeightClueNames
 * has to follow the same numbering.
 */
#include "engine/estimates/weight_clues.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/estimates/hit_weights.h"
#include "engine/estimates/peak_profile.h"

namespace zarnms::engine {

namespace {

/// The largest neutral loss that is told from others, and how far above the last peak the weight may lie.
constexpr int maxLoss = 130;
/// A peak of this abundance is no noise, so the weight cannot lie much below it.
constexpr double certainAbundance = 200;
// How far below the last certain peak the candidates begin, since that peak may be a heavy isotope
// of the molecular ion.
constexpr int widestCluster = 12;
/// Halogen clusters that fit worse than this are not marked in the spectrum.
constexpr double weakestHalogenFit = 0.05;
/// The M+2 peak of an ordinary organic ion, roughly, as a share of M.
constexpr double secondIsotopeShare = 0.1;
// Bounds the range that is tried one by one; masses proposed by hits come on top of it.
constexpr int maxCandidates = 700;

// The values are clue numbers and also positions in WeightClueNames(), so a new kind needs its
// name at the same place. The single kinds end at LossToAnyIon = 33; a loss of 18 is then 33 + 18
// = 51 for any ion and 164 + 18 = 182 for the last ion.
enum Kind {
    Present,
    Abundance,
    ClusterTop,
    IsotopeOfLighter,
    SecondIsotopeOfLighter,
    CarbonIsotopeFits,
    HalogenClusterFits,
    InsideHalogenCluster,
    ExcessAtOne,
    ExcessAtTwo,
    AnyBeyond,
    LargestBeyond,
    SumBeyond,
    ProminenceBeyond,
    Odd,
    OddWithEvenFragments,
    OddWithEvenHeavyFragments,
    MissingDistance,
    MissingAboveStrongPeak,
    ComplementaryIons,
    SilylMethylLoss,
    HasIsotopePeak,
    Trace,
    HitShare,
    HitAtAll,
    HitFair,
    HitGood,
    HitExcellent,
    HitShareWhenMissing,
    MeanShiftFit,
    BestShiftFit,
    HitParity,
    DistanceFromHits,
    // Each of these is followed by one kind for each loss.
    LossToAnyIon,
    LossToLastIon = LossToAnyIon + maxLoss + 1,
};

constexpr std::string_view singleKindNames[] = {
    "peak present",
    "abundance",
    "top of its cluster",
    "isotope of M-1",
    "isotope of M-2",
    "M+1 fits carbon",
    "starts a halogen cluster",
    "inside a halogen cluster",
    "excess at M+1",
    "excess at M+2",
    "any peak beyond",
    "largest peak beyond",
    "sum of peaks beyond",
    "prominence of peaks beyond",
    "odd",
    "odd with even fragments",
    "odd with even heavy fragments",
    "missing, distance to last ion",
    "missing, abundance of last ion",
    "ions that add up to M",
    "M-15 of a silyl derivative",
    "has an M+1 peak",
    "trace peak",
    "hit share",
    "hit at all",
    "hit fair",
    "hit good",
    "hit excellent",
    "hit share when missing",
    "mean shift fit",
    "best shift fit",
    "hit parity",
    "distance from hits",
};
// This compares the counts alone, so the order of the names has to be kept in step with Kind by
// hand.
static_assert(std::size(singleKindNames) == LossToAnyIon);

/// An abundance on a logarithmic scale of 0 to 1.
double Level(double abundance) {
    // An abundance of 0 gives 0 and baseAbundance gives 1. The logarithm keeps small peaks apart
    // that would be nearly equal on a linear scale.
    return std::log1p(std::max(0.0, abundance)) / std::log1p(formats::baseAbundance);
}

/// The M+1 peak of an ordinary organic ion, as a share of M.
double CarbonIsotopeShare(int mz) {
    // At m/z 200 this is 0.15, so a peak of 100 there is expected to have one of 15 above it.
    return 0.00075 * mz;
}

/// A peak with the isotope peaks of its lighter neighbours taken off.
struct Ion {
    int mz = 0;
    double abundance = 0;
    /// How it stands out among its neighbours and all that is heavier, 0 to 1.
    double prominence = 0;
};

class SpectrumClues {
public:
    explicit SpectrumClues(const PeakProfile& profile) : profile(profile) {
        // The order matters: FindIons takes the isotopes off through WithoutIsotopes, which reads
        // the halogen fits. The profile is held by reference and must outlive this object.
        FitHalogens();
        FindIons();
    }

    void Add(int mass, Choices& choices) const {
        if (profile[mass] > 0)
            AddMolecularIon(mass, choices);
        AddPeaksAbove(mass, choices);
        AddLosses(mass, choices);
        choices.AddClue(ComplementaryIons, Complements(mass));
        // The nitrogen rule: an odd weight goes with even fragments.
        if (mass % 2) {
            choices.AddClue(Odd, 1);
            choices.AddClue(OddWithEvenFragments, evenShare);
            choices.AddClue(OddWithEvenHeavyFragments, evenHeavyShare);
        }
    }

private:
    struct HalogenFit {
        double starts = 0;
        double inside = 0;
    };

    void FitHalogens() {
        for (const int mz : profile.Masses()) {
            // Peaks farther below the last certain one than the largest loss are not fitted.
            if (mz < profile.LastAbove(certainAbundance) - maxLoss)
                continue;
            for (const HalogenCluster& cluster : HalogenClusters()) {
                const double fit = cluster.FitAt(profile, mz);
                if (fit < weakestHalogenFit)
                    continue;
                halogenFits[mz].starts = std::max(halogenFits[mz].starts, fit);
                // Marks what lies above the start, whether or not there is a peak. A cluster of
                // two abundances at 100 marks 102 to 105; 101 is left out, as the place of the
                // carbon isotope of the first peak. Where clusters overlap, the best fit stands.
                for (int member = mz + 2; member < mz + 2 * std::ssize(cluster.abundances) + 2; ++member)
                    halogenFits[member].inside = std::max(halogenFits[member].inside, fit);
            }
        }
    }

    HalogenFit HalogensAt(int mz) const {
        const auto found = halogenFits.find(mz);
        return found == halogenFits.end() ? HalogenFit{} : found->second;
    }

    double WithoutIsotopes(int mz) const {
        // Generous, since silicon and sulfur add to the isotope peaks.
        const double share = 1.6 * CarbonIsotopeShare(mz);
        // At m/z 200 the shares are 0.24 and 0.05 + 0.0288 = 0.0788. A peak of 100 with 300 at 199
        // and 100 at 198 keeps 100 - 72 - 7.88 = 20.12.
        const double rest = profile[mz] - share * profile[mz - 1] - (0.05 + share * share / 2) * profile[mz - 2];
        // A peak inside a halogen cluster shrinks further with the fit: one of 0.25 halves it and
        // one of 0.5 or more removes it.
        return std::max(0.0, rest) * std::max(0.0, 1 - 2 * HalogensAt(mz).inside);
    }

    void FindIons() {
        double heavier = 0, even = 0, all = 0, evenHeavy = 0, allHeavy = 0;
        // Going from the heaviest mass down lets one running maximum stand for everything heavier,
        // and leaves the ions in the order on which the loops over them rely to stop early.
        for (auto mz = profile.Masses().rbegin(); mz != profile.Masses().rend(); ++mz) {
            const double abundance = WithoutIsotopes(*mz);
            if (abundance <= 0)
                continue;
            const double around = std::max({profile[*mz - 2], profile[*mz - 1], abundance, heavier});
            // The first factor compares the ion with the strongest around or above it, the second
            // holds down noise, halving an abundance of 3. An abundance of 100 below a heavier ion
            // of 400 gets 0.5 * 100 / 103 = 0.49.
            ions.push_back({*mz, abundance, std::sqrt(abundance / around) * abundance / (abundance + 3)});
            heavier = std::max(heavier, abundance);
            all += abundance;
            allHeavy += ions.back().prominence;
            even += *mz % 2 ? 0 : abundance;
            // Weighted by prominence instead of abundance, so that strong light fragments below
            // stronger heavy ones count for less than in evenShare.
            evenHeavy += *mz % 2 ? 0 : ions.back().prominence;
        }
        evenShare = all > 0 ? even / all : 0;
        evenHeavyShare = allHeavy > 0 ? evenHeavy / allHeavy : 0;
    }

    /// Either half of a broken bond may keep the charge, so strong ions tend to come in pairs that add up to M.
    double Complements(int mass) const {
        double sum = 0;
        for (const Ion& ion : ions) {
            // Taking the heavier half alone counts a pair once: for a mass of 200, the ion at 150
            // looks for a peak at 50, and the one at 50 is passed over. An ion at exactly half the
            // mass has no partner but itself and is left out.
            if (2 * ion.mz > mass)
                sum += ion.prominence * std::sqrt(profile[mass - ion.mz] / formats::baseAbundance);
        }
        return sum;
    }

    void AddMolecularIon(int mass, Choices& choices) const {
        // Add calls this only where there is a peak at the mass, so the divisions by its abundance
        // are sound.
        const double abundance = profile[mass];
        const double expected = CarbonIsotopeShare(mass) * abundance;
        const double neighbour = std::max({profile[mass - 2], profile[mass - 1], profile[mass + 1], abundance});
        // The part of this peak that a lighter one's isotopes would account for, at most 1. At
        // mass 200, a peak of 30 above one of 100 at 199 gives 0.15 * 100 / 30 = 0.5.
        const auto explainedBy = [&](double isotope) { return std::min(1.0, isotope / abundance); };
        choices.AddClue(Present, 1);
        choices.AddClue(HasIsotopePeak, profile[mass + 1] > 0);
        // Highest for the faintest peaks: an abundance of 1 gives 0.8, 4 gives 0.5 and 36 gives
        // 0.1.
        choices.AddClue(Trace, 1 / (1 + abundance / 4));
        choices.AddClue(Abundance, Level(abundance));
        choices.AddClue(ClusterTop, abundance / neighbour);
        choices.AddClue(IsotopeOfLighter, explainedBy(CarbonIsotopeShare(mass) * profile[mass - 1]));
        choices.AddClue(SecondIsotopeOfLighter, explainedBy(secondIsotopeShare * profile[mass - 2]));
        // The smaller over the larger, so that too much and too little count alike: with 15
        // expected, 10 and 22.5 both give 0.67. Without an M+1 peak there is no ratio, and
        // HasIsotopePeak tells of that instead.
        if (profile[mass + 1] > 0)
            choices.AddClue(CarbonIsotopeFits,
                            std::min(profile[mass + 1], expected) / std::max(profile[mass + 1], expected));
        choices.AddClue(HalogenClusterFits, HalogensAt(mass).starts);
        choices.AddClue(InsideHalogenCluster, HalogensAt(mass).inside);
    }

    void AddPeaksAbove(int mass, Choices& choices) const {
        double largest = 0, sum = 0, prominence = 0;
        for (const Ion& ion : ions) {
            if (ion.mz <= mass)
                break;
            // Directly above a peak at the mass, ions may be its isotopes and are judged by what
            // the correction left of them, not as peaks beyond. When the mass has no peak, they
            // count as beyond like the others.
            if (ion.mz <= mass + 2 && profile[mass] > 0) {
                choices.AddClue(ion.mz == mass + 1 ? ExcessAtOne : ExcessAtTwo,
                                ion.abundance / (ion.abundance + profile[mass]));
                // The loop goes on instead of stopping because M+2 comes before M+1.
                continue;
            }
            largest = std::max(largest, ion.abundance);
            sum += Level(ion.abundance);
            prominence += ion.prominence;
        }
        choices.AddClue(AnyBeyond, largest > 0);
        choices.AddClue(LargestBeyond, Level(largest));
        choices.AddClue(SumBeyond, std::log1p(sum));
        choices.AddClue(ProminenceBeyond, std::log1p(prominence));
    }

    void AddLosses(int mass, Choices& choices) const {
        constexpr double minProminence = 0.25;
        constexpr int methyl = 15, trimethylsilyl = 73;
        const Ion* last = nullptr;
        for (const Ion& ion : ions) {
            // The ions come heaviest first, so those at or above the mass are passed over, and the
            // first prominent one beyond the largest loss ends the loop.
            if (ion.mz >= mass || ion.prominence < minProminence)
                continue;
            if (mass - ion.mz > maxLoss)
                break;
            choices.AddClue(LossToAnyIon + mass - ion.mz, ion.prominence);
            // The loss of 15 counts here in proportion to the square root of the peak at 73, so
            // without that peak the clue is 0.
            if (mass - ion.mz == methyl)
                choices.AddClue(SilylMethylLoss,
                                ion.prominence * std::sqrt(profile[trimethylsilyl] / formats::baseAbundance));
            // Starts with the heaviest prominent ion and moves to a stronger one up to 2 below it,
            // since the heaviest may be a mere isotope. With 20 at 185 and 80 at 183, the last ion
            // is the one at 183.
            if (!last || (last->mz - ion.mz <= 2 && ion.abundance > last->abundance))
                last = &ion;
        }
        // The clues below describe a molecular ion that is missing, so a mass with a peak of its
        // own gets none of them.
        if (profile[mass] > 0)
            return;
        // An ion that was found lies below the mass, so its loss is at least 1. That leaves 0 free
        // to say that there is no ion near, the name that WeightClueNames gives to this place.
        const int loss = last ? mass - last->mz : 0;
        choices.AddClue(LossToLastIon + loss, 1);
        choices.AddClue(MissingDistance, last ? static_cast<double>(loss) / maxLoss : 1);
        choices.AddClue(MissingAboveStrongPeak, last ? Level(last->abundance) : 0);
    }

    const PeakProfile& profile;
    std::map<int, HalogenFit> halogenFits;
    /// Heaviest first.
    std::vector<Ion> ions;
    double evenShare = 0;
    double evenHeavyShare = 0;
};

void AddHitClues(const HitWeights& hits, int mass, bool peakPresent, Choices& choices) {
    // Without weighed hits there is no mean mass to compare with, and the mass gets no hit clues
    // at all.
    if (hits.byMass.empty())
        return;
    choices.AddClue(HitParity, mass % 2 ? hits.oddShare : 1 - hits.oddShare);
    // A relative distance, the same for a given ratio in either direction: 220 against a mean of
    // 200 gives ln 1.1 = 0.095.
    choices.AddClue(DistanceFromHits, std::abs(std::log(mass / hits.meanMass)));
    const auto found = hits.byMass.find(mass);
    if (found == hits.byMass.end())
        return;
    const HitSupport& support = found->second;
    // Hundreds of points above a threshold, or 0 below it. A best match of 900 gives 3, 1.5 and
    // 0.5 for the three thresholds, so their sum climbs faster the better the match is.
    const auto above = [&](int match) { return std::max(0, support.bestMatch - match) / 100.0; };
    choices.AddClue(HitShare, std::sqrt(support.share));
    choices.AddClue(HitShareWhenMissing, peakPresent ? 0 : std::sqrt(support.share));
    choices.AddClue(HitAtAll, support.share > 0);
    choices.AddClue(HitFair, above(600));
    choices.AddClue(HitGood, above(750));
    choices.AddClue(HitExcellent, above(850));
    choices.AddClue(MeanShiftFit, std::sqrt(support.meanShiftFit));
    choices.AddClue(BestShiftFit, support.bestShiftFit);
}

}  // namespace

WeightChoices CollectWeightClues(std::span<const formats::Peak> peaks, std::span<const ScoredHit> hits) {
    const PeakProfile profile(peaks);
    if (profile.Empty())
        return {};
    const HitWeights hitWeights = hits.empty() ? HitWeights{} : WeighHits(profile, hits);

    WeightChoices result;
    // With the last certain peak at 300 and the last peak of any size at 310, the candidates run
    // from 288 to 440. A mass is at least 1, which also keeps its logarithm in AddHitClues finite.
    const int lowest = std::max(1, profile.LastAbove(certainAbundance) - widestCluster);
    const int highest = std::min(profile.Masses().back() + maxLoss, lowest + maxCandidates);
    for (int mass = lowest; mass <= highest; ++mass)
        result.masses.push_back(mass);
    for (const auto& [mass, support] : hitWeights.byMass) {
        // Hits may propose a weight outside the range. Masses within it are already listed and
        // must not come twice. The ones added here follow the range, so the whole list need not be
        // ascending.
        if (support.share > 0 && (mass < lowest || mass > highest))
            result.masses.push_back(mass);
    }

    const SpectrumClues spectrumClues(profile);
    for (const int mass : result.masses) {
        // One answer for each mass, in the same order, so that an answer's position leads back to
        // its mass. It has to be added before the mass's clues.
        result.choices.AddAnswer();
        spectrumClues.Add(mass, result.choices);
        AddHitClues(hitWeights, mass, profile[mass] > 0, result.choices);
    }
    return result;
}

std::vector<std::string> WeightClueNames() {
    std::vector<std::string> names(std::begin(singleKindNames), std::end(singleKindNames));
    // The loops repeat the layout at the end of Kind: places for losses from 0 to maxLoss, then
    // one for no ion near where a loss of 0 would be, then losses from 1. A change to maxLoss
    // moves the numbers of the second group.
    for (int loss = 0; loss <= maxLoss; ++loss)
        names.push_back(fmt::format("ion at M-{}", loss));
    names.emplace_back("missing, no ion near");
    for (int loss = 1; loss <= maxLoss; ++loss)
        names.push_back(fmt::format("missing, last ion at M-{}", loss));
    return names;
}

}  // namespace zarnms::engine
