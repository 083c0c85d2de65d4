/*
 * Derives from a drawn structure its formula, the hydrogens on its atoms and its usual bond
 * length. The formula adds up atoms, abbreviated groups or sugar residues, and takes the hydrogen
 * counts as they stand in the atoms, so these must be set before it is asked for. The hydrogens
 * follow from an atom's bond orders, charge and radical electrons. Nothing is cached, so after a
 * change of bonds the hydrogens must be filled in again.
 */
#include "chem/molecule.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "chem/abbreviations.h"
#include "chem/elements.h"

namespace zarnms::chem {

namespace {

struct NamedGroup {
    /// Its spellings, each between blanks.
    std::string_view names;
    std::string_view formula;
};

/// The free molecules; each link between two of them costs a water.
constexpr NamedGroup residues[] = {
    {" Hex Glc Gal Man Fru Galf ", "C6H12O6"},
    {" HexNAc GlcNAc GalNAc ManNAc ", "C8H15NO6"},
    {" HexN GlcN GalN ManN ", "C6H13NO5"},
    {" HexA GlcA GalA ManA IdoA LIdoA ", "C6H10O7"},
    {" dHex Fuc LFuc Rha LRha ", "C6H12O5"},
    {" Pen Xyl Ara LAra Araf LAraf Rib ", "C5H10O5"},
    {" NeuAc Neu5Ac ", "C11H19NO9"},
    {" NeuGc Neu5Gc ", "C11H19NO10"},
    {" Kdn ", "C9H16O9"},
    {" Kdo ", "C8H14O8"},
    {" S ", "H2O4S"},
    {" P ", "H3O4P"},
    {" Me ", "CH4O"},
    {" Ac ", "C2H4O2"},
    {" Asn ", "C4H8N2O3"},
    {" Ser ", "C3H7NO3"},
    {" Thr ", "C4H9NO3"},
};

std::optional<Formula> FindGroup(std::span<const NamedGroup> groups, const std::string& name) {
    if (name.find(' ') != std::string::npos)
        return std::nullopt;
    // The blanks let only whole spellings match: "Glc" is not found within "GlcNAc". A name with a
    // blank of its own, such as "Hex Glc", would match across two spellings, hence the test above.
    const std::string key = ' ' + name + ' ';
    for (const NamedGroup& group : groups) {
        if (group.names.find(key) != std::string_view::npos)
            return Formula::Parse(group.formula);
    }
    return std::nullopt;
}

/// Of the residue or abbreviated group that a label names.
std::optional<Formula> GroupFormula(const Molecule& molecule, const std::string& label) {
    // The residues are listed as free molecules, which fits only glycans, where `Compose` takes
    // off the water of the links.
    if (molecule.glycan)
        return FindGroup(residues, label);
    const AbbreviatedGroup* group = FindAbbreviation(label);
    return group ? std::optional(Formula::Parse(group->formula)) : std::nullopt;
}

struct Composition {
    Formula formula;
    bool complete = true;
};

Composition Compose(const Molecule& molecule) {
    Composition result;
    int charge = 0;
    std::vector<bool> known(molecule.atoms.size(), true);
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
        const Atom& atom = molecule.atoms[i];
        charge += atom.charge;
        // A label that merely repeats the element's symbol keeps the atom plain; any other label
        // overrides the element, and the atom's own hydrogens then do not count.
        const bool plain = !molecule.glycan && atom.element != 0 &&
                           (atom.label.empty() || atom.label == ElementByNumber(atom.element).symbol);
        if (plain) {
            result.formula.Add(atom.element, 1, atom.isotope);
            result.formula.Add(element::H, atom.hydrogens);
        } else if (const auto group = GroupFormula(molecule, atom.label)) {
            result.formula.Add(*group);
        } else {
            known[i] = result.complete = false;
        }
    }
    for (const Bond& bond : molecule.bonds) {
        // An unknown residue added nothing, so its links take nothing off. Two Hex with one link
        // give C12H24O12 less H2O, which is C12H22O11.
        if (!molecule.glycan || !known.at(bond.from) || !known.at(bond.to))
            continue;
        result.formula.Add(element::H, -2);
        result.formula.Add(element::O, -1);
    }
    result.formula.SetCharge(charge);
    return result;
}

/// The outer electrons of the non-metals; 0 for the elements that get no hydrogens.
int OuterElectrons(int number) {
    switch (number) {
        case element::B: return 3;
        case element::C:
        case element::Si:
        case element::Ge: return 4;
        case element::N:
        case element::P:
        case element::As: return 5;
        case element::O:
        case element::S:
        case element::Se:
        case element::Te: return 6;
        case element::F:
        case element::Cl:
        case element::Br:
        case element::I: return 7;
        default: return 0;
    }
}

}  // namespace

Formula FormulaOf(const Molecule& molecule) {
    return Compose(molecule).formula;
}

std::string FormulaText(const Molecule& molecule) {
    const Composition composition = Compose(molecule);
    return composition.formula.HillText() + (composition.complete ? "" : "?");
}

int ImplicitHydrogens(const Atom& atom, int valence) {
    constexpr int octet = 8;
    // An unpaired electron takes the place of a bond.
    const int used = valence + atom.radicalElectrons;
    if (atom.element == element::H)
        return atom.charge == 0 && used == 0 ? 1 : 0;
    if (OuterElectrons(atom.element) == 0)
        return 0;

    // An ion bonds like the neutral element with as many electrons; below the second period lone pairs may open.
    const int electrons = OuterElectrons(atom.element) - atom.charge;
    // N+ has 4 electrons and room for 4 bonds; O- has 7 and room for 1.
    int capacity = std::min(electrons, octet - electrons);
    // Sulfur with 5 places used goes from 2 to 4 to 6, which leaves one hydrogen.
    while (atom.element > element::F && capacity < used && capacity + 2 <= electrons)
        capacity += 2;
    return std::max(0, capacity - used);
}

std::vector<int> Valences(const Molecule& molecule) {
    std::vector<int> halves(molecule.atoms.size());
    for (const Bond& bond : molecule.bonds) {
        // Counted in halves, since an aromatic bond is one and a half: two of them and a single
        // bond make 3 + 3 + 2 = 8, a valence of 4. An odd sum is rounded down, so three aromatic
        // bonds, 9 halves, give 4 as well.
        const int share = bond.order == BondOrder::Aromatic ? 3 : 2 * static_cast<int>(bond.order);
        halves.at(bond.from) += share;
        halves.at(bond.to) += share;
    }
    for (int& value : halves)
        value /= 2;
    return halves;
}

// Overwrites the counts already there, so those that a source states must be set afterwards, as
// `MoleculeOf` does.
void FillImplicitHydrogens(Molecule& molecule) {
    const std::vector<int> valences = Valences(molecule);
    for (std::size_t i = 0; i < valences.size(); ++i)
        molecule.atoms[i].hydrogens = ImplicitHydrogens(molecule.atoms[i], valences[i]);
}

double TypicalBondLength(const Molecule& molecule) {
    std::vector<double> lengths;
    for (const Bond& bond : molecule.bonds) {
        const Atom& from = molecule.atoms.at(bond.from);
        const Atom& to = molecule.atoms.at(bond.to);
        if (const double length = std::hypot(from.x - to.x, from.y - to.y); length > 0)
            lengths.push_back(length);
    }
    if (lengths.empty())
        return 0;
    // For an even number of lengths this is the upper of the two middle ones, the third of four.
    const auto middle = lengths.begin() + std::ssize(lengths) / 2;
    std::ranges::nth_element(lengths, middle);
    return *middle;
}

}  // namespace zarnms::chem
