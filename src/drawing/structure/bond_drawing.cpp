#include "drawing/structure/bond_drawing.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace zarnms {
namespace {

/// In line widths.
constexpr double shortestStereoBond = 3;
constexpr double closestHashes = 2.4;
/// By how many spacings the inner line of a double bond stops short of a corner.
constexpr double innerLineInset = 0.7;
/// The most of a short bond that the inner line gives up at each end.
constexpr double mostInnerLineInset = 0.3;
/// In spacings: the closest hashes of a wide wedge, and the outer lines of a triple bond.
constexpr double closestHashesInSpacings = 0.7;
constexpr double tripleBondOffset = 0.85;
/// Each hash stands this much of a step short of its place, so that the last one ends inside the bond.
constexpr double hashShift = 0.3;
/// In half widths of the wedge: how far a wavy bond swings to each side.
constexpr double waveSwing = 1.3;

/// The fraction of the way from `start` along `direction` at which the rectangle around the start is left.
double ExitFraction(QPointF start, QPointF direction, const QRectF& rect) {
    if (!rect.contains(start)) {
        return 0;
    }
    const auto exit = [](double position, double speed, double low, double high) {
        return speed == 0 ? 1 : ((speed > 0 ? high : low) - position) / speed;
    };
    return std::min(exit(start.x(), direction.x(), rect.left(), rect.right()),
                    exit(start.y(), direction.y(), rect.top(), rect.bottom()));
}

/// What shows of a line between the labels of the bond.
std::optional<QLineF> Visible(const QLineF& line, const BondShape& shape) {
    const QPointF along = line.p2() - line.p1();
    const double start = ExitFraction(line.p1(), along, shape.fromClearing);
    const double end = 1 - ExitFraction(line.p2(), -along, shape.toClearing);
    return start < end ? std::optional(QLineF(line.pointAt(start), line.pointAt(end))) : std::nullopt;
}

QPointF UnitNormal(const QLineF& line) {
    return QPointF(-line.dy(), line.dx()) / line.length();
}

void DrawDoubleBond(QPainter& painter, const BondShape& shape, const QLineF& line, bool crossed) {
    const QPointF across = UnitNormal(line) * shape.spacing;
    if (crossed) {
        painter.drawLine(line.p1() + across / 2, line.p2() - across / 2);
        painter.drawLine(line.p1() - across / 2, line.p2() + across / 2);
    } else if (shape.innerSide == 0) {
        painter.drawLine(line.translated(across / 2));
        painter.drawLine(line.translated(-across / 2));
    } else {
        const double inset = std::min(innerLineInset * shape.spacing / line.length(), mostInnerLineInset);
        const QLineF inner(line.pointAt(shape.fromClearing.isEmpty() ? inset : 0),
                           line.pointAt(shape.toClearing.isEmpty() ? 1 - inset : 1));
        painter.drawLine(line);
        painter.drawLine(inner.translated(across * shape.innerSide));
    }
}

/// From the narrow end to the wide one.
void DrawStereoBond(QPainter& painter, const QLineF& line, double spacing, int kind) {
    const double lineWidth = painter.pen().widthF();
    if (line.length() < shortestStereoBond * lineWidth) {
        painter.drawLine(line);
        return;
    }
    const QPointF halfWidth = UnitNormal(line) * spacing / 2;
    const int steps = std::max(
        2, static_cast<int>(line.length() / std::max(closestHashes * lineWidth, spacing * closestHashesInSpacings)));
    if (kind == BondCode::SolidWedge) {
        const std::array corners{line.p1(), line.p2() + halfWidth, line.p2() - halfWidth};
        painter.drawConvexPolygon(corners.data(), corners.size());
    } else if (kind == BondCode::HashedWedge) {
        for (int i = 1; i <= steps; ++i) {
            const double fraction = (i - hashShift) / steps;
            painter.drawLine(line.pointAt(fraction) - halfWidth * fraction,
                             line.pointAt(fraction) + halfWidth * fraction);
        }
    } else if (kind == BondCode::Wavy) {
        QPainterPath wave(line.p1());
        for (int i = 0; i < steps; ++i) {
            const QPointF swing = halfWidth * (i % 2 == 0 ? waveSwing : -waveSwing);
            const QPointF end = line.pointAt((i + 1.0) / steps);
            wave.cubicTo(wave.currentPosition() + swing, end + swing, end);
        }
        painter.strokePath(wave, painter.pen());
    }
}

}  // namespace

void DrawBond(QPainter& painter, const BondShape& shape, BondCode code) {
    const std::optional<QLineF> line = Visible(shape.line, shape);
    if (!line || line->length() == 0 || code.type > BondCode::LastPlainLine) {
        return;
    }
    if (code.type == BondCode::Double) {
        DrawDoubleBond(painter, shape, *line, code.stereo != BondCode::None);
    } else if (code.stereo == BondCode::None) {
        painter.drawLine(*line);
        if (code.type == BondCode::Triple) {
            painter.drawLine(line->translated(UnitNormal(*line) * shape.spacing * tripleBondOffset));
            painter.drawLine(line->translated(UnitNormal(*line) * shape.spacing * -tripleBondOffset));
        }
    } else if (code.type == BondCode::Single) {
        DrawStereoBond(painter, code.reversed ? QLineF(line->p2(), line->p1()) : *line, shape.spacing, code.stereo);
    }
}

}  // namespace zarnms
