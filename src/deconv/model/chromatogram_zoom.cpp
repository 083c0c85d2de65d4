/*
 * Works out which ranges of time, abundance and total ion current the chromatogram shows, and
 * keeps them in a history with an index to the current entry. Ranges are held in axis positions,
 * so they pass through `ToAxis` when made from data and through `FromAxis` when a zoom window
 * becomes a row filter. Zooming, undo and redo touch only the history; the rows of the table
 * follow when `Refilter` is called afterwards.
 */
#include "deconv/model/chromatogram_zoom.h"

#include <algorithm>
#include <cmath>

#include "deconv/model/results_settings.h"

namespace zarnms {
namespace {

/// A range without extent gets a minute, or a decade, so that whatever is plotted in it has a place.
ValueRange NotEmpty(ValueRange range) {
    return range.high > range.low ? range : ValueRange{range.low, range.low + 1};
}

// Spans both the rows and the run, whose first and last points are taken as its ends, so the
// points have to be in order of time. The start goes down to a whole minute: 3.7 to 12.4 becomes 3
// to 12.4. With neither rows nor points the default range stands.
ValueRange FullTimeRange(const DeconvResultTable& table, bool groupView) {
    std::optional<ValueRange> range = table.GetTimeRange(groupView);
    if (!table.Tic().empty()) {
        const ValueRange run{table.Tic().front().retentionTime, table.Tic().back().retentionTime};
        range = range ? ValueRange{std::min(range->low, run.low), std::max(range->high, run.high)} : run;
    }
    return range ? NotEmpty({std::max(std::floor(range->low), 0.0), range->high}) : ChromatogramRanges().time;
}

// Linear and square root axes run from 0 to the highest value. A logarithmic one has no 0, so it
// starts at the lowest value, with the table's floor in place of 0, and ends at `fullAbundance`
// whatever the highest value is.
ValueRange FullAbundanceRange(const DeconvResultTable& table, bool groupView, AxisScale scale) {
    const ValueRange values = table.GetValueRange(groupView).value_or(ValueRange{});
    if (scale != AxisScale::Log)
        return {0, ToAxis(values.high > 0 ? values.high : fullAbundance, scale)};
    const double top = ToAxis(fullAbundance, scale);
    const double bottom = ToAxis(values.low, scale, table.AbundanceFloor());
    // A lowest value at or above the top would turn the range round or empty it, so one decade is
    // shown instead.
    return {bottom < top ? bottom : top - 1, top};
}

ValueRange FullTicRange(const std::vector<DravoTic>& tic, AxisScale scale) {
    if (tic.empty())
        return {0, 1};
    const auto [lowest, highest] = std::ranges::minmax(tic, {}, &DravoTic::abundance);
    // On a logarithmic axis 1000 to 1000000 gives 3 to 6, and a run that is 1000 throughout gives
    // 3 to 4.
    return NotEmpty({scale == AxisScale::Log ? ToAxis(lowest.abundance, scale) : 0, ToAxis(highest.abundance, scale)});
}

ChromatogramRanges FullRanges(const DeconvResultTable& table, const DravoResultsSettings& settings) {
    const CDravoViewProp& look = settings.views.chromatogram;
    const bool groupView = settings.GroupView(table.Kind());
    return {.time = FullTimeRange(table, groupView),
            .abundance = FullAbundanceRange(table, groupView, look.abundanceAxis),
            .tic = FullTicRange(table.Tic(), look.ticAxis),
            .abundanceScale = look.abundanceAxis,
            .ticScale = look.ticAxis};
}

// Converts with the scale stored in the window, which may differ from the one now in the settings.
FilterWindow WindowOf(const ChromatogramRanges& ranges, double floor, double threshold) {
    const AxisScale scale = ranges.abundanceScale;
    // A window that reaches down to the floor holds the rows without abundance, which are plotted there.
    const bool reachesFloor = ranges.abundance.low <= ToAxis(0, scale, floor);
    // The threshold can only raise the lower end: a window of 0.1 to 10 with threshold 0.5 keeps
    // 0.5 to 10. With threshold 20 both ends become 20, so the range is never reversed.
    const double low = std::max(reachesFloor ? 0 : FromAxis(ranges.abundance.low, scale), threshold);
    return {ranges.time, {low, std::max(low, FromAxis(ranges.abundance.high, scale))}};
}

}  // namespace

double ToAxis(double value, AxisScale scale, double floor) {
    if (scale == AxisScale::Log)
        return std::log10(value > 0 ? value : floor);
    return scale == AxisScale::Sqrt ? std::sqrt(std::max(value, 0.0)) : value;
}

// Does not undo the floor: a 0 put on a logarithmic axis comes back as the floor, which is why
// `WindowOf` tests for it.
double FromAxis(double position, AxisScale scale) {
    if (scale == AxisScale::Log)
        return std::pow(10, position);
    return scale == AxisScale::Sqrt ? position * position : position;
}

void ChromatogramZoom::ComputeFullRanges(const DeconvResultTable& table, const DravoResultsSettings& settings) {
    history = {FullRanges(table, settings)};
    index = 0;
}

void ChromatogramZoom::PushZoom(ChromatogramRanges window) {
    window.zoomed = true;
    // Drops the entries after the current one, so the new window lands at `index`. With four
    // entries and index 1, two are kept, the window becomes the third, and nothing is left to
    // redo.
    history.resize(++index);
    history.push_back(window);
}

void ChromatogramZoom::Undo() {
    if (CanUndo())
        --index;
}

void ChromatogramZoom::Redo() {
    if (CanRedo())
        ++index;
}

int ChromatogramZoom::Refilter(DeconvResultTable& table, const DravoResultsSettings& settings, int selected) {
    if (Ranges().zoomed) {
        // The filter bar of EI results has no abundance threshold.
        const double threshold = table.IsEi() ? 0 : settings.GetAbThreshold();
        return table.ApplyFilters(settings, selected, WindowOf(Ranges(), table.AbundanceFloor(), threshold));
    }
    // Only the first entry is not zoomed, so it is the current one here. The filters have to run
    // before the ranges are measured, since the full view is fitted to the rows that they leave.
    selected = table.ApplyFilters(settings, selected);
    history.front() = FullRanges(table, settings);
    return selected;
}

}  // namespace zarnms
