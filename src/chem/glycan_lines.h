#pragma once

#include <string>
#include <string_view>

#include "chem/molecule.h"

// Private to chem/: the property lines that make a MOL text a glycan. "M  GLY" marks it, and
// "M  GLK bbb aaa ppp" gives bond b its anomer and link position.
namespace zarnms::chem {

/// Empty for an ordinary molecule.
std::string GlycanLines(const Molecule& molecule);

void ReadGlycanLines(std::string_view molText, Molecule& molecule);

}  // namespace zarnms::chem
