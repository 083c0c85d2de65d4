#include "dravo/signal/ion_traces.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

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

/// The scans with points that a scan without points lies between, where it lies between two. Such scans were lost,
/// as when a data system drops one or a few: every compound and the background leave ions in each scan. Taken as
/// scans in which no ion was seen, they would part every peak across them in two, and those at the top of a compound's
/// peak would leave two halves with spectra of neither. A stretch too long to bridge, as of a run paused, is no part
/// of one recording (see `PartedAt`).
struct Bridge {
    std::size_t before = 0;
    std::size_t after = 0;

    bool Spans(std::size_t scan) const { return before < scan && scan < after; }
    /// How far the scan lies from `before` towards `after`.
    float Share(std::size_t scan) const {
        return static_cast<float>(scan - before) / static_cast<float>(after - before);
    }
};

std::vector<Bridge> BridgesOf(const Recording& recording) {
    std::vector<Bridge> bridges(recording.scans.size());
    std::optional<std::size_t> before;
    for (std::size_t scan = 0; scan < recording.scans.size(); ++scan) {
        if (recording.scans[scan].empty())
            continue;
        if (before && scan > *before + 1) {
            for (std::size_t lost = *before + 1; lost < scan; ++lost)
                bridges[lost] = {*before, scan};
        }
        before = scan;
    }
    return bridges;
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
    const std::vector<Bridge> bridges = BridgesOf(recording);
    for (std::size_t scan = 0; scan < traces.ionsOfScan.size() * group; ++scan) {
        // A lost scan takes what lies on the straight line between the scans beside it.
        const Bridge& bridge = bridges[scan];
        using Source = std::pair<std::size_t, float>;
        const std::array<Source, 2> sources =
            bridge.Spans(scan)
                ? std::array{Source(bridge.before, 1 - bridge.Share(scan)), Source(bridge.after, bridge.Share(scan))}
                : std::array{Source(scan, 1.0F), Source(scan, 0.0F)};
        for (const auto& [source, share] : sources) {
            if (share == 0)
                continue;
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
