/*
 * Reads each entry of the five starter files and compares what it states with its own structure
 * and peaks. Entries named "unknown" need only the label in their comment.
 */
#include <gmock/gmock.h>

#include "chem/cas_number.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"

namespace zarnms::formats {
namespace {

// The starter spectra are written by hand, and mklibrary would only skip or swallow a slip of the pen.
TEST(StarterSpectra, AreLabelledAndAgreeWithThemselves) {
    constexpr int widestIsotopeCluster = 8;
    for (const char* name : {"mainlib.msp", "replib.msp", "msms.msp", "ei-unknowns.msp", "msms-unknowns.msp"}) {
        const SpectrumFile file(test::SourceFolder() / "resources/starter" / name);
        EXPECT_GT(file.Count(), 0u);
        for (std::size_t i = 0; i < file.Count(); ++i) {
            const Spectrum spectrum = file.Read(i);
            SCOPED_TRACE(spectrum.name);
            EXPECT_THAT(spectrum.comment, testing::StartsWith("Illustrative"));
            // An unknown is exempt from the checks below on formula, CAS number and masses.
            if (spectrum.name.find("unknown") != std::string::npos)
                continue;
            EXPECT_EQ(chem::FormulaText(chem::MoleculeFromSmiles(spectrum.Smiles())), spectrum.formula);
            EXPECT_TRUE(chem::bIsCasCorrect(spectrum.casNumber));
            // Heavier isotopes put peaks above the nominal mass: at 46, peaks up to m/z 54 pass.
            EXPECT_LE(spectrum.HighestMz(), spectrum.nominalMass + widestIsotopeCluster);
        }
    }
}

}  // namespace
}  // namespace zarnms::formats
