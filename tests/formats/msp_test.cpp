#include <gmock/gmock.h>

#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/elu.h"
#include "formats/structure_file.h"
#include "text_spectra.h"

namespace zarnms::formats {
namespace {

using testing::ElementsAre;

TEST(Msp, ReadsEveryStyleOfPeakList) {
    for (const char* peaks : {"41 50\n43 100\n", "41 50; 43 100;", "41:50 43:100", "(41, 50) (43, 100)", "43,1e2 41,50",
                              "{41 50}[43 100]", "41\t5.0E+1\r43\t100\r", "41 20; 41 30; 43 100"}) {
        EXPECT_EQ(PeakText(ReadFirst("a.msp", std::string("Name: A\nNum Peaks: 2\n") + peaks)), "41 500, 43 999")
            << peaks;
    }
}

TEST(Msp, ReadsAnnotations) {
    const Spectrum spectrum = ReadFirst("a.msp",
                                        "Name: A\nNum Peaks: 6\n"
                                        "91.05 999 \"C7H7+; 2 ppm\"; 92.05 70 \"say \"\"x\"\"\"\n"
                                        "93.05 5 [M+H]+\n94.05 4 1\n95.05 Tr\n96.05 3 \"open \"\"end\n");
    EXPECT_EQ(PeakText(spectrum),
              "91.05 999 C7H7+; 2 ppm, 92.05 70 say \"x\", 93.05 5 [M+H]+, 94.05 4 1, 95.05 0, 96.05 3 open \"end");
}

TEST(Msp, PutsKeysOfAnySpellingIntoTheirFields) {
    const Spectrum spectrum = ReadFirst("a.msp",
                                        "\xEF\xBB\xBF"
                                        "PRECURSORTYPE: [M-2H]2-\nprecursor m/z: 150,5\nFormula: C6H5Br\n"
                                        "NAME: α-Café\tBr\nSynon: $:05 20 eV\nSynon: Caf\xE9\tBr\nMW: 157,01\n"
                                        "Experimental: 11 5 C/min\n"
                                        "CAS#: 108-86-1; ZARN#: 77\nRI: s=900/5/12 p=1300\nInChIKey: N/A\n"
                                        "Colour: pale blue\nComments: \"SMILES=Brc1ccccc1\"\nNum Peaks: 1\n77 1\n");
    // A TAB of a name would split the columns of the tables that it is written to.
    EXPECT_EQ(spectrum.name, "\xE0-Caf\xE9 Br");
    EXPECT_THAT(spectrum.synonyms, ElementsAre("Caf\xE9 Br"));
    EXPECT_EQ(spectrum.CollisionEnergy(), "20 eV");
    EXPECT_EQ(spectrum.experimental.Get(Experimental::HeatRate), "5 C/min");
    EXPECT_EQ(spectrum.precursorMz, 150.5);
    EXPECT_EQ(spectrum.polarity, Polarity::Negative);
    EXPECT_EQ(spectrum.Charge(), 2);
    EXPECT_EQ(spectrum.nominalMass, 156) << "the average weight rounds to another number";
    EXPECT_NEAR(spectrum.exactMass, 155.9575, 1e-4);
    EXPECT_EQ(spectrum.casNumber, 108861u);
    EXPECT_EQ(spectrum.registryNumber, 77u);
    EXPECT_THAT(spectrum.retentionIndexes, ElementsAre(RetentionIndex{ColumnType::SemiStandardNonPolar, 900, 5, 12},
                                                       RetentionIndex{ColumnType::Polar, 1300}));
    EXPECT_EQ(spectrum.InchiKey(), "");
    EXPECT_EQ(spectrum.Smiles(), "Brc1ccccc1");
    EXPECT_EQ(spectrum.comment, "\"SMILES=Brc1ccccc1\" Colour=\"pale blue\"");
}

// An entry without a formula has that of its structure, and the masses that follow from it, as soon as it is read, as
// a library gives them once the spectrum is stored: imported, it showed neither in the Spec List nor to the searches.
TEST(Msp, AnEntryWithoutAFormulaTakesThatOfItsSmiles) {
    const struct {
        const char* keys;
        const char* formula;
        int nominalMass;
    } cases[] = {
        {"SMILES: CCO\n", "C2H6O", 46},
        {"Comments: \"SMILES=c1ccccc1\"\n", "C6H6", 78},
        {"SMILES: CCO\nMW: 47\n", "C2H6O", 47},
        {"SMILES: CC*\n", "", 0},
        {"SMILES: C1CC\n", "", 0},
        {"Formula: C2H6Zz\nSMILES: CCO\n", "", 0},
    };
    for (const auto& [keys, formula, nominalMass] : cases) {
        const Spectrum spectrum = ReadFirst("a.msp", std::string("Name: A\n") + keys + "Num Peaks: 1\n31 999\n");
        EXPECT_EQ(spectrum.formula, formula) << keys;
        EXPECT_EQ(spectrum.nominalMass, nominalMass) << keys;
    }
}

TEST(Msp, ABadEntryCostsOnlyItself) {
    EXPECT_THAT(Outcomes("list.msp",
                         "Name: A\nNum Peaks: 1\n41 1\n"
                         "Name: cut short\nNum Peaks: 3\n41 1\n\n"
                         "Name: no list\n\n"
                         "Formula: CH4\nName: B\nNum Peaks: 1\n16 1\n\n"
                         "Name: words\nNum Peaks: 2\n41 1\n43 many\n\n"
                         "Name: negative\nNum Peaks: 1\n41 -1\n\n"
                         "Name: empty\nNum Peaks: 0\n\n"
                         "MW: 16\n16 1\n\n"
                         "Name: odd\nFormula: C2H6Zz\nNum Peaks: 1\n41 1\n\n"
                         "Name: flat\nNum Peaks: 2\n41 0\n43 0\n"),
                ElementsAre("A", "4: the entry has only 1 of its 3 peaks", "8: the entry has no peak list", "B",
                            "18: \"43 many\" is not a peak", "20: the intensity -1 at m/z 41 is out of range",
                            "24: the entry has no peaks", "list #8", "odd", "35: every peak has intensity 0"));
}

// A fault of a peak is told at its line, which in an entry of hundreds of peaks the user would otherwise search for;
// lines are counted as they are read, whatever mixture of line ends a file was pieced together from.
TEST(Msp, TellsTheLineOfAPeakAtFault) {
    EXPECT_THAT(Outcomes("mixed.msp",
                         "Name: A\rNum Peaks: 1\r41 1\r\n\n"
                         "Name: B\nNum Peaks: 3\n41 1\n43 1\n45 x\n\n"
                         "Name: C\r\nNum Peaks: 3\r\n41 1; 43 1;\r\nnot a peak\r\n"),
                ElementsAre("A", "9: \"45 x\" is not a peak", "14: \"not a peak\" is not a peak"));
    EXPECT_THAT(Outcomes("mixed.mgf",
                         "BEGIN IONS\rPEPMASS=100\r41 1\rEND IONS\n\nBEGIN IONS\nPEPMASS=100\n41 1\n"
                         "43 1 2 3 4\n45 one\nEND IONS\n"),
                ElementsAre("mixed #1", "10: \"45 one\" is not a peak"));
}

// The spectrum is the valuable part of an entry: a formula that cannot be read costs it the formula alone, whose
// text stays among the other keys of its comment, and whoever stores the entry is told why. Other laboratories write
// a dash or a question mark for a formula they do not know, which is no formula and worth no word.
TEST(Msp, AFormulaThatCannotBeReadCostsOnlyTheFormula) {
    const struct {
        std::string keys;
        const char* formula;
        const char* comment;
        const char* unread;
        int nominalMass;
    } cases[] = {
        {"Formula: C2H6Zz\nMW: 30\n", "", "Formula=C2H6Zz", "the formula C2H6Zz holds Zz, which is no element", 30},
        {"Formula: C6H6)\n", "", "Formula=C6H6)", "the formula C6H6) cannot be read", 0},
        {"Formula: C6H6\u00E9\n", "", "Formula=C6H6\xE9", "the formula C6H6\u00E9 cannot be read", 0},
        {"Formula: C6H6;\nMW: 78\n", "", "Formula=C6H6;", "the formula C6H6; cannot be read", 78},
        {"FORMULA: ^13CC5H6\nComments: labelled\n", "", "labelled FORMULA=^13CC5H6",
         "the formula ^13CC5H6 cannot be read", 0},
        {"Synon: Formula: C6 H6 Qq\n", "", "Formula=\"C6 H6 Qq\"", "the formula C6H6Qq holds Qq, which is no element",
         0},
        // The labels that formulas take are read, and so is a formula that follows one that is not.
        {"Formula: [13C]C5H6\n", "[13C]C5H6", "", "", 79},
        {"Formula: C6H6?\nFormula: C6H6\n", "C6H6", "Formula=C6H6?", "", 78},
        // A formula in one letter case is stored as it is meant, as the spectrum editor stores what it checks.
        {"Formula: c6h6\n", "C6H6", "", "", 78},
        {"Formula: C6H5CL\n", "C6H5Cl", "", "", 112},
        {"Formula: c4h12n+\n", "C4H12N+", "", "", 74},
        {"Formula: CH3COOH\n", "CH3COOH", "", "", 60},
        {"Formula: -\nMW: 78\n", "", "", "", 78},
        {"Formula: ?\n", "", "", "", 0},
        {"Formula: --\n", "", "", "", 0},
        {"Formula: N/A\n", "", "", "", 0},
    };
    for (const auto& [keys, formula, comment, unread, nominalMass] : cases) {
        const Spectrum spectrum = ReadFirst("a.msp", "Name: A\n" + keys + "Num Peaks: 2\n41 10\n78 999\n");
        EXPECT_EQ(PeakText(spectrum), "41 10, 78 999") << keys;
        EXPECT_EQ(spectrum.formula, formula) << keys;
        EXPECT_EQ(spectrum.comment, comment) << keys;
        EXPECT_EQ(UnreadText(spectrum), *unread == '\0' ? "" : std::string("formula: ") + unread) << keys;
        EXPECT_EQ(spectrum.nominalMass, nominalMass) << keys;
    }
}

Spectrum FullSpectrum() {
    Spectrum spectrum =
        ReadFirst("a.msp", "PrecursorMZ: 181.07\n81.07 12.5 \"y1 <b> $$ (c)\t?\"\n163.0601 999\n181 0.002");
    spectrum.name = "\xE1-Name: odd $$ 5";
    spectrum.formula = "C6H12O6";
    spectrum.comment = "costs $$ 5; \"x=1\"";
    spectrum.contributor = "A laboratory";
    spectrum.synonyms = {"One", "Two, too"};
    spectrum.idNumber = 70000;
    spectrum.casNumber = 50997;
    spectrum.registryNumber = 12;
    spectrum.compoundId = 13;
    spectrum.compoundHash = "abc";
    spectrum.nominalMass = 180;
    spectrum.exactMass = 180.063388;
    spectrum.retentionIndexes = {{ColumnType::Definition, 1000}, {ColumnType::StandardNonPolar, 990, 3, 4}};
    spectrum.predictedRi = {1010, 20, 80};
    // Each begins with a number, as the charge and the retention time must.
    for (std::uint8_t number = 0; number < 40; ++number) {
        if (Tag{number} != Tag::RetentionIndexes && Tag{number} != Tag::PrecursorMz)
            spectrum.tags.Add(Tag{number}, fmt::format("{0} tag\t{0}", number));
        spectrum.experimental.Add(Experimental{number}, fmt::format("{0} field {0}", number));
    }
    return spectrum;
}

TEST(Export, ReadsAgainAsTheSameSpectrum) {
    for (const Spectrum& spectrum : {FullSpectrum(), ReadFirst("marked.msp", "41 0; 43 999 \"?\"")}) {
        EXPECT_EQ(ReadFirst("a.msp", ToMsp(spectrum)), spectrum);
        EXPECT_EQ(ReadFirst("a.jdx", ToJcamp(spectrum)), spectrum);
    }
}

TEST(Export, AnSdRecordCarriesTheSpectrumBesideItsStructure) {
    const chem::Molecule charged = chem::ReadMolText(
        "\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n    0.5000   -1.2500    0.0000 C   0  0\n"
        "    1.5000    0.0000    0.0000 O   0  5\n  1  2  1  0\nM  CHG  1   2  -1\nM  ISO  1   1  13\nM  END\n");
    for (Spectrum spectrum : {FullSpectrum(), ReadFirst("marked.msp", "Formula: CH3O\n41 0; 43 999 \"?\"")}) {
        // A header line would give the name cut short, or without what reads as the end of the table.
        const StructureTitle header{spectrum.name.substr(0, 5), spectrum.comment};
        spectrum.name += " M  END";
        Spectrum read = ReadFirst("a.sdf", ToSdRecord(charged, header, spectrum));
        ASSERT_NE(read.molecule, nullptr) << spectrum.name;
        chem::Molecule structure = *read.molecule;
        structure.name.clear();
        EXPECT_EQ(chem::WriteMolText(structure), chem::WriteMolText(charged)) << spectrum.name;
        read.molecule = nullptr;
        EXPECT_EQ(read, spectrum);
    }
}

TEST(Export, LineEndsInATextStartNoNewEntry) {
    Spectrum spectrum = ReadFirst("a.msp", "41 1");
    spectrum.comment = "first\r\nName: second\n##TITLE=third\nBEGIN IONS";
    EXPECT_THAT(Outcomes("a.msp", ToMsp(spectrum) + ToMsp(spectrum)), ElementsAre("a", "a"));
    EXPECT_THAT(Outcomes("a.jdx", ToJcamp(spectrum) + ToJcamp(spectrum)), ElementsAre("a", "a"));
}

TEST(Elu, CarriesTheDescriptionAndTheUncertainPeaks) {
    const ComponentDescription description{120, 3, 4.18, 770, 1.5e6, 95.5, 40, 117, 124};
    const std::string text = ToElu(description, {{91.05, 2000}, {92.06, 1000, true}});

    const Spectrum nominal = ReadFirst("run.ELU", text, {.withoutPrecursor = WithoutPrecursor::Nominal});
    EXPECT_EQ(nominal.name, "|SC120|CN3|RT4.1800|RI770|RA1.5e+06|PC95.5|SN40.0|FR117-124");
    EXPECT_EQ(ParseComponentDescription(nominal.name), description);
    EXPECT_THAT(nominal.peaks, ElementsAre(Peak{91, 999}, Peak{92, 500, uncertainMark}));
    EXPECT_THAT(nominal.retentionIndexes, ElementsAre(RetentionIndex{ColumnType::Unspecified, 770}));
    EXPECT_EQ(ReadFirst("run.ELU", text).accuratePeaks.back().annotation, "\t?");
}

}  // namespace
}  // namespace zarnms::formats
