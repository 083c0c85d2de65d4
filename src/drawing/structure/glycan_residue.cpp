/*
 * Draws sugars as coloured shapes looked up by name in a fixed table. A shape is defined once
 * around the origin, in the square from -1 to 1, and a transform brings it to its size and place.
 * Half-filled symbols are painted in two layers, a white outline and then the coloured half. A
 * name outside the table is written as text, and `HasGlycanSymbol` tells callers beforehand which
 * of the two they will get.
 */
#include "drawing/structure/glycan_residue.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/painting.h"

namespace zarnms {
namespace {

enum class Shape { Circle, Triangle, Square, Diamond, Star, Hexagon, Pentagon };
// The part of the outline that takes the colour; the rest stays white.
enum class Filled { Whole, Left, Right, Upper, Lower, UpperRight };

struct GlycanResidueStyle {
    QStringView name;
    Shape shape;
    QRgb color;
    Filled filled = Filled::Whole;
};

constexpr QRgb red = qRgb(250, 0, 0);
constexpr QRgb yellow = qRgb(255, 255, 0);
constexpr QRgb blue = qRgb(0, 0, 250);
constexpr QRgb green = qRgb(0, 200, 50);
constexpr QRgb lightBlue = qRgb(233, 255, 255);
constexpr QRgb purple = qRgb(200, 0, 200);

// The halves are triangles cut to fit one outline each: `UpperRight` belongs to the square, the
// other four to the diamond. A new half-filled row must keep to these pairs, or the coloured part
// will not match its outline.
constexpr GlycanResidueStyle residueStyles[]{
    {u"Fuc", Shape::Triangle, red},
    {u"LFuc", Shape::Triangle, red},
    {u"GalA", Shape::Diamond, yellow, Filled::Left},
    {u"GalNAc", Shape::Square, yellow},
    {u"GlcA", Shape::Diamond, blue, Filled::Upper},
    {u"GlcNAc", Shape::Square, blue},
    {u"Kdn", Shape::Diamond, green},
    {u"ManA", Shape::Diamond, green, Filled::Right},
    {u"ManNAc", Shape::Square, green},
    {u"Neu5Gc", Shape::Diamond, lightBlue},
    {u"NeuGc", Shape::Diamond, lightBlue},
    {u"Gal", Shape::Circle, yellow},
    {u"GalN", Shape::Square, yellow, Filled::UpperRight},
    {u"Glc", Shape::Circle, blue},
    {u"GlcN", Shape::Square, blue, Filled::UpperRight},
    {u"Ido", Shape::Diamond, qRgb(150, 100, 50), Filled::Lower},
    {u"Man", Shape::Circle, green},
    {u"ManN", Shape::Square, green, Filled::UpperRight},
    {u"Neu5Ac", Shape::Diamond, purple},
    {u"NeuAc", Shape::Diamond, purple},
    {u"Xyl", Shape::Star, qRgb(250, 234, 213)},
    {u"Mono", Shape::Hexagon, qRgb(255, 255, 255)},
    {u"Fru", Shape::Pentagon, green},
};

const GlycanResidueStyle* FindStyle(const QString& name) {
    // Whole names are compared, so GalN is not taken for GalNAc and the order of the rows does not
    // matter.
    const auto found = std::ranges::find(residueStyles, QStringView(name), &GlycanResidueStyle::name);
    return found == std::end(residueStyles) ? nullptr : found;
}

/// Clockwise from straight up; every second corner lies at `innerRadius`.
QPolygonF Regular(int corners, double innerRadius = 1) {
    QPolygonF polygon;
    for (int corner = 0; corner < corners; ++corner) {
        const double angle = 2 * std::numbers::pi * corner / corners;
        // The y axis points down, hence the minus before the cosine. Four corners give (0, -1),
        // (1, 0), (0, 1) and (-1, 0); the star's ten alternate between radius 1 and 0.4.
        polygon << QPointF(std::sin(angle), -std::cos(angle)) * (corner % 2 == 0 ? 1 : innerRadius);
    }
    return polygon;
}

/// In the square from -1 to 1; empty for the circle.
QPolygonF Outline(Shape shape) {
    switch (shape) {
        case Shape::Triangle: return QList<QPointF>{{0, -1}, {1, 1}, {-1, 1}};
        case Shape::Square: return QRectF(-1, -1, 2, 2);
        case Shape::Diamond: return Regular(4);
        case Shape::Star: return Regular(10, 0.4);
        case Shape::Hexagon: return Regular(6);
        case Shape::Pentagon: return Regular(5);
        case Shape::Circle: break;
    }
    return {};
}

// In the same unit square as `Outline`, so that one transform serves both. `Whole` has no half and
// gives an empty polygon.
QPolygonF FilledHalf(Filled filled) {
    switch (filled) {
        case Filled::Left: return QList<QPointF>{{0, -1}, {0, 1}, {-1, 0}};
        case Filled::Right: return QList<QPointF>{{0, -1}, {0, 1}, {1, 0}};
        case Filled::Upper: return QList<QPointF>{{-1, 0}, {1, 0}, {0, -1}};
        case Filled::Lower: return QList<QPointF>{{-1, 0}, {1, 0}, {0, 1}};
        case Filled::UpperRight: return QList<QPointF>{{-1, -1}, {1, -1}, {1, 1}};
        case Filled::Whole: break;
    }
    return {};
}

}  // namespace

bool HasGlycanSymbol(const QString& name) {
    return FindStyle(name) != nullptr;
}

void DrawGlycanResidue(QPainter& painter, QPointF centre, double halfSize, const QString& name) {
    const GlycanResidueStyle* style = FindStyle(name);
    if (!style) {
        // The rectangle has no size, so the alignment centres the name on the point, and without
        // `TextDontClip` it would be cut away. `halfSize` plays no part here.
        painter.drawText(QRectF(centre, centre), Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, name);
        return;
    }
    const PainterScope scope(painter);
    // With a half size of 8 and the centre at (20, 20), the corner (0, -1) lands at (20, 12).
    const QTransform toPlace(halfSize, 0, 0, halfSize, centre.x(), centre.y());
    painter.setPen(QPen(Qt::black, PixelSize(painter), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(style->filled == Filled::Whole ? QColor(style->color) : QColor(Qt::white));
    if (style->shape == Shape::Circle) {
        painter.drawEllipse(centre, halfSize, halfSize);
    } else {
        painter.drawPolygon(toPlace.map(Outline(style->shape)));
    }
    // The half is drawn last because the white shape beneath would cover it.
    if (style->filled != Filled::Whole) {
        painter.setBrush(QColor(style->color));
        painter.drawPolygon(toPlace.map(FilledHalf(style->filled)));
    }
}

}  // namespace zarnms
