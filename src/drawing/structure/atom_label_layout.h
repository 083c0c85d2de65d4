#pragma once

#include <QPainter>
#include <QRectF>

#include <optional>
#include <span>

#include "drawing/text/formula_drawing.h"

namespace zarnms {

/// From where the bonds reach an atom. Nearly vertical bonds do not count.
enum class BondSide { Right = -1, Neither = 0, Left = 1 };

/// Each bond is given as the vector from the atom to its other end.
BondSide SideOfBonds(std::span<const QPointF> bonds);

/// The label with its hydrogens facing away from the bonds, such as HO for OH, and its charge last.
QString TurnAtomLabel(const QString& text, BondSide side);

/// The text of an atom, placed so that the element's symbol sits on the atom. Positions are measured from the atom.
class AtomLabelLayout {
public:
    AtomLabelLayout(const QPainter& painter, const QString& text, std::span<const QPointF> bonds);

    /// All that is drawn.
    const QRectF& Bounds() const { return bounds; }
    /// Where bonds end.
    const QRectF& Clearing() const { return clearing; }

    void Draw(QPainter& painter) const;

private:
    struct Piece {
        FormulaText text;
        QPointF origin;
    };

    std::vector<Piece> pieces;
    QRectF bounds;
    QRectF clearing;
};

}  // namespace zarnms
