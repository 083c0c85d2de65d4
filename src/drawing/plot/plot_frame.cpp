/*
 * Lays out the axes of a plot within a rectangle, maps values to columns, and draws axis lines,
 * ticks and numbers. The constructor takes its measures from the painter's font and device, cuts
 * `axisRect` out of the outer rectangle, and cuts `dataRect`, the range of the values, out of
 * that. NarrowAxes changes this layout, so it must come before anything is placed or drawn by it.
 * DrawMassAxis and DrawIntensityAxis choose the values and pass them tick by tick to
 * DrawBottomTick and DrawLeftTick.
 */
#include "drawing/plot/plot_frame.h"

#include <algorithm>
#include <cmath>

#include "drawing/painting.h"

namespace zarnms {
namespace {

constexpr int axisLabelDigits = 4;
constexpr int minDataDigits = 10;
/// The distance that the labels of the m/z axis aim at.
constexpr int digitsPerMassLabel = 11;
constexpr double maxLabelShare = 0.25;
constexpr double finestIntensityStep = 0.1;

// A label stands at each multiple of `size`, and `subdivisions` small steps lead from one to the
// next.
struct MassStep {
    long long size;
    int subdivisions;
};

// Above 10 the step is cut down to a multiple of ten: 37 units per label give 30, with ticks 6
// apart. 7 gives 10, 3 gives 5, 1.2 gives 2, and less than 0.5 gives 1.
MassStep ChooseMassStep(double unitsPerLabel) {
    if (unitsPerLabel > 5) {
        return {std::max(10LL, static_cast<long long>(unitsPerLabel / 10) * 10), 5};
    }
    if (unitsPerLabel > 2.5) {
        return {5, 5};
    }
    return unitsPerLabel >= 0.5 ? MassStep{2, 2} : MassStep{1, 5};
}

// A rectangle too small for its margins would get a negative size; it becomes empty instead, with
// its top left corner kept.
QRectF WellFormed(QRectF rect) {
    rect.setSize(rect.size().expandedTo({0, 0}));
    return rect;
}

}  // namespace

PlotFrame::PlotFrame(QPainter& painter, const QRect& rect, Kind kind)
    : painter(painter),
      metrics(MetricsOn(painter, painter.font())),
      outerRect(rect),
      mirrored(kind == Kind::Mirrored),
      lineWidth(ThinLineWidth(painter)),
      gap(2 * PixelSize(painter)),
      labelHeight(std::ceil(metrics.height())),
      digitWidth(metrics.horizontalAdvance(u'0')),
      minorTick(std::max(1.0, std::floor(metrics.ascent() / 4))) {
    const double labelWidth = std::ceil(axisLabelDigits * digitWidth);
    // The numbers of the intensity axis are centred on their ticks, so the topmost one rises half
    // its height above the axis.
    const double halfLabel = std::ceil(labelHeight / 2);
    axisRect = WellFormed(
        outerRect.adjusted(MajorTick() + labelWidth, halfLabel + gap, 0, -(labelHeight + MajorTick() + gap)));

    // The lowest and highest mass lie on the edges of `dataRect`, and half a label must fit beyond
    // each.
    const double inset = gap + std::ceil(labelWidth / 2);
    // In a low pane the peaks come before their labels.
    const double mostRoom = kind == Kind::Chart ? 0 : std::floor(axisRect.height() * maxLabelShare);
    // A label with scripts is half as tall again; at the top it finds that room above the axis line's end.
    const double roomAbove = std::min(labelHeight, mostRoom);
    // With a label height of 16, a mirrored axis 200 high keeps 16 above and 24 below; one 40 high
    // keeps 10 on either side.
    const double roomBelow = mirrored ? std::min(labelHeight + halfLabel, mostRoom) : 0;
    dataRect = WellFormed(axisRect.adjusted(inset, roomAbove, -inset, -roomBelow));
}

void PlotFrame::NarrowAxes(double left, double right) {
    // The data has to be narrowed with the axes, or its ends would lose the inset that their
    // labels need.
    axisRect.adjust(left, 0, -right, 0);
    NarrowData(left, right);
}

bool PlotFrame::IsLargeEnough() const {
    return dataRect.height() > labelHeight && dataRect.width() > minDataDigits * digitWidth;
}

double PlotFrame::Baseline() const {
    // Rounded down to a whole coordinate, as the middle of the data may fall between two.
    return mirrored ? std::floor(dataRect.center().y()) : dataRect.bottom();
}

double PlotFrame::ColumnOf(double value, double left, double right) const {
    // A range of a single value has no width to divide by; its column is the left edge. Values
    // outside the range are not clamped.
    const double fraction = left == right ? 0 : (value - left) / (right - left);
    return SnapToDevice(painter, dataRect.left() + fraction * dataRect.width());
}

void PlotFrame::FillLine(double left, double top, double width, double height) const {
    // A filled rectangle covers just the given coordinates, whereas a stroked line would spread to
    // both sides of them. Only the pen's colour is used.
    painter.fillRect(QRectF(left, top, width, height), painter.pen().color());
}

void PlotFrame::DrawAxisLines() const {
    FillLine(axisRect.left(), axisRect.top(), lineWidth, axisRect.height());
    FillLine(axisRect.left(), axisRect.bottom(), axisRect.width() - gap, lineWidth);
    if (mirrored) {
        FillLine(axisRect.left(), Baseline(), axisRect.width() - gap, lineWidth);
    }
}

// `previousEnd` carries the end of the last drawn label from call to call, so ticks must come from
// left to right. A label that would overlap it or leave the outer rectangle is dropped, but its
// tick stays.
void PlotFrame::DrawBottomTick(double x, const QString& label, double& previousEnd) const {
    FillLine(SnapToDevice(painter, x - lineWidth / 2), axisRect.bottom(), lineWidth,
             lineWidth + (label.isEmpty() ? minorTick : MajorTick()));
    if (label.isEmpty()) {
        return;
    }
    const double width = metrics.horizontalAdvance(label);
    const double left = x - width / 2;
    if (left >= previousEnd && left + width <= outerRect.right()) {
        painter.drawText(QPointF(left, axisRect.bottom() + MajorTick() + gap + metrics.ascent()), label);
        previousEnd = left + width + digitWidth / 2;
    }
}

void PlotFrame::DrawLeftTick(double y, bool major, const QString& label) const {
    const double length = major ? MajorTick() : minorTick;
    FillLine(axisRect.left() - length, y, length, lineWidth);
    const double left = axisRect.left() - MajorTick() - gap - metrics.horizontalAdvance(label);
    // The text's baseline lies half a capital's height below the middle of the tick, which centres
    // the digits on it. A label too wide for its room starts at the outer edge and runs toward the
    // axis.
    painter.drawText(QPointF(std::max(left, outerRect.left()), y + (lineWidth + metrics.capHeight()) / 2), label);
}

void PlotFrame::DrawRightAxisLine() const {
    // The extra line width closes the corner with the bottom line, which ends at this column.
    FillLine(axisRect.right() - gap, axisRect.top(), lineWidth, axisRect.height() + lineWidth);
}

void PlotFrame::DrawRightTick(double y, const QString& label) const {
    FillLine(axisRect.right() - gap, y, MajorTick(), lineWidth);
    painter.drawText(QPointF(axisRect.right() + MajorTick(), y + (lineWidth + metrics.capHeight()) / 2), label);
}

void PlotFrame::DrawMassAxis(double lowest, double highest, int scale) const {
    // The axis is counted in whole units of 1 / `scale`: at a scale of 10, 100.2 to 101.4 becomes
    // 1002 to 1014, and labels get one decimal.
    const long long low = std::llround(lowest * scale);
    const long long high = std::llround(highest * scale);
    if (dataRect.width() < 1 || high < low) {
        return;
    }
    const int decimals = static_cast<int>(std::lround(std::log10(scale)));
    // With digits 7 wide and data 770 wide, a label is due every 77: a range of 1000 units gives
    // 100 units per label, and ticks every 20.
    const auto [step, subdivisions] = ChooseMassStep((high - low) * digitsPerMassLabel * digitWidth / dataRect.width());
    const auto labelOf = [&](double value) { return QString::number(value / scale, 'f', decimals); };

    double previousEnd = outerRect.left();
    const double minorStep = static_cast<double>(step) / subdivisions;
    // Ticks are counted in whole small steps, so no rounding error builds up and each multiple of
    // `subdivisions` is a label. From 130 with ticks every 20, the first is number 7, at 140, and
    // number 10, at 200, is labelled.
    const auto last = static_cast<long long>(std::floor(static_cast<double>(high) * subdivisions / step));
    for (auto tick = static_cast<long long>(std::ceil(static_cast<double>(low) * subdivisions / step)); tick <= last;
         ++tick) {
        const double value = tick * minorStep;
        DrawBottomTick(ColumnOf(value, low, high), tick % subdivisions == 0 ? labelOf(value) : QString(), previousEnd);
    }
    // No label was drawn, as when a short range holds no multiple of the step, so the lower end
    // gets its number.
    if (previousEnd == outerRect.left()) {
        DrawBottomTick(dataRect.left(), labelOf(low), previousEnd);
    }
}

void PlotFrame::DrawIntensityAxis(double top, double bottom, double lowest, double highest, bool upward) const {
    const int labelSlots = static_cast<int>((bottom - top) / labelHeight);
    const double span = highest - lowest;
    // The ends are tenths of a percent, whose difference is not exact.
    const double tenths = std::round(span / finestIntensityStep);
    // This also ends the work for a reversed range, whose span is negative.
    if (tenths < 1) {
        return;
    }
    // A low axis, as each half of the head-to-tail pane of the Compare window has it, keeps the numbers of its ends,
    // or where even they do not fit one above the other, of its far end: without them its scale had no number at all.
    const int intervals = labelSlots < 2 ? 1 : labelSlots == 2 || tenths < 2 ? 2 : 4;
    const int firstLabelled = labelSlots < 1 ? intervals : 0;
    // A downward axis leaves out its lowest value, at `top`, where an upward axis that ends there
    // has its own tick.
    for (int tick = upward ? 0 : 1; tick <= intervals; ++tick) {
        const double offset = std::round(tick * (bottom - top) / intervals);
        const double value = std::round((lowest + tick * span / intervals) * 100) / 100;
        // With four intervals from 0 to 100, the ticks at 0, 50 and 100 are long and numbered,
        // those at 25 and 75 short and bare.
        const bool major = intervals == 1 || tick % 2 == 0;
        const QString label = QString::number(value, 'g', value < 1 ? 2 : 3);
        DrawLeftTick(upward ? bottom - offset : top + offset, major,
                     major && tick >= firstLabelled ? label : QString());
    }
}

std::optional<AxisTicks> NiceAxisStep(double start, double end, int count) {
    // Written as a negation so that an end that is not a number is turned away too.
    if (!(end > start) || count < 2) {
        return std::nullopt;
    }
    const double raw = (end - start) / (count - 1);
    const double power = std::pow(10, std::floor(std::log10(raw)));
    const double ratio = raw / power;
    // Rounding the step up keeps the ticks to at most `count`: 0 to 7 with a count of 5 gives
    // 1.75, hence a step of 2 and ticks at 0, 2, 4 and 6.
    const double step = power * (ratio <= 1 ? 1 : ratio <= 2 ? 2 : ratio < 5 ? 5 : 10);
    // Steps of a tenth are not exact in binary: 1.2 / 0.2 is 5.999..., and the tick at the end would be lost.
    constexpr double rounding = 1e-9;
    const double first = std::ceil(start / step - rounding) * step;
    // The number can be 0: from 1.1 to 1.9 with a count of 2 the step is 1, and its first
    // multiple, 2, lies beyond the end.
    return AxisTicks{step, first, static_cast<int>(std::floor((end - first) / step + rounding)) + 1};
}

}  // namespace zarnms
