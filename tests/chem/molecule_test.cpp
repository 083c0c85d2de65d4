#include "chem/molecule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "chem/abbreviations.h"
#include "chem/elements.h"
#include "chem/group_matcher.h"
#include "chem/molecule_text.h"
#include "support/locations.h"
#include "support/sanitizers.h"

#ifdef ZARNMS_SANITIZER_ALLOCATOR
// Of the sanitizer's allocator, whose header not every compiler brings.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zarnms::chem {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Field;

/// As a MOL file holds it.
Molecule Rounded(Molecule molecule) {
    for (Atom& atom : molecule.atoms) {
        atom.x = std::round(atom.x * 1e4) / 1e4;
        atom.y = std::round(atom.y * 1e4) / 1e4;
    }
    return molecule;
}

TEST(Molecule, KeepsEverythingFromSmilesThroughMolText) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cn1cnc2c1c(=O)n(C)c(=O)n2C", "C8H10N4O2"},
        {"c1cc[nH]c1", "C4H5N"},
        {"C[C@H](N)C(=O)O", "C3H7NO2"},
        {"O=N(=O)c1ccccc1", "C6H5NO2"},
        {"CC(=O)[O-].[Na+]", "C2H3NaO2"},
        {"[2H]C([2H])([2H])[13CH3]", "C[13C]H3D3"},
        {"C/C=C\\C", "C4H8"},
        {"C[SnH](C)C", "C3H10Sn"},
        {"CS(C)(=O)=O", "C2H6O2S"},
        {"[CH3]", "CH3"},
        {"[S]", "S"},
        {"[H]OC([H])=O", "CH2O2"},
        {"*c1ccccc1", "C6H5?"},
    };
    for (const auto& [smiles, formula] : cases) {
        const Molecule molecule = Rounded(MoleculeFromSmiles(smiles));
        EXPECT_EQ(FormulaText(molecule), formula);
        EXPECT_TRUE(ReadMolText(WriteMolText(molecule)) == molecule) << WriteMolText(molecule);
    }
}

TEST(Molecule, ReadsMolTextWhateverItsLineEnds) {
    const Molecule molecule = Rounded(MoleculeFromSmiles("C[C@H]([NH3+])C(=O)[O-]"));
    const std::string lines = ReplaceAll(WriteMolText(molecule), "\r\n", "\n");
    for (const char* end : {"\n", "\r\n", "\r"})
        EXPECT_TRUE(ReadMolText(ReplaceAll(lines, "\n", end)) == molecule) << testing::PrintToString(end);
}

TEST(Molecule, IsLaidOutWithWedgesFromItsStereocentres) {
    const Molecule alanine = MoleculeFromSmiles("C[C@H](N)C(=O)O");
    const auto wedge = std::ranges::find_if(alanine.bonds, [](const Bond& b) { return b.stereo != BondStereo::None; });
    ASSERT_NE(wedge, alanine.bonds.end());
    EXPECT_EQ(wedge->from, 1);
    EXPECT_NEAR(TypicalBondLength(alanine), standardBondLength, 0.01);

    const auto span = [](const Molecule& m) {
        return std::hypot(m.atoms[0].x - m.atoms[3].x, m.atoms[0].y - m.atoms[3].y);
    };
    EXPECT_LT(span(MoleculeFromSmiles("C/C=C\\C")) + 0.5, span(MoleculeFromSmiles("C/C=C/C")));
}

TEST(Molecule, ReadsAromaticBondsAndAliasesWithoutCoordinates) {
    Molecule drawn{.atoms = std::vector<Atom>(6, {.element = 6})};
    for (int i = 0; i < 6; ++i)
        drawn.bonds.push_back({i, (i + 1) % 6, BondOrder::Aromatic});
    drawn.atoms.push_back({.label = "NO2"});
    drawn.bonds.push_back({0, 6});
    FillImplicitHydrogens(drawn);
    const Molecule read = ReadMolText(ReplaceAll(WriteMolText(drawn), "\n", "\r\n"));
    EXPECT_EQ(FormulaText(read), "C6H5NO2");
    EXPECT_THAT(read.bonds, Contains(Field(&Bond::order, BondOrder::Double)).Times(3));
    EXPECT_NEAR(TypicalBondLength(read), standardBondLength, 0.01);
    // Some writers pad their lines with blanks, which once made the alias "NO2  " an unknown atom.
    const Molecule padded = ReadMolText(ReplaceAll(WriteMolText(drawn), "\n", "   \n"));
    EXPECT_EQ(FormulaText(padded), "C6H5NO2");
    EXPECT_EQ(padded.atoms.at(6).label, "NO2");
    drawn.atoms.back().label = "   ";
    EXPECT_EQ(ReadMolText(WriteMolText(drawn)).atoms.at(6).label, "*");
}

TEST(Molecule, StaysAGlycan) {
    const Molecule lactose{"lactose",
                           {{.label = "Gal"}, {.x = 8, .label = "Glc"}},
                           {{.from = 0, .to = 1, .anomer = Anomer::Beta, .linkPosition = 4}},
                           true};
    EXPECT_EQ(FormulaText(lactose), "C12H22O11");
    EXPECT_TRUE(ReadMolText(WriteMolText(lactose)) == lactose);
    const std::string link = "M  GLK   1   2   4";
    ASSERT_NE(WriteMolText(lactose).find(link), std::string::npos);
    for (const char* malformed : {"M  GLK   1   3   4", "M  GLK   2   2   4", "M  GLK   1   2", "M  GLK   1   x   4"})
        EXPECT_THROW(ReadMolText(ReplaceAll(WriteMolText(lactose), link, malformed)), Error) << malformed;
}

TEST(Molecule, RefusesMalformedTextsWithoutPrinting) {
    testing::internal::CaptureStderr();
    for (const char* smiles : {"", "C1CC", "c1cccc1", "C(("})
        EXPECT_THROW(MoleculeFromSmiles(smiles), Error) << smiles;
    const std::string good = WriteMolText(MoleculeFromSmiles("CCO"));
    for (const std::string& text :
         {std::string(), good.substr(0, good.size() / 2), ReplaceAll(good, "  2  3  1", "  2  9  1")})
        EXPECT_THROW(ReadMolText(text), Error) << text;
    EXPECT_THROW(GroupMatcher({"[C"}), Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

std::size_t HeapInUse() {
#ifdef ZARNMS_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// RDKit's reader kept the molecule that it was building, a kilobyte or two, whenever a row of the table named an atom
// that is not there: a long import of damaged files, or a search of a library with such records, grew without end.
TEST(Molecule, KeepsNothingOfATableThatItRefuses) {
    const std::string good = WriteMolText(MoleculeFromSmiles("CCO"));
    const std::string end = "M  END";
    for (const std::string& text :
         {ReplaceAll(good, end, "M  CHG  1   9   1\n" + end), ReplaceAll(good, end, "M  ISO  1   9  13\n" + end),
          ReplaceAll(good, end, "M  RAD  1   9   2\n" + end)}) {
        ASSERT_THROW(ReadMolText(text), Error) << text;
        const std::size_t before = HeapInUse();
        for (int i = 0; i < 200; ++i)
            EXPECT_THROW(ReadMolText(text), Error);
        EXPECT_LT(HeapInUse(), before + 20'000) << text;
    }
}

// Laying out a chain of 5000 atoms took minutes and gigabytes, and one of 200000 crashed; a MOL file holds 999. A
// drawn chain, which needs no layout, crashed the search for its rings from 25000 atoms on.
TEST(Molecule, RefusesMoreAtomsThanAMolFileHolds) {
    EXPECT_EQ(MoleculeFromSmiles(std::string(999, 'C')).atoms.size(), 999u);
    EXPECT_THROW(MoleculeFromSmiles(std::string(1000, 'C')), Error);
    for (const int step : {0, 1}) {
        std::string table =
            "chain\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
            "M  V30 COUNTS 1000 0 0 0 0\nM  V30 BEGIN ATOM\n";
        for (int i = 1; i <= 1000; ++i)
            table += fmt::format("M  V30 {} C {} {} 0 0\n", i, i * step, i % 2 * step);
        table += "M  V30 END ATOM\nM  V30 END CTAB\nM  END\n";
        EXPECT_THAT([&] { ReadMolText(table); }, testing::ThrowsMessage<Error>(testing::HasSubstr("1000 atoms")))
            << step;
    }
}

// Eight carbons, each bonded to all others, hold a ring of six on 28 sets of atoms and one of five on 56. Each set is
// found in up to 720 ways, which counted towards the search's own limit of matches.
TEST(GroupMatcher, CountsEverySetOfAtomsInADenseStructure) {
    Molecule dense;
    for (int i = 0; i < 8; ++i) {
        dense.atoms.push_back({.element = element::C});
        for (int j = 0; j < i; ++j)
            dense.bonds.push_back({j, i});
    }
    EXPECT_THAT(GroupMatcher({"C1CCCCC1", "C1CCCC1"}).Count(dense), ElementsAre(28, 56));
}

// The search for the steroid skeleton, whose rings are of six and five, laid out its rings of six in a lattice for
// minutes before it found that there was no ring of five to close.
TEST(GroupMatcher, FindsNoRingOfOddSizeInALatticeAtOnce) {
    constexpr int side = 5;
    Molecule lattice;
    const auto at = [](int x, int y, int z) { return (z * side + y) * side + x; };
    for (int z = 0; z < side; ++z) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                lattice.atoms.push_back({.element = element::C});
                if (x > 0)
                    lattice.bonds.push_back({at(x - 1, y, z), at(x, y, z)});
                if (y > 0)
                    lattice.bonds.push_back({at(x, y - 1, z), at(x, y, z)});
                if (z > 0)
                    lattice.bonds.push_back({at(x, y, z - 1), at(x, y, z)});
            }
        }
    }
    const GroupMatcher matcher(
        {"C1CCC1", "C1CCCC1",
         "[#6]1~[#6]~[#6]~[#6]2~[#6](~[#6]1)~[#6]~[#6]~[#6]1~[#6]2~[#6]~[#6]~[#6]2~[#6]~[#6]~[#6]~[#6]12"});
    EXPECT_THAT(matcher.Count(lattice), ElementsAre(3 * side * (side - 1) * (side - 1), 0, 0));
}

TEST(Molecule, RefusesAnAtomWithMoreBondsThanAnyElementForms) {
    const auto star = [](int bonds) {
        std::string smiles = "C";
        for (int i = 1; i < bonds; ++i)
            smiles += "(C)";
        return smiles + "C";
    };
    const Molecule most = MoleculeFromSmiles(star(16));
    EXPECT_EQ(most.bonds.size(), 16u);
    EXPECT_EQ(ReadMolText(WriteMolText(most)).bonds.size(), 16u);
    EXPECT_THROW(MoleculeFromSmiles(star(17)), Error);
    Molecule more = most;
    more.atoms.push_back({.element = element::C, .x = 5, .y = 5});
    more.bonds.push_back({0, 17});
    EXPECT_THROW(ReadMolText(WriteMolText(more)), Error);
}

// Columns written without decimals can hold 99999 or more, which the written columns cannot: the drawing is moved
// and, if need be, shrunk, keeping its shape, where the export used to fail.
TEST(Molecule, WritesADrawingBeyondTheColumnsMovedAndShrunkToFit) {
    const Molecule drawn = Rounded(MoleculeFromSmiles("CCc1ccccc1"));
    const std::pair<double, double> cases[] = {{36131, 1}, {-125938, 1}, {0, 30000}};  // shift, stretch
    for (const auto& [shift, stretch] : cases) {
        Molecule far = drawn;
        for (Atom& atom : far.atoms) {
            atom.x = atom.x * stretch + shift;
            atom.y = atom.y * stretch;
        }
        const Molecule read = ReadMolText(WriteMolText(far));
        ASSERT_EQ(read.atoms.size(), drawn.atoms.size());
        EXPECT_EQ(FormulaText(read), FormulaText(drawn));
        const auto span = [](const Molecule& molecule, std::size_t i) {
            return std::hypot(molecule.atoms[i].x - molecule.atoms[0].x, molecule.atoms[i].y - molecule.atoms[0].y);
        };
        const double scale = span(read, 1) / span(far, 1);
        EXPECT_LE(scale, 1.0001) << shift << " " << stretch;
        for (std::size_t i = 2; i < drawn.atoms.size(); ++i)
            EXPECT_NEAR(span(read, i), span(far, i) * scale, 0.01 + 1e-4 * span(read, i)) << shift << " " << i;
    }
}

TEST(GroupMatcher, CountsGroupsHoweverTheyAreDrawn) {
    const GroupMatcher matcher({"c1ccccc1", "[OX2H]", "[N+](=O)[O-]", "[Cl,Br]", "[!#7;!#6;!#8]"});
    EXPECT_THAT(matcher.Count(MoleculeFromSmiles("[2H]OC1=CC(O)=CC(Br)=C1N(=O)=O")), ElementsAre(1, 2, 1, 1, 1));
    EXPECT_THAT(matcher.Count(MoleculeFromSmiles("OCCO"), 1), ElementsAre(0, 1, 0, 0, 0));
    EXPECT_EQ(CanonicalSmiles(MoleculeFromSmiles("OC1=CC=CC=C1C")), CanonicalSmiles(MoleculeFromSmiles("Cc1ccccc1O")));
}

TEST(Molecule, GivesTheStatedFormulaOfEveryRealStructure) {
    SKIP_WITHOUT_REAL_DATA();
    const std::string file = ReadFile(test::RealData("library/structures.sdf"));
    int count = 0;
    for (std::size_t at = 0, end; (end = file.find("$$$$\n", at)) != std::string::npos; at = end + 5, ++count) {
        const std::string_view record = std::string_view(file).substr(at, end - at);
        const Molecule molecule = ReadMolText(record);
        const auto stated = [&](std::string_view field) { return Lines(record.substr(record.find(field)))[1]; };
        const Formula formula = Formula::Parse(FormulaText(molecule)).value();
        // The file counts deuterium as hydrogen in the formula, though not in the mass.
        Formula unlabelled;
        for (const Formula::Term& term : formula.Terms())
            unlabelled.Add(term.element, term.count);
        EXPECT_EQ(unlabelled.HillText(), Formula::Parse(stated("<FORMULA>")).value().HillText()) << molecule.name;
        EXPECT_EQ(std::to_string(formula.NominalMass()), stated("<MW>")) << molecule.name;
        EXPECT_TRUE(ReadMolText(WriteMolText(molecule)) == molecule) << molecule.name;
    }
    EXPECT_EQ(count, 1377);
}

TEST(Smiles, WritingKeepsTheStereochemistry) {
    const auto rewritten = [](const char* smiles) { return WriteSmiles(MoleculeFromSmiles(smiles)); };
    EXPECT_EQ(rewritten("C[C@H](N)C(=O)O"), "C[C@H](N)C(=O)O");
    EXPECT_EQ(rewritten("C/C=C\\C"), "C/C=C\\C");
}

// A SMILES cannot hold a label, so a drawing's abbreviated groups are written out, and what names no group stays "*".
TEST(Smiles, AbbreviatedGroupsAreWrittenAtomByAtom) {
    const struct {
        const char* drawn;
        std::vector<const char*> labels;
        const char* written;
    } cases[] = {
        {"C[C@H](N)*", {"COOH"}, "C[C@H](N)C(=O)O"},
        {"*c1ccccc1*", {"NO2", "HOOC"}, "O=C(O)c1ccccc1[N+](=O)[O-]"},
        {"*c1ccccc1*", {"Ph", "R1"}, "*c1ccccc1-c1ccccc1"},
        {"*CC*", {"tBu", "OTMS"}, "CC(C)(C)CCO[Si](C)(C)C"},
    };
    for (const auto& [drawn, labels, written] : cases) {
        Molecule molecule = MoleculeFromSmiles(drawn);
        auto label = labels.begin();
        for (Atom& atom : molecule.atoms) {
            if (atom.element == 0 && label != labels.end())
                atom.label = *label++;
        }
        const std::string smiles = WriteSmiles(molecule);
        EXPECT_EQ(CanonicalSmiles(MoleculeFromSmiles(smiles)), CanonicalSmiles(MoleculeFromSmiles(written)))
            << drawn << " gave " << smiles;
        if (std::string_view(drawn).find('@') != std::string_view::npos) {
            EXPECT_EQ(smiles, written);
        }
    }
    // Some programs put the alias on a carbon atom.
    Molecule toluene = MoleculeFromSmiles("Cc1ccccc1");
    toluene.atoms.at(0).label = "COOH";
    EXPECT_EQ(CanonicalSmiles(MoleculeFromSmiles(WriteSmiles(toluene))),
              CanonicalSmiles(MoleculeFromSmiles("OC(=O)c1ccccc1")));
    EXPECT_EQ(FormulaOf(toluene).HillText(), "C7H6O2");
}

// The formula that a label counts is that of the atoms that a SMILES writes for it, here bonded to a methyl.
TEST(Smiles, EachAbbreviationsFormulaIsThatOfItsAtoms) {
    for (const AbbreviatedGroup& group : AbbreviatedGroups()) {
        Formula atoms = FormulaOf(MoleculeFromSmiles("C" + std::string(group.smiles)));
        atoms.Add(element::C, -1);
        atoms.Add(element::H, -3);
        EXPECT_EQ(atoms.HillText(), Formula::Parse(group.formula).value().HillText()) << group.names;
    }
}

TEST(Smiles, LaysOutNoDoubleBondGeometryThatItDoesNotState) {
    struct Case {
        const char* smiles;
        const char* rewritten;
        int either;
    };
    const Case cases[] = {
        {"C/C=C/C", "C/C=C/C", 0},
        {"CC=CC", "CC=CC", 1},
        {"OC(=O)C=CC=CC", "CC=CC=CC(=O)O", 2},
        {"C/C=C/C=CC(=O)O", "C/C=C/C=CC(=O)O", 1},
        {"CC(C)=CC", "CC=C(C)C", 0},
        {"C1=CCCCC1", "C1=CCCCC1", 0},
        // A ring drawn as a polygon has its bonds cis, so a stated trans bond in it cannot be drawn.
        {"C1CCCCC/C=C/CCCC1", "C1=CCCCCCCCCCC1", 1},
        // An atom with two double bonds is linear, so the bonds of an azide or an allene have no cis or trans form.
        {"CN=[N+]=[N-]", "CN=[N+]=[N-]", 0},
        {"CC=C=CC", "CC=C=CC", 0},
        {"CC=C=C=CC", "CC=C=C=CC", 1},
    };
    for (const auto& [smiles, rewritten, either] : cases) {
        const Molecule molecule = Rounded(MoleculeFromSmiles(smiles));
        EXPECT_EQ(WriteSmiles(molecule), rewritten) << smiles;
        EXPECT_EQ(std::ranges::count(molecule.bonds, BondStereo::Crossed, &Bond::stereo), either) << smiles;
        EXPECT_TRUE(ReadMolText(WriteMolText(molecule)) == molecule) << smiles;
    }
}

}  // namespace
}  // namespace zarnms::chem
