#pragma once

#include <vector>

#include "chem/molecule.h"

namespace zarnms::chem {

struct Rings {
    /// The size of the smallest set of smallest rings: 2 for naphthalene and for biphenyl.
    int count = 0;
    /// Groups of rings that share atoms: 1 for naphthalene, 2 for biphenyl.
    int systems = 0;
    /// The unconnected parts of the molecule.
    int fragments = 0;
    std::vector<bool> atomInRing;
};

Rings FindRings(const Molecule& molecule);

/// The molecule with its drawn hydrogens counted into the atoms that carry them. Their isotopes are lost.
Molecule WithoutHydrogenAtoms(Molecule molecule);

/// The molecule without the CH2 groups that only lengthen a chain, and so the same for a whole homologous series.
/// A CH2 that is the only saturated carbon between two groups stays: benzyl alcohol is no homologue of phenol.
Molecule ShortestHomologue(const Molecule& molecule);

}  // namespace zarnms::chem
