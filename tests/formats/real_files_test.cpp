/*
 * Checks the readers and writers of spectra and structures against real files. Two of the tests
 * share one table of files: the first compares how many entries and peaks are read, the second
 * sends each spectrum through three export formats and compares it with what comes back. The
 * others look at chosen entries, at the formula, weight and name stated beside each structure, and
 * at structure files in several formats. Every test uses one fixture, which comes first and can
 * skip it.
 */
#include <gmock/gmock.h>

#include "base/numbers.h"
#include "chem/formula.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/spectrum_reader.h"
#include "formats/structure_file.h"
#include "support/locations.h"
#include "text_spectra.h"

namespace zarnms::formats {
namespace {

using test::RealData;

class RealFiles : public testing::Test {
    // Runs before each test body, so a skip raised here keeps the body from opening files that are
    // not there.
    void SetUp() override { SKIP_WITHOUT_REAL_DATA(); }
};

struct Expected {
    const char* file;
    std::size_t entries;
    /// Of all entries together, counted apart from the code.
    std::size_t peaks;
};

// Both tests that loop over this table pick up a new row, so a file added here must also survive
// every export.
const Expected spectrumFiles[] = {
    {"import/DTAFile_test.dta", 1, 25},
    {"import/F001257.mgf", 10, 230},
    {"import/ISAS_MS1.jdx", 1, 26},
    {"import/ISAS_MS2.jdx", 1, 346},
    {"import/ISAS_MS3.jdx", 3, 70},
    {"import/MoNA-export-GC-MS-first10.msp", 10, 494},
    {"import/RECETOX_Exposome_pesticides_HR_MS_20220323.msp", 170, 3148},
    {"import/compressed.mzXML", 4, 14},
    {"import/golm.msp", 3, 287},
    {"import/massbank_five_spectra.msp", 5, 41},
    {"import/multi.pkl", 3, 995},
    {"import/pesticides.mgf", 76, 4721},
    {"import/recetox_gc-ei_ms_20201028.msp", 133, 7415},
    {"import/riken_style_five_spectra.msp", 5, 41},
    {"import/testdata.mzXML", 5, 1403},
    {"import/tiny.mzData", 3, 1356},
    {"import/tiny2.0.mzXML", 2, 1356},
    {"library/ei-queries.msp", 1294, 47538},
    {"library/ei-reference.msp", 8258, 396002},
    {"library/msms-queries.msp", 1190, 36164},
    {"library/msms-reference.msp", 18632, 576178},
};

// Given to the reading of the files and of the exports alike, so that both sides of a comparison
// are read under the same rules and an entry without peaks is no reason to fail.
constexpr ImportOptions everything{.requirePeaks = false};

TEST_F(RealFiles, EveryEntryIsReadWithAllItsPeaks) {
    for (const auto& [name, entries, peaks] : spectrumFiles) {
        const auto spectra = ReadSpectra(RealData(name), everything);
        std::size_t found = 0;
        // Peaks are summed over the file and compared once: testdata.mzXML must give 5 spectra
        // with 1403 peaks between them.
        for (const Spectrum& spectrum : spectra)
            found += BestPeaks(spectrum).size();
        // A wrong count does not end the test, so one run reports on all files.
        EXPECT_EQ(spectra.size(), entries) << name;
        EXPECT_EQ(found, peaks) << name;
    }
}

TEST_F(RealFiles, EveryEntrySurvivesEveryExport) {
    // An SD record carries the spectrum beside a structure, which the spectrum that was read has none of.
    const chem::Molecule ethanol = chem::MoleculeFromSmiles("CCO");
    for (const Expected& expected : spectrumFiles) {
        for (const Spectrum& spectrum : ReadSpectra(RealData(expected.file), everything)) {
            // ASSERT ends the test at the first spectrum that differs, which spares a message for
            // each of the thousands that may follow. The made-up file names carry the extension of
            // the format just written.
            ASSERT_EQ(ReadFirst("a.msp", ToMsp(spectrum), everything), spectrum) << expected.file;
            ASSERT_EQ(ReadFirst("a.jdx", ToJcamp(spectrum), everything), spectrum) << expected.file;
            Spectrum fromSd =
                ReadFirst("a.sdf", ToSdRecord(ethanol, {spectrum.name, spectrum.comment}, spectrum), everything);
            fromSd.molecule = nullptr;
            if (spectrum.formula.empty()) {
                // What has no formula of its own takes that of its structure, with its masses.
                fromSd.formula.clear();
                // Copied from the original, so the masses are compared only for spectra with a
                // formula of their own.
                fromSd.nominalMass = spectrum.nominalMass;
                fromSd.exactMass = spectrum.exactMass;
            }
            ASSERT_EQ(fromSd, spectrum) << expected.file;
        }
    }
}

// Each piece must occur somewhere in the MSP text of one entry. A leading line feed or trailing
// carriage return pins that end of a line: "Charge: 2\r" would not match "Charge: 2+,3+".
TEST_F(RealFiles, ValuesLandInTheirFields) {
    const struct {
        const char* file;
        // Counts from 0, so golm.msp with 1 and 2 means its second and third entries.
        std::size_t index;
        std::vector<const char*> exported;
    } cases[] = {
        {"DTAFile_test.dta", 0, {"PrecursorMZ: 582.411518", "Charge: 3", "\n139.42 "}},
        {"F001257.mgf", 0, {"Name: PRIDE_Exp", "PrecursorMZ: 406.283\r", "Charge: 2+,3+"}},
        {"ISAS_MS1.jdx", 0, {"Name: 2-Chlorphenol\r", "Ionization: EI+\r", "102 65; 128 999; 129 65;"}},
        {"ISAS_MS2.jdx", 0, {"Name: PFK", "\n122.5000 ", "\n199.2500 "}},
        {"ISAS_MS3.jdx", 2, {"(T=333)", "RT_min: 5.55\r", "107 917;"}},
        {"MoNA-export-GC-MS-first10.msp",
         0,
         {"MW: 247\r", "SMILES: [O-1]", "Inventory_number: JP000001", "51 27;", "Spectrum_type: MS1\r"}},
        {"golm.msp", 1, {"Retention_index: u=987\r", "MW: 175\r", "DB#: 17", "95 0;"}},
        {"golm.msp", 2, {"\nFormula: C9H24O2Si2\r", "\nMW: 220\r", "Retention_index: u=988\r", "CAS#: 17887-27-3"}},
        {"recetox_gc-ei_ms_20201028.msp", 0, {"Retention_index: u=2887", "113.03854 ", "Formula C9H5\"\r"}},
        {"riken_style_five_spectra.msp", 1, {"Name: Kojic acid", "InChIKey: BEJNERDRQOWKJM", "Ion_mode: N\r"}},
        {"pesticides.mgf", 0, {"Name: Pesticide6_Fuberidazole", "Ion_mode: N\r", "SMILES: C1=CC"}},
        {"multi.pkl", 1, {"PrecursorMZ: 940.12\r", "Charge: 2\r"}},
        {"compressed.mzXML", 3, {"PrecursorMZ: 101\r", "100 333\r\n110 666\r\n120 999\r\n"}},
        {"testdata.mzXML", 2, {"Spectrum_type: MS3", "PrecursorMZ: 191.0561371", "Ion_mode: N"}},
        {"tiny.mzData", 1, {"PrecursorMZ: 445.34668\r", "Charge: 2\r", "RT_min: 5.9447", "\n223.08884 "}},
        {"tiny2.0.mzXML", 1, {"PrecursorMZ: 445.35\r", "Collision_energy: 35\r", "\n223.08884 "}},
    };
    for (const auto& [file, index, exported] : cases) {
        const std::string text = ToMsp(SpectrumFile(RealData("import") / file).Read(index));
        for (const char* part : exported)
            EXPECT_THAT(text, testing::HasSubstr(part)) << file;
    }
}

TEST_F(RealFiles, EveryStructureHasItsStatedFormulaAndWholeName) {
    const StructureFile file(RealData("library/structures.sdf"));
    ASSERT_EQ(file.Count(), 1377u);
    for (std::size_t i = 0; i < file.Count(); ++i) {
        const chem::Formula formula = chem::FormulaOf(file.Read(i));
        // The stated formulas count a labelled atom with its element; the weights tell the two apart.
        chem::Formula unlabelled;
        // Adding by element and count alone drops the label, so H5 beside one labelled H compares
        // as H6.
        for (const chem::Formula::Term& term : formula.Terms())
            unlabelled.Add(term.element, term.count);
        // Both sides are put in Hill order, so the order in which the file states its elements
        // does not matter.
        EXPECT_EQ(unlabelled.HillText(), chem::Formula::Parse(file.DataItem(i, "formula")).value().HillText()) << i;
        // Takes the formula with its labels, since the stated weight includes them.
        EXPECT_EQ(formula.NominalMass(), LeadingNumber<int>(file.DataItem(i, "MW"))) << i;
        // Its header holds the first 80 characters of a longer name.
        EXPECT_EQ(file.Title(i).name, file.DataItem(i, "NAME")) << i;
    }
}

TEST_F(RealFiles, StructureFilesOfOtherPrograms) {
    const struct {
        const char* file;
        std::size_t count;
        const char* firstFormula;
    } cases[] = {{"alanine.mol", 1, "C3H7NO2"},
                 {"alias.mol", 1, "C7H5NO4"},
                 {"compound.kcf", 1, "C6H7NO2"},
                 {"filterset.sdf", 10, "C5H11NO2"}};
    for (const auto& [name, count, firstFormula] : cases) {
        const StructureFile file(RealData("import") / name);
        // Must hold before the last record is read by its index below.
        ASSERT_EQ(file.Count(), count) << name;
        EXPECT_EQ(chem::FormulaText(file.Read(0)), firstFormula) << name;
        EXPECT_FALSE(file.Read(count - 1).Empty()) << name;
    }

    const chem::Molecule glycan = StructureFile(RealData("import/glycan.kcf")).Read(0);
    EXPECT_TRUE(glycan.glycan);
    // Guards the unchecked indexes 2 and 8 below.
    ASSERT_EQ(glycan.bonds.size(), 9u);
    EXPECT_EQ(glycan.atoms.at(3).label, "LIdoA");
    // The bond runs from atom 3, the LIdoA checked above, to atom 0. Members left out of the
    // initializer keep their defaults and are compared too, so the last bond must have the default
    // anomer.
    EXPECT_EQ(glycan.bonds[2], (chem::Bond{.from = 3, .to = 0, .anomer = chem::Anomer::Alpha, .linkPosition = 4}));
    EXPECT_EQ(glycan.bonds[8], (chem::Bond{.from = 6, .to = 5, .linkPosition = 2}));
}

}  // namespace
}  // namespace zarnms::formats
