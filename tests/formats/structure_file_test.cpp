/*
 * Checks how texts with several structures are split into records and how each record becomes a
 * molecule, a title or a spectrum. Inputs come from the program's own writers, which makes a round
 * trip, or are spelled out as other programs lay them out. StructureFile gives the structure side
 * of a record and SpectrumFile the spectrum side, so several tests pass one text through both.
 * Opening a text only separates the records; a bad one throws when it is read, which is why counts
 * are checked before single records.
 */
#include "formats/structure_file.h"

#include <gmock/gmock.h>

#include "base/error.h"
#include "base/text.h"
#include "chem/formula.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "text_spectra.h"

namespace zarnms::formats {
namespace {

// A bad record must cost only itself: the records before and after it keep their index and stay
// readable.
TEST(StructureFile, KeepsRecordsApartWhateverTheirTitles) {
    const chem::Molecule ethanol = chem::MoleculeFromSmiles("CCO");
    // Record 0 has an empty name line, 1 is no molfile, 2 has a name and a comment that imitate
    // end marks, and 3 is a bare molfile without a closing "$$$$". The empty line at the end must
    // not count as a fifth.
    const auto file = StructureFile::FromText(ToSdRecord(ethanol, {"", "nameless"}) + "broken\n$$$$\n" +
                                              ToSdRecord(ethanol, {"$$$$", "M  END\r\n$$$$"}) +
                                              ToMolFile(ethanol, {"\xE0-last", ""}) + "\r\n");
    ASSERT_EQ(file.Count(), 4u);
    EXPECT_EQ(file.Title(0).comment, "nameless");
    EXPECT_EQ(file.Title(2).name, "$$$$");
    // Index 1 is the broken record and index 4 is one past the last; both are refused with the
    // same exception type.
    EXPECT_THROW(file.Read(1), Error);
    EXPECT_THROW(file.Read(4), Error);
    EXPECT_EQ(file.Read(3).name, "\xE0-last");
    for (const std::size_t index : {0, 2, 3})
        EXPECT_EQ(chem::FormulaText(file.Read(index)), "C2H6O");
}

// Molfiles as other programs write them. Each gives the formula that the file's atoms make, and an atom list, which
// names the elements that an atom may be, gives none.
TEST(StructureFile, ReadsMolfilesOfOtherProgramsAsTheyDrawTheStructure) {
    // A molfile opens with exactly three header lines: name, program, comment. The last is empty
    // here but must be present, or the counts line would be taken for it.
    const std::string header = "name\n  other   3D\n\n";
    // The columns of an atom line are fixed: three coordinates of ten characters, the symbol
    // padded to three, then the charge. The charge is the format's code and not the charge itself:
    // 3 means +1, 5 means -1 and 4 a doublet radical. y stays 0, so these structures lie in the
    // x-z plane.
    const auto atom = [](double x, double z, const char* symbol, int charge = 0) {
        return fmt::format("{:10.4f}{:10.4f}{:10.4f} {:<3} 0{:3}  0  0  0  0  0  0  0  0  0  0\n", x, 0.0, z, symbol,
                           charge);
    };
    const std::string methanol =
        "  2  1  0  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "C") + atom(1.4, 0.3, "O") + "  1  2  1  0  0  0  0\n";
    const std::string chloromethane =
        "  2  1  0  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "C") + atom(1.5, 0, "Cl") + "  1  2  1  0  0  0  0\n";
    // The symbol "L" only says that atom 2 is a list, and the third count announces one. The cases
    // append the list itself, in the older form or as "M  ALS".
    const std::string listed =
        "  2  1  1  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "C") + atom(1.5, 0, "L") + "  1  2  1  0  0  0  0\n";
    // Hydrogens are filled in from what the atom leaves open: a lone carbon with a doublet radical
    // gives CH3. Where the atom block says doublet (4) and "M  RAD" says triplet (3), the property
    // line wins and leaves CH2. The alias "COOH" on atom 2 takes the place of its chlorine, so
    // CH3-Cl becomes C2H4O2. A list atom counts as "?".
    const struct {
        std::string text;
        const char* formula;
    } cases[] = {
        // The table ends with the file, or with the first data item, without its "M  END".
        {header + methanol, "CH4O"},
        {header + methanol.substr(0, methanol.size() - 1), "CH4O"},
        {header + methanol + "> <NAME>\nmethanol\n\n$$$$\n", "CH4O"},
        {header + methanol + "M  END\n> <NAME>\nmethanol\n\n$$$$\n", "CH4O"},
        // Charges in the atom block alone, and explicit hydrogens: NH3+-O-, water.
        {header + "  2  1  0  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "N", 3) + atom(1.5, 0, "O", 5) +
             "  1  2  1  0  0  0  0\nM  END\n",
         "H3NO"},
        {header + "  3  2  0  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "O") + atom(1, 0, "H") + atom(-1, 0, "H") +
             "  1  2  1  0  0  0  0\n  1  3  1  0  0  0  0\nM  END\n",
         "H2O"},
        {header + "  1  0  0  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "C") + "M  RAD  1   1   2\nM  END\n", "CH3"},
        {header + "  1  0  0  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "C", 4) + "M  END\n", "CH3"},
        {header + "  1  0  0  0  0  0  0  0  0  0999 V2000\n" + atom(0, 0, "C", 4) + "M  RAD  1   1   3\nM  END\n",
         "CH2"},
        {header + chloromethane + "A    2\nCOOH\nM  END\n", "C2H4O2"},
        {header + listed + "  2 F    2  17  35\nM  END\n", "CH3?"},
        {header + listed + "M  ALS   2  2 T Cl  Br  \nM  END\n", "CH3?"},
    };
    for (const auto& [text, formula] : cases) {
        const chem::Molecule molecule = StructureFile::FromText(text).Read(0);
        EXPECT_EQ(chem::FormulaText(molecule), formula) << text;
    }
    // The older line gives atomic numbers, 17 and 35 for Cl and Br, and its "F" means that the
    // atom is one of them. The "T" of the "M  ALS" line below turns the list into an exclusion,
    // hence the "!" in that label.
    const chem::Molecule query = StructureFile::FromText(header + listed + "  2 F    2  17  35\nM  END\n").Read(0);
    EXPECT_EQ(query.atoms.at(1).label, "[Cl,Br]");
    EXPECT_EQ(StructureFile::FromText(header + listed + "M  ALS   2  2 T Cl  Br  \nM  END\n").Read(0).atoms.at(1).label,
              "![Cl,Br]");
}

// The line of a record is counted as the reader takes lines, whatever the mixture of their ends.
TEST(StructureFile, CountsTheLinesOfAFileOfMixedLineEnds) {
    const std::string record = ToSdRecord(chem::MoleculeFromSmiles("CCO"), {"a", ""});
    // The first copy ends its lines in "\r" alone. The added "\n" joins its last "\r" into a
    // single line end, so a reader that counted the two apart would place the second record one
    // line too low.
    const auto file = StructureFile::FromText(ReplaceAll(record, "\r\n", "\r") + "\n" + record);
    ASSERT_EQ(file.Count(), 2u);
    EXPECT_EQ(file.LineOf(1), static_cast<std::size_t>(std::ranges::count(record, '\n') + 1));
}

// Programs cut a long name to the 80 characters of the header line and keep it whole in the record's items.
TEST(StructureFile, ANameCutShortInTheHeaderIsTakenWholeFromItsItem) {
    const chem::Molecule ethanol = chem::MoleculeFromSmiles("CCO");
    const std::string whole(100, 'N');
    // The item replaces the header's name only if that is empty or the beginning of the item: 80
    // of the 100 letters give way to all 100, while "Ethanol" stands against "Ethyl alcohol".
    const struct {
        std::string header, item, name;
    } cases[] = {
        {whole.substr(0, 80), whole, whole},
        {"Ethanol", "Ethyl alcohol", "Ethanol"},
        {"", "Ethyl alcohol", "Ethyl alcohol"},
    };
    for (const auto& [header, item, name] : cases) {
        const std::string record = ToMolFile(ethanol, {header, ""}) + "> <NAME>\n" + item + "\n\n$$$$\n";
        EXPECT_EQ(StructureFile::FromText(record).Title(0).name, name) << header;
    }
}

TEST(StructureFile, ReadsFilesInUtf16) {
    const std::string record = ToSdRecord(chem::MoleculeFromSmiles("CCO"), {"\xE0-Ethanol", ""});
    for (const bool littleEndian : {true, false}) {
        std::string text = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (const char byte : record) {
            // Without the step through unsigned char, a signed char of 0xE0 would widen to 0xFFE0
            // instead of 0x00E0.
            const char16_t unit = static_cast<unsigned char>(byte);
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit);
            text += littleEndian ? std::string{low, high} : std::string{high, low};
        }
        const auto file = StructureFile::FromText(text);
        ASSERT_EQ(file.Count(), 1u);
        // The unit 0x00E0 must come back as the single byte 0xE0, the form in which names are held
        // after reading.
        EXPECT_EQ(file.Title(0).name, "\xE0-Ethanol");
        EXPECT_EQ(chem::FormulaText(file.Read(0)), "C2H6O");
    }
}

// A file that began with such a name would be read as UTF-16.
TEST(StructureFile, ANameThatStartsLikeAByteOrderMarkIsWrittenWhole) {
    const chem::Molecule ethanol = chem::MoleculeFromSmiles("CCO");
    for (const char* name : {"\xFE\xFFnol", "\xFF\xFEnol"}) {
        // The name is the first line of a molfile, so its first two bytes are also the first two
        // of the text.
        EXPECT_EQ(StructureFile::FromText(ToMolFile(ethanol, {name, ""})).Title(0).name, name);
        // This spectrum only supplies a peak to export; its name is replaced by the awkward one.
        Spectrum spectrum = ReadFirst("a.msp", "41 999");
        spectrum.name = name;
        EXPECT_EQ(ReadFirst("a.sdf", ToSdRecord(ethanol, {name, ""}, spectrum)).name, name);
    }
}

// Its name item would have ended the record before the peaks.
TEST(Sdf, ASpectrumNamedLikeTheRecordEndKeepsItsPeaks) {
    const Spectrum spectrum = ReadFirst("a.msp", "Name: $$$$\nNum Peaks: 2\n88 999\n92 999\n");
    const std::string record = ToSdRecord(chem::MoleculeFromSmiles("CCO"), {spectrum.name, ""}, spectrum);
    // Reading the second of two equal records also shows that the first ended at its real end mark
    // and not at its name.
    const auto file = SpectrumFile("a.sdf", record + record);
    ASSERT_EQ(file.Count(), 2u);
    const Spectrum again = file.Read(1);
    EXPECT_EQ(again.name, "$$$$");
    EXPECT_EQ(PeakText(again), "88 999, 92 999");
}

// An empty line after a record may be the name of the next, but begins none where only empty lines follow it, however
// many: a file padded with them lists its records alone, and one of nothing else lists none.
TEST(Sdf, EmptyLinesAtTheEndBeginNoRecord) {
    const chem::Molecule ethanol = chem::MoleculeFromSmiles("CCO");
    const std::string records = ToSdRecord(ethanol, {"first", ""}) + ToSdRecord(ethanol, {"", "nameless"});
    // Lines of blanks and tabs count as empty too. The longest run outlasts the three header lines
    // and the counts line of a molfile, so it could otherwise pass for the start of one.
    for (const std::string end : {"", "\n", "\r\n \t\r\n\r", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"}) {
        const auto file = StructureFile::FromText(records + end);
        ASSERT_EQ(file.Count(), 2u) << end.size();
        // This record's own name line is empty, so the empty line that begins a real record must
        // not be dropped with the padding.
        EXPECT_EQ(file.Title(1).comment, "nameless");
        EXPECT_EQ(SpectrumFile("a.sdf", records + end).Count(), 2u);
    }
    for (const std::string blank : {"", "\n", " \r\n\t\n"})
        EXPECT_EQ(StructureFile::FromText(blank).Count(), 0u) << blank.size();
}

TEST(Sdf, GivesTheSpectrumThatARecordCarries) {
    const std::string table = ToMolFile(chem::MoleculeFromSmiles("CCO"), {"Ethanol", ""});
    const std::string text = table + "> <SYNONYMS>\nAlcohol\nSpirit\n\n> <CASNO>\n64175\n\n> <NUM PEAKS>\n2\n\n" +
                             ">  <MASS SPECTRAL PEAKS> (1)\n31 100\n46 20\n\n$$$$\n" + table + "$$$$\n";
    EXPECT_THAT(Outcomes("a.sdf", text), testing::ElementsAre("Ethanol", testing::HasSubstr("no peaks")));
    const Spectrum spectrum = ReadFirst("a.sdf", text);
    // Intensities are scaled so that the strongest peak becomes 999: 20 of 100 gives 199.8,
    // rounded to 200.
    EXPECT_EQ(PeakText(spectrum), "31 999, 46 200");
    EXPECT_THAT(spectrum.synonyms, testing::ElementsAre("Alcohol", "Spirit"));
    EXPECT_EQ(spectrum.casNumber, 64175u);
    // No item states a mass; 46 follows from the structure, C2H6O.
    EXPECT_EQ(spectrum.nominalMass, 46);
    ASSERT_TRUE(spectrum.molecule);
    // Two carbons and one oxygen: the hydrogens are not atoms of their own here.
    EXPECT_EQ(spectrum.molecule->atoms.size(), 3u);
}

TEST(Sdf, DataItemsWithoutTheEmptyLineBetweenThemStayApart) {
    // Each item must end where the next header begins. The value of PURITY also starts with ">"
    // and holds a word in angle brackets, yet it must stay a value, and the closing "$$$$" has no
    // line end.
    const std::string text = ToMolFile(chem::MoleculeFromSmiles("CCO"), {"Ethanol", ""}) +
                             "> <CASNO>\n64175\n> <NUM PEAKS>\n2\n> <MASS SPECTRAL PEAKS>\n31 100\n46 20\n"
                             "> <PURITY>\n> 98 % <HPLC>\n$$$$";
    const Spectrum spectrum = ReadFirst("a.sdf", text);
    EXPECT_EQ(PeakText(spectrum), "31 999, 46 200");
    EXPECT_EQ(spectrum.casNumber, 64175u);
    EXPECT_EQ(StructureFile::FromText(text).DataItem(0, "PURITY"), "> 98 % <HPLC>");
}

// A comment is one line, as the program stores comments typed on several lines: each line break becomes a blank.
TEST(Sdf, ACommentOverSeveralLinesIsKeptWholeOnOneLine) {
    const chem::Molecule ethanol = chem::MoleculeFromSmiles("CCO");
    // The comment and the peaks both hold an empty line, so an empty line alone must not end an
    // item, or "second paragraph" and the peak at 46 would be lost.
    const std::string text = ToMolFile(ethanol, {"Ethanol", ""}) +
                             "> <COMMENT>\nmeasured at 70 eV\r\n  by hand\n\nsecond paragraph\n\n"
                             "> <MASS SPECTRAL PEAKS>\n31 100\n\n46 20\n\n$$$$\n";
    // A run of line breaks with its indentation leaves a single blank.
    const std::string joined = "measured at 70 eV by hand second paragraph";
    const Spectrum spectrum = ReadFirst("a.sdf", text);
    EXPECT_EQ(spectrum.comment, joined);
    EXPECT_EQ(PeakText(spectrum), "31 999, 46 200");
    EXPECT_EQ(StructureFile::FromText(text).Title(0).comment, joined);
    // Here the next molfile follows without "$$$$". Its header and its rows of numbers must not be
    // read on as peaks of the item before.
    const std::string withoutClosingLine =
        text.substr(0, text.find("$$$$")) + ToMolFile(ethanol, {"next", ""}) + "$$$$\n";
    EXPECT_EQ(PeakText(ReadFirst("a.sdf", withoutClosingLine)), "31 999, 46 200");

    Spectrum exported = spectrum;
    exported.comment = "first\r\nsecond\nthird";
    // The comment goes in twice, with the title and with the spectrum, and both readers must find
    // it on one line.
    const std::string record = ToSdRecord(ethanol, {exported.name, exported.comment}, exported);
    EXPECT_EQ(ReadFirst("a.sdf", record).comment, "first second third");
    EXPECT_EQ(StructureFile::FromText(record).Title(0).comment, "first second third");
    EXPECT_EQ(ReadFirst("a.msp", ToMsp(exported)).comment, "first second third");
}

TEST(Kcf, ReadsChargesAndWedgesAndRefusesDanglingBonds) {
    // "#+" after the coordinates is the charge of the nitrogen. With one bond to the methyl group
    // it carries three hydrogens, which makes CH6N+.
    const std::string atoms = "ENTRY C1 Compound\nATOM 2\n 1 N1d N 0 0 #+\n 2 C1a C 1.4 0\nBOND 1\n";
    // The second entry bonds atom 1 to an atom 3 that its block of two does not have.
    const auto file = StructureFile::FromText(atoms + " 1 1 2 1 #Down\n///\n" + atoms + " 1 1 3 1\n///\n");
    ASSERT_EQ(file.Count(), 2u);
    const chem::Molecule molecule = file.Read(0);
    EXPECT_EQ(chem::FormulaOf(molecule).HillTextWithCharge(), "CH6N+");
    EXPECT_EQ(molecule.bonds.at(0).stereo, chem::BondStereo::Hash);
    EXPECT_THROW(file.Read(1), Error);

    // One atom more than the limit that the message names.
    std::string chain = "ENTRY C2 Compound\nATOM 1000\n";
    for (int atom = 1; atom <= 1000; ++atom)
        chain += fmt::format(" {} C1a C {} 0\n", atom, atom);
    EXPECT_THAT([&] { StructureFile::FromText(chain + "///\n").Read(0); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("more than the 999")));
}

// KCF as other programs write it: blank lines, tabs, blocks in another order, an end mark with blanks after it, several
// entries in one file. Each must give the structure of the file, with its hydrogens.
TEST(Kcf, ReadsTheEntriesAsOtherProgramsLayThemOut) {
    const std::string atoms = "ATOM        3\n    1   C1a C  0.0 0.0\n    2   C1b C  1.5 0.0\n    3   O1a O  2.2 1.2\n";
    const std::string bonds = "BOND        2\n    1     1   2 1\n    2     2   3 1\n";
    // The edge runs from node 2, by its beta anomeric carbon 1, to position 4 of node 1: Gal b1-4
    // Glc. It stands before the nodes it refers to.
    const std::string glycan = "ENTRY G1 Glycan\nEDGE 1\n 1 2:b1 1:4\nNODE 2\n 1 Glc 10 0\n 2 Gal 0 0\n///\n";
    // The second entry has its bonds before its atoms and tabs for each three blanks, so bonds can
    // be resolved only once the whole entry is read.
    const auto file = StructureFile::FromText("ENTRY       C1                          Compound\n\n" + atoms + "\n" +
                                              bonds + "///   \n\n\nENTRY\tC2\tCompound\n" + bonds +
                                              ReplaceAll(atoms, "   ", "\t") + "  ///\r\n" + glycan);
    ASSERT_EQ(file.Count(), 3u);
    for (const std::size_t index : {0, 1}) {
        const chem::Molecule molecule = file.Read(index);
        EXPECT_EQ(molecule.name, index == 0 ? "C1" : "C2");
        EXPECT_EQ(chem::FormulaOf(molecule).HillTextWithCharge(), "C2H6O") << index;
        EXPECT_EQ(molecule.bonds.size(), 2u) << index;
    }
    const chem::Molecule sugar = file.Read(2);
    ASSERT_EQ(sugar.bonds.size(), 1u);
    EXPECT_EQ(sugar.atoms.at(sugar.bonds[0].from).label, "Gal");
    EXPECT_EQ(sugar.bonds[0].anomer, chem::Anomer::Beta);
    EXPECT_EQ(sugar.bonds[0].linkPosition, 4);
}

// A block cut short, or atoms without their coordinates, would draw another structure than the file's.
TEST(Kcf, RefusesAnEntryThatDoesNotGiveItsWholeStructure) {
    // In the first entry "BOND" arrives after two of three announced atoms. The second has the
    // right number of rows, but they end after the element.
    const auto file = StructureFile::FromText(
        "ENTRY C1 Compound\nATOM 3\n 1 C1a C 0 0\n 2 C1b C 1.5 0\nBOND 1\n 1 1 2 1\n///\n"
        "ENTRY C2 Compound\nATOM 2\n 1 C1a C\n 2 C1b C\nBOND 1\n 1 1 2 1\n///\n");
    EXPECT_THAT([&] { file.Read(0); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("\"ATOM 3\" announces 3 rows, but 2 follow")));
    EXPECT_THAT([&] { file.Read(1); }, testing::ThrowsMessage<Error>(testing::HasSubstr("\"1 C1a C\" is not a line")));
}

}  // namespace
}  // namespace zarnms::formats
