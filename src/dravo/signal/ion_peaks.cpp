#include "dravo/signal/ion_peaks.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/parallel.h"
#include "dravo/signal/statistics.h"

namespace zarnms::dravo {
namespace {

/// How far a peak is followed to either side, in component widths.
constexpr int reachInWidths = 8;
/// A trace is cut into stretches where the ion is absent for longer.
constexpr int longestGap = 4;
/// What an absent point is taken to be, as a share of the threshold.
constexpr double absentLevel = 0.6;
/// However strong an ion is, it wavers by this share. Else every ripple on a solvent peak would count.
constexpr double ripple = 0.012;

/// A running mean over one scan more to each side for each further dozen scans of component width.
Series Smoothed(const Series& series, int componentWidth) {
    constexpr int scansPerStep = 12;
    const int half = (componentWidth - 1) / scansPerStep;
    if (half == 0)
        return series;
    const ScanRange range = series.Range();
    Series smoothed(range);
    for (int scan = range.first; scan <= range.last; ++scan) {
        for (int other = scan - half; other <= scan + half; ++other)
            smoothed[scan] += series.At(std::clamp(other, range.first, range.last)) / (2 * half + 1);
    }
    return smoothed;
}

class StretchSearch {
public:
    StretchSearch(const IonTraces& traces, std::size_t ion, ScanRange range, const Noise& noise,
                  const Settings& settings)
        : trace(traces.ions[ion]),
          ion(ion),
          range(range),
          noise(noise),
          settings(settings),
          series(trace.Intensities(range)) {
        for (int scan = range.first; scan <= range.last; ++scan)
            series[scan] = std::max(series[scan], absentLevel * noise.Threshold());
        series = Smoothed(series, settings.Width());
    }

    void AddPeaksTo(std::vector<IonPeak>& peaks) const {
        std::vector<int> tops;
        for (int scan = range.first + 1; scan < range.last; ++scan) {
            if (series.At(scan) > series.At(scan - 1) && series.At(scan) >= series.At(scan + 1) &&
                Signal(scan, ripple) >= settings.LeastIonSignal())
                tops.push_back(scan);
        }
        for (std::size_t i = 0; i < tops.size(); ++i) {
            const int top = tops[i];
            const int first = std::max(i > 0 ? tops[i - 1] : range.first, top - Reach());
            const int last = std::min(i + 1 < tops.size() ? tops[i + 1] : range.last, top + Reach());
            const PeakShape shape = MeasurePeak(series, top, {first, last});
            if (shape.height > 0 && !IsSpike(shape)) {
                peaks.push_back({ion, shape, Signal(top, 0),
                                 std::ranges::any_of(trace.Within(shape.extent), &TracePoint::clipped)});
            }
        }
    }

private:
    int Reach() const { return reachInWidths * settings.Width(); }

    /// The level to which the trace falls before it rises above the top again. Of equal tops the first is the higher.
    /// The mean of two scans is taken where that is flat, lest one low reading pass for a valley.
    double Valley(int top, int step) const {
        const double height = series.At(top);
        double lowest = height;
        for (int scan = top + step; range.Contains(scan) && std::abs(scan - top) <= Reach(); scan += step) {
            const double value = series.At(scan);
            if (step < 0 ? value >= height : value > height)
                break;
            const double deviation = std::sqrt(noise.Variance(ion, value));
            lowest = std::min({lowest, value + deviation, (value + series.At(scan - step)) / 2});
        }
        return lowest;
    }

    double Signal(int top, double wavering) const {
        const double height = series.At(top);
        const double valley = std::max(Valley(top, -1), Valley(top, 1));
        return (height - valley) / std::sqrt(noise.Variance(ion, height) + Square(wavering * height));
    }

    /// A discharge or a stray particle shows in one scan only.
    bool IsSpike(const PeakShape& shape) const {
        constexpr double leastFlank = 0.03;
        return std::max(series.At(shape.top - 1), series.At(shape.top + 1)) - shape.base < leastFlank * shape.height;
    }

    const Trace& trace;
    std::size_t ion;
    ScanRange range;
    const Noise& noise;
    const Settings& settings;
    Series series;
};

}  // namespace

std::vector<IonPeak> FindIonPeaks(const IonTraces& traces, const Noise& noise, const Settings& settings) {
    std::vector<std::vector<IonPeak>> peaksOfIon(traces.ions.size());
    ParallelFor(traces.ions.size(), [&](std::size_t ion) {
        const std::vector<TracePoint>& points = traces.ions[ion].points;
        for (std::size_t first = 0, end = 1; end <= points.size(); ++end) {
            if (end < points.size() && points[end].scan - points[end - 1].scan <= longestGap)
                continue;
            if (end - first > 1) {
                const ScanRange range = traces.Clamped({points[first].scan - 2, points[end - 1].scan + 2});
                StretchSearch(traces, ion, range, noise, settings).AddPeaksTo(peaksOfIon[ion]);
            }
            first = end;
        }
    });
    std::vector<IonPeak> peaks;
    for (const std::vector<IonPeak>& some : peaksOfIon)
        peaks.insert(peaks.end(), some.begin(), some.end());
    std::ranges::stable_sort(peaks, {}, [](const IonPeak& peak) { return peak.shape.apex; });
    return peaks;
}

double TypicalWidth(std::vector<IonPeak> peaks) {
    constexpr std::size_t strongOneIn = 4;
    std::ranges::stable_sort(peaks, std::greater(), &IonPeak::signal);
    std::vector<double> widths;
    for (std::size_t i = 0; i * strongOneIn < peaks.size(); ++i)
        widths.push_back(peaks[i].shape.width);
    return Median(std::move(widths));
}

}  // namespace zarnms::dravo
