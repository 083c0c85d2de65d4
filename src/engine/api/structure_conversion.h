#pragma once

#include "chem/molecule.h"
#include "engine/api/structure_block.h"

namespace zarnms::engine {

/// Draws the molecule into the block: y downwards, bonds of a fixed length, and a label for each atom but plain
/// carbon. Returns false, with an empty block, for a molecule that the block cannot hold whole.
[[nodiscard]] bool WriteStructureBlock(const chem::Molecule& molecule, EngineStructureBlock& block);

/// Points that coincide are one atom. Throws `Error` when the block's counts are out of range.
chem::Molecule ReadStructureBlock(const EngineStructureBlock& block);

}  // namespace zarnms::engine
