#pragma once

#include <QPainter>
#include <QString>

namespace zarnms {

/// Whether the sugar has a symbol. Case counts.
bool HasGlycanSymbol(const QString& name);

/// The coloured symbol of a sugar, or else its name in the painter's font and pen.
void DrawGlycanResidue(QPainter& painter, QPointF centre, double halfSize, const QString& name);

}  // namespace zarnms
