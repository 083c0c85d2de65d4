#include "chem/skeleton.h"

#include <algorithm>
#include <numeric>

#include "chem/elements.h"

namespace zarnms::chem {

namespace {

/// Which atoms are connected by the bonds joined so far.
class Components {
public:
    explicit Components(std::size_t atoms) : parent(atoms) { std::iota(parent.begin(), parent.end(), 0); }

    int Of(int atom) {
        while (parent.at(atom) != atom)
            atom = parent[atom] = parent[parent[atom]];
        return atom;
    }

    /// False when the atoms were connected already.
    bool Join(const Bond& bond) {
        const int from = Of(bond.from), to = Of(bond.to);
        parent[from] = to;
        return from != to;
    }

private:
    std::vector<int> parent;
};

bool IsRingBond(const Molecule& molecule, const Bond& bond) {
    Components others(molecule.atoms.size());
    for (const Bond& other : molecule.bonds) {
        if (&other != &bond)
            others.Join(other);
    }
    return !others.Join(bond);
}

int Partner(const Bond& bond, int atom) {
    return bond.from == atom ? bond.to : bond.from;
}

/// Their bonds go with them.
void RemoveAtoms(Molecule& molecule, const std::vector<bool>& dropped) {
    std::vector<int> newIndex;
    std::vector<Atom> kept;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        newIndex.push_back(static_cast<int>(kept.size()));
        if (!dropped[i])
            kept.push_back(std::move(molecule.atoms[i]));
    }
    molecule.atoms = std::move(kept);
    std::erase_if(molecule.bonds, [&](const Bond& bond) { return dropped[bond.from] || dropped[bond.to]; });
    for (Bond& bond : molecule.bonds) {
        bond.from = newIndex[bond.from];
        bond.to = newIndex[bond.to];
    }
}

}  // namespace

Molecule WithoutHydrogenAtoms(Molecule molecule) {
    const auto isHydrogen = [&](int atom) { return molecule.atoms.at(atom).element == element::H; };
    std::vector<bool> dropped(molecule.atoms.size());
    for (const Bond& bond : molecule.bonds) {
        if (isHydrogen(bond.from) == isHydrogen(bond.to))
            continue;
        const int hydrogen = isHydrogen(bond.from) ? bond.from : bond.to;
        dropped[hydrogen] = true;
        ++molecule.atoms[Partner(bond, hydrogen)].hydrogens;
    }
    RemoveAtoms(molecule, dropped);
    return molecule;
}

Rings FindRings(const Molecule& molecule) {
    Rings rings{.fragments = static_cast<int>(molecule.atoms.size()),
                .atomInRing = std::vector<bool>(molecule.atoms.size())};
    Components all(molecule.atoms.size()), systems(molecule.atoms.size());
    for (const Bond& bond : molecule.bonds) {
        if (all.Join(bond))
            --rings.fragments;
        else
            ++rings.count;
        if (!IsRingBond(molecule, bond))
            continue;
        systems.Join(bond);
        rings.atomInRing[bond.from] = rings.atomInRing[bond.to] = true;
    }
    for (int atom = 0; atom < std::ssize(molecule.atoms); ++atom)
        rings.systems += rings.atomInRing[atom] && systems.Of(atom) == atom;
    return rings;
}

Molecule ShortestHomologue(const Molecule& molecule) {
    Molecule shortest = WithoutHydrogenAtoms(molecule);
    const std::vector<bool> inRing = FindRings(shortest).atomInRing;
    std::vector<bool> saturatedCarbon;
    saturatedCarbon.reserve(shortest.atoms.size());
    for (const Atom& atom : shortest.atoms)
        saturatedCarbon.push_back(atom.element == element::C);
    for (const Bond& bond : shortest.bonds) {
        if (bond.order != BondOrder::Single)
            saturatedCarbon[bond.from] = saturatedCarbon[bond.to] = false;
    }

    std::vector<bool> dropped(shortest.atoms.size());
    for (int atom = 0; atom < std::ssize(shortest.atoms); ++atom) {
        if (!saturatedCarbon[atom] || inRing[atom] || shortest.atoms[atom].hydrogens != 2)
            continue;
        std::vector<Bond*> own;
        for (Bond& bond : shortest.bonds) {
            if (bond.from == atom || bond.to == atom)
                own.push_back(&bond);
        }
        if (own.size() != 2)
            continue;
        const int before = Partner(*own[0], atom), after = Partner(*own[1], atom);
        if (!saturatedCarbon[before] && !saturatedCarbon[after])
            continue;
        *own[0] = {before, after};
        shortest.bonds.erase(shortest.bonds.begin() + (own[1] - shortest.bonds.data()));
        dropped[atom] = true;
    }
    RemoveAtoms(shortest, dropped);
    return shortest;
}

}  // namespace zarnms::chem
