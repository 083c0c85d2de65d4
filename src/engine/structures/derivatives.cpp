/*
 * Finds derivative groups in a molecule and takes them off, putting back what each had replaced.
 * Each group is described by a small SMILES model, from which a signature is computed once. For a
 * pattern, atoms that resemble its root are tried in turn: the branch hanging on the rest of the
 * molecule by that atom is collected, its signature compared, and on a match the molecule is
 * edited in place. One group goes at a time, and the search starts afresh after each, because
 * removal renumbers the atoms.
 */
#include "engine/structures/derivatives.h"

#include <algorithm>
#include <array>

#include "chem/elements.h"
#include "chem/molecule_text.h"

namespace zarnms::engine {
namespace {

using namespace chem;
using enum DerivativeKind;

/// Where a group sits, which decides what takes its place.
enum class Site {
    Heteroatom,  ///< On O, N or S, in place of a hydrogen.
    Diol,        ///< On two oxygens, in place of their hydrogens.
    Carbonyl,    ///< On a carbon, in place of the oxygen of an aldehyde or a ketone.
    Acyl,        ///< On C=O, in place of the hydroxyl of an acid.
    Carboxyl,    ///< Built on the carbon of an acid.
};

struct Group {
    DerivativeKind kind;
    Site site;
    bool occursNatively;
    /// The first atom is the group's root, and the labelled atoms stand for the rest of the molecule.
    const char* smiles;
};

// The isotope labels are mere markers: a labelled neighbour of the root is an anchor and stays out
// of the signature. In the first entry the signature covers silicon and three methyls, not the
// oxygen. Within a pass the groups are tried in this order.
constexpr Group groups[] = {
    {Tms, Site::Heteroatom, false, "[Si]([18OH])(C)(C)C"},
    {Tbdms, Site::Heteroatom, false, "[Si]([18OH])(C)(C)C(C)(C)C"},
    {Trifluoroacetate, Site::Heteroatom, false, "C([18OH])(=O)C(F)(F)F"},
    {Pentafluoropropionate, Site::Heteroatom, false, "C([18OH])(=O)C(F)(F)C(F)(F)F"},
    {Heptafluorobutyrate, Site::Heteroatom, false, "C([18OH])(=O)C(F)(F)C(F)(F)C(F)(F)F"},
    {Pentafluorobenzoate, Site::Heteroatom, false, "C([18OH])(=O)c1c(F)c(F)c(F)c(F)c1F"},
    {Dansyl, Site::Heteroatom, false, "S([18OH])(=O)(=O)c1cccc2c(N(C)C)cccc12"},
    {Methyloxime, Site::Carbonyl, false, "N(=[13CH2])OC"},
    {Ethyloxime, Site::Carbonyl, false, "N(=[13CH2])OCC"},
    {Benzyloxime, Site::Carbonyl, false, "N(=[13CH2])OCc1ccccc1"},
    {Methylboronate, Site::Diol, false, "B([18OH])([18OH])C"},
    {Ethylboronate, Site::Diol, false, "B([18OH])([18OH])CC"},
    {Butylboronate, Site::Diol, false, "B([18OH])([18OH])CCCC"},
    {Dimethyloxazoline, Site::Carboxyl, false, "C1([13CH3])=NC(C)(C)CO1"},
    {Acetate, Site::Heteroatom, true, "C([18OH])(=O)C"},
    {Benzoate, Site::Heteroatom, true, "C([18OH])(=O)c1ccccc1"},
    {Pyrrolidide, Site::Acyl, true, "N1([13CH]=[18O])CCCC1"},
    {Piperidide, Site::Acyl, true, "N1([13CH]=[18O])CCCCC1"},
    {Acetonide, Site::Diol, true, "C([18OH])([18OH])(C)C"},
    {Benzylidene, Site::Diol, true, "C([18OH])([18OH])c1ccccc1"},
};

// Dansyl has exactly 16 atoms. A larger group in the table needs a higher limit, or BranchAt
// returns nothing for its model and the `value()` in Patterns throws.
constexpr std::size_t maxGroupAtoms = 16;

using Atoms = std::vector<std::size_t>;

/// The distance from the root, the element and the hydrogens of each atom, sorted. For groups this small it tells
/// them from everything else, whichever way their double bonds are drawn.
using Signature = std::vector<std::array<int, 3>>;

// The atoms stand in order of distance from the root, as Restore needs them; the signature is
// sorted, so its rows do not correspond to them.
struct Branch {
    Atoms atoms;
    Signature signature;
};

class Graph {
public:
    explicit Graph(const Molecule& molecule) : molecule(molecule), neighbours(molecule.atoms.size()) {
        for (const Bond& bond : molecule.bonds) {
            neighbours[static_cast<std::size_t>(bond.from)].push_back(static_cast<std::size_t>(bond.to));
            neighbours[static_cast<std::size_t>(bond.to)].push_back(static_cast<std::size_t>(bond.from));
        }
    }

    template <typename Predicate>
    Atoms NeighboursOf(std::size_t atom, Predicate wanted) const {
        Atoms found;
        std::ranges::copy_if(neighbours[atom], std::back_inserter(found), wanted);
        return found;
    }

    /// All that hangs on the anchors by `root` alone; nothing when it is large or joins them in another way.
    std::optional<Branch> BranchAt(std::size_t root, const Atoms& anchors) const {
        // A breadth-first walk: `branch.atoms` is both the queue and the result, and grows while
        // the loop runs. `distances` runs parallel to it.
        Branch branch{{root}, {}};
        std::vector<int> distances{0};
        for (std::size_t i = 0; i < branch.atoms.size(); ++i) {
            const Atom& atom = molecule.atoms[branch.atoms[i]];
            branch.signature.push_back({distances[i], atom.element, atom.hydrogens});
            for (const std::size_t next : neighbours[branch.atoms[i]]) {
                const bool isAnchor = std::ranges::count(anchors, next) != 0;
                // Only the root, at index 0, may touch an anchor. Any other contact means that the
                // branch closes a ring with the rest of the molecule, so it is no separate group.
                if ((isAnchor && i != 0) || branch.atoms.size() > maxGroupAtoms)
                    return std::nullopt;
                if (!isAnchor && std::ranges::count(branch.atoms, next) == 0) {
                    branch.atoms.push_back(next);
                    distances.push_back(distances[i] + 1);
                }
            }
        }
        std::ranges::sort(branch.signature);
        return branch;
    }

    /// The sets of atoms by which `root` could sit on a site of that kind.
    std::vector<Atoms> AnchorsOf(std::size_t root, Site site) const {
        if (site == Site::Diol) {
            const Atoms oxygens =
                NeighboursOf(root, [&](std::size_t i) { return Is(i, element::O) && Degree(i) == 2; });
            return oxygens.size() == 2 && InOneRing(root, oxygens) ? std::vector<Atoms>{oxygens} : std::vector<Atoms>{};
        }
        std::vector<Atoms> choices;
        for (const std::size_t anchor : neighbours[root]) {
            if (Suits(anchor, site))
                choices.push_back({anchor});
        }
        return choices;
    }

private:
    bool Is(std::size_t atom, int element) const { return molecule.atoms[atom].element == element; }
    std::size_t Degree(std::size_t atom) const { return neighbours[atom].size(); }

    bool Suits(std::size_t anchor, Site site) const {
        // The atom must have a neighbour besides the root. This rules out a group's own carbonyl
        // oxygen, and the hydroxyl of acetic acid, which is no acetate of anything.
        if (site == Site::Heteroatom)
            return (Is(anchor, element::O) || Is(anchor, element::N) || Is(anchor, element::S)) && Degree(anchor) > 1;
        // Recognises a carbonyl oxygen by its single neighbour and lack of hydrogens, without
        // looking at the bond order.
        const auto isOxo = [&](std::size_t i) {
            return Is(i, element::O) && Degree(i) == 1 && molecule.atoms[i].hydrogens == 0;
        };
        return Is(anchor, element::C) && (site != Site::Acyl || !NeighboursOf(anchor, isOxo).empty());
    }

    /// Whether the two oxygens are joined by a way that avoids `root`.
    bool InOneRing(std::size_t root, const Atoms& oxygens) const {
        // The loop starts at index 1, so the root is marked as reached but never walked through.
        // In the acetonide of ethylene glycol the walk goes from one oxygen over two carbons to
        // the other; in a dimethyl ketal it ends at a methyl, and the answer is no.
        Atoms reached{root, oxygens[0]};
        for (std::size_t i = 1; i < reached.size(); ++i) {
            for (const std::size_t next : neighbours[reached[i]]) {
                if (next == oxygens[1])
                    return true;
                if (std::ranges::count(reached, next) == 0)
                    reached.push_back(next);
            }
        }
        return false;
    }

    // Held by reference, and `neighbours` is not updated, so a graph is of no use once atoms have
    // been removed.
    const Molecule& molecule;
    std::vector<Atoms> neighbours;
};

struct Pattern {
    Group group;
    Atom root;
    Signature signature;
};

const std::vector<Pattern>& Patterns() {
    // A local static is initialised once even when several threads arrive together, as they can
    // from the parallel build of the derivative index.
    static const auto patterns = [] {
        std::vector<Pattern> all;
        for (const Group& group : groups) {
            const Molecule model = MoleculeFromSmiles(group.smiles);
            const Graph graph(model);
            const Atoms anchors = graph.NeighboursOf(0, [&](std::size_t i) { return model.atoms[i].isotope != 0; });
            all.push_back({group, model.atoms[0], graph.BranchAt(0, anchors).value().signature});
        }
        return all;
    }();
    return patterns;
}

void RemoveAtoms(Molecule& molecule, Atoms atoms) {
    // From the highest index down, so that those still to come keep their meaning. With 2 and 5 to
    // remove, 5 goes first and 2 still names the same atom; a bond to atom 7 ends up pointing to
    // 5. The indexes must be distinct.
    std::ranges::sort(atoms, std::greater{});
    for (const std::size_t index : atoms) {
        const int gone = static_cast<int>(index);
        molecule.atoms.erase(molecule.atoms.begin() + gone);
        std::erase_if(molecule.bonds, [gone](const Bond& bond) { return bond.from == gone || bond.to == gone; });
        for (Bond& bond : molecule.bonds) {
            bond.from -= bond.from > gone ? 1 : 0;
            bond.to -= bond.to > gone ? 1 : 0;
        }
    }
}

/// `branch` begins with the root and goes on by distance from it.
void Restore(Molecule& molecule, Site site, Atoms branch, const Atoms& anchors) {
    const auto keepAsOxygen = [&](std::size_t atom, int hydrogens) {
        molecule.atoms[atom].element = element::O;
        molecule.atoms[atom].hydrogens = hydrogens;
        std::erase(branch, atom);
    };
    if (site == Site::Carbonyl || site == Site::Acyl) {
        // The root nitrogen turns into the missing oxygen and keeps its bond to the anchor:
        // C=N-O-CH3 becomes C=O, and the amide C(=O)-N becomes the acid C(=O)-OH.
        keepAsOxygen(branch[0], site == Site::Acyl ? 1 : 0);
    } else if (site == Site::Carboxyl) {
        // The root is the acid's own carbon and stays. The next two atoms, at distance 1, are the
        // ring's nitrogen and oxygen in either order: the nitrogen becomes the oxo oxygen, the
        // oxygen the hydroxyl. The braces copy both indexes before keepAsOxygen shortens `branch`,
        // and the element is read before it is overwritten.
        branch.erase(branch.begin());
        for (const std::size_t atom : {branch[0], branch[1]})
            keepAsOxygen(atom, molecule.atoms[atom].element == element::O ? 1 : 0);
    } else {
        // Each anchor gets back the hydrogen that the group replaced, so both oxygens of a diol
        // do.
        for (const std::size_t anchor : anchors)
            ++molecule.atoms[anchor].hydrogens;
    }
    RemoveAtoms(molecule, std::move(branch));
}

bool LeavesCarbon(const Molecule& molecule, const Signature& taken) {
    // Something organic must remain. Tris(trimethylsilyl) phosphate has 9 carbons and each group
    // 3, so two groups come off and the third stays, as 3 is not more than 3.
    return std::ranges::count(molecule.atoms, element::C, &Atom::element) >
           std::ranges::count(taken, element::C, [](const auto& atom) { return atom[1]; });
}

bool TakeOff(Molecule& molecule, const Pattern& pattern) {
    // Built at the first atom that could be a root, so a molecule without one costs no graph.
    std::optional<Graph> graph;
    for (std::size_t root = 0; root < molecule.atoms.size(); ++root) {
        const Atom& atom = molecule.atoms[root];
        if (atom.element != pattern.root.element || atom.hydrogens != pattern.root.hydrogens)
            continue;
        if (!graph)
            graph.emplace(molecule);
        for (const Atoms& anchors : graph->AnchorsOf(root, pattern.group.site)) {
            auto branch = graph->BranchAt(root, anchors);
            if (branch && branch->signature == pattern.signature && LeavesCarbon(molecule, pattern.signature)) {
                // `graph`, `root` and `anchors` are stale after this edit, hence the return; the
                // caller calls again for the next group.
                Restore(molecule, pattern.group.site, std::move(branch->atoms), anchors);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<DerivativePrecursor> FindDerivativePrecursor(const Molecule& molecule) {
    DerivativePrecursor precursor{molecule, 0};
    for (const bool native : {false, true}) {
        for (const Pattern& pattern : Patterns()) {
            // Repeats until the pattern is no longer found, which must happen since each success
            // removes atoms. Three groups of one kind set the same bits as one, so their number is
            // not kept.
            while (pattern.group.occursNatively == native && TakeOff(precursor.molecule, pattern))
                precursor.kinds |= static_cast<std::uint32_t>(pattern.group.kind);
        }
        // Groups that also occur in nature come off only when the first pass has found nothing.
        // Aspirin loses its acetate, but its trimethylsilyl ester loses just the silyl group and
        // gives aspirin.
        if (precursor.kinds != 0)
            return precursor;
    }
    return std::nullopt;
}

}  // namespace zarnms::engine
