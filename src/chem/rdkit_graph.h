#pragma once

#include <memory>
#include <string>

#include "chem/molecule.h"

namespace RDKit {
class RWMol;
}

// Private to chem/.
namespace zarnms::chem {

/// Keeps RDKit's diagnostics off standard error. Call it before anything that parses.
void SilenceRdkit();

/// The table of a MOL block, read as `RDKit::MolBlockToMol` reads it with the same flags, to the same molecule or the
/// same exception, or none where it gives none. RDKit's reader loses the molecule that it was building, a kilobyte or
/// more, when a row of the table names an atom that is not there; here the molecule is ours from the start.
std::unique_ptr<RDKit::RWMol> ReadMolBlock(const std::string& text, bool sanitize, bool removeHs, bool strictParsing);

/// The constitution alone, with rings and aromaticity perceived and hydrogens folded into the atoms that carry them.
std::unique_ptr<RDKit::RWMol> ToGraph(const Molecule& molecule);

}  // namespace zarnms::chem
