#pragma once

#include <QLineF>
#include <QPainter>
#include <QRectF>

#include "common/molecule/molecule_data.h"

namespace zarnms {

/// A bond in the painter's coordinates.
struct BondShape {
    QLineF line;
    /// The room kept clear for the label at each end; empty where there is none.
    QRectF fromClearing;
    QRectF toClearing;
    /// Between the lines of a double bond.
    double spacing = 0;
    /// See `BondGraph::InnerSide`.
    int innerSide = 0;
};

/// Draws in the painter's pen and fills wedges with its brush. A bond too short for its wedge or wave is a plain line.
void DrawBond(QPainter& painter, const BondShape& shape, BondCode code);

}  // namespace zarnms
