#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <latch>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "chem/layout_faults.h"
#include "chem/molecule_text.h"

namespace zarnms::chem {

void PrintTo(const LayoutFaults& faults, std::ostream* out) {
    *out << faults.crowdedAtoms << " crowded atoms, " << faults.crossingBonds << " crossing bonds, " << faults.oddBonds
         << " odd bonds";
}

namespace {

TEST(LayoutFaults, CountsWhatAReaderSeesWrong) {
    struct Case {
        const char* what;
        std::vector<Point2> points;
        std::vector<std::pair<int, int>> bonds;
        LayoutFaults faults;
    };
    const std::vector<Case> cases = {
        {"a clean square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {}},
        {"a bow tie",
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         {.crossingBonds = 1, .oddBonds = 0}},
        {"an atom on another", {{0, 0}, {1, 0}, {2, 0}, {1.05, 0.1}}, {{0, 1}, {1, 2}, {2, 3}}, {.crowdedAtoms = 1}},
        {"a stretched bond",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {6, 0}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}},
         {.oddBonds = 1}},
        // Bonds that meet at an atom, or end on a bond without crossing it, cross nothing.
        {"a T", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, {{0, 2}, {2, 1}, {2, 3}}, {}},
        {"no bonds", {{0, 0}, {5, 5}}, {}, {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CountLayoutFaults(test.points, test.bonds), test.faults) << test.what;
}

/// Structures that the usual layout drew with atoms on each other and bonds across each other: a polyene macrolide, an
/// ansamycin, a macrolide antibiotic, a macrocycle bridging a tropolone, and a steroid acetonide.
const char* const crowdedByTheUsualLayout[] = {
    "CC1C=CC=CCCC=CC=CC=CC=CC(OC2OC(C)C(O)C(N)C2O)CC2OC(O)(CC(O)C(O)CCC(O)CC(O)CC(O)CC(=O)OC(C)C(C)C1O)CC(O)C2C(=O)"
    "O",
    "COC1C=COC2(C)Oc3c(C)c(O)c4c(O)c(c5c(nc6cc(C)ccn65)c4c3C2=O)NC(=O)C(C)=CC=CC(C)C(O)C(C)C(O)C(C)C(OC(C)=O)C1C",
    "CC[C@H]1OC(=O)[C@H](C)[C@@H](O[C@H]2C[C@@](C)(OC)[C@@H](O)[C@H](C)O2)C(C)[C@@H](O[C@@H]2O[C@H](C)C[C@H](N(C)"
    "C)[C@H]2O)[C@](C)(O)C[C@@H](C)CN(C)[C@H](C)[C@@H](O)[C@]1(C)O",
    "CNc1c2cccc(c1=O)CCCCCCCC2",
    "CC1(C)O[C@@H]2C[C@H]3[C@@H]4CCC5=CC(=O)C=C[C@]5(C)[C@H]4[C@@H](O)C[C@]3(C)[C@]2(C(=O)CO)O1",
};

TEST(LayOut, DrawsLargeRingsWithoutOverlaps) {
    for (const char* smiles : crowdedByTheUsualLayout)
        EXPECT_EQ(CountLayoutFaults(MoleculeFromSmiles(smiles)), LayoutFaults{}) << smiles;
}

/// Structures that RDKit's usual layout draws well keep its drawing, whose bonds all have the standard length, as the
/// minimised drawings of CoordGen's do not.
TEST(LayOut, KeepsTheUsualDrawingWhereItHasNoFaults) {
    for (const char* smiles : {"CC(C)Cc1ccc(cc1)C(C)C(=O)O", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C",
                               "CC[C@H](C)[C@H](NC(=O)[C@@H](N)CCC(=O)O)C(=O)O"}) {
        const Molecule molecule = MoleculeFromSmiles(smiles);
        ASSERT_EQ(CountLayoutFaults(molecule), LayoutFaults{}) << smiles;
        for (const Bond& bond : molecule.bonds) {
            const Atom& from = molecule.atoms[bond.from];
            const Atom& to = molecule.atoms[bond.to];
            EXPECT_NEAR(std::hypot(from.x - to.x, from.y - to.y), standardBondLength, 1e-3) << smiles;
        }
    }
}

/// CoordGen, which lays out the large rings again, keeps its ring templates and the rest of its state in globals of its
/// own, and a library build lays out its structures on several threads. Threads that all begin at once, with the first
/// layout of the process, lay out large rings and small structures together: none may crash, and each must draw what
/// one thread alone draws.
TEST(LayOut, GivesTheSameDrawingOnEveryThread) {
    std::vector<std::string> structures(std::begin(crowdedByTheUsualLayout), std::end(crowdedByTheUsualLayout));
    structures.insert(structures.end(), {"CC(C)Cc1ccc(cc1)C(C)C(=O)O", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C"});
    constexpr int threads = 8;
    constexpr int rounds = 3;
    std::vector<std::vector<Molecule>> drawn(threads, std::vector<Molecule>(structures.size()));
    std::vector<int> differing(threads);
    std::vector<std::string> failures(threads);
    {
        std::latch start(threads);
        std::vector<std::jthread> workers;
        for (int thread = 0; thread < threads; ++thread) {
            workers.emplace_back([&, thread] {
                start.arrive_and_wait();
                try {
                    for (int round = 0; round < rounds; ++round) {
                        for (std::size_t i = 0; i < structures.size(); ++i) {
                            // Each thread begins elsewhere in the list, so that different structures meet.
                            const std::size_t which = (i + static_cast<std::size_t>(thread)) % structures.size();
                            Molecule molecule = MoleculeFromSmiles(structures[which]);
                            if (round == 0)
                                drawn[thread][which] = std::move(molecule);
                            else
                                differing[thread] += molecule != drawn[thread][which];
                        }
                    }
                } catch (const std::exception& error) {
                    failures[thread] = error.what();
                }
            });
        }
    }
    for (int thread = 0; thread < threads; ++thread) {
        EXPECT_EQ(failures[thread], "") << "thread " << thread;
        EXPECT_EQ(differing[thread], 0) << "thread " << thread;
    }
    for (std::size_t which = 0; which < structures.size(); ++which) {
        const Molecule alone = MoleculeFromSmiles(structures[which]);
        for (int thread = 0; thread < threads; ++thread)
            EXPECT_TRUE(drawn[thread][which] == alone) << "thread " << thread << ": " << structures[which];
    }
}

}  // namespace
}  // namespace zarnms::chem
