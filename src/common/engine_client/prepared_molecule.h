#pragma once

#include <optional>

#include "chem/molecule.h"
#include "common/molecule/molecule_data.h"

namespace zarnms {

/// The atoms and bonds of a drawn structure, for finding its groups. Nothing for one without bonds.
[[nodiscard]] std::optional<chem::Molecule> PrepareMolecule(const CMolecule& molecule);

}  // namespace zarnms
