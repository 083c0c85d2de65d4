#pragma once

#include <QPainter>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "drawing/plot/plot_frame.h"

namespace zarnms {

/// What an axis spans. One whose `high` is not above its `low` has no ticks, and puts every value at its start.
struct PlotAxis {
    QString title;
    double low = 0;
    double high = 0;
};

struct AxisLabel {
    double value = 0;
    QString text;
};

/// About `count` round values of the axis, each with the digits that tell it from its neighbours.
std::vector<AxisLabel> MakeAxisLabels(const PlotAxis& axis, int count);

/// Values over retention time, against an axis at the left and, optionally, another at the right. It is sized for the
/// painter's font and draws in its pen.
class TimePlot {
public:
    enum class Side { Left, Right };

    /// `margin` keeps the data that far from the axes, as markers need.
    TimePlot(QPainter& painter, const QRect& rect, PlotAxis time, PlotAxis left, std::optional<PlotAxis> right = {},
             double margin = 0);

    /// Nothing should be drawn in a plot that is not.
    bool IsLargeEnough() const { return frame.IsLargeEnough() && dataRect.height() > 0; }
    const QRectF& AxisRect() const { return frame.AxisRect(); }
    /// What the three ranges are mapped onto.
    const QRectF& DataRect() const { return dataRect; }

    QPointF PointOf(double minutes, double value, Side side) const;

    void DrawAxes() const;
    /// Joins points of time and value, which are in order of time, and leaves out what lies outside the axes.
    void DrawTrace(std::span<const QPointF> points, Side side) const;

private:
    double RowOf(double value, const PlotAxis& axis) const;
    double WidthOf(const std::vector<AxisLabel>& labels) const;

    QPainter& painter;
    QRect rect;
    PlotFrame frame;
    PlotAxis time;
    PlotAxis left;
    std::optional<PlotAxis> right;
    std::vector<AxisLabel> leftLabels;
    std::vector<AxisLabel> rightLabels;
    QRectF dataRect;
};

}  // namespace zarnms
