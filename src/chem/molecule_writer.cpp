// RDKit's writer derives wedges and crossed bonds anew from perceived stereochemistry. A structure must leave the
// program as it was drawn, so the table is written here.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "chem/elements.h"
#include "chem/glycan_lines.h"
#include "chem/molecule_text.h"

namespace zarnms::chem {

namespace {

/// The most that the ten columns of a coordinate hold.
constexpr double maxCoordinate = 9999.9;
/// In the valence column 0 means "as usual", so no valence at all has this code.
constexpr int zeroValence = 15;

std::string OneLine(std::string text) {
    std::ranges::replace_if(
        text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

std::string AtomLine(const Atom& atom, int valence) {
    if (!(std::abs(atom.x) <= maxCoordinate && std::abs(atom.y) <= maxCoordinate))
        throw Error("the structure's coordinates are too large for a MOL file");
    const int total = valence + atom.hydrogens;
    const int statedValence = atom.hydrogens == ImplicitHydrogens(atom, valence) ? 0 : total > 0 ? total : zeroValence;
    return fmt::format("{:10.4f}{:10.4f}    0.0000 {:<3} 0  0  0  0  0{:3}  0  0  0  0  0  0\n", atom.x, atom.y,
                       atom.element ? ElementByNumber(atom.element).symbol : "*", statedValence);
}

std::string AtomProperties(const Atom& atom, std::size_t number) {
    constexpr int doublet = 2, triplet = 3;
    std::string lines;
    const auto add = [&](std::string_view tag, int value) {
        lines += fmt::format("M  {}  1{:4}{:4}\n", tag, number, value);
    };
    if (!atom.label.empty() && atom.label != "*")
        lines += fmt::format("A  {:3}\n{}\n", number, OneLine(atom.label));
    if (atom.charge != 0)
        add("CHG", atom.charge);
    if (atom.isotope != 0)
        add("ISO", atom.isotope);
    if (atom.radicalElectrons != 0)
        add("RAD", atom.radicalElectrons == 1 ? doublet : triplet);
    return lines;
}

}  // namespace

std::string WriteMolText(const Molecule& molecule) {
    if (molecule.atoms.size() > mostTableRows || molecule.bonds.size() > mostTableRows)
        throw Error("a MOL file holds at most {} atoms and as many bonds", mostTableRows);
    std::string text = fmt::format("{}\n  zarnms            2D\n\n{:3}{:3}  0  0  0  0  0  0  0  0999 V2000\n",
                                   OneLine(molecule.name), molecule.atoms.size(), molecule.bonds.size());
    const std::vector<int> valences = Valences(molecule);
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i)
        text += AtomLine(molecule.atoms[i], valences[i]);
    for (const Bond& bond : molecule.bonds) {
        text += fmt::format("{:3}{:3}{:3}{:3}\n", bond.from + 1, bond.to + 1, static_cast<int>(bond.order),
                            static_cast<int>(bond.stereo));
    }
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i)
        text += AtomProperties(molecule.atoms[i], i + 1);
    return text + GlycanLines(molecule) + "M  END\n";
}

}  // namespace zarnms::chem
