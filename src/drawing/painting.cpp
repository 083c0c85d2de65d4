#include "drawing/painting.h"

#include <QPagedPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/view_style.h"

namespace zarnms {
namespace {

constexpr double screenDotsPerInch = 96;
constexpr double minPrintedLineWidth = 2;
/// A printed thin line is a little finer than a screen pixel would make it.
constexpr double printedLineFraction = 0.75;

}  // namespace

bool IsPrinting(const QPainter& painter) {
    return dynamic_cast<const QPagedPaintDevice*>(painter.device()) != nullptr;
}

double PixelSize(const QPainter& painter) {
    return std::max(1.0, std::round(painter.device()->logicalDpiY() / screenDotsPerInch));
}

double ThinLineWidth(const QPainter& painter) {
    return IsPrinting(painter) ? std::max(minPrintedLineWidth, PixelSize(painter) * printedLineFraction)
                               : PixelSize(painter);
}

double SnapToDevice(const QPainter& painter, double coordinate) {
    const double ratio = painter.device()->devicePixelRatio();
    return std::round(coordinate * ratio) / ratio;
}

QFont ScaledFont(QFont font, double factor) {
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else {
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    }
    return font;
}

QRect Inset(const QRect& rect, int margin) {
    return rect.adjusted(margin, margin, -margin, -margin);
}

QColor Translucent(QColor color, float opacity) {
    color.setAlphaF(opacity);
    return color;
}

QFontMetricsF MetricsOn(const QPainter& painter, const QFont& font) {
    return QFontMetricsF(font, painter.device());
}

void SelectPointFont(QPainter& painter, int points) {
    painter.setFont(SansFont(points));
}

QRect GetPrintableRect(const QPagedPaintDevice& device, const QMarginsF& inches) {
    const int dpi = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect painted = layout.paintRectPixels(dpi);
    const QPoint origin = painted.topLeft();
    const QMargins margins = (inches * dpi).toMargins();

    // The painter starts inside the margins of the page's layout, which the print dialog lets the user widen, so
    // the right and bottom end inside them too: measured from the paper's edge alone, they would run into a margin
    // wider than ours, where the left and top keep out of it.
    const int left = std::max(0, margins.left() - origin.x());
    const int top = std::max(0, margins.top() - origin.y());
    const int right = std::max(left, std::min(painted.width(), paper.width() - origin.x() - margins.right()));
    const int bottom = std::max(top, std::min(painted.height(), paper.height() - origin.y() - margins.bottom()));
    return {left, top, right - left, bottom - top};
}

void DrawTriangle(QPainter& painter, QPointF tip, double size, Direction direction) {
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    const double back = direction == Direction::Left || direction == Direction::Up ? size : -size;
    const QPointF base = tip + (horizontal ? QPointF(back, 0) : QPointF(0, back));
    const QPointF across = horizontal ? QPointF(0, size) : QPointF(size, 0);
    const std::array corners{tip, base - across, base + across};
    painter.drawConvexPolygon(corners.data(), corners.size());
}

}  // namespace zarnms
