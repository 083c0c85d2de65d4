#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chem/molecule.h"

namespace zarnms::engine {

/// The text that is drawn for an atom of an element: mass number, symbol, hydrogens, charge and radical dots, as in
/// "OH", "NH3+", "Fe+2", "13CH3", "D" and "O.".
std::string AtomLabel(const chem::Atom& atom);

/// The atom of such a text; nothing for any other text.
[[nodiscard]] std::optional<chem::Atom> ParseAtomLabel(std::string_view text);

}  // namespace zarnms::engine
