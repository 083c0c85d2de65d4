#pragma once

#include <QPainter>

#include <optional>
#include <vector>

#include "common/molecule/molecule_data.h"
#include "drawing/structure/atom_label_layout.h"
#include "drawing/structure/bond_graph.h"
#include "drawing/structure/structure_colors.h"

namespace zarnms {

/// A structure laid out for a painter and its font. The painter and the molecule must outlive it.
class CStructurePicture {
public:
    /// The fallback text, a formula, is drawn when there is no structure or no room for it.
    CStructurePicture(QPainter& painter, const CMoleculeData& molecule, const QString& fallbackText = {});

    /// The largest scale, in pixels to a unit of the molecule, at which it fits with its labels at full size.
    /// Without a structure: a number that grows with the room for the fallback text, and is 0 when that does not fit.
    double FitScale(const QRectF& rect) const;

    /// Where `Draw` would begin in the rectangle.
    double TopOfDrawing(const QRectF& rect) const;

    void Draw(const QRectF& rect, const StructureColors& colors) const;

    /// The caption stands just above the structure, or at the top of a full rectangle, if it takes less than half.
    void DrawWithCaption(const QRectF& rect, const QString& caption, const StructureColors& colors) const;

private:
    struct Label {
        MoleculePoint position;
        QString text;
        /// Nothing for a sugar.
        std::optional<AtomLabelLayout> layout;
        QRectF bounds;
        QRectF clearing;
    };

    /// Something that reaches towards an edge: an atom `distance` units from the centre and `extent` pixels beyond.
    struct Reach {
        double distance;
        double extent;
        bool horizontal;
    };

    struct Placement {
        QPointF centre;
        double scale = 0;
        /// Labels shrink with short bonds, which they would otherwise hide.
        double labelScale = 1;
    };

    void AddLabel(const MoleculeLabel& label);
    void AddReaches(QPointF position, const QRectF& bounds);
    double FitScale(QSizeF size, double labelScale) const;
    std::optional<Placement> Place(const QRectF& rect) const;
    QPointF Map(const Placement& placement, const MoleculePoint& point) const;
    QRectF Map(const Placement& placement, const MoleculePoint& point, const QRectF& labelRect) const;
    QRectF BoundsOfDrawing(const Placement& placement) const;

    void DrawBonds(const Placement& placement, const QColor& color) const;
    void DrawLabels(const Placement& placement) const;
    void DrawGlycanLinks(const Placement& placement) const;
    bool FallbackFits(const QRectF& rect) const;
    void DrawFallback(const QRectF& rect) const;

    QPainter& painter;
    const CMoleculeData& molecule;
    BondGraph graph;
    QFontMetricsF metrics;
    FormulaText fallback;
    QRectF extent;
    std::vector<Label> labels;
    std::vector<Reach> reaches;
};

}  // namespace zarnms
