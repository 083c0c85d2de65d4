#include "chem/group_matcher.h"

#include <GraphMol/QueryOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <algorithm>
#include <bitset>
#include <set>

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

/// Whether the atoms cannot be coloured in two colours with every bond between the two: whether a ring of odd size is
/// there. A pattern with one cannot be found in a structure without one.
bool HasOddRing(const RDKit::ROMol& graph) {
    std::vector<int> colour(graph.getNumAtoms(), -1);
    std::vector<unsigned> queue;
    for (unsigned start = 0; start < colour.size(); ++start) {
        if (colour[start] >= 0)
            continue;
        colour[start] = 0;
        queue.assign(1, start);
        for (std::size_t next = 0; next < queue.size(); ++next) {
            const RDKit::Atom* atom = graph.getAtomWithIdx(queue[next]);
            for (const RDKit::Atom* neighbour : graph.atomNeighbors(atom)) {
                int& other = colour[neighbour->getIdx()];
                if (other == colour[atom->getIdx()])
                    return true;
                if (other < 0) {
                    other = 1 - colour[atom->getIdx()];
                    queue.push_back(neighbour->getIdx());
                }
            }
        }
    }
    return false;
}

struct Pattern {
    std::unique_ptr<RDKit::RWMol> query;
    /// Most patterns are ruled out by these, without a search.
    ElementSet elements;
    /// RDKit searches for the inner patterns with the parameters of the outer one.
    bool recursive = false;
    bool oddRing = false;
};

Pattern Compile(const std::string& smarts) {
    Pattern pattern{std::unique_ptr<RDKit::RWMol>(RDKit::SmartsToMol(smarts))};
    if (!pattern.query || pattern.query->getNumAtoms() == 0)
        throw Error("\"{}\" is not a SMARTS pattern", smarts);
    pattern.recursive = smarts.find("$(") != std::string::npos;
    pattern.oddRing = HasOddRing(*pattern.query);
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
    // Without this, a search for the steroid skeleton, whose rings are of five and six, in a lattice of 64 carbons took
    // 21 seconds, and in one of 125, minutes: there are countless ways to lay out its rings of six.
    const bool oddRing = HasOddRing(*graph);

    // RDKit uniquifies after its search, which counts a symmetric group's mirror images towards its limit of matches:
    // a ring of six, which has 12, was counted no more than 83 times. So each set of atoms is let through once, and the
    // search ends at the `limit`th. A recursive pattern passes that on to its inner ones, which would then be cut, so
    // it keeps RDKit's own way, and only "the first" can be passed on.
    std::set<std::vector<unsigned>> found;
    RDKit::SubstructMatchParameters once;
    once.uniquify = false;
    once.maxMatches = static_cast<unsigned>(std::max(limit, 1));
    once.extraFinalCheck = [&found](const RDKit::ROMol&, const std::vector<unsigned>& match) {
        std::vector<unsigned> atoms = match;
        std::ranges::sort(atoms);
        return found.insert(std::move(atoms)).second;
    };
    RDKit::SubstructMatchParameters recursive;
    if (limit == 1)
        recursive.maxMatches = 1;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const Pattern& pattern = (*patterns)[i];
        if ((pattern.elements & absent).any() || (pattern.oddRing && !oddRing))
            continue;
        found.clear();
        const auto matches = RDKit::SubstructMatch(*graph, *pattern.query, pattern.recursive ? recursive : once);
        counts[i] = std::min(limit, static_cast<int>(matches.size()));
    }
    return counts;
}

}  // namespace zarnms::chem
