#pragma once

#include <QPainter>

#include "common/molecule/molecule_data.h"
#include "drawing/structure/structure_colors.h"

// Structures in the painter's font. A formula, where one is given, is drawn when there is no structure or no room.

namespace zarnms {

struct CaptionedMolecule {
    CMolecule molecule;
    QString caption;
};

void DrawStructure(QPainter& painter, const QRect& rect, const CMolecule& molecule, const StructureColors& colors,
                   const QString& formula = {});

void DrawStructureWithCaption(QPainter& painter, const QRect& rect, const CaptionedMolecule& molecule,
                              const StructureColors& colors, const QString& formula = {});

/// The structure box of a dialog, filled and drawn in the colours of the application's palette. Without a structure it
/// stays empty, or shows a faint ring when `placeholder` is set.
void DrawStructureInControl(QPainter& painter, const QRect& control, const CMolecule& molecule,
                            const QString& formula = {}, bool placeholder = false);

}  // namespace zarnms
