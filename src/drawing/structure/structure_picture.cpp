/*
 * Fits a molecule into a rectangle and draws it. The constructor measures once: atom positions in
 * the molecule's units, label sizes in the painter's, and from both the reaches that limit the
 * scale. `Place` turns these into a centre, a scale for positions and a separate scale for labels,
 * or into nothing when the result would be illegible or stick out. The drawing methods share that
 * placement and its `Map` functions; without one, `Draw` writes the fallback text instead.
 */
#include "drawing/structure/structure_picture.h"

#include <algorithm>
#include <cmath>

#include "drawing/painting.h"
#include "drawing/structure/bond_drawing.h"
#include "drawing/structure/glycan_residue.h"

namespace zarnms {
namespace {

// What `FitScale` starts from; it remains when no reach limits the scale, as with a single atom,
// and `Place` then caps it by the text height.
constexpr double unlimitedScale = 1e6;
/// At this many pixels to a unit or fewer a structure cannot be read.
constexpr double illegibleScale = 0.2;
// In the molecule's units, so it grows with the bonds and not with the labels.
constexpr double ringCircleRadius = 10;
constexpr double smallestLabelScale = 0.5;
constexpr double linkLabelSize = 0.8;
/// In line widths: a link label stands this far to the right of an upright bond, and one above a level bond.
constexpr double linkLabelBeside = 3;

/// In text heights: the largest scale, and the shortest bond that leaves room for labels of full size.
struct Proportions {
    double largestScale;
    double roomyBond;
};
// With text 16 high, atoms are drawn at no more than 2 to the unit, and bonds of 23.2 or longer
// keep their labels at full size. For glycans the figures are 4 and 35.2.
constexpr Proportions atomProportions{0.125, 1.45};
constexpr Proportions glycanProportions{0.25, 2.2};

constexpr double spacingPerBondLength = 0.17;
/// The lines of a multiple bond stay this many line widths apart, however short the bonds.
constexpr double closestSpacing = 2.2;
/// Bonds thin with their labels, down to this fraction of a thin line.
constexpr double thinnestBond = 0.8;
/// A structure keeps a sixth of a text height free around it, unless a few pixels are more.
constexpr double marginsPerTextHeight = 6;

/// The atoms between two double bonds, as in N=C=S. Without a label the two would read as one long bond.
std::vector<MoleculePoint> CumulatedAtoms(const CMoleculeData& molecule, const BondGraph& graph) {
    // Points come in pairs, so `end ^ 1` is the other end of the same bond and `end / 2` the
    // bond's index. An atom goes into `ends` at its first double bond and into `cumulated` at each
    // later one. It may thus be listed twice, which the constructor absorbs by looking for an
    // existing label.
    std::vector<MoleculePoint> ends;
    std::vector<MoleculePoint> cumulated;
    for (std::size_t end = 0; end < 2 * graph.BondCount() && !molecule.IsGlycan(); ++end) {
        const MoleculePoint& atom = molecule.points[end];
        const MoleculePoint& partner = molecule.points[end ^ 1];
        // A bond of no length would otherwise count its one atom twice.
        if (atom != partner && BondCode::FromByte(molecule.bondBytes[end / 2]).type == BondCode::Double) {
            (std::ranges::find(ends, atom) == ends.end() ? ends : cumulated).push_back(atom);
        }
    }
    return cumulated;
}

/// Above the plain types only single bonds (wedges, waves) and double bonds (crossed) have marked forms.
bool HasDrawnForm(std::uint8_t bondByte) {
    // Larger bytes are judged by their low three bits alone. Passing here is not enough to be
    // drawn: `DrawBond` still drops types above `LastPlainLine`.
    constexpr std::uint8_t plainBytes = 7;
    constexpr std::uint8_t typeBits = 7;
    return bondByte <= plainBytes || (bondByte & typeBits) <= BondCode::Double;
}

}  // namespace

CStructurePicture::CStructurePicture(QPainter& painter, const CMoleculeData& molecule, const QString& fallbackText)
    : painter(painter),
      molecule(molecule),
      graph(molecule),
      metrics(MetricsOn(painter, painter.font())),
      fallback(painter, painter.font(), fallbackText, metrics.descent()) {
    const QRect points = molecule.GetBoundingRect();
    // Built from the corners because a QRect counts both its edges: coordinates from 0 to 100 make
    // it 101 wide, but the distance to be scaled is 100.
    extent = QRectF(QPointF(points.topLeft()), QPointF(points.bottomRight()));
    // The bare points limit the scale too, even without labels. One corner is enough, as the
    // opposite one lies equally far from the centre.
    AddReaches(extent.bottomRight(), {});
    for (const MoleculeLabel& label : molecule.labels) {
        if (!label.text.isEmpty()) {
            AddLabel(label);
        }
    }
    // Runs after the molecule's own labels are in, so that an atom already labelled gets no second
    // one.
    for (const MoleculePoint& atom : CumulatedAtoms(molecule, graph)) {
        if (std::ranges::find(labels, atom, &Label::position) == labels.end()) {
            AddLabel({atom.x, atom.y, "C"});
        }
    }
}

void CStructurePicture::AddLabel(const MoleculeLabel& source) {
    Label& label = labels.emplace_back(Label{{source.x, source.y}, source.text, {}, {}, {}});
    const double height = metrics.height();
    if (!molecule.IsGlycan()) {
        label.layout.emplace(painter, label.text, graph.BondsAt(label.position));
        label.bounds = label.layout->Bounds();
        label.clearing = label.layout->Clearing();
    } else {
        // A symbol is as wide as the text is high, matching the half size that `DrawLabels` passes
        // on; a name takes its own width.
        const bool isSymbol = HasGlycanSymbol(label.text);
        const double width = isSymbol ? height : metrics.horizontalAdvance(label.text);
        const QRectF box(-width / 2, -height / 2, width, height);
        // Links may run right up to the centre of a symbol, since it is painted over them later. A
        // name has no background, so the links must stop at its box.
        label.clearing = isSymbol ? QRectF() : box;
        // The labels of the links stand above and to the right of their bonds.
        label.bounds = box.adjusted(0, -height / 2, height / 2, 0);
    }
    AddReaches(ToPoint(label.position), label.bounds);
}

// Records, for each axis, how far the position is from the centre and how far the label sticks out
// on the side facing away from it. The two are kept apart because they scale differently. An
// offset of 0 is left out, as `FitScale` divides by it; such a label is checked only by the bounds
// test in `Place`.
void CStructurePicture::AddReaches(QPointF position, const QRectF& bounds) {
    const QPointF offset = position - extent.center();
    if (offset.x() != 0) {
        reaches.push_back({std::abs(offset.x()), offset.x() < 0 ? -bounds.left() : bounds.right(), true});
    }
    if (offset.y() != 0) {
        reaches.push_back({std::abs(offset.y()), offset.y() < 0 ? -bounds.top() : bounds.bottom(), false});
    }
}

// Each reach demands that distance times scale plus extent times label scale stay within half the
// size. With a half width of 100, an extent of 10 and a distance of 45, full-size labels allow a
// scale of 2. A label larger than the half would give a negative scale, which becomes 0.
double CStructurePicture::FitScale(QSizeF size, double labelScale) const {
    const double halfWidth = size.width() / 2;
    const double halfHeight = size.height() / 2;
    double scale = unlimitedScale;
    for (const Reach& reach : reaches) {
        scale =
            std::min(scale, ((reach.horizontal ? halfWidth : halfHeight) - labelScale * reach.extent) / reach.distance);
    }
    return std::max(scale, 0.0);
}

// Takes labels at full size and no margin. Without a structure the answer describes the fallback
// text: 1 if it has no width, 0 if it does not fit, otherwise how many times its width goes into
// the rectangle.
double CStructurePicture::FitScale(const QRectF& rect) const {
    if (rect.isEmpty()) {
        return 0;
    }
    if (!molecule.points.empty()) {
        return FitScale(rect.size(), 1);
    }
    if (fallback.Width() == 0) {
        return 1;
    }
    return FallbackFits(rect) ? rect.width() / fallback.Width() : 0;
}

std::optional<CStructurePicture::Placement> CStructurePicture::Place(const QRectF& rect) const {
    const double margin =
        std::max(2 * PixelSize(painter), metrics.height() / marginsPerTextHeight) + ThinLineWidth(painter);
    const QSizeF size = rect.size().shrunkBy({margin, margin, margin, margin});
    if (molecule.points.empty() || size.isEmpty()) {
        return std::nullopt;
    }
    const auto [largestScale, roomyBond] = molecule.IsGlycan() ? glycanProportions : atomProportions;
    Placement placement{rect.center(), 0, 1};
    // Reads the label scale by reference, so each call answers for the latest estimate.
    const auto fit = [&, largest = largestScale * metrics.height()] {
        return std::min(FitScale(size, placement.labelScale), largest);
    };
    // Smaller labels leave room for longer bonds, so the first estimate of their size is too low.
    if (const double bondLength = graph.TypicalBondLength(); bondLength > 0) {
        // Take text 16 high, bonds of 20, and a label sticking out 20 at distance 50 in a half
        // width of 60. Full-size labels allow a scale of 0.8, so bonds of 16 against a roomy 23.2
        // give labels of 0.69. These allow 0.92, which raises the labels to 0.8.
        for (int estimate = 0; estimate < 2; ++estimate) {
            placement.labelScale =
                std::clamp(fit() * bondLength / (roomyBond * metrics.height()), smallestLabelScale, 1.0);
        }
    }
    // Fitted once more, because the label scale changed after the last fit.
    placement.scale = fit();
    // The reaches ignore the side of a label that faces the centre, and a scale raised to 0 may
    // still not fit, so the real bounds are tested. They are held against the whole rectangle, not
    // the size less its margin.
    const QRectF drawn = BoundsOfDrawing(placement);
    const bool inside = drawn.left() >= rect.left() && drawn.right() <= rect.right() && drawn.top() >= rect.top() &&
                        drawn.bottom() <= rect.bottom();
    return inside && placement.scale > illegibleScale * PixelSize(painter) ? std::optional(placement) : std::nullopt;
}

QPointF CStructurePicture::Map(const Placement& placement, const MoleculePoint& point) const {
    return placement.centre + (ToPoint(point) - extent.center()) * placement.scale;
}

QRectF CStructurePicture::Map(const Placement& placement, const MoleculePoint& point, const QRectF& labelRect) const {
    // The atom's place follows the scale of the structure, the rectangle around it only that of
    // the labels.
    return {Map(placement, point) + labelRect.topLeft() * placement.labelScale,
            labelRect.size() * placement.labelScale};
}

QRectF CStructurePicture::BoundsOfDrawing(const Placement& placement) const {
    // For a single atom this rectangle is null, and uniting it with a label then yields just the
    // label's own.
    QRectF bounds({}, extent.size() * placement.scale);
    bounds.moveCenter(placement.centre);
    for (const Label& label : labels) {
        bounds |= Map(placement, label.position, label.bounds);
    }
    return bounds;
}

double CStructurePicture::TopOfDrawing(const QRectF& rect) const {
    const auto placement = Place(rect);
    // Falling back to the top of the rectangle leaves no room above, so `DrawWithCaption` will not
    // put a caption over a missing drawing.
    return placement ? BoundsOfDrawing(*placement).top() : rect.top();
}

void CStructurePicture::Draw(const QRectF& rect, const StructureColors& colors) const {
    const PainterScope scope(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto placement = Place(rect);
    if (!placement) {
        painter.setPen(colors.text);
        DrawFallback(rect);
        return;
    }
    // The order matters: symbols must cover the ends of the links, and `DrawGlycanLinks` changes
    // the font, so it comes last.
    DrawBonds(*placement, colors.bonds);
    painter.setPen(molecule.IsGlycan() ? colors.bonds : colors.text);
    DrawLabels(*placement);
    if (molecule.IsGlycan()) {
        DrawGlycanLinks(*placement);
    }
}

void CStructurePicture::DrawWithCaption(const QRectF& rect, const QString& caption,
                                        const StructureColors& colors) const {
    const double height = metrics.height();
    // The caption sits right above the drawing, a descent apart: with the drawing's top at 40, a
    // height of 16 and a descent of 4 it starts at 20.
    const double top = TopOfDrawing(rect) - height - metrics.descent();
    const bool fitsAbove = top > rect.top();
    // Without space above, the caption takes a strip off the top of the rectangle. It is dropped
    // when that would leave the structure no more than one text height.
    if (caption.isEmpty() || rect.isEmpty() || (!fitsAbove && 2 * height >= rect.height())) {
        Draw(rect, colors);
        return;
    }
    Draw(fitsAbove ? rect : rect.adjusted(0, height, 0, 0), colors);
    const PainterScope scope(painter);
    painter.setPen(colors.text);
    painter.drawText(QRectF(rect.left(), fitsAbove ? top : rect.top(), rect.width(), height),
                     Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(caption, Qt::ElideRight, rect.width()));
}

void CStructurePicture::DrawBonds(const Placement& placement, const QColor& color) const {
    const double lineWidth = ThinLineWidth(painter) * std::max(placement.labelScale, thinnestBond);
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    // Finds the label by exact coordinates; an atom without one gives an empty rectangle, and its
    // bonds run to the point itself.
    const auto clearingAt = [&](const MoleculePoint& point) {
        const auto label = std::ranges::find(labels, point, &Label::position);
        return label == labels.end() ? QRectF() : Map(placement, point, label->clearing);
    };
    // Based on the typical bond, so all multiple bonds look alike: bonds of 20 at a scale of 2 are
    // spaced 6.8 apart.
    const double spacing =
        std::max(closestSpacing * lineWidth, spacingPerBondLength * graph.TypicalBondLength() * placement.scale);
    for (std::size_t bond = 0; bond < graph.BondCount(); ++bond) {
        if (!molecule.IsGlycan() && !HasDrawnForm(molecule.bondBytes[bond]))
            continue;
        const MoleculePoint& from = molecule.points[2 * bond];
        const MoleculePoint& to = molecule.points[2 * bond + 1];
        // The bond bytes of a glycan are not read as bond types; its links all take the default
        // code.
        const BondCode code = molecule.IsGlycan() ? BondCode{} : BondCode::FromByte(molecule.bondBytes[bond]);
        BondShape shape{{Map(placement, from), Map(placement, to)}, clearingAt(from), clearingAt(to), spacing};
        if (code.type == BondCode::Double) {
            // A labelled atom with no other bond, like the O of C=O, gets both lines centred on
            // its label, whatever its ring or neighbours would suggest.
            const bool endsInLabel = (!shape.fromClearing.isEmpty() && graph.BondsAt(from).size() == 1) ||
                                     (!shape.toClearing.isEmpty() && graph.BondsAt(to).size() == 1);
            shape.innerSide = endsInLabel ? 0 : graph.InnerSide(bond);
        }
        DrawBond(painter, shape, code);
    }
    if (!molecule.IsGlycan()) {
        // The brush still holds the bond colour for the wedges and would fill the circles.
        painter.setBrush(Qt::NoBrush);
        for (const MoleculePoint& centre : molecule.circles) {
            painter.drawEllipse(Map(placement, centre), ringCircleRadius * placement.scale,
                                ringCircleRadius * placement.scale);
        }
    }
}

void CStructurePicture::DrawLabels(const Placement& placement) const {
    for (const Label& label : labels) {
        // A scope for each label, or the shifts and scales would add up from one to the next.
        const PainterScope scope(painter);
        // Moves before scaling, so that the label scale does not affect the position.
        painter.translate(Map(placement, label.position));
        painter.scale(placement.labelScale, placement.labelScale);
        if (label.layout) {
            label.layout->Draw(painter);
        } else {
            DrawGlycanResidue(painter, {}, metrics.height() / 2, label.text);
        }
    }
}

void CStructurePicture::DrawGlycanLinks(const Placement& placement) const {
    painter.setFont(ScaledFont(painter.font(), linkLabelSize * placement.labelScale));
    const double gap = ThinLineWidth(painter);
    for (std::size_t bond = 0; bond < graph.BondCount(); ++bond) {
        const QString text = molecule.GetGlycanLinkLabel(static_cast<int>(bond)).value_or(QString());
        const QLineF line(Map(placement, molecule.points[2 * bond]), Map(placement, molecule.points[2 * bond + 1]));
        // True for a line from upper left to lower right, whichever end comes first. Its upper
        // right is free, so the text's lower left corner goes to the middle; on a rising line the
        // text hangs below and to the right.
        const bool falls = line.dx() * line.dy() > 0;
        const Qt::Alignment alignment = line.dy() == 0   ? Qt::AlignHCenter | Qt::AlignBottom
                                        : line.dx() == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                         : Qt::AlignLeft | (falls ? Qt::AlignBottom : Qt::AlignTop);
        const QPointF anchor =
            line.center() + QPointF(line.dx() == 0 ? linkLabelBeside * gap : 0, line.dy() == 0 ? -gap : 0);
        // The rectangle is a single point, so the alignment alone decides on which side of it the
        // text lies.
        painter.drawText(QRectF(anchor, anchor), static_cast<int>(alignment) | Qt::TextDontClip, text);
    }
}

bool CStructurePicture::FallbackFits(const QRectF& rect) const {
    // Asks for a descent of free space above and below the line of text.
    return fallback.Width() <= rect.width() && metrics.height() + 2 * metrics.descent() <= rect.height();
}

void CStructurePicture::DrawFallback(const QRectF& rect) const {
    if (FallbackFits(rect)) {
        // Shifted down by half the capital height, so that the capitals and not the whole line are
        // centred. Text that does not fit is left out entirely.
        fallback.Draw(painter, rect.center() + QPointF(-fallback.Width() / 2, metrics.capHeight() / 2));
    }
}

}  // namespace zarnms
