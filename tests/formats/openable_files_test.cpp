/*
 * Checks the list of file kinds offered for opening against the formats that the readers support,
 * and the test that tells structure files by name. The titles come from OpenableKinds, the
 * readable formats from SpectrumFormats, and the two are matched by their lists of extensions.
 */
#include "formats/openable_files.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "formats/spectrum_reader.h"

namespace zarnms::formats {
namespace {

using testing::ElementsAre;

std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const OpenableKind& kind : OpenableKinds())
        titles.push_back(kind.title);
    return titles;
}

TEST(OpenableFiles, AStoredChoiceKeepsItsPlaceAndEveryReadableFormatIsOffered) {
    const std::vector<std::string> titles = Titles();
    // A choice is stored by its position, so the first twelve titles are fixed in order and a new
    // kind may only follow them.
    ASSERT_GE(titles.size(), 12U);
    EXPECT_THAT(std::vector(titles.begin(), titles.begin() + 12),
                ElementsAre("ZARN Text (*.MSPEC,*.MSP)", "MS Jcamp-dx  (*.JDX)", "Mol File (*.MOL)", "SDFile (*.SDF)",
                            "kcf Glycans (*.KCF)", "MGF (*.MGF)", "DTA (*.DTA)", "PKL (*.PKL)", "mzXML (*.mzXML)",
                            "mzData (*.mzData)", "DRAVO Output File (*.ELU)", "All Files (*.*)"));
    EXPECT_THAT(titles, testing::Contains("MassBank (*.MB)"));

    const auto kinds = OpenableKinds();
    // Index 11 is "All Files", which has no extensions of its own.
    EXPECT_TRUE(kinds[11].extensions.empty());
    for (const SpectrumFormat& format : SpectrumFormats()) {
        const bool offered = std::ranges::any_of(
            kinds, [&](const OpenableKind& kind) { return std::ranges::equal(kind.extensions, format.extensions); });
        EXPECT_TRUE(offered) << format.name;
    }
}

TEST(OpenableFiles, StructureFilesGoByTheirExtensionInAnyCase) {
    for (const char* name : {"a.mol", "a.SDF", "a.sd", "b.Kcf"})
        EXPECT_TRUE(IsStructureFile(name)) << name;
    // Only the last extension counts, and a bare "mol" is a name without one.
    for (const char* name : {"a.msp", "a.mb", "mol", "a.mol.txt"})
        EXPECT_FALSE(IsStructureFile(name)) << name;
}

}  // namespace
}  // namespace zarnms::formats
