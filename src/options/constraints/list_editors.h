#pragma once

#include "options/constraints/constraint_editor.h"

// The editors of the constraints that are lists of rows.
namespace zarnms {

struct ElementCount;

ConstraintEditor* MakePeaksEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeElementCountsEditor(CSearchConstraints& constraints);

/// The symbol, the relation and the count.
QStringList ElementCountCells(const ElementCount& item);

}  // namespace zarnms
