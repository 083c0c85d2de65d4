/*
 * Writes molecules into the fixed-size EngineStructureBlock, inspects or alters the block, and
 * reads it back. Molecules from SMILES are compared by canonical SMILES, so the round trip may
 * change how they are written but not what they are. A library of real structures is checked by
 * formula and mass instead. The last test uses no block: it takes derivatives apart with
 * FindDerivativePrecursor and checks what is left and which kinds of group came off.
 */
#include "engine/api/structure_conversion.h"

#include <gmock/gmock.h>

#include "base/error.h"
#include "base/fixed_text.h"
#include "chem/molecule_text.h"
#include "engine/structures/derivatives.h"
#include "formats/structure_file.h"
#include "support/locations.h"

namespace zarnms::engine {
namespace {

using chem::CanonicalSmiles;
using chem::MoleculeFromSmiles;

// Label k starts at k times the slot size, so with slots of, say, 8 bytes label 2 would start at
// byte 16. The count alone ends the walk; later slots are not looked at.
std::vector<std::string> Labels(const EngineStructureBlock& block) {
    std::vector<std::string> labels;
    for (int k = 0; k < block.labelCount; ++k)
        labels.emplace_back(
            FieldText({&block.labelText[k * block.LabelSlotSize()], std::size_t(block.LabelSlotSize())}));
    return labels;
}

TEST(StructureConversion, LabelsAtomsAndReadsThemBack) {
    // An ordinary bonded carbon gets no label, so CC(=O)O gives O and OH alone. A carbon with no
    // bonds, a charge, an isotope or a missing hydrogen does get one, as CH4, C-, 13CH3 and CH2
    // show.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"CC(=O)O", {"O", "OH"}},           {"C", {"CH4"}},
        {"C[NH3+].[Cl-]", {"NH3+", "Cl-"}}, {"[Fe+2].[2H]O[13CH3]", {"Fe+2", "D", "O", "13CH3"}},
        {"[C-]#[O+]", {"C-", "O+"}},        {"C[CH2]", {"CH2"}},
        {"[107AgH2-2]", {"107AgH2-2"}},
    };
    for (const auto& [smiles, labels] : cases) {
        const chem::Molecule molecule = MoleculeFromSmiles(smiles);
        EngineStructureBlock block{};
        ASSERT_TRUE(WriteStructureBlock(molecule, block));
        EXPECT_EQ(Labels(block), labels);
        EXPECT_EQ(CanonicalSmiles(ReadStructureBlock(block)), CanonicalSmiles(molecule)) << smiles;
    }
}

TEST(StructureConversion, KeepsTheDrawingWithItsWedgesAndTurnsItRightWayUp) {
    chem::Molecule molecule = MoleculeFromSmiles("CO");
    molecule.atoms[1].x = molecule.atoms[0].x;
    molecule.atoms[1].y = molecule.atoms[0].y + 0.8;
    // The bond starts at the oxygen, atom 1, which matters because a wedge or hash belongs to the
    // atom where its bond starts.
    molecule.bonds[0] = {1, 0, chem::BondOrder::Single, chem::BondStereo::Hash};
    EngineStructureBlock block{};
    ASSERT_TRUE(WriteStructureBlock(molecule, block));
    // The oxygen's y is 0.8 greater than the carbon's and its point comes out 22 greater, so the
    // direction is kept.
    EXPECT_EQ(block.pointY[0] - block.pointY[1], -22);
    EXPECT_EQ(block.bondStereo[0], 6);

    // A negative value swaps the ends: the bond written from the oxygen now reads as a wedge from
    // the carbon, element 6.
    block.bondStereo[0] = -1;
    const chem::Molecule read = ReadStructureBlock(block);
    EXPECT_EQ(read.bonds[0].stereo, chem::BondStereo::Wedge);
    EXPECT_EQ(read.atoms[std::size_t(read.bonds[0].from)].element, 6);
}

TEST(StructureConversion, KeepsGlycans) {
    chem::Molecule glycan;
    glycan.glycan = true;
    glycan.atoms = {{.label = "Gal"}, {.x = 1.5, .label = "GlcNAc"}};
    glycan.bonds = {{.from = 0, .to = 1, .anomer = chem::Anomer::Beta, .linkPosition = 4}};
    EngineStructureBlock block{};
    ASSERT_TRUE(WriteStructureBlock(glycan, block));
    // Compared whole, as labels, coordinates, anomer and link position must come back too.
    EXPECT_EQ(ReadStructureBlock(block), glycan);
}

TEST(StructureConversion, RefusesWhatDoesNotFit) {
    EngineStructureBlock block{};
    EXPECT_TRUE(WriteStructureBlock(MoleculeFromSmiles(std::string(128, 'C')), block));
    // The lone oxygen makes 129 atoms with still 127 bonds, so it is the number of atoms that is
    // refused here.
    EXPECT_FALSE(WriteStructureBlock(MoleculeFromSmiles(std::string(128, 'C') + ".O"), block));
    EXPECT_FALSE(WriteStructureBlock(MoleculeFromSmiles(std::string(129, 'C')), block));
    // A refused write leaves no points behind, though the first write had filled the same block.
    EXPECT_EQ(block.pointCount, 0);
    block.labelCount = 255;
    EXPECT_THROW(ReadStructureBlock(block), Error);
}

TEST(StructureConversion, RealStructuresGiveTheirFormulasOrAreTooLarge) {
    SKIP_WITHOUT_REAL_DATA();
    const formats::StructureFile file(test::RealData("library/structures.sdf"));
    ASSERT_EQ(file.Count(), 1377);
    for (std::size_t i = 0; i < file.Count(); ++i) {
        const chem::Molecule molecule = file.Read(i);
        EngineStructureBlock block{};
        if (!WriteStructureBlock(molecule, block)) {
            // A refusal passes only for a molecule whose bonds reach the block's limit; a smaller
            // one must fit.
            EXPECT_GE(molecule.bonds.size(), EngineStructureBlock::maxBonds) << molecule.name;
            continue;
        }
        const chem::Formula formula = chem::FormulaOf(ReadStructureBlock(block));
        EXPECT_EQ(formula, chem::FormulaOf(molecule)) << molecule.name;
        // The file's own MW is a second witness, since both formulas above come from the same
        // function.
        EXPECT_EQ(std::to_string(formula.NominalMass()), file.DataItem(i, "MW")) << molecule.name;
    }
}

TEST(Derivatives, TakesOffEachKindOfGroup) {
    const struct {
        const char* derivative;
        const char* precursor;
        // A set of bits, one for each kind and not for each group: two trimethylsilyl groups give
        // 0x40000 once, while a methoxime beside one gives 0x800 + 0x40000 = 0x40800.
        std::uint32_t kinds;
    } cases[] = {
        {"C[Si](C)(C)OC(=O)CN[Si](C)(C)C", "OC(=O)CN", 0x40000},
        {"CC(C)(C)[Si](C)(C)OCC", "OCC", 0x10000},
        {"CON=C(C)CO[Si](C)(C)C", "O=C(C)CO", 0x40800},
        {"CC(=O)NCCO[Si](C)(C)C", "CC(=O)NCCO", 0x40000},
        {"CCCOC(C)=O", "CCCO", 0x100000},
        {"CCNC(=O)C(F)(F)C(F)(F)F", "CCN", 0x2000},
        {"CCNS(=O)(=O)c1cccc2c(N(C)C)cccc12", "CCN", 0x10},
        {"CCCC(=O)N1CCCC1", "CCCC(=O)O", 0x8000},
        {"CCCC1=NC(C)(C)CO1", "CCCC(=O)O", 0x40},
        {"CB1OCC(C)O1", "OCC(C)O", 0x400},
        {"CC1(C)OCC(C)O1", "OCC(C)O", 0x1},
    };
    for (const auto& [derivative, expected, kinds] : cases) {
        const auto precursor = FindDerivativePrecursor(MoleculeFromSmiles(derivative));
        ASSERT_TRUE(precursor) << derivative;
        EXPECT_EQ(CanonicalSmiles(precursor->molecule), CanonicalSmiles(MoleculeFromSmiles(expected))) << derivative;
        EXPECT_EQ(precursor->kinds, kinds) << derivative;
    }
    // Near misses that must stay whole, such as a pyrrolidine that is no amide and an open ketal
    // where the table above has a ring.
    for (const char* plain : {"CC(=O)O", "C[Si](C)(C)C", "CCN1CCCC1", "COC(C)(C)OC", "CCC(C)=O"})
        EXPECT_FALSE(FindDerivativePrecursor(MoleculeFromSmiles(plain))) << plain;
}

}  // namespace
}  // namespace zarnms::engine
