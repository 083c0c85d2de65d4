#include "chem/rdkit_graph.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <RDGeneral/RDLog.h>

#include <mutex>

#include "chem/elements.h"

namespace zarnms::chem {

namespace {

RDKit::Bond::BondType BondType(BondOrder order) {
    switch (order) {
        case BondOrder::Double: return RDKit::Bond::DOUBLE;
        case BondOrder::Triple: return RDKit::Bond::TRIPLE;
        case BondOrder::Aromatic: return RDKit::Bond::AROMATIC;
        default: return RDKit::Bond::SINGLE;
    }
}

}  // namespace

void SilenceRdkit() {
    static std::once_flag once;
    std::call_once(once, [] { boost::logging::disable_logs("rdApp.*"); });
}

std::unique_ptr<RDKit::RWMol> ToGraph(const Molecule& molecule) {
    SilenceRdkit();
    const auto isHydrogen = [&](int atom) { return molecule.atoms.at(atom).element == element::H; };
    std::vector<int> foldedHydrogens(molecule.atoms.size());
    std::vector<bool> folded(molecule.atoms.size());
    for (const Bond& bond : molecule.bonds) {
        if (isHydrogen(bond.from) == isHydrogen(bond.to))
            continue;
        folded[isHydrogen(bond.from) ? bond.from : bond.to] = true;
        ++foldedHydrogens[isHydrogen(bond.from) ? bond.to : bond.from];
    }

    auto graph = std::make_unique<RDKit::RWMol>();
    std::vector<unsigned> node(molecule.atoms.size());
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
        if (folded[i])
            continue;
        const Atom& atom = molecule.atoms[i];
        node[i] = graph->addAtom(false);
        RDKit::Atom& added = *graph->getAtomWithIdx(node[i]);
        added.setAtomicNum(atom.element);
        added.setFormalCharge(atom.charge);
        added.setNumExplicitHs(atom.hydrogens + foldedHydrogens[i]);
        added.setNoImplicit(true);
    }
    for (const Bond& bond : molecule.bonds) {
        if (folded[bond.from] || folded[bond.to] || bond.from == bond.to)
            continue;
        if (!graph->getBondBetweenAtoms(node[bond.from], node[bond.to]))
            graph->addBond(node[bond.from], node[bond.to], BondType(bond.order));
    }
    graph->updatePropertyCache(false);
    RDKit::MolOps::cleanUp(*graph);  // one form for nitro groups and their like
    graph->updatePropertyCache(false);
    RDKit::MolOps::symmetrizeSSSR(*graph);
    RDKit::MolOps::setAromaticity(*graph);
    return graph;
}

}  // namespace zarnms::chem
