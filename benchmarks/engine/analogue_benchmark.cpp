// How often the EI searches find a close analogue of a measured unknown whose own compound is not in the library.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>

#include "chem/molecule.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "engine/search/known_unknowns.h"
#include "engine/search/searcher.h"
#include "support/temp_folder.h"

namespace zarnms::engine {
namespace {

/// Structures are close analogues when they share this much of their atom environments, and are no isomers.
constexpr double leastLikeness = 0.6;

/// Sorted, with repeats: each atom by its element and neighbour count, and again with the elements of its neighbours.
using Environments = std::vector<std::size_t>;

// Gives two hashes for each atom, so a molecule of 10 atoms yields 20 entries. Bond orders are not
// looked at; they show only through the hydrogen counts. The result is sorted because the set
// intersection in Tanimoto needs it.
Environments EnvironmentsOf(const chem::Molecule& molecule) {
    std::vector<std::string> neighbours(molecule.atoms.size());
    for (const chem::Bond& bond : molecule.bonds) {
        neighbours[bond.from] += static_cast<char>(molecule.atoms[bond.to].element);
        neighbours[bond.to] += static_cast<char>(molecule.atoms[bond.from].element);
    }
    Environments environments;
    for (std::size_t i = 0; const chem::Atom& atom : molecule.atoms) {
        std::string& around = neighbours[i++];
        // Sorting the neighbours makes the hash independent of the order in which the bonds are
        // listed.
        std::ranges::sort(around);
        const std::string kind = fmt::format("{} {} {} ", atom.element, atom.hydrogens, around.size());
        environments.push_back(std::hash<std::string>()(kind));
        environments.push_back(std::hash<std::string>()(kind + around));
    }
    std::ranges::sort(environments);
    return environments;
}

// Both lists must be sorted. Repeats count as often as they occur in both, so 16 shared entries of
// 20 and 24 give 16 / (20 + 24 - 16) = 0.57, just short of a close analogue. Nothing shared gives
// 0, which also avoids dividing by zero for two empty lists.
double Tanimoto(const Environments& a, const Environments& b) {
    Environments shared;
    std::ranges::set_intersection(a, b, std::back_inserter(shared));
    return shared.empty()
               ? 0
               : static_cast<double>(shared.size()) / static_cast<double>(a.size() + b.size() - shared.size());
}

void Run() {
    const test::TempFolder folder;
    const std::filesystem::path source[] = {test::RealData("library/ei-reference.msp")};
    BuildLibrary(folder / "mainlib", LibraryKind::Main, source);
    const Library library(folder / "mainlib");
    const Library* const libraries[] = {&library};
    const Searcher searcher(libraries, SearchType::Normal);

    const std::span<const Summary> catalogue = library.Catalogue();
    std::vector<Environments> environments;
    std::map<std::string_view, const Summary*> bySkeleton;
    // Each row adds an entry, an empty one if it has no structure, so that the entry of library
    // number n stays at index n - 1, where the search below looks for it.
    for (const Summary& row : catalogue) {
        const auto molecule = library.MoleculeOf(row.number);
        environments.push_back(molecule ? EnvironmentsOf(*molecule) : Environments());
        bySkeleton[test::SkeletonOf(row.InchiKey())] = &row;
    }

    const std::vector<test::KnownUnknown> unknowns = test::ReadKnownUnknowns("ei");
    fmt::print("With an analogue among the first 1, 3 and 10 hits, isomers left out or counted as misses:\n");
    for (const bool leaveOutIsomers : {true, false}) {
        for (const auto& [type, name] :
             {std::pair(SearchType::Normal, "EI Normal"), {SearchType::Hybrid, "EI Hybrid"}}) {
            std::map<std::size_t, int> found{{1, 0}, {3, 0}, {10, 0}};
            for (const test::KnownUnknown& unknown : unknowns) {
                const Summary& truth = *bySkeleton.at(unknown.skeleton);
                // Equal formulas make an isomer, so the compound itself counts as one too.
                const auto isIsomer = [&](HitLocation hit) {
                    return catalogue[hit.number - 1].Formula() == truth.Formula();
                };
                // Decides which hits the search may keep. In the first round all that share the
                // formula go, the compound included. In the second only the compound goes, so its
                // isomers still take up places in the list though they cannot count as analogues.
                const auto isLeft = [&](HitLocation hit) {
                    return leaveOutIsomers ? !isIsomer(hit) : hit.number != truth.number;
                };
                // Ten hits are enough, as no depth counted below is greater.
                const SearchOptions options{.type = type, .hitLimit = 10, .molecularWeight = truth.nominalMass};
                const std::vector<Hit> hits = searcher.Search({unknown.spectrum, options, isLeft}).hits;
                const auto analogue = std::ranges::find_if(hits, [&](const Hit& hit) {
                    return !isIsomer(hit.location) && Tanimoto(environments[hit.location.number - 1],
                                                               environments[truth.number - 1]) >= leastLikeness;
                });
                // An analogue in third place has index 2 and counts for the depths 3 and 10, but
                // not for 1. The test against the end is needed because a short list without an
                // analogue would otherwise pass: with two hits the end has index 2, which is less
                // than 3.
                for (auto& [depth, count] : found)
                    count += analogue != hits.end() && static_cast<std::size_t>(analogue - hits.begin()) < depth;
            }
            fmt::print("{} ({})", name, leaveOutIsomers ? "left out" : "misses");
            for (const auto& [depth, count] : found)
                fmt::print("  {:.1f}%", 100.0 * count / static_cast<double>(unknowns.size()));
            fmt::print("\n");
        }
    }
}

}  // namespace
}  // namespace zarnms::engine

int main() {
    if (!zarnms::test::HasRealData()) {
        fmt::print(stderr, "no measured data at {}\n", zarnms::test::RealData().string());
        return 2;
    }
    zarnms::engine::Run();
}
