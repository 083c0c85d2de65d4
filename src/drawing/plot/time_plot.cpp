/*
 * Lays out and draws a chart of values over time, with one or two value axes. The constructor does
 * the measuring in a fixed order: the frame's height decides how many value labels there are,
 * their widths narrow the frame, and the narrowed frame gives the data rectangle. Points and value
 * ticks are then mapped through that rectangle, so traces and axes agree. Time labels are made
 * only when the axes are drawn, since their number depends on the final width.
 */
#include "drawing/plot/time_plot.h"

#include <algorithm>
#include <cmath>

#include "drawing/painting.h"

namespace zarnms {
namespace {

// The width allowed for each time label, in digits.
constexpr int digitsPerTimeLabel = 7;
// The height allowed for each value label, in label heights, which leaves a blank line between
// neighbours.
constexpr int linesPerValueLabel = 2;
constexpr int maxValueLabels = 8;
/// From here on an axis is labelled in powers of ten.
constexpr double largeValue = 1e5;

// The result is not clamped: a value outside the axis gives less than 0 or more than 1, and
// DrawTrace leaves it to the clip. An axis without extent gives 0, which avoids dividing by zero.
double FractionOf(double value, const PlotAxis& axis) {
    return axis.high > axis.low ? (value - axis.low) / (axis.high - axis.low) : 0;
}

// The decimal exponent of a positive value: 5 for 250000 and -1 for 0.1. Zero has no logarithm, so
// it must not be passed.
int Magnitude(double value) {
    // A step of 0.1 may be stored as a little less.
    constexpr double slack = 1e-9;
    return static_cast<int>(std::floor(std::log10(value) + slack));
}

/// The rectangle without the lines of the titles above and below.
QRect BetweenTitles(const QPainter& painter, const QRect& rect) {
    const int line = static_cast<int>(std::ceil(MetricsOn(painter, painter.font()).height()));
    // The upper title gets a quarter of a line more than the lower one. A line of 16 takes 20 off
    // the top, 16 off the bottom and 5 off each side.
    return rect.adjusted(line / 3, line + line / 4, -line / 3, -line);
}

}  // namespace

std::vector<AxisLabel> MakeAxisLabels(const PlotAxis& axis, int count) {
    const auto ticks = NiceAxisStep(axis.low, axis.high, count);
    if (!ticks)
        return {};
    const double largest = std::max(std::abs(axis.low), std::abs(axis.high));
    const int exponent = largest >= largeValue ? Magnitude(largest) : 0;
    // Enough decimals to show one step. With a largest value of 250000 and a step of 50000 the
    // exponents are 5 and 4, so one decimal gives 0.5e5, 1.0e5 and so on.
    const int decimals = std::max(exponent - Magnitude(ticks->step), 0);

    std::vector<AxisLabel> labels;
    for (int tick = 0; tick < ticks->count; ++tick) {
        // Multiplying, rather than adding the step repeatedly, keeps rounding errors from building
        // up along the axis.
        const double value = ticks->first + tick * ticks->step;
        const QString digits = QString::number(value / std::pow(10, exponent), 'f', decimals);
        // A tick this close to zero is zero with a rounding error, and would otherwise read as -0
        // or 0.0e5.
        if (std::abs(value) < ticks->step / 2)
            labels.push_back({0, "0"});
        else
            labels.push_back({value, exponent == 0 ? digits : digits + 'e' + QString::number(exponent)});
    }
    return labels;
}

TimePlot::TimePlot(QPainter& painter, const QRect& rect, PlotAxis timeAxis, PlotAxis leftAxis,
                   std::optional<PlotAxis> rightAxis, double margin)
    : painter(painter),
      rect(rect),
      frame(painter, BetweenTitles(painter, rect), PlotFrame::Kind::Chart),
      time(std::move(timeAxis)),
      left(std::move(leftAxis)),
      right(std::move(rightAxis)) {
    // A data height of 100 with labels 12 high has room for 4 steps of 24, hence 5 labels.
    const int room = static_cast<int>(frame.DataRect().height() / (linesPerValueLabel * frame.LabelHeight()));
    const int count = std::min(room + 1, maxValueLabels);
    leftLabels = MakeAxisLabels(left, count);
    if (right)
        rightLabels = MakeAxisLabels(*right, count);

    // The frame already leaves some space at the left, so only the excess narrows it: labels 60
    // wide with 45 free take 15 more.
    const double leftRoom = frame.AxisRect().left() - BetweenTitles(painter, rect).left();
    frame.NarrowAxes(std::max(WidthOf(leftLabels) - leftRoom, 0.0), right ? WidthOf(rightLabels) : 0);
    // Must follow NarrowAxes to use the final frame. A margin of more than half the height makes
    // this rectangle negative in height, which IsLargeEnough reports.
    dataRect = frame.DataRect().adjusted(0, margin, 0, -margin);
}

double TimePlot::WidthOf(const std::vector<AxisLabel>& labels) const {
    const QFontMetricsF metrics = MetricsOn(painter, painter.font());
    double widest = 0;
    for (const AxisLabel& label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label.text));
    return std::ceil(widest) + frame.MajorTick() + frame.Gap();
}

double TimePlot::RowOf(double value, const PlotAxis& axis) const {
    return dataRect.bottom() - FractionOf(value, axis) * dataRect.height();
}

// Asking for the right side of a plot without a right axis throws std::bad_optional_access.
QPointF TimePlot::PointOf(double minutes, double value, Side side) const {
    return {dataRect.left() + FractionOf(minutes, time) * dataRect.width(),
            RowOf(value, side == Side::Left ? left : right.value())};
}

void TimePlot::DrawAxes() const {
    const QRectF titles = QRectF(rect).adjusted(2 * frame.Gap(), frame.Gap(), -2 * frame.Gap(), -frame.Gap());
    painter.drawText(titles, Qt::AlignLeft | Qt::AlignTop, left.title);
    painter.drawText(titles, Qt::AlignLeft | Qt::AlignBottom, time.title);
    frame.DrawAxisLines();

    // A width of 400 with digits 8 wide holds 7 labels of 56, so 8 ticks are asked for.
    const int count = static_cast<int>(dataRect.width() / (digitsPerTimeLabel * frame.DigitWidth())) + 1;
    double previousEnd = rect.left();
    for (const auto& [value, text] : MakeAxisLabels(time, count))
        frame.DrawBottomTick(frame.ColumnOf(value, time.low, time.high), text, previousEnd);
    for (const auto& [value, text] : leftLabels)
        frame.DrawLeftTick(SnapToDevice(painter, RowOf(value, left)), true, text);
    if (!right)
        return;
    painter.drawText(titles, Qt::AlignRight | Qt::AlignTop, right->title);
    frame.DrawRightAxisLine();
    for (const auto& [value, text] : rightLabels)
        frame.DrawRightTick(SnapToDevice(painter, RowOf(value, *right)), text);
}

// Drops only segments that lie wholly to the left or right, and leaves cutting the rest to the
// clip. The test looks at one end of each segment, so it relies on the points being in order of
// time.
void TimePlot::DrawTrace(std::span<const QPointF> points, Side side) const {
    const PainterScope scope(painter);
    const QRectF visible = AxisRect().adjusted(0, 0, -frame.Gap(), 0);
    // Intersecting keeps any clip that the caller has set.
    painter.setClipRect(visible, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);

    // Separate lines, because stroking one jagged path of thousands of points takes seconds.
    QList<QLineF> lines;
    std::optional<QPointF> previous;
    for (const QPointF& point : points) {
        const QPointF next = PointOf(point.x(), point.y(), side);
        if (previous && next.x() >= visible.left() && previous->x() <= visible.right())
            lines += QLineF(*previous, next);
        // Kept even when no line was added, so that the trace enters the plot from the last point
        // outside it.
        previous = next;
    }
    painter.drawLines(lines);
}

}  // namespace zarnms
