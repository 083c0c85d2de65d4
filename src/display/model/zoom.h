#pragma once

#include "common/spectrum/plot_range.h"

// How the ranges of a window's plots keep in step.

namespace zarnms {

class CCompareResultViewProp;
struct PaneRanges;

/// Takes the m/z axis of `leader` and, if asked, its intensities. The label threshold and the anchor stay.
void FollowZoom(PlotRange& range, const PlotRange& leader, bool withIntensities);

/// Widens the m/z axis to hold that of `other`. Both must be in whole m/z.
void WidenToHold(PlotRange& range, const PlotRange& other);

/// What `CZarnmsDocument::GetZoom` answers, given the ranges of the document's two plots: both begin at the lower of
/// their least intensities, and the label threshold is that of the comparison.
PaneRanges MakePaneRanges(const PlotRange& upper, const PlotRange& lower, const CCompareResultViewProp& comparison);

}  // namespace zarnms
