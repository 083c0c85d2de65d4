#include "dravo/signal/mass_axis.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <set>
#include <unordered_map>

#include "dravo/signal/statistics.h"

namespace zarnms::dravo {
namespace {

using Point = Recording::Point;

/// Hydrogen makes most ions heavier than their nominal mass, so a whole mass reaches from -0.35 to +0.65.
constexpr double roundingOffset = 0.35;
/// Masses that scatter more than this share of themselves are not accurate.
constexpr double widestAccurateWindow = 400e-6;
constexpr double binsPerWindow = 8;

/// Whether the masses were stored in steps of a twentieth or coarser.
bool IsCoarselyRounded(const Recording& recording) {
    constexpr double stepsPerMass = 20;
    constexpr double slack = 0.002;
    return std::ranges::all_of(recording.scans, [](const std::vector<Point>& scan) {
        return std::ranges::all_of(
            scan, [](const Point& point) { return std::abs(std::remainder(point.mz * stepsPerMass, 1)) < slack; });
    });
}

/// How far an ion's m/z commonly moves from one scan to the next, as a share of itself.
double Scatter(const Recording& recording) {
    constexpr double sameIon = 0.3;
    std::vector<double> moves;
    for (std::size_t scan = 1; scan < recording.scans.size(); ++scan) {
        const std::vector<Point>& before = recording.scans[scan - 1];
        if (recording.scans[scan].empty())
            continue;
        const double mz = std::ranges::max(recording.scans[scan], {}, &Point::intensity).mz;
        double nearest = sameIon;
        for (auto point = std::ranges::lower_bound(before, mz - sameIon, {}, &Point::mz);
             point != before.end() && point->mz < mz + sameIon; ++point)
            nearest = std::min(nearest, std::abs(point->mz - mz));
        if (nearest < sameIon)
            moves.push_back(nearest / mz);
    }
    return Quantile(std::move(moves), 0.9);
}

/// The masses at which the run's intensity gathers, none within `window`, a share of the mass, of a stronger one.
std::set<double> Centres(const Recording& recording, double window, double leastDifference) {
    const double binWidth = window / binsPerWindow;
    std::unordered_map<long, double> bins;
    for (const std::vector<Point>& scan : recording.scans) {
        for (const Point& point : scan)
            bins[std::lround(std::log(static_cast<double>(point.mz)) / binWidth)] += point.intensity;
    }
    std::vector<std::pair<double, long>> strongestFirst;
    strongestFirst.reserve(bins.size());
    for (const auto& [bin, intensity] : bins)
        strongestFirst.emplace_back(intensity, bin);
    std::ranges::sort(strongestFirst, std::greater());

    std::set<double> centres;
    for (const auto& [intensity, bin] : strongestFirst) {
        const double mz = std::exp(static_cast<double>(bin) * binWidth);
        const double reach = std::max(mz * window, leastDifference);
        const auto nearest = centres.lower_bound(mz - reach);
        if (nearest == centres.end() || *nearest > mz + reach)
            centres.insert(mz);
    }
    return centres;
}

}  // namespace

MassAxis::MassAxis(const Recording& recording, const MassResolution& resolution) {
    // Weak ions scatter several times as much as the base peaks that are measured.
    constexpr double windowInScatters = 4;
    const double window = std::max(1 / resolution.resolvingPower, windowInScatters * Scatter(recording));
    if (window > widestAccurateWindow || IsCoarselyRounded(recording))
        return;
    double previous = 0;
    for (const double centre : Centres(recording, window, resolution.leastDifference)) {
        borders.push_back(std::midpoint(previous, centre));
        previous = centre;
    }
}

int MassAxis::ChannelOf(double mz) const {
    if (IsAccurate())
        return static_cast<int>(std::ranges::upper_bound(borders, mz) - borders.begin());
    return static_cast<int>(mz + roundingOffset);
}

}  // namespace zarnms::dravo
