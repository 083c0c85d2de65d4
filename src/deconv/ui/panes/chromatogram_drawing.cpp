/*
 * Draws the chromatogram and keeps what is needed to interpret the mouse on it afterwards. Draw()
 * turns table rows into markers at pixel positions, paints them over the axes and the ion current
 * trace, and returns them with the ranges and the data rectangle that were in force. RowAt() and
 * ZoomTo() work from that record alone, so their answers match the picture last drawn even if the
 * table or ranges have changed since.
 */
#include "deconv/ui/panes/chromatogram_drawing.h"

#include <QImage>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>

#include "deconv/model/results_settings.h"
#include "drawing/painting.h"
#include "drawing/plot/time_plot.h"
#include "drawing/view_style.h"

namespace zarnms {
namespace {

using Marker = ChromatogramDrawing::Marker;

constexpr int focusedRadius = ChromatogramDrawing::markerRadius + 2;
// A drag shorter than this along an axis does not zoom that axis.
constexpr double leastDragPixels = 5;
constexpr double leastZoomMinutes = 0.0001;
/// More are copies of one picture, which is far quicker but places them on whole pixels.
constexpr std::size_t mostCirclesDrawnSingly = 500;
/// Where a logarithmic axis puts an ion current of 0.
constexpr double ticFloor = 0.01;

// The limits are used as they stand, so a range must already be in the units of its scale, the
// same that ToAxis() gives for the points.
PlotAxis ScaledAxis(const QString& title, const ValueRange& range, AxisScale scale) {
    const char* suffix = scale == AxisScale::Log ? "(Log)" : scale == AxisScale::Sqrt ? "(Sqrt)" : "";
    return {title + suffix, range.low, range.high};
}

std::vector<QPointF> TicTrace(const DeconvResultTable& table, AxisScale scale) {
    std::vector<QPointF> trace;
    for (const DravoTic& point : table.Tic())
        trace.emplace_back(point.retentionTime, ToAxis(point.abundance, scale, ticFloor));
    return trace;
}

// Each marker carries its row number, because rows outside the axes are left out and a marker's
// position in the list need not equal its row. With rows 0, 1 and 2 and row 1 outside, the second
// marker is for row 2.
std::vector<Marker> PlaceMarkers(const TimePlot& plot, const ChromatogramDrawing::Content& content) {
    const auto& [table, settings, ranges, focusedRow] = content;
    const bool groupView = settings.GroupView(table.Kind());
    std::vector<Marker> markers;
    for (int row = 0; row < table.CountVisible(); ++row) {
        const double value =
            ToAxis(table.ShownAbundance(row, groupView), ranges.abundanceScale, table.AbundanceFloor());
        const QPointF centre = plot.PointOf(table.ShownTime(row, groupView), value, TimePlot::Side::Left);
        // Focus takes precedence over the kind that the scores would give.
        if (plot.AxisRect().contains(centre))
            markers.push_back(
                {row, centre, row == focusedRow ? MarkerKind::Focused : MarkerKindOf(table, settings, row)});
    }
    return markers;
}

/// A circle in the painter's pen and brush, in the pixels of its device.
QImage MarkerStamp(const QPainter& painter, double radius) {
    const double ratio = painter.device()->devicePixelRatio();
    // Room for the radius and the full pen width on both sides, rounded up to whole device pixels.
    // With radius 5, pen width 1 and ratio 1.5, half the side is 9 and the side 18 pixels, or 12
    // in the painter's units. An even side puts the centre on a pixel boundary.
    const int side = 2 * static_cast<int>(std::ceil((radius + painter.pen().widthF()) * ratio));
    QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    QPainter own(&stamp);
    own.setRenderHint(QPainter::Antialiasing);
    own.setPen(painter.pen());
    own.setBrush(painter.brush());
    own.drawEllipse(QRectF({}, stamp.deviceIndependentSize()).center(), radius, radius);
    return stamp;
}

void DrawCircles(QPainter& painter, const std::vector<QPointF>& centres, double radius) {
    // The count is for one kind of marker, as DrawMarkers() calls this once per kind. Paint
    // engines other than raster get true ellipses whatever the count, so that output such as PDF
    // stays sharp at any size.
    if (centres.size() <= mostCirclesDrawnSingly || painter.paintEngine()->type() != QPaintEngine::Raster) {
        for (const QPointF& centre : centres)
            painter.drawEllipse(centre, radius, radius);
        return;
    }
    const QImage stamp = MarkerStamp(painter, radius);
    // An image is placed by its top left corner, so half its size is taken off to put the circle
    // on the centre.
    const QPointF middle = QRectF({}, stamp.deviceIndependentSize()).center();
    for (const QPointF& centre : centres)
        painter.drawImage(centre - middle, stamp);
}

void DrawMarkers(QPainter& painter, const std::vector<Marker>& markers, const CDravoViewProp& look, ColorMode colors) {
    struct Fill {
        MarkerKind kind;
        ColorId color;
        Qt::GlobalColor grey;
    };
    // The order decides what lies on top, with the focused marker last. A kind missing here would
    // not be drawn at all. The greys serve where color is not wanted.
    static constexpr Fill fills[] = {{MarkerKind::Plain, ColorId::Background, Qt::white},
                                     {MarkerKind::Highlighted, ColorId::Highlighted, Qt::darkGray},
                                     {MarkerKind::InSource, ColorId::InSource, Qt::gray},
                                     {MarkerKind::Hybrid, ColorId::Hybrid, Qt::lightGray},
                                     {MarkerKind::Focused, ColorId::Selected, Qt::black}};
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [kind, color, grey] : fills) {
        // PixelSize() scales the radii for the device of the painter. The outline comes from the
        // pen that Draw() has set.
        const double radius =
            PixelSize(painter) * (kind == MarkerKind::Focused ? focusedRadius : ChromatogramDrawing::markerRadius);
        painter.setBrush(colors == ColorMode::Color ? ToQColor(look.Color(color)) : QColor(grey));
        std::vector<QPointF> centres;
        for (const Marker& marker : markers) {
            if (marker.kind == kind)
                centres.push_back(marker.centre);
        }
        DrawCircles(painter, centres, radius);
    }
}

// Interpolates in axis units, so on a logarithmic axis half way is the middle as seen, not the
// mean of the two abundances.
ValueRange PartOf(const ValueRange& range, double from, double to) {
    return {std::lerp(range.low, range.high, from), std::lerp(range.low, range.high, to)};
}

}  // namespace

// The tests run from strongest claim to weakest, and the first that holds decides. A row that
// reaches the threshold counts as highlighted even if it is an in-source hit too.
MarkerKind MarkerKindOf(const DeconvResultTable& table, const DravoResultsSettings& settings, int index) {
    const int threshold = settings.highlight * scoreStep;
    // A highlight setting of 0 switches all of the coloring off. Without this return, a score of 0
    // would already reach the threshold.
    if (threshold == 0)
        return MarkerKind::Plain;
    if (table.Row(index)->score >= threshold)
        return MarkerKind::Highlighted;
    if (table.IsInSourceHit(index, settings))
        return MarkerKind::InSource;
    const MsmsResultRow* row = table.MsmsRow(index);
    return row && table.HasHybridColumns() && row->hybridScore > threshold ? MarkerKind::Hybrid : MarkerKind::Plain;
}

ChromatogramDrawing ChromatogramDrawing::Draw(QPainter& painter, const QRect& rect, const Content& content,
                                              ColorMode colors) {
    const ChromatogramRanges& ranges = content.ranges;
    const CDravoViewProp look = Themed(content.settings.views.chromatogram);
    const PainterScope scope(painter);
    const QColor ink = colors == ColorMode::Color ? ToQColor(look.Color(ColorId::Scale)) : QColor(Qt::black);
    painter.setPen(QPen(ink, ThinLineWidth(painter)));

    std::optional<PlotAxis> ticAxis;
    if (look.showTic && !content.table.Tic().empty())
        ticAxis = ScaledAxis("TIC", ranges.tic, ranges.ticScale);
    // With no visible rows there are no abundances to span, so the axis gets a default range.
    const ValueRange abundances = content.table.CountVisible() > 0 ? ranges.abundance : ValueRange();
    // The last argument is 8 pixels: the radius of the focused marker, 5 + 2, and one more for its
    // outline.
    const TimePlot plot(
        painter, rect, {ranges.zoomed ? "RT/min Plot Expanded" : "RT/min", ranges.time.low, ranges.time.high},
        ScaledAxis("Abundance", abundances, ranges.abundanceScale), ticAxis, (focusedRadius + 1) * PixelSize(painter));
    ChromatogramDrawing drawing;
    // The empty drawing answers the mouse with nothing: it has no markers to hit, and its null
    // rectangle leaves no drag wide or high enough, so ZoomTo() returns before it divides by a
    // width of 0.
    if (!plot.IsLargeEnough())
        return drawing;

    plot.DrawAxes();
    if (ticAxis)
        plot.DrawTrace(TicTrace(content.table, ranges.ticScale), TimePlot::Side::Right);
    // Copied, since the content holds only a reference and the drawing outlasts this call.
    drawing.ranges = ranges;
    drawing.dataRect = plot.DataRect();
    drawing.markers = PlaceMarkers(plot, content);
    // Set after the axes, whose labels lie outside this area, so that it cuts off only the
    // markers. PainterScope ends the clip with this function.
    painter.setClipRect(plot.AxisRect(), Qt::IntersectClip);
    DrawMarkers(painter, drawing.markers, look, colors);
    return drawing;
}

std::optional<int> ChromatogramDrawing::RowAt(const QPointF& point) const {
    const auto distance = [&point](const Marker& marker) { return QLineF(marker.centre, point).length(); };
    const auto nearest = std::ranges::min_element(markers, {}, distance);
    // The end iterator means that there are no markers. A point exactly 5 pixels from the centre
    // still counts as a hit.
    if (nearest == markers.end() || distance(*nearest) > markerRadius)
        return std::nullopt;
    return nearest->row;
}

std::optional<ChromatogramRanges> ChromatogramDrawing::ZoomTo(const QRectF& dragged) const {
    // What lies outside the plot counts for nothing: a drag that reaches into it by a pixel or two would zoom to what
    // is shown. A drag straight along one axis has no extent along the other, and so is no rectangle to intersect.
    const QRectF drag = dragged.normalized();
    const QRectF part(QPointF(std::max(drag.left(), dataRect.left()), std::max(drag.top(), dataRect.top())),
                      QPointF(std::min(drag.right(), dataRect.right()), std::min(drag.bottom(), dataRect.bottom())));
    // A negative extent means that the drag missed the plot altogether. If both extents are under
    // 5 pixels, it is taken for a click.
    if (part.width() < 0 || part.height() < 0 || (part.width() < leastDragPixels && part.height() < leastDragPixels))
        return std::nullopt;
    // As fractions of the data rectangle. With a left edge of 50, a width of 400 and times from 0
    // to 20, a drag from 150 to 250 gives 0.25 and 0.5, hence a window from 5 to 10 minutes.
    const auto across = [this](double x) { return (x - dataRect.left()) / dataRect.width(); };
    const auto up = [this](double y) { return (dataRect.bottom() - y) / dataRect.height(); };

    // A drag along one axis that strays a pixel or two off it zooms along that axis alone: taken as a rectangle, a
    // drag along the times would zoom into a sliver of the abundances, where no row is left to see.
    ChromatogramRanges window = ranges;
    if (part.width() >= leastDragPixels)
        window.time = PartOf(ranges.time, across(part.left()), across(part.right()));
    // Pixels count downwards and abundances upwards, so the bottom of the drag gives the low end.
    // The ion current takes the same fractions, which keeps the trace and the markers in step.
    if (part.height() >= leastDragPixels) {
        window.abundance = PartOf(ranges.abundance, up(part.bottom()), up(part.top()));
        window.tic = PartOf(ranges.tic, up(part.bottom()), up(part.top()));
    }
    // Stops repeated zooming before the time axis shrinks to almost nothing.
    if (window.time.high - window.time.low < leastZoomMinutes)
        return std::nullopt;
    return window;
}

}  // namespace zarnms
