#include "formats/runs/centroids.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "base/statistics.h"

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

constexpr double gapInSteps = 2.5;

/// The sampling leaves out what lies between `previous` and `point`.
bool IsGap(const Point& beforePrevious, const Point& previous, const Point& point) {
    return point.mz - previous.mz > gapInSteps * (previous.mz - beforePrevious.mz);
}

/// The level of a profile's baseline, and how far a peak must rise above it. A profile that leaves out its baseline,
/// as most instruments write one, has neither. One that samples the whole range, as a continuum does, has a gap no more
/// than once in a hundred points; most of its points are baseline, and so are most of its steps. Each of the noise's
/// ripples would otherwise be a centroid, tens of thousands a scan, which the deconvolution of accurate masses takes
/// for compounds.
///
/// Few gaps alone do not make a baseline. A profile of one peak, or of a few wide ones, has none either: its median
/// point lies on their flanks, which rise and fall smoothly, or ripple far less than their levels differ. Nor has a row
/// of narrow peaks that touch, as where every whole mass of a profile of unit resolution holds ions: its median point
/// lies on their flanks too, and between two of them the profile falls to a small part of their tops, where the ripples
/// of noise on a baseline above zero barely dip. So the median level is a baseline only where the profile ripples, and
/// its points scatter about that level no more than the ripples rise; a data system that smoothed the profile makes the
/// ripples wider and fewer, but no less like that.
struct Baseline {
    double level = 0;
    double leastApex = 0;
};

/// The ripples of a profile: how far each maximum between two minima rises above the lower, and the share of the
/// maximum that the lower is.
struct Ripples {
    std::vector<double> rises;
    std::vector<double> depths;
};

Ripples RipplesOf(const std::vector<Point>& profile) {
    Ripples ripples;
    std::optional<double> valley;
    std::optional<double> top;
    for (std::size_t i = 1; i + 1 < profile.size(); ++i) {
        const double before = profile[i].intensity - profile[i - 1].intensity;
        const double after = profile[i + 1].intensity - profile[i].intensity;
        if (before > 0 && after < 0) {
            top = valley ? std::optional(profile[i].intensity) : std::nullopt;
        } else if (before < 0 && after > 0) {
            if (top) {
                const double lower = std::min(*valley, profile[i].intensity);
                ripples.rises.push_back(*top - lower);
                ripples.depths.push_back(lower / *top);
            }
            valley = profile[i].intensity;
            top.reset();
        }
    }
    return ripples;
}

Baseline BaselineOf(const std::vector<Point>& profile) {
    constexpr double mostGapsPerPoint = 0.01;
    constexpr double deviationPerMedianStep = 1.048;
    constexpr double deviationPerMedianDistance = 1.4826;
    /// Of the ripples of normal noise, some one in 25,000 points rises so far.
    constexpr double leastRiseInDeviations = 6;
    /// Fewer points tell no gap in a hundred, and too little of their noise.
    constexpr std::size_t leastPoints = 100;
    constexpr std::size_t leastRipples = 10;
    /// The points of noise scatter about their level by half to once the rise of its typical ripple, however smoothed.
    constexpr double mostDeviationPerRise = 1.5;
    /// Between the ripples of noise above zero a profile falls by far less than this share of their tops.
    constexpr double leastDepth = 0.25;
    std::size_t gaps = 0;
    for (std::size_t i = 2; i < profile.size(); ++i)
        gaps += IsGap(profile[i - 2], profile[i - 1], profile[i]) ? 1 : 0;
    if (profile.size() < leastPoints ||
        static_cast<double>(gaps) > mostGapsPerPoint * static_cast<double>(profile.size()))
        return {};
    Ripples ripples = RipplesOf(profile);
    if (ripples.rises.size() < leastRipples)
        return {};
    std::vector<double> values;
    values.reserve(profile.size());
    for (const Point& point : profile)
        values.push_back(point.intensity);
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::ranges::nth_element(values, middle);
    const double level = *middle;
    for (double& value : values)
        value = std::abs(value - level);
    std::ranges::nth_element(values, middle);
    const double scatter = deviationPerMedianDistance * *middle;
    if (scatter > mostDeviationPerRise * Median(std::move(ripples.rises)) ||
        (level > 0 && Median(std::move(ripples.depths)) < leastDepth))
        return {};
    // Smoothing narrows the steps of the noise more than its scatter.
    for (std::size_t i = 1; i < profile.size(); ++i)
        values[i - 1] = std::abs(profile[i].intensity - profile[i - 1].intensity);
    values.pop_back();
    const double deviation = std::max(deviationPerMedianStep * Median(std::move(values)), scatter);
    return {level, level + leastRiseInDeviations * deviation};
}

/// A peak ends in a valley or at a gap in the sampling. Its centroid has the sum of its intensities above the
/// baseline, and the peaks that do not rise far enough above it are left out.
std::vector<Point> Centroids(const std::vector<Point>& profile) {
    const Baseline baseline = BaselineOf(profile);
    std::vector<Point> centroids;
    for (std::size_t first = 0, end = 0; first < profile.size(); first = end) {
        double moment = 0;
        double sum = 0;
        double apex = 0;
        bool falling = false;
        for (end = first; end < profile.size(); ++end) {
            const Point& point = profile[end];
            if (end > first) {
                const Point& previous = profile[end - 1];
                const bool gap =
                    end > first + 1 ? IsGap(profile[end - 2], previous, point) : point.mz - previous.mz > widestStep;
                if (gap || (falling && point.intensity > previous.intensity))
                    break;
                falling = falling || point.intensity < previous.intensity;
            }
            const double above = std::max(point.intensity - baseline.level, 0.0);
            moment += point.mz * above;
            sum += above;
            apex = std::max(apex, point.intensity);
        }
        // Rounding could put the mean of equal m/z just beyond them, and before the centroid of the next peak.
        if (sum > 0 && apex > baseline.leastApex)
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
