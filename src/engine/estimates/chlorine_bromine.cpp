/*
 * Estimates how many chlorine and bromine atoms a molecule has from the isotope clusters in its
 * spectrum. `CollectHalogenClues` fits each listed cluster to the peak profile and turns the fits
 * into clues: one answer without halogen comes first, then one answer for each cluster. A
 * `ChoiceModel` makes probabilities of them, from which `EstimateHalogens` takes the likeliest
 * answer and looks up the ions that show it. Answer i + 1 therefore has to stand for cluster i all
 * the way through, and the numbers of `Kind` have to match the order of `HalogenClueNames`, by
 * which the weights are read.
 */
#include "engine/estimates/chlorine_bromine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/tables.h"

namespace zarnms::engine {

namespace {

/// How clearly a spectrum shows one cluster: at its very end, at the end of its stronger peaks, at best, and in all.
constexpr int measureCount = 4;
using Sighting = std::array<double, measureCount>;
// In the order in which `Sight` returns its values.
constexpr std::string_view measureNames[] = {"at the end", "at the last strong peak", "at best", "in all"};
static_assert(std::size(measureNames) == measureCount);

// Each value is a position in `HalogenClueNames` and so an index into the model's weights. With 11
// single kinds and 4 measures, `Whole` takes 11 to 14, `LessOneAtom` starts at 15 and `Explained`
// ends at 30. A kind added here needs its name at the same place there.
enum Kind {
    AnyChlorine,
    AnyBromine,
    Mixed,
    ChlorineAtoms,
    BromineAtoms,
    LoneLastPeak,
    LonePeaks,
    ChlorineIons,
    BromineIons,
    LossOfHalogen,
    TooLight,
    // Each of these is followed by one kind for each measure of `Sighting`.
    Whole,
    LessOneAtom = Whole + measureCount,
    Part = LessOneAtom + measureCount,
    Foreign = Part + measureCount,
    Explained = Foreign + measureCount,
};

// On the profile's scale of 999. The weak level decides where a spectrum ends, the strong one
// where its substantial peaks end.
constexpr double weakAbundance = 4;
constexpr double strongAbundance = 40;
constexpr int chlorineMass = 35;
constexpr int bromineMass = 79;
/// A cluster stands at the end of a spectrum whose last peak lies within it or at most this far beyond.
constexpr int pastClusterEnd = 3;

// Null when no atom is left or when the combination is not listed. The pointer stays valid,
// because it points into the static list.
const HalogenCluster* FindCluster(const Halogens& halogens) {
    const auto found = std::ranges::find(HalogenClusters(), halogens, &HalogenCluster::halogens);
    return found == HalogenClusters().end() ? nullptr : &*found;
}

// Tries the cluster at every peak. The profile must have peaks, since the last strong m/z is a
// divisor below.
Sighting Sight(const PeakProfile& profile, const HalogenCluster& cluster) {
    const int ends[] = {profile.LastAbove(weakAbundance), profile.LastAbove(strongAbundance)};
    double atEnd[2] = {}, best = 0, sum = 0;
    for (const int mz : profile.Masses()) {
        const double fit = cluster.FitAt(profile, mz);
        if (fit == 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // One chlorine has a width of 2, so a cluster at 112 stands at the end of a spectrum
            // whose last peak is anywhere from 112 to 117.
            if (mz <= ends[i] && ends[i] <= mz + cluster.Width() + pastClusterEnd)
                atEnd[i] = std::max(atEnd[i], fit);
        }
        // Among the crowded light ions, pairs of peaks two apart mean little.
        const double height = std::max(profile[mz], profile[mz + 2]);
        // A fit counts less the further it lies below the last strong peak and the weaker it is. A
        // fit of 0.8 that reaches 100 when the last strong peak is at 200, with a height of 40, is
        // worth 0.8 * 0.5 * 0.5 = 0.2.
        const double worth = fit * std::min(1.0, static_cast<double>(mz + cluster.Width()) / ends[1]) * height /
                             (height + strongAbundance);
        best = std::max(best, worth);
        sum += worth * worth;
    }
    // The root of the summed squares is at least as large as the best, and many faint fits raise
    // it only a little.
    return {atEnd[0], atEnd[1], best, std::sqrt(sum)};
}

/// The best pair of clusters that are a halogen atom or its hydride apart, in mass and in pattern.
double HalogenLoss(const PeakProfile& profile, const HalogenCluster& cluster) {
    double best = 0;
    for (const int mz : profile.Masses()) {
        const double fit = cluster.FitAt(profile, mz);
        // The second factor of a pair is at most 1, so a fit no better than the best pair so far
        // cannot improve on it.
        if (fit <= best)
            continue;
        // Looks below the cluster for what remains once the atom has left, alone or with a
        // hydrogen. If halogens remain, their own cluster has to fit there. If none remain,
        // `daughter` is null and the peak should lack a partner two units higher: 200 with a
        // partner of 10 gives (200 - 40) / 240, about 0.67.
        const auto tryLoss = [&](int lost, Halogens rest) {
            const HalogenCluster* daughter = FindCluster(rest);
            for (const int at : {mz - lost, mz - lost - 1}) {
                const double bare = std::max(0.0, profile[at] - 4 * profile[at + 2]) / (profile[at] + strongAbundance);
                best = std::max(best, fit * (daughter ? daughter->FitAt(profile, at) : bare));
            }
        };
        const auto [chlorine, bromine] = cluster.halogens;
        if (chlorine > 0)
            tryLoss(chlorineMass, {chlorine - 1, bromine});
        if (bromine > 0)
            tryLoss(bromineMass, {chlorine, bromine - 1});
    }
    return best;
}

/// 1 for a peak without any partner two mass units away, which therefore holds no halogen.
double Loneliness(const PeakProfile& profile, int mz) {
    // Falls to 0 once a neighbour reaches a quarter of the peak; 100 beside a neighbour of 10
    // gives 0.6. There must be a peak at `mz`, or this divides by zero.
    return std::max(0.0, 1 - 4 * std::max(profile[mz - 2], profile[mz + 2]) / profile[mz]);
}

// The share of lone peaks, weighted by abundance and the square of m/z so that heavy ions decide.
// An empty profile would give 0 / 0.
double LonePeakShare(const PeakProfile& profile) {
    double lone = 0, all = 0;
    for (const int mz : profile.Masses()) {
        const double worth = profile[mz] * mz * mz;
        lone += worth * Loneliness(profile, mz);
        all += worth;
    }
    return lone / all;
}

// The strongest of the last strong peak and the two masses below it, since the last one may be a
// mere isotope peak. On a tie the heaviest wins.
int LastClusterTop(const PeakProfile& profile) {
    const int last = profile.LastAbove(strongAbundance);
    return std::ranges::max({last, last - 1, last - 2}, {}, [&](int mz) { return profile[mz]; });
}

// Sorts every sighting by how its cluster relates to the answer and keeps the best of each sort.
// For the answer Cl2, a sighting of Cl2 is `Whole`, of Cl1 `LessOneAtom`, and of Cl3 or Br1
// `Foreign`; for Cl3, Cl1 is a `Part`. `sightings` must follow the order of `HalogenClusters`.
void AddSightings(const Halogens& halogens, const std::vector<Sighting>& sightings, Choices& choices) {
    for (std::size_t measure = 0; measure < Sighting().size(); ++measure) {
        std::map<int, double> best;
        for (std::size_t i = 0; i < sightings.size(); ++i) {
            const Halogens& seen = HalogenClusters()[i].halogens;
            // Equality is tested first, because a set of halogens also contains itself.
            const Kind kind = seen == halogens                       ? Whole
                              : !halogens.Contains(seen)             ? Foreign
                              : seen.Atoms() + 1 == halogens.Atoms() ? LessOneAtom
                                                                     : Part;
            best[kind] = std::max(best[kind], sightings[i][measure]);
            if (kind != Foreign)
                best[Explained] = std::max(best[Explained], sightings[i][measure]);
        }
        for (const auto& [kind, strength] : best)
            choices.AddClue(kind + static_cast<int>(measure), strength);
    }
}

// Takes the clusters that fit at least half, best first, and skips those that overlap one already
// taken. Without halogens the result is empty, as every listed cluster has at least one atom.
std::vector<HalogenEstimate::SeenCluster> SeenClusters(const PeakProfile& profile, const Halogens& halogens) {
    constexpr double goodFit = 0.5;
    std::vector<std::pair<double, HalogenEstimate::SeenCluster>> fits;
    for (const HalogenCluster& cluster : HalogenClusters()) {
        if (!halogens.Contains(cluster.halogens))
            continue;
        for (const int mz : profile.Masses()) {
            if (const double fit = cluster.FitAt(profile, mz); fit >= goodFit)
                fits.push_back({fit, {mz, cluster.halogens}});
        }
    }
    std::ranges::stable_sort(fits, [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<HalogenEstimate::SeenCluster> seen;
    for (const auto& [fit, found] : fits) {
        // A cluster reaches 2 units further for each atom. Cl2 at 100 covers 100 to 104, so a Cl1
        // at 104 is dropped and one at 105 stays.
        const auto overlaps = [&found = found](const HalogenEstimate::SeenCluster& other) {
            return found.mz <= other.mz + 2 * other.halogens.Atoms() &&
                   other.mz <= found.mz + 2 * found.halogens.Atoms();
        };
        if (std::ranges::none_of(seen, overlaps))
            seen.push_back(found);
    }
    std::ranges::sort(seen, std::greater{}, &HalogenEstimate::SeenCluster::mz);
    return seen;
}

}  // namespace

// The profile must not be empty: the share of lone peaks and the heaviest mass both need a peak.
Choices CollectHalogenClues(const PeakProfile& profile) {
    std::vector<Sighting> sightings;
    for (const HalogenCluster& cluster : HalogenClusters())
        sightings.push_back(Sight(profile, cluster));
    const auto level = [](double abundance) { return abundance / (abundance + weakAbundance); };
    const double chlorineIons = level(std::max(profile[chlorineMass], profile[chlorineMass + 1]));
    // A single bromine is always listed, so the pointer is not null.
    const HalogenCluster& oneBromine = *FindCluster({0, 1});
    const double bromineIons =
        std::max(oneBromine.FitAt(profile, bromineMass), oneBromine.FitAt(profile, bromineMass + 1));
    const double lonePeaks = LonePeakShare(profile);

    Choices choices;
    // The answer without halogen gets no clues. Its sum is 0, and the clues of the others are
    // weighed against that.
    choices.AddAnswer();

    for (const HalogenCluster& cluster : HalogenClusters()) {
        const auto [chlorine, bromine] = cluster.halogens;
        choices.AddAnswer();
        choices.AddClue(AnyChlorine, chlorine > 0);
        choices.AddClue(AnyBromine, bromine > 0);
        choices.AddClue(Mixed, chlorine > 0 && bromine > 0);
        choices.AddClue(ChlorineAtoms, std::log1p(chlorine));
        choices.AddClue(BromineAtoms, std::log1p(bromine));
        // This clue and the next are the same for every cluster, so they shift the odds between
        // some halogen and none, not between the clusters.
        choices.AddClue(LoneLastPeak, Loneliness(profile, LastClusterTop(profile)));
        choices.AddClue(LonePeaks, lonePeaks);
        choices.AddClue(ChlorineIons, chlorine > 0 ? chlorineIons : 0);
        choices.AddClue(BromineIons, bromine > 0 ? bromineIons : 0);
        choices.AddClue(LossOfHalogen, HalogenLoss(profile, cluster));
        choices.AddClue(TooLight, cluster.nominalMass > profile.Masses().back());
        AddSightings(cluster.halogens, sightings, choices);
    }
    return choices;
}

// The order must be that of `Kind`: the single kinds, then for each relation its four measures.
// The names are also the keys of the model's table.
std::vector<std::string> HalogenClueNames() {
    std::vector<std::string> names{"any chlorine",    "any bromine",          "both",
                                   "chlorine atoms",  "bromine atoms",        "lone last peak",
                                   "lone peaks",      "Cl and HCl ions",      "Br and HBr ions",
                                   "loss of halogen", "heavier than any peak"};
    for (const char* cluster :
         {"whole cluster ", "cluster less one atom ", "smaller cluster ", "other cluster ", "any explained cluster "}) {
        for (const std::string_view measure : measureNames)
            names.push_back(cluster + std::string(measure));
    }
    return names;
}

std::optional<HalogenEstimate> EstimateHalogens(std::span<const formats::Peak> peaks) {
    static const ChoiceModel model = ChoiceModel::Read(embedded::halogenModel, HalogenClueNames());
    return EstimateHalogens(peaks, model);
}

std::optional<HalogenEstimate> EstimateHalogens(std::span<const formats::Peak> peaks, const ChoiceModel& model) {
    const PeakProfile profile(peaks);
    if (profile.Empty())
        return std::nullopt;

    const std::vector<double> probabilities = model.Probabilities(CollectHalogenClues(profile));
    // The odds of a halogen are spread over its counts, so whether there is any is settled first.
    HalogenEstimate estimate{.probability = probabilities[0] >= 0.5 ? probabilities[0] : 0};
    // With 0.4 for no halogen, 0.35 for Cl1 and 0.25 for Cl2, the comparison starts from 0 and Cl1
    // wins. With 0.55 for none, no other answer can exceed 0.45, and the halogens stay at zero.
    for (std::size_t i = 1; i < probabilities.size(); ++i) {
        const Halogens& halogens = HalogenClusters()[i - 1].halogens;
        estimate.chlorinePresence += halogens.chlorine > 0 ? probabilities[i] : 0;
        estimate.brominePresence += halogens.bromine > 0 ? probabilities[i] : 0;
        if (probabilities[i] > estimate.probability) {
            estimate.halogens = halogens;
            estimate.probability = probabilities[i];
        }
    }
    estimate.clusters = SeenClusters(profile, estimate.halogens);
    return estimate;
}

}  // namespace zarnms::engine
