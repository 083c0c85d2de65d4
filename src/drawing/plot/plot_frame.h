#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace zarnms {

/// The axes of a chart and the area inside them, sized for the painter's font. It draws in the painter's pen.
class PlotFrame {
public:
    enum class Kind {
        /// The data reach the top.
        Chart,
        /// With room for a label above the tallest peak.
        Upright,
        /// Peaks rise and hang from the middle, with room for labels at both ends.
        Mirrored,
    };

    PlotFrame(QPainter& painter, const QRect& rect, Kind kind);

    bool IsMirrored() const { return mirrored; }
    /// Nothing should be drawn in a frame that is not.
    bool IsLargeEnough() const;

    /// The axis lines run along its left and bottom edges.
    const QRectF& AxisRect() const { return axisRect; }
    /// What the ranges of the data are mapped onto.
    const QRectF& DataRect() const { return dataRect; }
    double Baseline() const;
    /// Moves the ends of the axes inwards, for wider labels at the left and for an axis at the right.
    void NarrowAxes(double left, double right);
    void NarrowData(double left, double right) { dataRect.adjust(left, 0, -right, 0); }

    double LabelHeight() const { return labelHeight; }
    double DigitWidth() const { return digitWidth; }
    double MajorTick() const { return 2 * minorTick; }
    /// The small distance that keeps things apart.
    double Gap() const { return gap; }

    /// The column of a value on a scale that runs from `left` to `right` across the data.
    double ColumnOf(double value, double left, double right) const;

    void DrawAxisLines() const;
    /// `scale` is the number of steps in one m/z unit, a power of ten.
    void DrawMassAxis(double lowest, double highest, int scale) const;
    /// In percent. On a downward axis `lowest` is at the top, and is left to the upward axis above to label.
    void DrawIntensityAxis(double top, double bottom, double lowest, double highest, bool upward) const;

    /// A major tick when there is a label, else a minor one. A label that would leave the frame or touch the one
    /// before is left out; `previousEnd` carries that one's right end from call to call.
    void DrawBottomTick(double x, const QString& label, double& previousEnd) const;
    void DrawLeftTick(double y, bool major, const QString& label = {}) const;
    void DrawRightAxisLine() const;
    void DrawRightTick(double y, const QString& label) const;

private:
    void FillLine(double left, double top, double width, double height) const;

    QPainter& painter;
    QFontMetricsF metrics;
    QRectF outerRect;
    QRectF axisRect;
    QRectF dataRect;
    bool mirrored = false;
    double lineWidth = 1;
    double gap = 0;
    double labelHeight = 0;
    double digitWidth = 0;
    double minorTick = 0;
};

struct AxisTicks {
    double step = 0;
    double first = 0;
    int count = 0;
};

/// About `count` ticks, 1, 2 or 5 times a power of ten apart. Nothing for an empty range.
std::optional<AxisTicks> NiceAxisStep(double start, double end, int count);

}  // namespace zarnms
