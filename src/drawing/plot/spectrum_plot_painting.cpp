// The members of CSpectrumPlot that put the laid-out plot on the painter.

#include <algorithm>
#include <cmath>

#include "drawing/painting.h"
#include "drawing/plot/spectrum_plot.h"

namespace zarnms {
namespace {

/// The ranges are in thousandths.
constexpr double rangeUnitsPerPercent = 10;
// The length in device pixels of a dash and of the gap after it, whatever the painter's scale.
constexpr double dashPixels = 5;

// Fills a triangle whose point is at `tip`. It turns antialiasing on for the slanted sides,
// because Draw turned it off for the sticks. Passing a `fill` other than the outline colour gives
// a hollow marker.
void DrawMarker(QPainter& painter, QPointF tip, double size, Direction direction, const QColor& outline,
                const QColor& fill) {
    const PainterScope scope(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline, ThinLineWidth(painter), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(fill);
    DrawTriangle(painter, tip, size, direction);
}

}  // namespace

void CSpectrumPlot::Draw() const {
    if (!IsDrawn()) {
        return;
    }
    const PainterScope scope(painter);
    // Sticks are filled rectangles with snapped left edges, and antialiasing would blur them over
    // neighbouring pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Later steps paint over earlier ones, so the label text ends up on top of the sticks and the
    // axes.
    DrawAxes();
    DrawPeaks();
    DrawLabels();
}

QColor CSpectrumPlot::SpectrumColor(PeakSide side) const {
    const PeakColor place = side == PeakSide::First    ? PeakColor::First
                            : side == PeakSide::Second ? PeakColor::Second
                                                       : PeakColor::Both;
    return ToQColor(style.peakColors[place]);
}

// A shift takes precedence over the side: a shifted or removed part has the same colour whichever
// spectrum it belongs to. Label text in a pair uses this colour, not that of StickColor.
QColor CSpectrumPlot::OwnColor(const CPeakLabel& label) const {
    if (label.shiftKind == ShiftKind::None) {
        return SpectrumColor(label.side);
    }
    return ToQColor(
        style.peakColors[label.shiftKind == ShiftKind::ShiftedPart ? PeakColor::Shifted : PeakColor::Removed]);
}

// Only an unshifted peak that belongs to one spectrum can be coloured by its ion class or
// annotation. An uncertain ion is tested first, so it stays in the colour legible on the
// background even when it has an annotation colour.
QColor CSpectrumPlot::StickColor(const CPeakLabel& label) const {
    if (label.shiftKind == ShiftKind::None && label.side != PeakSide::Both) {
        if (label.ionClass == IonClass::Uncertain) {
            return ToQColor(LegibleOn(ToViewColor(style.background), blackColor));
        }
        if (const auto place = label.annotationColor) {
            return ToQColor(label.side == PeakSide::First ? style.peakColors[*place]
                                                          : style.peakColors.OfSecond(*place));
        }
    }
    return OwnColor(label);
}

void CSpectrumPlot::DrawAxes() const {
    painter.setPen(style.axis);
    frame.DrawAxisLines();
    // The mass range of the first spectrum serves both, here and in the arrows and precursor
    // markers, so the two halves of a pair share one axis.
    frame.DrawMassAxis(first.range.LowMz(), first.range.HighMz(), first.range.xScale);
    DrawRangeArrows();
    DrawPrecursorMarkers();

    // Turns thousandths into percent for the axis text: a `yMax` of 1000 is shown as 100.
    const auto drawScale = [this](double top, double bottom, const PlotRange& range, bool upward) {
        frame.DrawIntensityAxis(top, bottom, range.yMin / rangeUnitsPerPercent, range.yMax / rangeUnitsPerPercent,
                                upward);
    };
    drawScale(frame.DataRect().top(), frame.Baseline(), first.range, true);
    if (frame.IsMirrored()) {
        // The lower half has its own intensity range and counts downwards from the shared
        // baseline.
        drawScale(frame.Baseline(), frame.DataRect().bottom(), SummaryOf(PeakSide::Second).range, false);
    }
}

// Marks the ends of the mass axis beyond which there are more peaks. With a range of 100 to 500
// and a first peak at 80, an arrow appears at the left. In a pair, an arrow that holds for one
// spectrum has that spectrum's colour, and one that holds for both has the axis colour.
void CSpectrumPlot::DrawRangeArrows() const {
    const auto draw = [this](bool firstBeyond, bool secondBeyond, double x, Direction direction) {
        if (firstBeyond || secondBeyond) {
            const QColor color = kind == Kind::Single || firstBeyond == secondBeyond
                                     ? style.axis
                                     : SpectrumColor(firstBeyond ? PeakSide::First : PeakSide::Second);
            const QPointF tip(x, frame.AxisRect().bottom() + ThinLineWidth(painter) / 2);
            DrawMarker(painter, tip, frame.MajorTick(), direction, color, color);
        }
    };
    const double low = first.range.LowMz();
    const double high = first.range.HighMz();
    // A spectrum without peaks falls back to the limit itself, which is not beyond the limit, so
    // it gives no arrow.
    draw(first.firstMz.value_or(low) < low, second.firstMz.value_or(low) < low, frame.AxisRect().left(),
         Direction::Left);
    draw(first.lastMz.value_or(high) > high, second.lastMz.value_or(high) > high,
         frame.AxisRect().right() - frame.Gap(), Direction::Right);
}

// A precursor outside the mass range gets no marker, while one exactly on a limit does. The marker
// is solid when the precursor is among the peaks and otherwise filled with the background colour.
void CSpectrumPlot::DrawPrecursorMarkers() const {
    const auto draw = [this](std::optional<double> mz, const QColor& color, bool amongPeaks) {
        const double low = first.range.LowMz();
        const double high = first.range.HighMz();
        if (mz && *mz >= low && *mz <= high) {
            const QPointF tip(frame.ColumnOf(*mz, low, high), frame.AxisRect().bottom() + ThinLineWidth(painter));
            DrawMarker(painter, tip, frame.MajorTick(), Direction::Up, color, amongPeaks ? color : style.background);
        }
    };
    // Equal precursors would cover each other, so they share one marker in the axis colour, solid
    // if either spectrum has the peak. If both are absent they also compare equal, and nothing is
    // drawn.
    if (kind == Kind::Single || first.precursorMz == second.precursorMz) {
        draw(first.precursorMz, style.axis, first.precursorAmongPeaks || second.precursorAmongPeaks);
    } else {
        draw(first.precursorMz, SpectrumColor(PeakSide::First), first.precursorAmongPeaks);
        draw(second.precursorMz, SpectrumColor(PeakSide::Second), second.precursorAmongPeaks);
    }
}

void CSpectrumPlot::DrawPeaks() const {
    const double width = PeakWidth();
    const double dash = dashPixels * PixelSize(painter);
    const double baseline = frame.Baseline();
    // Hanging sticks start below the axis line so that they do not paint over it.
    const double belowAxisLine = baseline + ThinLineWidth(painter);
    for (const CPeakLabel& label : labels) {
        const QColor color = StickColor(label);
        // Device y grows downwards, so a peak end below the baseline belongs to the mirrored half.
        const bool hangs = label.y > baseline;
        const double left = SnapToDevice(painter, label.x - width / 2);
        // A clipped stick stops half a marker short of its end, so that its square end does not
        // blunt the point of the triangle.
        const double top = hangs ? belowAxisLine : label.y + (label.clipped ? frame.MajorTick() / 2 : 0);
        const double bottom = hangs ? label.y - (label.clipped ? frame.MajorTick() / 2 : 0) : baseline;
        const bool dotted =
            label.ionClass == IonClass::Flagged && label.shiftKind == ShiftKind::None && label.side != PeakSide::Both;
        if (dotted) {
            // The last dash is cut at the end of the stick: with dashes of 5, a stick from 0 to 23
            // is filled at 0–5, 10–15 and 20–23.
            for (double y = top; y < bottom; y += 2 * dash) {
                painter.fillRect(QRectF(left, y, width, std::min(dash, bottom - y)), color);
            }
        } else {
            painter.fillRect(QRectF(left, top, width, bottom - top), color);
        }
        if (label.clipped) {
            // The marker is centred on the snapped stick, which may be a fraction of a pixel away
            // from `label.x`.
            DrawMarker(painter, {left + width / 2, label.y}, frame.MajorTick(), hangs ? Direction::Down : Direction::Up,
                       color, color);
        }
    }
}

void CSpectrumPlot::DrawLabels() const {
    for (const CPeakLabel& label : labels) {
        if (label.visible) {
            painter.setPen(kind == Kind::Single ? style.labels : OwnColor(label));
            label.Draw(painter, fonts, frame.Baseline());
        }
    }
}

}  // namespace zarnms
