#pragma once

#include "common/molecule/molecule_data.h"

namespace zarnms {

class SharedState;

/// Lets the user weigh the structure groups for a similarity search of the molecule. True when the search is to run
/// with the engine's current weights.
bool EditGroupWeights(SharedState& workbench, const CMolecule& molecule);

}  // namespace zarnms
