/*
 * Calls RunMkLibrary on small input files and checks its exit code, both output streams and the
 * library, which is read back through engine::Library. The fixture's Run keeps the streams of one
 * call in output and errors until the next call. Each test has its own temporary folder with the
 * shared input already in it. Many messages give a file and line, so a line added to an input text
 * shifts the numbers expected for the entries after it.
 */
#include "mklibrary/mklibrary.h"

#include <gmock/gmock.h>

#include "base/files.h"
#include "engine/library/library.h"
#include "engine/library/library_info.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using testing::HasSubstr;

constexpr std::string_view entries =
    "Name: Ethanol\nSMILES: CCO\nNum Peaks: 1\n31 999\n\n"
    "Name: No peaks\nNum Peaks: 0\n\n"
    "Name: Odd\nSMILES: C(((\nPrecursorMZ: 100.5\nNum Peaks: 1\n50.25 999\n";

class MkLibrary : public testing::Test {
protected:
    int Run(const std::vector<std::string>& arguments) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = RunMkLibrary(arguments);
        output = testing::internal::GetCapturedStdout();
        errors = testing::internal::GetCapturedStderr();
        return status;
    }

    test::TempFolder temp;
    const std::string input = temp.Write("in.msp", entries);
    std::string output;
    std::string errors;
};

TEST_F(MkLibrary, BuildsALibraryAndNamesWhatItSkips) {
    // The same file given twice makes 2 + 2 spectra: ethanol is 1 and 3, the odd entry 2 and 4.
    ASSERT_EQ(Run({"--kind", "tandem", temp / "lib/", input, input}), 0);
    EXPECT_EQ(output, "4 spectra written\n");
    EXPECT_THAT(errors, HasSubstr("in.msp:6: skipped: "));
    EXPECT_THAT(errors, HasSubstr("in.msp:9: taken without its structure: "));
    // Only the odd entry has a precursor, so numbers 2 and 4 follow each other directly in the
    // tree as MS2 spectra.
    EXPECT_THAT(ReadFile(temp / "lib/tree.txt"),
                HasSubstr("\r\n\t\t\t\t\t2\tMS2; ID# 2\r\n\t\t\t\t\t4\tMS2; ID# 4\r\n"));

    const engine::Library library(temp / "lib");
    // The input gives no formula or mass, so both come from the SMILES CCO: 2 x 12 + 6 x 1 + 16 =
    // 46.
    const formats::Spectrum ethanol = library.Read(3).value();
    EXPECT_EQ(std::tuple(ethanol.formula, ethanol.nominalMass, ethanol.registryNumber), std::tuple("C2H6O", 46, 3U));
    // The second ethanol leads to structure 1, so a repeated structure gets no new number.
    EXPECT_EQ(library.StructureOf(3), 1);
}

/// Ethanol, or with a bond to an atom that the table lacks.
std::string SdRecord(std::string_view name, bool broken) {
    return fmt::format(
        "{}\n  by hand\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
        "    0.0000    0.0000    0.0000 C   0  0\n"
        "    1.2990    0.7500    0.0000 C   0  0\n"
        "    2.5981    0.0000    0.0000 O   0  0\n"
        "  1  2  1  0\n  2  {}  1  0\nM  END\n> <MASS SPECTRAL PEAKS>\n31 999\n46 200\n\n$$$$\n",
        name, broken ? 9 : 3);
}

// The spectrum is of use without its structure, but the user must learn which entries came without one.
TEST_F(MkLibrary, NamesTheEntriesWhoseStructureCannotBeRead) {
    const std::string sdf = temp.Write("in.sdf", SdRecord("Ethanol", false) + SdRecord("Broken", true));
    ASSERT_EQ(Run({"--kind", "user", temp / "lib", sdf}), 0);
    EXPECT_EQ(output, "2 spectra written\n");
    EXPECT_THAT(errors, HasSubstr("in.sdf:16: taken without its structure: "));
    EXPECT_THAT(errors, testing::Not(HasSubstr("in.sdf:1:")));

    const engine::Library library(temp / "lib");
    EXPECT_EQ(library.Read(2)->name, "Broken");
    EXPECT_EQ(std::pair(library.StructureOf(1), library.StructureOf(2)), std::pair(1, 0));
}

// A library holds its texts in code page 1252. Greek letters and primes have a form there; other characters become
// question marks, which the user must hear of, since the file itself held them well.
TEST_F(MkLibrary, NamesTheEntriesWithCharactersThatTheLibraryCannotHold) {
    // The first entry has a beta and a prime, which bring no message. The second has two
    // characters without a form, a greater-or-equal sign and an arrow; the question mark in its
    // name was there before and is not counted.
    const std::string file = temp.Write("letters.msp",
                                        "Name: \xCE\xB2-Alanine\nSynon: 2\xE2\x80\xB2-amino\nNum Peaks: 1\n30 999\n\n"
                                        "Name: Adenine?\nComments: purity \xE2\x89\xA5 98 % \xE2\x86\x92 HPLC\n"
                                        "Num Peaks: 1\n135 999\n");
    ASSERT_EQ(Run({"--kind", "user", temp / "lib", file}), 0);
    EXPECT_EQ(errors, file + ":6: taken with 2 characters that code page 1252 lacks, each as \"?\"\n");
    const engine::Library library(temp / "lib");
    EXPECT_EQ(library.Read(2)->comment, "purity ? 98 % ? HPLC");
}

// A value that is no number is kept in the comment, and the entry named with what it is taken without; a precursor
// that cannot be read refuses its entry, which would otherwise be stored as a spectrum of another kind.
TEST_F(MkLibrary, NamesTheEntriesTakenWithoutValuesThatAreNoNumbers) {
    const std::string file = temp.Write("in.mgf",
                                        "BEGIN IONS\nTITLE=A\nPEPMASS=195.09\nRTINSECONDS=abc\nCHARGE=x\n138 999\n"
                                        "END IONS\nBEGIN IONS\nTITLE=B\nPEPMASS=-195.09\n138 999\nEND IONS\n");
    ASSERT_EQ(Run({"--kind", "tandem", temp / "lib", file}), 0);
    EXPECT_EQ(output, "1 spectra written\n");
    // The skipped entry is named by the line of its bad value, 10, and comes first; the entry that
    // was taken is named by its first line, once for each value it lost.
    EXPECT_EQ(errors, file + ":10: skipped: \"PEPMASS=-195.09\" gives no precursor m/z between 1 and 1000000\n" + file +
                          ":1: taken without its retention time: \"RTINSECONDS=abc\" is not a number\n" + file +
                          ":1: taken without its charge: \"CHARGE=x\" is not a number\n");
    EXPECT_EQ(engine::Library(temp / "lib").Read(1)->comment, "RTINSECONDS=abc CHARGE=x");
}

// A formula that cannot be read costs the entry its formula alone; the structure then gives the masses.
TEST_F(MkLibrary, NamesTheEntriesTakenWithoutTheirFormula) {
    const std::string file =
        temp.Write("formulas.msp",
                   "Name: Benzene-13C\nFormula: ^13CC5H6\nSMILES: c1ccccc1\nNum Peaks: 1\n79 999\n\n"
                   "Name: Unknown\nFormula: -\nNum Peaks: 1\n41 999\n\n"
                   "Name: Odd\nFormula: C2H6Zz\nMW: 30\nNum Peaks: 1\n30 999\n");
    ASSERT_EQ(Run({"--kind", "user", temp / "lib", file}), 0);
    EXPECT_EQ(output, "3 spectra written\n");
    EXPECT_EQ(errors, file + ":1: taken without its formula: the formula ^13CC5H6 cannot be read\n" + file +
                          ":12: taken without its formula: the formula C2H6Zz holds Zz, which is no element\n");
    const engine::Library library(temp / "lib");
    const auto labelled = library.Read(1).value();
    // The mass comes from the SMILES: 6 x 12 + 6 = 78, without the label's extra unit. The formula
    // as written is kept in the comment.
    EXPECT_EQ(std::tuple(labelled.formula, labelled.nominalMass, labelled.comment),
              std::tuple("C6H6", 78, "Formula=^13CC5H6"));
    EXPECT_EQ(library.Read(2)->formula, "");
    EXPECT_EQ(std::tuple(library.Read(3)->formula, library.Read(3)->nominalMass), std::tuple("", 30));
}

// A spectrum has room for 800 integer peaks, and the strongest are kept.
TEST_F(MkLibrary, NamesTheEntriesWithMorePeaksThanASpectrumKeeps) {
    // Each peak's intensity equals its m/z, so the 200 weakest are m/z 1 to 200 and the lowest one
    // kept is 201.
    std::string text = "Name: Wide\nNum Peaks: 1000\n";
    for (int mz = 1; mz <= 1000; ++mz)
        text += std::to_string(mz) + ' ' + std::to_string(mz) + '\n';
    const std::string file = temp.Write("wide.msp", text);
    ASSERT_EQ(Run({"--kind", "user", temp / "lib", file}), 0);
    EXPECT_EQ(errors, file + ":1: taken with the 800 strongest of its 1000 peaks\n");
    EXPECT_EQ(engine::Library(temp / "lib").Read(1)->peaks.front().mz, 201);
}

TEST_F(MkLibrary, ClearsTheHalfMadeLibrariesOfEndedRunsBesideItsOwn) {
    // Both folders look like unfinished libraries; the marks made next tell them apart. The first
    // mark is given up at the end of its block, as when its run has ended, and the second is held
    // until the test ends.
    for (const char* name : {".killed.4242.part", ".running.4243.part"})
        fs::create_directories(temp / name / "library");
    { const OwnerMark ended(temp / ".killed.4242.part"); }
    const OwnerMark running(temp / ".running.4243.part");

    ASSERT_EQ(Run({"--kind", "user", temp / "lib", input}), 0);
    EXPECT_FALSE(fs::exists(temp / ".killed.4242.part"));
    EXPECT_TRUE(fs::exists(temp / ".running.4243.part/library"));
}

TEST_F(MkLibrary, MakesTheFoldersAboveTheLibrary) {
    ASSERT_EQ(Run({"--kind", "user", temp / "new/libraries/mine", input}), 0);
    EXPECT_EQ(engine::Library(temp / "new/libraries/mine").Count(), 2);
}

// The help asks for a new or empty folder, which the user may well be standing in.
TEST_F(MkLibrary, MakesTheLibraryInAnEmptyFolderNamedByDots) {
    fs::create_directories(temp / "here");
    ASSERT_EQ(Run({"--kind", "user", temp / "here/.", input}), 0) << errors;
    EXPECT_EQ(engine::Library(temp / "here").Count(), 2);
    fs::create_directories(temp / "there/below");
    // The folder was made only to create the one above it. With it gone the system cannot follow
    // below/.., so the dots must be resolved from the text of the path.
    fs::remove(temp / "there/below");
    ASSERT_EQ(Run({"--kind", "user", (temp / "there/below/..").string() + "/", input}), 0) << errors;
    EXPECT_EQ(engine::Library(temp / "there").Count(), 2);
    // A library is known by its folder's name.
    std::vector<std::string> names;
    for (const engine::LibraryInfo& info : engine::GetLibraryInfo(temp.Path()))
        names.push_back(info.name);
    EXPECT_THAT(names, testing::UnorderedElementsAre("here", "there"));
}

TEST_F(MkLibrary, RegistryNumbersDoNotRepeatThoseOfNeighbours) {
    ASSERT_EQ(Run({"--kind", "main", temp / "mainlib", input}), 0);
    ASSERT_EQ(Run({"--kind=user", temp / "mine", input}), 0);
    // The neighbour mainlib holds two spectra, numbered 1 and 2, so this library starts at 3.
    EXPECT_EQ(engine::Library(temp / "mine").Read(1)->registryNumber, 3);
}

TEST_F(MkLibrary, SaysThatTheRegistryNumbersOfADamagedNeighbourAreUnknown) {
    ASSERT_EQ(Run({"--kind", "main", temp / "mainlib", input}), 0);
    // Cut short, the file cannot be read, yet the new library is still made and the user is only
    // warned.
    fs::resize_file(temp / "mainlib/library.db", 100);
    ASSERT_EQ(Run({"--kind=user", temp / "mine", input}), 0);
    EXPECT_THAT(errors, HasSubstr("library \"mainlib\" cannot be read, so the registry numbers given here may repeat"));
    EXPECT_THAT(errors, HasSubstr("mainlib/library.db is damaged"));
}

TEST_F(MkLibrary, NeverOverwritesAndLeavesNothingHalfMade) {
    EXPECT_EQ(Run({"--kind", "user", temp / "lib", input, temp / "missing.msp"}), 1);
    EXPECT_EQ(Run({"--kind", "user", temp / "lib", temp.Write("empty.msp", "Name: x\nNum Peaks: 0\n")}), 1);
    // The two that remain are in.msp and empty.msp, so neither failed run left a library or a
    // partly made folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), {}), 2);

    ASSERT_EQ(Run({"--kind", "user", temp / "lib", input}), 0);
    EXPECT_EQ(Run({"--kind", "main", temp / "lib", input, input}), 1);
    EXPECT_EQ(engine::Library(temp / "lib").Count(), 2);
}

TEST_F(MkLibrary, ExplainsItsUsage) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_THAT(output, HasSubstr("usage:"));
    // Missing, unknown, empty and repeated values, and modes that exclude each other in either
    // order. All give 2, where failed work gives 1.
    const std::vector<std::string> wrong[] = {{},
                                              {"--kind"},
                                              {"--kind", "x", "a", "b"},
                                              {"--kind", "user", "a"},
                                              {"--kind", "user", "", "b"},
                                              {"-x"},
                                              {"--kind", "main", "--kind", "tandem", "a", "b"},
                                              {"--kind=user", "--kind", "user", "a", "b"},
                                              {"--index-dbs", "--retention-table", "a", "b"},
                                              {"--retention-table", "--index-dbs", "a"}};
    for (const auto& arguments : wrong) {
        EXPECT_EQ(Run(arguments), 2);
        EXPECT_THAT(errors, HasSubstr("usage:"));
    }
}

}  // namespace
}  // namespace zarnms
