/*
 * Copies and merges plot ranges, so that plots shown together share an m/z axis and, where wanted,
 * their intensities.
 */
#include "display/model/zoom.h"

#include <algorithm>

#include "common/view/plot_view_props.h"
#include "shell/windows/document.h"

namespace zarnms {

void FollowZoom(PlotRange& range, const PlotRange& leader, bool withIntensities) {
    range.xMin = leader.xMin;
    range.xMax = leader.xMax;
    range.xScale = leader.xScale;
    range.zoomed = leader.zoomed;
    if (withIntensities) {
        range.yMin = leader.yMin;
        range.yMax = leader.yMax;
    }
}

void WidenToHold(PlotRange& range, const PlotRange& other) {
    range.xMin = std::min(range.xMin, other.xMin);
    range.xMax = std::max(range.xMax, other.xMax);
}

PaneRanges MakePaneRanges(const PlotRange& upper, const PlotRange& lower, const CCompareResultViewProp& comparison) {
    PaneRanges ranges{upper, lower, comparison.peaks.LabelThreshold()};
    // Only the lower limit becomes common; each plot keeps its own `yMax`. Minima of 0 and 5 make
    // both plots begin at 0.
    ranges.upper.yMin = ranges.lower.yMin = std::min(upper.yMin, lower.yMin);
    return ranges;
}

}  // namespace zarnms
