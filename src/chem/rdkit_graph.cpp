#include "chem/rdkit_graph.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <RDGeneral/RDLog.h>

#include <mutex>

#include "chem/skeleton.h"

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
    const Molecule heavy = WithoutHydrogenAtoms(molecule);
    auto graph = std::make_unique<RDKit::RWMol>();
    for (const Atom& atom : heavy.atoms) {
        RDKit::Atom& added = *graph->getAtomWithIdx(graph->addAtom(false));
        added.setAtomicNum(atom.element);
        added.setFormalCharge(atom.charge);
        added.setNumExplicitHs(atom.hydrogens);
        added.setNoImplicit(true);
    }
    for (const Bond& bond : heavy.bonds) {
        if (bond.from != bond.to && !graph->getBondBetweenAtoms(bond.from, bond.to))
            graph->addBond(bond.from, bond.to, BondType(bond.order));
    }
    graph->updatePropertyCache(false);
    RDKit::MolOps::cleanUp(*graph);  // one form for nitro groups and their like
    graph->updatePropertyCache(false);
    RDKit::MolOps::symmetrizeSSSR(*graph);
    RDKit::MolOps::setAromaticity(*graph);
    return graph;
}

}  // namespace zarnms::chem
