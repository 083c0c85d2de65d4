/*
 * Turns one maximum of a series into its apex, extent, base, height and width. `MeasurePeak` walks
 * to a foot on either side, takes the lower one as the base, and from there gets the levels at
 * which `Summit` centres the apex and `Crossing` finds the edges at half height. The order
 * matters: `Summit` reads top, extent, base and height from the partly filled `PeakShape`.
 */
#include "dravo/signal/peak_shape.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zarnms::dravo {
namespace {

/// The apex is the centre of what lies above this share of the height.
constexpr double crownLevel = 0.5;

/// Walks downhill until the series has all but stopped falling. A flat top is not yet the foot.
int Foot(const Series& series, int top, int limit, int step) {
    constexpr double noticeableFall = 0.004;
    constexpr double mostOfTheDrop = 0.5;
    int lowest = top;
    for (int scan = top; scan != limit + step; scan += step)
        lowest = series.At(scan) < series.At(lowest) ? scan : lowest;
    const double drop = series.At(top) - series.At(lowest);

    int foot = top;
    for (int scan = top; scan != lowest + step; scan += step) {
        const bool descended = series.At(top) - series.At(foot) > mostOfTheDrop * drop;
        // A new foot must lie below the last by 0.4% of the drop for each scan between them,
        // counted up to the patience. With the foot 8 scans from the top the patience is 4, and a
        // scan 3 further must lie 1.2% lower. Until half the drop is behind, waiting does not end
        // the walk.
        const int patience = 2 + std::abs(foot - top) / 4;
        if (series.At(scan) < series.At(foot) - noticeableFall * drop * std::min(std::abs(scan - foot), patience))
            foot = scan;
        else if (descended && std::abs(scan - foot) >= patience)
            break;
    }
    return foot;
}

/// Where the series first falls to `level` on the way from the top to the foot.
std::optional<double> Crossing(const Series& series, int top, int foot, double level) {
    const int step = foot < top ? -1 : 1;
    for (int scan = top; scan != foot; scan += step) {
        const double here = series.At(scan);
        const double next = series.At(scan + step);
        // From 80 at scan 10 to 40 at scan 11, a level of 50 is crossed at 10 + 30 / 40 = 10.75.
        if (next <= level && here > next)
            return scan + step * (here - level) / (here - next);
    }
    return std::nullopt;
}

}  // namespace

double Summit(const Series& series, const PeakShape& peak, double level) {
    constexpr int leastScansForCentroid = 5;
    ScanRange crown{peak.top, peak.top};
    while (crown.first > peak.extent.first && series.At(crown.first - 1) > level)
        --crown.first;
    while (crown.last < peak.extent.last && series.At(crown.last + 1) > level)
        ++crown.last;

    // Few scans are better served by the bell curve through the highest three.
    if (crown.Size() < leastScansForCentroid) {
        constexpr double floorShare = 0.02;
        const auto logAt = [&](int scan) {
            return std::log(std::max((series.At(scan) - peak.base) / peak.height, floorShare));
        };
        const double before = logAt(peak.top - 1);
        const double after = logAt(peak.top + 1);
        // The logarithm at the top is 0, so the neighbours suffice: at 0.5 and 0.25 of the height
        // they put the apex 1/6 scan before the top.
        return peak.top + (before + after < 0 ? std::clamp((before - after) / (2 * (before + after)), -1.0, 1.0) : 0);
    }
    double sum = 0;
    double moment = 0;
    for (int scan = crown.first; scan <= crown.last; ++scan) {
        sum += series.At(scan) - level;
        moment += (series.At(scan) - level) * scan;
    }
    return moment / sum;
}

PeakShape MeasurePeak(const Series& series, int top, ScanRange limits) {
    PeakShape peak;
    peak.top = top;
    peak.apex = top;
    peak.extent = {Foot(series, top, limits.first, -1), Foot(series, top, limits.last, 1)};
    // The braces make `minmax` return values; given two plain arguments it would return references
    // to expired temporaries.
    const auto [lowerFoot, higherFoot] = std::minmax({series.At(peak.extent.first), series.At(peak.extent.last)});
    peak.base = lowerFoot;
    peak.height = series.At(top) - peak.base;
    peak.width = 1;
    if (peak.height <= 0)
        return peak;

    // Below the higher foot the crown would be cut off on that side only, which would pull the
    // centre to the other.
    peak.apex = Summit(series, peak, std::max(peak.base + crownLevel * peak.height, higherFoot));
    const auto rise = Crossing(series, top, peak.extent.first, peak.base + peak.height / 2);
    const auto fall = Crossing(series, top, peak.extent.last, peak.base + peak.height / 2);
    // The lower foot is the base, so at least one side crosses half height. With the apex at 10.2
    // and only a fall at 13, the width is 5.6.
    const double mirrored = 2 * std::abs(rise.value_or(fall.value_or(top)) - peak.apex);
    peak.width = std::max(1.0, rise && fall ? *fall - *rise : mirrored);
    return peak;
}

}  // namespace zarnms::dravo
