#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPainter>
#include <QRect>

// What all drawings share. A rectangle's edges are x and x + width, and y and y + height.

class QPagedPaintDevice;

namespace zarnms {

/// Gives the painter back as it was found.
class PainterScope {
public:
    explicit PainterScope(QPainter& painter) : painter(painter) { painter.save(); }
    ~PainterScope() { painter.restore(); }
    PainterScope(const PainterScope&) = delete;
    PainterScope& operator=(const PainterScope&) = delete;

private:
    QPainter& painter;
};

bool IsPrinting(const QPainter& painter);

/// The painter's units in a length that is one pixel on a screen: 1 there, and more on a printer.
double PixelSize(const QPainter& painter);

/// The width of axes and bonds.
double ThinLineWidth(const QPainter& painter);

/// The nearest coordinate that falls between two pixels of the device, where an edge is sharp.
double SnapToDevice(const QPainter& painter, double coordinate);

QFont ScaledFont(QFont font, double factor);

/// The rectangle less `margin` on each side.
QRect Inset(const QRect& rect, int margin);

/// `opacity` runs from 0, unseen, to 1, opaque.
QColor Translucent(QColor color, float opacity);

/// The metrics of a font on the painter's device.
QFontMetricsF MetricsOn(const QPainter& painter, const QFont& font);

/// Sets the face that printouts use, in normal weight.
void SelectPointFont(QPainter& painter, int points);

/// The page less margins in inches from the paper's edges, in the coordinates of a painter on the device.
QRect GetPrintableRect(const QPagedPaintDevice& device, const QMarginsF& inches = {1, 1, 1, 1});

enum class Direction { Left, Right, Up, Down };

/// A triangle in the painter's pen and brush. Its base lies `size` behind the tip and is twice that long.
void DrawTriangle(QPainter& painter, QPointF tip, double size, Direction direction);

}  // namespace zarnms
