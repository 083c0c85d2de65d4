#pragma once

#include <memory>

#include "chem/molecule.h"

namespace RDKit {
class RWMol;
}

// Private to chem/.
namespace zarnms::chem {

/// Keeps RDKit's diagnostics off standard error. Call it before anything that parses.
void SilenceRdkit();

/// The constitution alone, with rings and aromaticity perceived and hydrogens folded into the atoms that carry them.
std::unique_ptr<RDKit::RWMol> ToGraph(const Molecule& molecule);

}  // namespace zarnms::chem
