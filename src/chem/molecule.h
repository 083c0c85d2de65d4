#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/formula.h"

namespace zarnms::chem {

/// The bond length of generated coordinates. Structures read from files keep their own scale.
inline constexpr double standardBondLength = 1.5;

struct Atom {
    /// The atomic number; 0 for what is no element (an R group, an abbreviation, a sugar residue), which `label` names.
    int element = 0;
    /// As in a MOL file, y points up.
    double x = 0;
    double y = 0;
    int charge = 0;
    /// The mass number of a labelled atom, else 0.
    int isotope = 0;
    /// Attached hydrogens that are not atoms of the molecule themselves.
    int hydrogens = 0;
    int radicalElectrons = 0;
    /// Text shown in place of the element symbol; mostly empty.
    std::string label;

    bool operator==(const Atom&) const = default;
};

/// Readers give alternating single and double bonds; `Aromatic` remains only where no such form exists.
enum class BondOrder : std::uint8_t { Single = 1, Double = 2, Triple = 3, Aromatic = 4 };

/// The values are those of a MOL file. A wedge has its narrow end at the bond's `from` atom.
enum class BondStereo : std::uint8_t { None = 0, Wedge = 1, Crossed = 3, Wavy = 4, Hash = 6 };

enum class Anomer : std::uint8_t { Unknown = 0, Alpha = 1, Beta = 2 };

struct Bond {
    /// Indexes into the molecule's atoms.
    int from = 0;
    int to = 0;
    BondOrder order = BondOrder::Single;
    BondStereo stereo = BondStereo::None;
    /// In a glycan: the anomer of residue `from`, and the position on residue `to` that it is linked to (0 unknown).
    Anomer anomer = Anomer::Unknown;
    int linkPosition = 0;

    bool operator==(const Bond&) const = default;
};

/// A structure as it is drawn.
struct Molecule {
    std::string name;
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    /// The atoms are residues named by their labels, and the bonds glycosidic links.
    bool glycan = false;

    bool Empty() const { return atoms.empty(); }
    bool operator==(const Molecule&) const = default;
};

/// The composition and net charge. Glycans sum their residues, less a water for each link.
Formula FormulaOf(const Molecule& molecule);

/// The Hill text of `FormulaOf`, followed by "?" when the molecule has atoms or residues of unknown composition.
std::string FormulaText(const Molecule& molecule);

/// The hydrogens that fill the usual valence of an atom whose bond orders add up to `valence`; none for metals.
int ImplicitHydrogens(const Atom& atom, int valence);

/// For each atom, the sum of its bond orders.
std::vector<int> Valences(const Molecule& molecule);

/// Sets `hydrogens` of every atom from its bonds, charge and radical electrons.
void FillImplicitHydrogens(Molecule& molecule);

/// The median length of the bonds that have one; 0 when there is none.
double TypicalBondLength(const Molecule& molecule);

}  // namespace zarnms::chem
