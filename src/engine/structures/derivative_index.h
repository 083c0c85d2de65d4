#pragma once

#include <vector>

#include "chem/molecule.h"
#include "engine/library/index.h"

namespace zarnms::engine {

/// Groups the spectra of a library by the constitution that is left when derivative groups are taken off.
extern const IndexDefinition derivativeIndex;

struct FamilyMember {
    int number = 0;
    bool isDerivative = false;
};

/// The library's spectra of the compound behind `molecule` and of all that compound's derivatives, in ascending
/// numbers. `molecule` may be the compound or one of the derivatives.
std::vector<FamilyMember> FindDerivativeFamily(const Library& library, const chem::Molecule& molecule);

}  // namespace zarnms::engine
