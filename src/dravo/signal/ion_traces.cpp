#include "dravo/signal/ion_traces.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zarnms::dravo {
namespace {

/// The intensity from which the detector is saturated: the run's highest, if that recurs. Else infinity.
double Ceiling(const Recording& recording) {
    constexpr double sameReading = 0.9995;
    constexpr int leastRecurrences = 3;
    double highest = 0;
    for (const auto& scan : recording.scans) {
        for (const Recording::Point& point : scan)
            highest = std::max<double>(highest, point.intensity);
    }
    std::ptrdiff_t recurrences = 0;
    for (const auto& scan : recording.scans)
        recurrences +=
            std::ranges::count_if(scan, [&](auto point) { return point.intensity >= sameReading * highest; });
    return recurrences >= leastRecurrences ? sameReading * highest : std::numeric_limits<double>::infinity();
}

void Accumulate(Trace& trace, const TracePoint& point) {
    if (trace.points.empty() || trace.points.back().scan != point.scan) {
        trace.points.push_back(point);
        return;
    }
    TracePoint& sum = trace.points.back();
    sum.intensity += point.intensity;
    sum.mz += (point.mz - sum.mz) * (point.intensity / sum.intensity);
    sum.clipped = sum.clipped || point.clipped;
}

/// A scan without points between two that have them was lost, as when a data system drops one: every compound and
/// the background leave ions in each scan. Taken as a scan in which no ion was seen, it would part every peak across
/// it in two, and one at the top of a compound's peak would leave two halves with spectra of neither.
bool IsLost(const Recording& recording, std::size_t scan) {
    return recording.scans[scan].empty() && scan > 0 && scan + 1 < recording.scans.size() &&
           !recording.scans[scan - 1].empty() && !recording.scans[scan + 1].empty();
}

}  // namespace

std::span<const TracePoint> Trace::Within(ScanRange range) const {
    const auto first = std::ranges::lower_bound(points, range.first, {}, &TracePoint::scan);
    return {first, std::find_if(first, points.end(), [&](const TracePoint& point) { return point.scan > range.last; })};
}

Series Trace::Intensities(ScanRange range) const {
    Series series(range);
    for (const TracePoint& point : Within(range))
        series[point.scan] = point.intensity;
    return series;
}

ScanRange IonTraces::Clamped(ScanRange range) const {
    return {std::max(range.first, 0), std::min(range.last, Scans().last)};
}

IonTraces MakeIonTraces(const Recording& recording, const MassAxis& axis, int combinedScans) {
    const double ceiling = Ceiling(recording);
    const auto group = static_cast<std::size_t>(combinedScans);
    IonTraces traces{{}, std::vector<std::vector<std::size_t>>(recording.scans.size() / group), combinedScans};
    for (std::size_t scan = 0; scan < traces.ionsOfScan.size() * group; ++scan) {
        // A lost scan takes the mean of its neighbours.
        const bool lost = IsLost(recording, scan);
        const float share = lost ? 0.5F : 1.0F;
        const std::array neighbours{scan - 1, scan + 1};
        for (const std::size_t source : lost ? std::span<const std::size_t>(neighbours) : std::span(&scan, 1)) {
            for (const auto& [mz, intensity] : recording.scans[source]) {
                const int channel = axis.ChannelOf(mz);
                const TracePoint point{static_cast<int>(scan / group), share * intensity / static_cast<float>(group),
                                       axis.IsAccurate() ? mz : static_cast<float>(channel), intensity >= ceiling};
                if (point.mz < 1 || point.intensity == 0)
                    continue;
                traces.ions.resize(std::max(traces.ions.size(), static_cast<std::size_t>(channel) + 1));
                Accumulate(traces.ions[static_cast<std::size_t>(channel)], point);
            }
        }
    }
    std::erase_if(traces.ions, [](const Trace& trace) { return trace.points.empty(); });
    for (std::size_t ion = 0; ion < traces.ions.size(); ++ion) {
        for (const TracePoint& point : traces.ions[ion].points)
            traces.ionsOfScan[static_cast<std::size_t>(point.scan)].push_back(ion);
    }
    return traces;
}

}  // namespace zarnms::dravo
