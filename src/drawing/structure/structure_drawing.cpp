/*
 * Entry points that draw a molecule into a rectangle, each through a `CStructurePicture` made for
 * that one call. `DrawStructureInControl` also paints the background, picks colours from the
 * current theme and then goes through `DrawStructure`, or draws a ring when there is nothing to
 * show.
 */
#include "drawing/structure/structure_drawing.h"

#include "drawing/painting.h"
#include "drawing/structure/structure_picture.h"
#include "drawing/view_style.h"

namespace zarnms {
namespace {

constexpr int controlMargin = 10;
constexpr int placeholderSize = 34;
constexpr ViewColor darkRed = ViewColor::FromRgb(128, 0, 0);
/// The placeholder is a faint benzene ring: a hexagon and its inner circle.
constexpr float placeholderOpacity = 0.35F;
constexpr double placeholderLineWidth = 1.5;
constexpr double innerCircleFraction = 0.55;

void DrawPlaceholder(QPainter& painter, QPointF centre, const QColor& color) {
    // 34 / 2 - 1 gives 16. The spare unit takes the outer half of the 1.5 wide line, and the inner
    // circle gets a radius of 8.8.
    const double radius = placeholderSize / 2.0 - 1;
    QPolygonF hexagon;
    // Six corners from 30 to 330 degrees; the one at 90 points straight up, so the ring stands on
    // a corner.
    for (int angle = 30; angle < 360; angle += 60) {
        hexagon << centre + QLineF::fromPolar(radius, angle).p2();
    }
    const PainterScope scope(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Translucent(color, placeholderOpacity), placeholderLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(hexagon);
    painter.drawEllipse(centre, radius * innerCircleFraction, radius * innerCircleFraction);
}

}  // namespace

void DrawStructure(QPainter& painter, const QRect& rect, const CMolecule& molecule, const StructureColors& colors,
                   const QString& formula) {
    CStructurePicture(painter, *molecule, formula).Draw(rect, colors);
}

void DrawStructureWithCaption(QPainter& painter, const QRect& rect, const CaptionedMolecule& molecule,
                              const StructureColors& colors, const QString& formula) {
    CStructurePicture(painter, *molecule.molecule, formula).DrawWithCaption(rect, molecule.caption, colors);
}

void DrawStructureInControl(QPainter& painter, const QRect& control, const CMolecule& molecule, const QString& formula,
                            bool placeholder) {
    const QRect rect = Inset(control, controlMargin);
    if (rect.isEmpty()) {
        return;
    }
    const ViewTheme theme = CurrentTheme();
    // Filled before the molecule is looked at, so that an earlier structure disappears even when
    // the new one is empty.
    painter.fillRect(rect, ToQColor(theme.window));
    // A molecule without points never reaches `DrawStructure`, so its formula is not drawn here;
    // the formula serves only for a structure that finds no room.
    if (!molecule->points.empty()) {
        DrawStructure(painter, rect, molecule, {ToQColor(theme.windowText), ToQColor(LegibleOn(theme.window, darkRed))},
                      formula);
    } else if (placeholder && rect.width() >= placeholderSize && rect.height() >= placeholderSize) {
        DrawPlaceholder(painter, QRectF(rect).center(), ToQColor(theme.windowText));
    }
}

}  // namespace zarnms
