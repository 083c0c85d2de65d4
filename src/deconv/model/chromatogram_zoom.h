#pragma once

#include <vector>

#include "common/view/plot_view_props.h"
#include "deconv/model/table/result_table.h"

namespace zarnms {

/// What the chromatogram shows. The two vertical ranges are in their scales: see `ToAxis`.
struct ChromatogramRanges {
    /// In minutes.
    ValueRange time{0, 10};
    ValueRange abundance{0, 1};
    ValueRange tic{0, 100};
    bool zoomed = false;
    AxisScale abundanceScale = AxisScale::Linear;
    AxisScale ticScale = AxisScale::Linear;

    bool operator==(const ChromatogramRanges&) const = default;
};

/// A value in the scale of an axis, and back. A logarithmic axis puts 0 at `floor`.
double ToAxis(double value, AxisScale scale, double floor = leastAbundanceShown);
double FromAxis(double position, AxisScale scale);

/// The visible part of the chromatogram, with the history of its zooms.
class ChromatogramZoom {
public:
    const ChromatogramRanges& Ranges() const { return history[index]; }

    /// Shows everything, in the scales of the settings, and forgets the history. No range is empty.
    void ComputeFullRanges(const DeconvResultTable& table, const DravoResultsSettings& settings);

    /// Goes to the window, which is marked as zoomed, and forgets what could have been redone.
    void PushZoom(ChromatogramRanges window);

    bool CanUndo() const { return index > 0; }
    bool CanRedo() const { return index + 1 < history.size(); }
    /// Each does nothing when it cannot.
    void Undo();
    void Redo();

    /// Filters the table: when zoomed, down to the rows in the window; otherwise the full view is fitted to the rows
    /// that remain, and the history stays. Returns the index that the row `selected` has now; 0 when it is hidden.
    int Refilter(DeconvResultTable& table, const DravoResultsSettings& settings, int selected);

private:
    /// Never empty; the first is the full view.
    std::vector<ChromatogramRanges> history{ChromatogramRanges{}};
    std::size_t index = 0;
};

}  // namespace zarnms
