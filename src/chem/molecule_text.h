#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "chem/molecule.h"

// These functions may be called from several threads at once, and print nothing.
namespace zarnms::chem {

/// The most atoms, and bonds, that a V2000 connection table holds. A larger V3000 one is refused as well, since no
/// record could store it and a long chain of atoms would exhaust the stack of the reading.
inline constexpr std::size_t mostTableRows = 999;

/// Throws `Error` for a structure larger than that.
void CheckStructureSize(std::size_t atoms, std::size_t bonds);

/// Reads a V2000 or V3000 connection table, from its name line to "M  END"; what follows is ignored. Unusual valences
/// are accepted. A structure without coordinates, or with 3D ones, is laid out in the plane. Throws `Error`.
Molecule ReadMolText(std::string_view text);

/// The connection table up to and including the "M  END" line, with LF line ends. A glycan is written as labelled
/// pseudo-atoms with its links in property lines that other programs skip, and reads back as a glycan.
std::string WriteMolText(const Molecule& molecule);

/// The structure with 2D coordinates and wedges. Throws `Error`.
Molecule MoleculeFromSmiles(std::string_view smiles);

/// The number of bonds of the structure that `MoleculeFromSmiles` gives, found without laying it out; nothing for a
/// SMILES that it cannot read.
std::optional<std::size_t> CountSmilesBonds(std::string_view smiles);

/// The `FormulaText` of the structure that `MoleculeFromSmiles` gives, found without laying it out; nothing for a
/// SMILES that it cannot read.
std::optional<std::string> FormulaOfSmiles(std::string_view smiles);

/// With the stereochemistry that the drawing shows. Empty for a glycan, and for a structure that breaks the rules of
/// valence.
std::string WriteSmiles(const Molecule& molecule);

/// Canonical SMILES without stereochemistry: equal for two drawings of one constitution. Empty for a glycan.
std::string CanonicalSmiles(const Molecule& molecule);

}  // namespace zarnms::chem
