#include "dravo/signal/noise.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "dravo/signal/statistics.h"

namespace zarnms::dravo {
namespace {

constexpr std::size_t stretchLength = 13;
/// Fewer quiet stretches than this give no estimate.
constexpr std::size_t leastStretches = 8;

/// The variance for each unit of intensity; nothing for a stretch with gaps, or one that does not waver about its mean.
std::optional<double> QuietFactor(std::span<const TracePoint> stretch) {
    constexpr int leastCrossings = 5;
    if (stretch.back().scan - stretch.front().scan >= std::ssize(stretch))
        return std::nullopt;
    double mean = 0;
    for (const TracePoint& point : stretch)
        mean += point.intensity / static_cast<double>(stretch.size());
    int crossings = 0;
    double squares = 0;
    for (std::size_t i = 1; i < stretch.size(); ++i) {
        crossings += (stretch[i].intensity > mean) != (stretch[i - 1].intensity > mean);
        squares += Square(static_cast<double>(stretch[i].intensity) - stretch[i - 1].intensity);
    }
    if (crossings < leastCrossings)
        return std::nullopt;
    return squares / (2 * static_cast<double>(stretch.size() - 1)) / mean;
}

std::vector<double> QuietFactors(const Trace& trace) {
    std::vector<double> factors;
    for (std::size_t first = 0; first + stretchLength <= trace.points.size(); first += stretchLength) {
        if (const auto factor = QuietFactor(std::span(trace.points).subspan(first, stretchLength)))
            factors.push_back(*factor);
    }
    return factors;
}

/// The factor that the peaks show: within one compound, every ion changes by the same ratio from scan to scan, but for
/// its noise. The square root of an intensity has a quarter of the factor as its variance. 0 with too few ions to tell.
double FactorWithinPeaks(const IonTraces& traces) {
    constexpr std::size_t leastIons = 4;
    constexpr double medianOfSquaredNormal = 0.455;
    std::vector<std::vector<std::pair<double, double>>> rootsOfStep(traces.ionsOfScan.size());
    for (const Trace& trace : traces.ions) {
        for (std::size_t i = 1; i < trace.points.size(); ++i) {
            const TracePoint& before = trace.points[i - 1];
            const TracePoint& point = trace.points[i];
            if (point.scan == before.scan + 1 && !point.clipped && !before.clipped)
                rootsOfStep[static_cast<std::size_t>(point.scan)].emplace_back(std::sqrt(before.intensity),
                                                                               std::sqrt(point.intensity));
        }
    }
    std::vector<double> factors;
    for (const auto& roots : rootsOfStep) {
        if (roots.size() < leastIons)
            continue;
        double sumBefore = 0;
        double sumAfter = 0;
        for (const auto& [before, after] : roots) {
            sumBefore += before;
            sumAfter += after;
        }
        for (const auto& [before, after] : roots)
            factors.push_back(4 * Square(after * sumBefore - before * sumAfter) /
                              (Square(sumBefore) + Square(sumAfter)));
    }
    return Median(std::move(factors)) / medianOfSquaredNormal;
}

/// The typical intensity with which ions appear and disappear.
double RecordingThreshold(const IonTraces& traces) {
    std::vector<double> edges;
    for (const Trace& trace : traces.ions) {
        for (std::size_t i = 0; i < trace.points.size(); ++i) {
            if (trace.points[i].scan > (i == 0 ? 0 : trace.points[i - 1].scan + 1))
                edges.push_back(trace.points[i].intensity);
        }
    }
    return Quantile(std::move(edges), 0.25);
}

}  // namespace

Noise::Noise(const IonTraces& traces) : threshold(RecordingThreshold(traces)) {
    std::vector<double> all;
    for (const Trace& trace : traces.ions) {
        const std::vector<double> own = QuietFactors(trace);
        factors.push_back(own.size() >= leastStretches ? Median(own) : 0);
        all.insert(all.end(), own.begin(), own.end());
    }
    // A run without background shows its noise only within its peaks, and by where its threshold was set.
    constexpr double deviationsInThreshold = 3;
    const double typical = all.size() >= leastStretches
                               ? Median(all)
                               : std::max(FactorWithinPeaks(traces), threshold / Square(deviationsInThreshold));
    for (double& factor : factors)
        factor = std::max(factor, typical);
}

double Noise::Variance(std::size_t ion, double intensity) const {
    constexpr double thresholdDoubt = 0.3;
    constexpr double neverExact = 1e-12;
    return factors[ion] * std::max(intensity, threshold) + Square(thresholdDoubt * threshold) + neverExact;
}

}  // namespace zarnms::dravo
