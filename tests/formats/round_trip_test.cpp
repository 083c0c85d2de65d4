#include <gmock/gmock.h>

#include "base/text.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/structure_file.h"
#include "text_spectra.h"

// What an export writes reads back as the spectrum that was exported: each case is read, written and read again.
namespace zarnms::formats {
namespace {

/// Spectra as a user library keeps them, in the text spectrum form.
constexpr const char* keptSpectra[] = {
    // Nominal, with marks, a trace peak, numbered fields with and without a name, and indexes on three columns.
    "Name: \xE0-Pinene\nSynon: 2,6,6-Trimethylbicyclo[3.1.1]hept-2-ene\nSynon: Name: with a colon\n"
    "Formula: C10H16\nMW: 136\nExactMass: 136.1252\nCAS#: 80-56-8\nZARN#: 4711\n"
    "Retention_index: s=936/2/25 n=930/3/10 p=1020/5/4\nPredicted_RI: 940/20/40\nInstrument_type: GC-EI-TOF\n"
    "Synon: $:40a field without a name\nExperimental: 33a field without a name\nCarrier_gas: He\nRT: 7.25\n"
    "Compound_ID: 12\nCompound_Hash: 8a1f\nContributor: Lab X\nComments: \"twice\"; a=b ratio 3:1\n"
    "Num Peaks: 5\n41 120; 77 300 \"a\"; 93 999; 121 50 \"?\"; 136 0;\n",
    // Accurate, negative, with annotations that hold quotes, semicolons and a flag.
    "Name: [M-H]- of a \"quoted\" acid\nPrecursorMZ: 195.08765\nPrecursor_type: [M-H]-\nCollision_energy: 35 (NCE)\n"
    "Instrument_type: LC-ESI-QTOF\nSMILES: OC(=O)C[C@H](N)C(=O)O\nInChIKey: CKLJMWTZIZZHCS-REOHCLBHSA-N\n"
    "Num Peaks: 4\n42.03383 12.5 \"C2H4N-\"\n69.1 3\n110.07127 120.25 \"loss \"\"x\"\"; and y\"\n"
    "195.08765 999 \"[M-H]-\t*\"\n",
    // Accurate without a precursor, an MS3 precursor list and remark marks in every text.
    "Name: Price $$ name ##X\nSynon: syn $$ two\nPrecursorMZ: 300.1, 200.05\nIon_mode: P\nComments: a $$ b\n"
    "Num Peaks: 3\n91.05423 999\n92.0576 80 \"b$$c\"\n150.5 0.04\n",
};

/// The spectrum without its molecule, whose pointer no two readings share.
Spectrum Comparable(Spectrum spectrum) {
    spectrum.molecule.reset();
    return spectrum;
}

/// Each kept spectrum, written and read again.
void ExpectEachReadsBack(const char* file, std::string (*write)(const Spectrum&)) {
    for (const char* text : keptSpectra) {
        const Spectrum kept = ReadFirst("kept.msp", text);
        EXPECT_EQ(Comparable(ReadFirst(file, write(kept))), Comparable(kept)) << write(kept);
    }
}

TEST(RoundTrip, AnExportedTextFileReadsBackAsTheSpectrumThatWasExported) {
    ExpectEachReadsBack("out.msp", ToMsp);
}

TEST(RoundTrip, AnExportedJcampFileReadsBackAsTheSpectrumThatWasExported) {
    ExpectEachReadsBack("out.jdx", ToJcamp);
}

TEST(RoundTrip, AnSdRecordKeepsTheTitleAndTheStructure) {
    const struct {
        const char* smiles;
        StructureTitle title;
    } structures[] = {
        {"OC(=O)C[C@H](N)C(=O)O", {"L-Aspartic acid", "measured twice; a $$ mark"}},
        {"C/C=C/C(=O)[O-].[Na+]", {"$$$$ sodium crotonate", "  $$$$ and more"}},
        {"[2H]C([2H])([2H])O", {"\xE0-deuterated methanol", ""}},
    };
    for (const auto& [smiles, title] : structures) {
        const chem::Molecule molecule = chem::MoleculeFromSmiles(smiles);
        const auto file = StructureFile::FromText(ToSdRecord(molecule, title) + ToSdRecord(molecule, title));
        ASSERT_EQ(file.Count(), 2u) << smiles;
        EXPECT_EQ(file.Title(1).name, title.name);
        EXPECT_EQ(file.Title(1).comment, Trim(title.comment));
        EXPECT_EQ(chem::WriteSmiles(file.Read(1)), chem::WriteSmiles(molecule)) << smiles;
    }
}

}  // namespace
}  // namespace zarnms::formats
