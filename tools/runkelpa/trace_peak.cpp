#include "runkelpa/trace_peak.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dravo/signal/statistics.h"

namespace zarnms::kelpa {
namespace {

/// Two maxima are two peaks when the trace between them falls below this share of the lower.
constexpr double valleyShare = 0.6;
/// A peak ends at this share of its height.
constexpr double footShare = 0.02;
/// Fewer points beside a peak say nothing of the baseline: the ion is then there all the time.
constexpr std::size_t leastBaselinePoints = 5;
/// Other peaks may fill much of the trace, so the baseline is a low quantile, and the noise is taken from the steps
/// between neighbouring points.
constexpr double baselineQuantile = 0.25;
constexpr double deviationPerMedianStep = 1.048;

using Levels = std::vector<double>;
using Position = std::ptrdiff_t;

bool Holds(const Levels& levels, Position i) {
    return i >= 0 && i < std::ssize(levels);
}

/// Bridges single scans in which the ion was missed, and evens out the spray's flicker.
Levels Smooth(std::span<const TracePoint> trace) {
    Levels bridged;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const bool missed = i > 0 && i + 1 < trace.size() && trace[i].intensity == 0;
        bridged.push_back(missed ? std::min(trace[i - 1].intensity, trace[i + 1].intensity) : trace[i].intensity);
    }
    Levels smooth = bridged;
    for (std::size_t i = 1; i + 1 < smooth.size(); ++i)
        smooth[i] = (bridged[i - 1] + 2 * bridged[i] + bridged[i + 1]) / 4;
    return smooth;
}

/// Heights above the lowest point of the trace: an ion that is there all the time is parted into peaks by its dips
/// as one that comes and goes is by its absence.
Levels AboveFloor(Levels levels) {
    if (!levels.empty()) {
        const double floor = std::ranges::min(levels);
        for (double& level : levels)
            level -= floor;
    }
    return levels;
}

/// The maximum reached from `start` by going uphill: the top of the peak on whose flank it lies.
Position Ascend(const Levels& levels, Position start) {
    for (Position top = start;; start = top) {
        for (const int step : {-1, 1}) {
            if (Holds(levels, start + step) && levels[start + step] > levels[top])
                top = start + step;
        }
        if (top == start)
            return top;
    }
}

/// The highest point that can be reached from `start` without crossing a valley; the first of equal ones. The climb
/// goes from maximum to maximum, and each valley is measured against the lower of the two: measured against a point low
/// on a flank, the valleys beside any other peak within reach would be too shallow to part it.
Position Climb(const Levels& levels, Position start) {
    Position apex = Ascend(levels, start);
    for (Position from = -1; from != apex;) {
        from = apex;
        for (const int step : {-1, 1}) {
            for (Position i = from + step; Holds(levels, i) && levels[i] > valleyShare * levels[from]; i += step) {
                if (levels[i] > levels[from] || (levels[i] == levels[from] && i < from)) {
                    const Position top = Ascend(levels, i);
                    if (levels[top] > levels[apex] || (levels[top] == levels[apex] && top < apex))
                        apex = top;
                    break;
                }
            }
        }
    }
    return apex;
}

/// The foot of the peak on one side, or the valley before the next.
Position FindEnd(const Levels& levels, Position apex, int step) {
    Position lowest = apex;
    for (Position i = apex + step; Holds(levels, i) && levels[lowest] > footShare * levels[apex]; i += step) {
        if (levels[i] <= levels[lowest])
            lowest = i;
        else if (valleyShare * levels[i] > levels[lowest])
            break;
    }
    return lowest;
}

struct Crossing {
    Position lastAbove;
    double time;
};

/// Where the trace, coming from the peak's end, first reaches `level`. A dip on the top thus does not narrow the peak.
Crossing FindCrossing(std::span<const TracePoint> trace, Position end, Position apex, double level) {
    const int step = end < apex ? 1 : -1;
    Position i = end;
    while (i != apex && trace[i].intensity < level)
        i += step;
    if (i == end || trace[i].intensity < level)
        return {i, trace[i].retentionTime};
    const TracePoint& above = trace[i];
    const TracePoint& below = trace[i - step];
    return {i, std::lerp(below.retentionTime, above.retentionTime,
                         (level - below.intensity) / (above.intensity - below.intensity))};
}

/// The standard deviation of intensities from the steps between neighbours, which the slope of a peak adds to.
double NoiseOfSteps(const Levels& levels) {
    Levels steps;
    for (std::size_t i = 1; i < levels.size(); ++i)
        steps.push_back(std::abs(levels[i] - levels[i - 1]));
    return deviationPerMedianStep * dravo::Median(std::move(steps));
}

/// The same from the departures from a straight line through both neighbours, which the bend of a peak adds to.
double NoiseOfBends(const Levels& levels) {
    // A bend of normal noise has √6 times its deviation, and half of them lie within 0.6745 of theirs.
    constexpr double deviationPerMedianBend = 0.6052;
    Levels bends;
    for (std::size_t i = 1; i + 1 < levels.size(); ++i)
        bends.push_back(std::abs(levels[i - 1] - 2 * levels[i] + levels[i + 1]));
    return deviationPerMedianBend * dravo::Median(std::move(bends));
}

void MeasureBaseline(std::span<const TracePoint> trace, Position first, Position last, TracePeak& peak) {
    const bool coversTrace = trace.size() - (last - first + 1) < leastBaselinePoints;
    Levels beside;
    for (Position i = 0; i < std::ssize(trace); ++i) {
        if (coversTrace || i < first || i > last)
            beside.push_back(trace[i].intensity);
    }
    // A peak that fills its trace, as in a run of a minute or two, has no baseline beside it: the steps of its own rise
    // and fall would make it as weak as its noise, and its noise is the lesser of the two measures, since it shows in
    // both. A trace of a few scans, as of a run cut to a dozen, is the peak itself, and shows no noise: the noise is
    // then that of an empty baseline.
    if (beside.size() >= leastBaselinePoints)
        peak.noise = coversTrace ? std::min(NoiseOfSteps(beside), NoiseOfBends(beside)) : NoiseOfSteps(beside);
    peak.baseline = std::min(dravo::Quantile(std::move(beside), baselineQuantile), peak.height);
}

}  // namespace

TracePeak MeasurePeak(std::span<const TracePoint> trace, std::size_t start) {
    const Levels levels = AboveFloor(Smooth(trace));
    const Position summit = Climb(levels, static_cast<Position>(start));
    const Position first = FindEnd(levels, summit, -1);
    const Position last = FindEnd(levels, summit, 1);
    const Position apex =
        std::ranges::max_element(trace.subspan(first, last - first + 1), {}, &TracePoint::intensity) - trace.begin();

    TracePeak peak{.apex = static_cast<std::size_t>(apex), .height = trace[apex].intensity};
    MeasureBaseline(trace, first, last, peak);
    for (Position i = first; i < last; ++i)
        peak.area +=
            (trace[i].intensity + trace[i + 1].intensity) / 2 * (trace[i + 1].retentionTime - trace[i].retentionTime);

    const double halfHeight = (peak.height + peak.baseline) / 2;
    const Crossing rise = FindCrossing(trace, first, apex, halfHeight);
    const Crossing fall = FindCrossing(trace, last, apex, halfHeight);
    peak.firstOfTop = rise.lastAbove;
    peak.lastOfTop = fall.lastAbove;
    peak.width = fall.time - rise.time;
    return peak;
}

}  // namespace zarnms::kelpa
