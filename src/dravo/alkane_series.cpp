#include "dravo/alkane_series.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "base/error.h"

namespace zarnms::dravo {
namespace {

constexpr int fewestCarbons = 5;
constexpr int mostCarbons = 60;
constexpr int methyleneMass = 14;
constexpr int indexPerCarbon = 100;
/// Standards often hold every second or fourth alkane only.
constexpr int longestStep = 4;
constexpr std::size_t mostCandidates = 100;

// A series is scored in points. A typical member earns 1 to 2 for its fragments and its size.
constexpr double molecularIonPoints = 3;
constexpr double contradictionPoints = -4;
constexpr double missingMemberPoints = -0.1;
constexpr double changedStepPoints = -1;
/// For each unit of the logarithm of the ratio of successive spacings.
constexpr double unevennessPoints = -4;
/// At constant temperature each spacing is about twice the one before.
constexpr double mostUnevenness = 1;

/// Shares of the spectrum's sum, by whole mass.
class NominalSpectrum {
public:
    explicit NominalSpectrum(const Component& component) {
        double sum = 0;
        for (const formats::ComponentPeak& peak : component.peaks)
            sum += peak.intensity;
        for (const formats::ComponentPeak& peak : component.peaks)
            shares[MassAxis().ChannelOf(peak.mz)] += peak.intensity / sum;
    }

    double operator[](int mz) const { return shares.contains(mz) ? shares.at(mz) : 0; }
    double Alkyl(int carbons) const { return (*this)[methyleneMass * carbons + 1]; }
    double Alkenyl(int carbons) const { return (*this)[methyleneMass * carbons - 1]; }
    double MolecularIon(int carbons) const { return (*this)[methyleneMass * carbons + 2]; }

    /// An n-alkane seldom loses a methyl group, so its alkyl ion one carbon short of the molecule is weak beside the
    /// one two short; a methyl branch makes that loss easy. Among the smallest alkanes, where no longer alkyl ion is
    /// left to show a branch, so 2-methylbutane (57 at two thirds of 43) is told from pentane (57 at an eighth).
    bool LosesMethylAs(int carbons) const {
        constexpr double noticeableShare = 0.03;
        constexpr double mostOfShorter = 0.5;
        const double lostMethyl = Alkyl(carbons - 1);
        return lostMethyl > noticeableShare && lostMethyl > mostOfShorter * Alkyl(carbons - 2);
    }

private:
    std::map<int, double> shares;
};

/// From 0 to 1. An n-alkane's alkyl ions lead their groups, and fall steadily from propyl or butyl on; a branch makes
/// one of them stand out.
double AlkaneLikeness(const NominalSpectrum& spectrum) {
    constexpr int propyl = 3, butyl = 4, pentyl = 5, longestChecked = 12;
    constexpr double typicalAlkylShare = 0.55;
    constexpr double branchPenalty = 0.6;
    constexpr double noticeableRise = 1.3;
    if (spectrum.Alkyl(butyl) <= spectrum.Alkenyl(butyl) || spectrum.Alkyl(pentyl) <= spectrum.Alkenyl(pentyl))
        return 0;
    double alkylShare = 0;
    double straightness = 1;
    for (int carbons = propyl; carbons <= longestChecked; ++carbons) {
        alkylShare += spectrum.Alkyl(carbons);
        const double shorter = spectrum.Alkyl(carbons - 1);
        if (carbons > butyl && shorter > 0 && spectrum.Alkyl(carbons) > noticeableRise * shorter)
            straightness *= branchPenalty;
    }
    return std::min(1.0, alkylShare / typicalAlkylShare) * straightness;
}

/// The molecular ion stands above the ions just below it, which an isotope peak of an alkyl ion does not, and above
/// what lies one or two methylene groups away.
bool ShowsMolecularIon(const NominalSpectrum& spectrum, int carbons) {
    const int mass = methyleneMass * carbons + 2;
    constexpr std::array rivals{-1, -2, 1, 2, -methyleneMass, methyleneMass - 1, methyleneMass, 2 * methyleneMass - 1};
    return std::ranges::all_of(rivals, [&](int offset) { return spectrum[mass] > spectrum[mass + offset]; });
}

/// Indexed by carbon number.
template <typename Value>
using ByCarbons = std::array<Value, mostCarbons + 1>;

struct Candidate {
    double time = 0;
    double merit = 0;
    /// By its molecular ion; 0 when it shows none.
    int carbons = 0;
    /// The carbon numbers that its loss of a methyl group says it has a branch at.
    ByCarbons<bool> branchedAs{};

    double PointsAs(int alkane) const {
        const double ion = carbons == 0 ? 0 : carbons == alkane ? molecularIonPoints : contradictionPoints;
        return merit + ion + (branchedAs[static_cast<std::size_t>(alkane)] ? contradictionPoints : 0);
    }
};

/// The best of the components that look like alkanes, in order of time.
std::vector<Candidate> FindCandidates(std::span<const Component> components) {
    constexpr double leastLikeness = 0.5;
    constexpr double pointsPerDecade = 0.8;
    constexpr double pointsOfLargest = 2;
    std::vector<Candidate> candidates;
    double best = -std::numeric_limits<double>::infinity();
    for (const Component& component : components) {
        const NominalSpectrum spectrum(component);
        const double likeness = AlkaneLikeness(spectrum);
        if (likeness < leastLikeness)
            continue;
        Candidate candidate{component.description.retentionTime,
                            likeness + pointsPerDecade * std::log10(component.description.abundance)};
        // A stray peak can stand out as well; the true molecular ion is the stronger.
        double strongestIon = 0;
        for (int carbons = fewestCarbons; carbons <= mostCarbons; ++carbons) {
            candidate.branchedAs[static_cast<std::size_t>(carbons)] = spectrum.LosesMethylAs(carbons);
            if (ShowsMolecularIon(spectrum, carbons) && spectrum.MolecularIon(carbons) > strongestIon) {
                strongestIon = spectrum.MolecularIon(carbons);
                candidate.carbons = carbons;
            }
        }
        best = std::max(best, candidate.merit);
        candidates.push_back(candidate);
    }
    for (Candidate& candidate : candidates)
        candidate.merit += pointsOfLargest - best;
    std::ranges::stable_sort(candidates, std::greater(), &Candidate::merit);
    candidates.resize(std::min(candidates.size(), mostCandidates));
    std::ranges::sort(candidates, {}, &Candidate::time);
    return candidates;
}

/// Two candidates as successive members, `step` carbons apart, with the best series that ends in them.
struct Link {
    std::size_t from = 0;
    std::size_t to = 0;
    int step = 0;
    double logSpacing = 0;
    /// By the carbon number of `to`.
    ByCarbons<double> points{};
    ByCarbons<const Link*> previous{};
};

/// `earlier` are the links that end in the candidate at which this one starts.
Link MakeLink(std::span<const Candidate> candidates, std::size_t from, std::size_t to, int step,
              std::span<const Link> earlier) {
    Link link{from, to, step, std::log((candidates[to].time - candidates[from].time) / step)};
    const auto offset = static_cast<std::size_t>(step);
    link.points.fill(-std::numeric_limits<double>::infinity());
    for (std::size_t carbons = fewestCarbons; carbons + offset <= mostCarbons; ++carbons)
        link.points[carbons + offset] = candidates[from].PointsAs(static_cast<int>(carbons));
    for (const Link& before : earlier) {
        const double unevenness = std::abs(link.logSpacing - before.logSpacing);
        if (!(unevenness <= mostUnevenness))
            continue;
        const double joint = unevennessPoints * unevenness + changedStepPoints * std::abs(step - before.step);
        for (std::size_t carbons = fewestCarbons; carbons + offset <= mostCarbons; ++carbons) {
            const double points = before.points[carbons] + joint;
            if (points > link.points[carbons + offset]) {
                link.points[carbons + offset] = points;
                link.previous[carbons + offset] = &before;
            }
        }
    }
    for (std::size_t carbons = fewestCarbons; carbons <= mostCarbons; ++carbons)
        link.points[carbons] += candidates[to].PointsAs(static_cast<int>(carbons)) + missingMemberPoints * (step - 1);
    return link;
}

/// The series with the most points, by dynamic programming: its members by their carbon numbers.
std::map<int, Candidate> BestSeries(std::span<const Candidate> candidates) {
    std::vector<std::vector<Link>> linksTo(candidates.size());
    for (std::size_t to = 0; to < candidates.size(); ++to) {
        for (std::size_t from = 0; from < to; ++from) {
            for (int step = 1; step <= longestStep; ++step)
                linksTo[to].push_back(MakeLink(candidates, from, to, step, linksTo[from]));
        }
    }
    const Link* link = nullptr;
    std::size_t carbons = 0;
    for (const std::vector<Link>& links : linksTo) {
        for (const Link& last : links) {
            const auto best = std::ranges::max_element(last.points);
            if (link == nullptr || *best > link->points[carbons]) {
                link = &last;
                carbons = static_cast<std::size_t>(best - last.points.begin());
            }
        }
    }
    std::map<int, Candidate> series;
    while (link != nullptr) {
        series[static_cast<int>(carbons)] = candidates[link->to];
        series[static_cast<int>(carbons) - link->step] = candidates[link->from];
        const Link* previous = link->previous[carbons];
        carbons -= static_cast<std::size_t>(link->step);
        link = previous;
    }
    return series;
}

}  // namespace

Calibration CalibrateByAlkanes(std::span<const Component> components) {
    constexpr std::size_t leastMembers = 3;
    constexpr int leastMolecularIons = 2;
    std::vector<CalibrationPoint> points;
    int molecularIons = 0;
    for (const auto& [carbons, member] : BestSeries(FindCandidates(components))) {
        points.push_back({member.time, 1.0 * indexPerCarbon * carbons, fmt::format("n-C{}", carbons)});
        molecularIons += member.carbons == carbons;
    }
    if (points.size() < leastMembers)
        throw Error("The run holds no series of n-alkanes");
    if (molecularIons < leastMolecularIons)
        throw Error("The alkanes of the run show too few molecular ions to tell their carbon numbers");
    return Calibration(std::move(points));
}

}  // namespace zarnms::dravo
