#include "formats/runs/centroids.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zarnms::formats {
namespace {

struct Point {
    double mz;
    double intensity;
};

/// No profile is sampled more coarsely, not even at unit resolution.
constexpr double widestStep = 0.21;
/// How much neighbouring steps of a profile may differ, as a share of the step.
constexpr double stepTolerance = 0.2;
constexpr double leastProfileShare = 0.6;

bool AreLikeSteps(double a, double b) {
    return a > 0 && a < widestStep && std::abs(a - b) <= stepTolerance * a;
}

/// In a profile, most of the intensity is in points that lie evenly among their neighbours.
bool IsProfile(const std::vector<Point>& points) {
    double total = 0;
    double evenlySpaced = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        total += points[i].intensity;
        if (i == 0 || i + 1 == points.size() || points[i - 1].intensity + points[i + 1].intensity <= 0)
            continue;
        if (AreLikeSteps(points[i].mz - points[i - 1].mz, points[i + 1].mz - points[i].mz))
            evenlySpaced += points[i].intensity;
    }
    return evenlySpaced > leastProfileShare * total;
}

/// A peak ends in a valley or at a gap in the sampling. Its centroid has the sum of its intensities.
std::vector<Point> Centroids(const std::vector<Point>& profile) {
    constexpr double gapInSteps = 2.5;
    std::vector<Point> centroids;
    for (std::size_t first = 0, end = 0; first < profile.size(); first = end) {
        double moment = 0;
        double sum = 0;
        bool falling = false;
        for (end = first; end < profile.size(); ++end) {
            const Point& point = profile[end];
            if (end > first) {
                const Point& previous = profile[end - 1];
                const double longestStep =
                    end > first + 1 ? gapInSteps * (previous.mz - profile[end - 2].mz) : widestStep;
                if (point.mz - previous.mz > longestStep || (falling && point.intensity > previous.intensity))
                    break;
                falling = falling || point.intensity < previous.intensity;
            }
            moment += point.mz * point.intensity;
            sum += point.intensity;
        }
        // Rounding could put the mean of equal m/z just beyond them, and before the centroid of the next peak.
        if (sum > 0)
            centroids.push_back({std::clamp(moment / sum, profile[first].mz, profile[end - 1].mz), sum});
    }
    return centroids;
}

}  // namespace

void ReduceToCentroids(Scan& scan) {
    std::vector<Point> points(scan.mz.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {scan.mz[i], std::max(scan.intensities[i], 0.0)};
    if (!std::ranges::is_sorted(scan.mz))
        std::ranges::sort(points, {}, &Point::mz);
    if (IsProfile(points))
        points = Centroids(points);

    scan.mz.clear();
    scan.intensities.clear();
    for (const auto& [mz, intensity] : points) {
        if (mz > 0 && intensity > 0) {
            scan.mz.push_back(mz);
            scan.intensities.push_back(intensity);
        }
    }
}

}  // namespace zarnms::formats
