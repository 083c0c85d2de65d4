#include "dravo/signal/noise.h"

#include <algorithm>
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
    // A run without background shows its noise only by where its threshold was set.
    constexpr double deviationsInThreshold = 3;
    const double typical = all.size() >= leastStretches ? Median(all) : threshold / Square(deviationsInThreshold);
    for (double& factor : factors)
        factor = std::max(factor, typical);
}

double Noise::Variance(std::size_t ion, double intensity) const {
    constexpr double thresholdDoubt = 0.3;
    constexpr double neverExact = 1e-12;
    return factors[ion] * std::max(intensity, threshold) + Square(thresholdDoubt * threshold) + neverExact;
}

}  // namespace zarnms::dravo
