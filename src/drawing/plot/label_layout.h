#pragma once

#include <QRectF>

#include <span>
#include <vector>

#include "drawing/plot/peak_label.h"

namespace zarnms {

class CStructurePicture;
class PlotFrame;

/// How far the labels that had to be hidden at the two ends of the axis stick out.
struct LabelOverhang {
    double left = 0;
    double right = 0;
};

/// From left to right; at one place the first spectrum's peaks come first, and of those the tallest.
void SortLabels(std::vector<CPeakLabel>& labels, double baseline);

/// Hides every label that would stick out of the axes, cross a taller stick or touch the drawn label of a taller peak.
/// Of two equally tall peaks the left one keeps its label. The labels must be sorted.
LabelOverhang LayoutLabels(std::span<CPeakLabel> labels, const PlotFrame& frame);

/// The outline of the sticks and labels on one side of the baseline, for finding room for a structure.
class CPeakLabelLayout {
public:
    CPeakLabelLayout(std::span<const CPeakLabel> labels, const PlotFrame& frame, bool belowBaseline);

    /// The rectangle between `left` and `right`, clear of all sticks and labels, in which the picture is largest.
    /// Empty when there is none of a useful size.
    QRectF FindFreeRect(double left, double right, const CStructurePicture& picture) const;

private:
    int ColumnAt(double x) const;

    QRectF area;
    bool belowBaseline = false;
    double columnWidth = 1;
    QSizeF margin;
    double minHeight = 0;
    /// For each column, how far it is free from the edge of the area that faces away from the baseline.
    std::vector<double> freeDepth;
};

/// The larger the better: the scale at which the picture fits, and for equal scales the rectangle's shorter side.
std::pair<double, double> RateArea(const QRectF& area, const CStructurePicture& picture);

}  // namespace zarnms
