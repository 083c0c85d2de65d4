#include "dravo/signal/skew.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "dravo/signal/statistics.h"

namespace zarnms::dravo {
namespace {

/// The most of the time between two scans that is spent on measuring.
constexpr double dutyCycle = 0.9;

/// From 0 for the run's lowest mass to 1 for its highest.
double PlaceInScan(const IonTraces& traces, const Trace& trace) {
    const double lowest = traces.ions.front().points.front().mz;
    return (trace.points.front().mz - lowest) / (traces.ions.back().points.front().mz - lowest);
}

/// The place in the scan around which the run's intensity lies.
double CentreOfIons(const IonTraces& traces) {
    double sum = 0;
    double moment = 0;
    for (const Trace& trace : traces.ions) {
        const double place = PlaceInScan(traces, trace);
        for (const TracePoint& point : trace.points) {
            sum += point.intensity;
            moment += point.intensity * place;
        }
    }
    return moment / sum;
}

/// For each scan, the strongest of the peaks whose top is in it or next to it.
std::vector<const IonPeak*> Leaders(const IonTraces& traces, std::span<const IonPeak> peaks) {
    std::vector<const IonPeak*> leaders(traces.ionsOfScan.size());
    for (const IonPeak& peak : peaks) {
        const ScanRange near = traces.Clamped({peak.shape.top - 1, peak.shape.top + 1});
        for (int scan = near.first; scan <= near.last; ++scan) {
            const IonPeak*& leader = leaders[static_cast<std::size_t>(scan)];
            if (!leader || peak.signal > leader->signal)
                leader = &peak;
        }
    }
    return leaders;
}

/// Gives each point the value that the trace had `delay` scans earlier, less than a scan either way. The parabola
/// goes through the square roots, which follow a peak of few scans much better than the intensities do.
void Shift(Trace& trace, double delay, ScanRange run) {
    const Trace measured = trace;
    for (std::size_t i = 0; i < trace.points.size(); ++i) {
        TracePoint& point = trace.points[i];
        const auto rootAt = [&](std::size_t neighbour, int scan) -> double {
            if (!run.Contains(scan))
                return std::sqrt(point.intensity);
            const bool recorded = neighbour < measured.points.size() && measured.points[neighbour].scan == scan;
            return recorded ? std::sqrt(measured.points[neighbour].intensity) : 0;
        };
        const double before = rootAt(i - 1, point.scan - 1);
        const double here = std::sqrt(point.intensity);
        const double after = rootAt(i + 1, point.scan + 1);
        const double root = here - delay * (after - before) / 2 + Square(delay) * (after - 2 * here + before) / 2;
        point.intensity = static_cast<float>(Square(std::max(root, here / 2)));
    }
}

}  // namespace

double MeasureSkew(const IonTraces& traces, std::span<const IonPeak> peaks, ScanDirection direction) {
    constexpr double leastSignal = 15;
    constexpr double leastDistance = 0.08;
    constexpr std::size_t leastCompounds = 8;
    if (direction == ScanDirection::None || traces.ions.size() < 2)
        return 0;
    const std::vector<const IonPeak*> leaders = Leaders(traces, peaks);
    std::vector<double> skews;
    std::set<const IonPeak*> compounds;
    for (const IonPeak& peak : peaks) {
        const IonPeak& leader = *leaders[static_cast<std::size_t>(peak.shape.top)];
        const double distance =
            PlaceInScan(traces, traces.ions[peak.ion]) - PlaceInScan(traces, traces.ions[leader.ion]);
        if (peak.signal < leastSignal || std::abs(distance) < leastDistance || peak.clipped || leader.clipped)
            continue;
        // An ion that is measured later in each scan reaches its top in an earlier one.
        skews.push_back((leader.shape.apex - peak.shape.apex) / distance);
        compounds.insert(&leader);
    }
    const int sign = static_cast<int>(direction);
    const double most = dutyCycle / traces.combinedScans;
    return sign * (compounds.size() < leastCompounds ? most : std::clamp(sign * Median(std::move(skews)), 0.0, most));
}

void RemoveSkew(IonTraces& traces, double skew) {
    const double centre = CentreOfIons(traces);
    for (Trace& trace : traces.ions)
        Shift(trace, skew * (PlaceInScan(traces, trace) - centre), traces.Scans());
}

}  // namespace zarnms::dravo
