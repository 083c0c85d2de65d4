// RDKit's writer derives wedges and crossed bonds anew from perceived stereochemistry. A structure must leave the
// program as it was drawn, so the table is written here.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ranges>
#include <vector>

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

/// A drawing that reaches beyond what the columns hold, as one read from columns written without decimals may, is
/// moved to the origin and, if it is still too wide, shrunk until it fits; its shape is what the file must keep.
std::vector<Atom> Fitted(const std::vector<Atom>& atoms) {
    const auto fits = [](const Atom& atom) {
        return std::abs(atom.x) <= maxCoordinate && std::abs(atom.y) <= maxCoordinate;
    };
    if (std::ranges::all_of(atoms, fits))
        return atoms;
    if (!std::ranges::all_of(atoms, [](const Atom& atom) { return std::isfinite(atom.x) && std::isfinite(atom.y); }))
        throw Error("the structure's coordinates are not numbers");
    const auto [left, right] = std::ranges::minmax(atoms | std::views::transform(&Atom::x));
    const auto [bottom, top] = std::ranges::minmax(atoms | std::views::transform(&Atom::y));
    const double middleX = left / 2 + right / 2, middleY = bottom / 2 + top / 2;
    const double reach = std::max(right / 2 - left / 2, top / 2 - bottom / 2);
    const double scale = reach > maxCoordinate ? maxCoordinate / reach : 1;
    std::vector<Atom> fitted = atoms;
    for (Atom& atom : fitted) {
        atom.x = std::clamp((atom.x - middleX) * scale, -maxCoordinate, maxCoordinate);
        atom.y = std::clamp((atom.y - middleY) * scale, -maxCoordinate, maxCoordinate);
    }
    return fitted;
}

std::string AtomLine(const Atom& atom, int valence) {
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
    const std::vector<Atom> atoms = Fitted(molecule.atoms);
    for (std::size_t i = 0; i < atoms.size(); ++i)
        text += AtomLine(atoms[i], valences[i]);
    for (const Bond& bond : molecule.bonds) {
        text += fmt::format("{:3}{:3}{:3}{:3}\n", bond.from + 1, bond.to + 1, static_cast<int>(bond.order),
                            static_cast<int>(bond.stereo));
    }
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i)
        text += AtomProperties(molecule.atoms[i], i + 1);
    return text + GlycanLines(molecule) + "M  END\n";
}

}  // namespace zarnms::chem
