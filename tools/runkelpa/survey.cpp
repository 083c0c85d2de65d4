/*
 * Turns MS1 scans into a form that can be searched by m/z and time, and measures from the scans
 * themselves how closely two m/z values must agree to count as one ion. The survey sorts its scans
 * first, because both the scatter between neighbours and the searches by time depend on that
 * order. Traces then use the measured tolerance.
 */
#include "runkelpa/survey.h"

#include <algorithm>
#include <cmath>

#include "dravo/signal/statistics.h"

namespace zarnms::kelpa {
namespace {

/// Weak and saturated peaks stray this far even on the best instruments.
constexpr double leastTolerance = 10e-6;
constexpr double tolerancePerScatter = 6;
/// A peak further off than this is another nominal mass.
constexpr double sameIonReach = 0.4;

/// The median relative change of a base peak's m/z from one scan to the next.
double MassScatter(std::span<const SurveyScan> scans) {
    std::vector<double> changes;
    for (std::size_t i = 1; i < scans.size(); ++i) {
        if (scans[i - 1].centroids.empty())
            continue;
        // The strongest peak is followed into the next scan, as it is the likeliest to be there
        // again. A pair of scans without a match adds no change.
        const double mz = std::ranges::max(scans[i - 1].centroids, {}, &Centroid::intensity).mz;
        if (const Centroid next = scans[i].StrongestAround(mz, sameIonReach); next.intensity > 0 && mz > 0)
            changes.push_back(std::abs(next.mz - mz) / mz);
    }
    return dravo::Median(std::move(changes));
}

}  // namespace

SurveyScan::SurveyScan(const formats::Scan& scan) : retentionTime(scan.retentionTime) {
    centroids.reserve(scan.mz.size());
    for (std::size_t i = 0; i < scan.mz.size(); ++i)
        centroids.push_back({static_cast<float>(scan.mz[i]), static_cast<float>(scan.intensities[i])});
    if (!centroids.empty())
        threshold = std::ranges::min(scan.intensities);
}

// Both ends are inclusive. The two binary searches need the centroids in ascending m/z, and the
// constructor keeps the order of the scan's points.
std::span<const Centroid> SurveyScan::Around(double mz, double tolerance) const {
    const auto first = std::ranges::lower_bound(centroids, mz - tolerance, {}, &Centroid::mz);
    return {first, std::ranges::upper_bound(first, centroids.end(), mz + tolerance, {}, &Centroid::mz)};
}

Centroid SurveyScan::StrongestAround(double mz, double tolerance) const {
    const auto near = Around(mz, tolerance);
    return near.empty() ? Centroid() : std::ranges::max(near, {}, &Centroid::intensity);
}

Survey::Survey(std::vector<SurveyScan> unordered) : scans(std::move(unordered)) {
    std::ranges::stable_sort(scans, {}, &SurveyScan::retentionTime);
    // A median scatter of 3 ppm gives a tolerance of 18 ppm; one of 1 ppm would give 6, so the
    // floor of 10 ppm holds.
    relativeTolerance = std::max(leastTolerance, tolerancePerScatter * MassScatter(scans));
}

std::size_t Survey::FirstAfter(double retentionTime) const {
    return std::ranges::upper_bound(scans, retentionTime, {}, &SurveyScan::retentionTime) - scans.begin();
}

// Gives one point per scan, of intensity 0 where the ion is absent, so that position i in the
// trace is scan `first + i`.
std::vector<TracePoint> Survey::Trace(double mz, std::size_t first, std::size_t end) const {
    std::vector<TracePoint> trace;
    for (const SurveyScan& scan : Scans().subspan(first, end - first))
        trace.push_back({scan.retentionTime, scan.StrongestAround(mz, ToleranceAt(mz)).intensity});
    return trace;
}

}  // namespace zarnms::kelpa
