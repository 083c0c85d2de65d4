#include "chem/group_matcher.h"

#include <GraphMol/QueryOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <algorithm>
#include <bitset>

#include "base/error.h"
#include "chem/rdkit_graph.h"

namespace zarnms::chem {

namespace {

using ElementSet = std::bitset<256>;

/// The element that a query atom insists on, or 0.
int RequiredElement(const RDKit::Atom::QUERYATOM_QUERY& query) {
    constexpr int aromaticOffset = 1000;
    if (query.getNegation())
        return 0;
    const std::string& kind = query.getDescription();
    if (kind == "AtomAtomicNum" || kind == "AtomType")
        return dynamic_cast<const RDKit::ATOM_EQUALS_QUERY&>(query).getVal() % aromaticOffset;
    if (kind != "AtomAnd")
        return 0;
    for (auto child = query.beginChildren(); child != query.endChildren(); ++child) {
        if (const int element = RequiredElement(**child))
            return element;
    }
    return 0;
}

struct Pattern {
    std::unique_ptr<RDKit::RWMol> query;
    /// Most patterns are ruled out by these, without a search.
    ElementSet elements;
};

Pattern Compile(const std::string& smarts) {
    Pattern pattern{std::unique_ptr<RDKit::RWMol>(RDKit::SmartsToMol(smarts))};
    if (!pattern.query || pattern.query->getNumAtoms() == 0)
        throw Error("\"{}\" is not a SMARTS pattern", smarts);
    for (const RDKit::Atom* atom : pattern.query->atoms()) {
        if (const int element = atom->hasQuery() ? RequiredElement(*atom->getQuery()) : 0)
            pattern.elements.set(element);
    }
    return pattern;
}

}  // namespace

struct GroupMatcher::Patterns : std::vector<Pattern> {};

GroupMatcher::GroupMatcher(const std::vector<std::string>& smarts) {
    SilenceRdkit();
    auto compiled = std::make_unique<Patterns>();
    for (const std::string& text : smarts)
        compiled->push_back(Compile(text));
    patterns = std::move(compiled);
}

GroupMatcher::~GroupMatcher() = default;

std::vector<int> GroupMatcher::Count(const Molecule& molecule, int limit) const {
    std::vector<int> counts(patterns->size());
    if (molecule.glycan || molecule.Empty())
        return counts;
    const std::unique_ptr<RDKit::RWMol> graph = ToGraph(molecule);
    ElementSet absent = ElementSet().set();
    for (const Atom& atom : molecule.atoms)
        absent.reset(atom.element);

    RDKit::SubstructMatchParameters parameters;
    // RDKit counts a symmetric group's mirror images towards its limit, so only "the first" can be passed on.
    if (limit == 1)
        parameters.maxMatches = 1;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const Pattern& pattern = (*patterns)[i];
        if ((pattern.elements & absent).any())
            continue;
        counts[i] = std::min(limit, static_cast<int>(RDKit::SubstructMatch(*graph, *pattern.query, parameters).size()));
    }
    return counts;
}

}  // namespace zarnms::chem
