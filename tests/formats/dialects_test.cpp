// Hand-made entries in the manner of the collections and programs that chemists take spectra from.

#include <gmock/gmock.h>

#include "base/error.h"
#include "formats/structure_file.h"
#include "text_spectra.h"

namespace zarnms::formats {
namespace {

using testing::ElementsAre;

TEST(Dialects, OnePeakOnEachLineMayHaveDecimalCommasOrMoreColumns) {
    // A comma is read by what surrounds it. Between tabs 85,0284 is a decimal number, while 85,10
    // alone on its line is a peak at 85 with intensity 10. Dots and commas may also group
    // thousands: 1.234,5 beside 12.345,6 is 1234.5 / 12345.6 * 999 = 99.9, and 1,234,567 is half
    // of 2.469.134 and so gives 499.5, the largest peak being scaled to 999.
    const std::pair<const char*, const char*> cases[] = {
        {"85,0284\t499,5\n127,04\t999", "85.0284 499.5, 127.04 999"},
        {"85.03 10 1 3.5\n127.04 999 2 0.5", "85.03 10 1 3.5, 127.04 999 2 0.5"},
        {"85,10\n127,999", "85 10, 127 999"},
        {"85,10 127,999", "85 10, 127 999"},
        {"85,03\t1.234,5\n127,04\t12.345,6", "85.03 99.9, 127.04 999"},
        {"85.03 1,234,567\n127.04 2.469.134", "85.03 499.5, 127.04 999"},
    };
    for (const auto& [lines, peaks] : cases)
        EXPECT_EQ(PeakText(ReadFirst("a.msp", std::string("NAME: A\nNum Peaks: 2\n") + lines)), peaks);
    EXPECT_EQ(PeakText(ReadFirst("a.mgf", "BEGIN IONS\nPEPMASS=200,1\n85,03 999\nEND IONS")), "85.03 999");
    // The comma is a decimal one in 200,1 but ends the number in 200.1,12345.6, which has its
    // point already. The intensity and charge that may follow must leave the m/z alone.
    for (const char* pepmass : {"200,1", "200.1 12345.6", "200.1\t12345.6 2+", "200.1,12345.6"})
        EXPECT_EQ(ReadFirst("a.mgf", fmt::format("BEGIN IONS\nPEPMASS={}\n85 999\nEND IONS", pepmass)).precursorMz,
                  200.1)
            << pepmass;
}

// The charge after the precursor's intensity holds where the entry gives no CHARGE of its own; the file's CHARGE
// holds where it gives neither.
TEST(Dialects, APrecursorMassMayGiveTheCharge) {
    // The last two rows fall back on the 2+ that the loop puts before BEGIN IONS. In the last one
    // abc stands where the charge would, and is passed over without costing the entry its
    // precursor.
    const struct {
        const char* keys;
        const char* charge;
        Polarity polarity;
    } cases[] = {
        {"PEPMASS=445.12 12345.6 2-", "2-", Polarity::Negative},
        {"PEPMASS=445.12\t12345.6\t3+", "3+", Polarity::Positive},
        {"PEPMASS=445.12 12345.6 2-\nCHARGE=1-", "1-", Polarity::Negative},
        {"PEPMASS=445.12 12345.6", "2+", Polarity::Positive},
        {"PEPMASS=445.12 12345.6 abc", "2+", Polarity::Positive},
    };
    for (const auto& [keys, charge, polarity] : cases) {
        const Spectrum spectrum = ReadFirst("a.mgf", fmt::format("CHARGE=2+\nBEGIN IONS\n{}\n85 999\nEND IONS", keys));
        EXPECT_EQ(spectrum.tags.Get(Tag::Charge), charge) << keys;
        EXPECT_EQ(spectrum.polarity, polarity) << keys;
        EXPECT_EQ(spectrum.precursorMz, 445.12) << keys;
    }
}

TEST(Dialects, PeaksMayBeWrittenAsSpreadsheetsWriteNumbers) {
    // Grouped thousands are read as one number, so 10,964.5 beside 1,005,000.25 scales to 10964.5
    // / 1005000.25 * 999 = 10.9. In "85 100,200.5 300", however, the comma parts two peaks, 85
    // with 100 and 200.5 with 300, and 100 scales to 333. The no-break space parts numbers both as
    // UTF-8 (C2 A0) and as the single byte A0, yet the A0 that ends the UTF-8 form of the last
    // letter in the annotation must not be taken for a space.
    const std::pair<const char*, const char*> cases[] = {
        {"85.03 10,964.5\n127.04\t1,005,000.25", "85.03 10.9, 127.04 999"},
        {"85,100.5\n127,999", "85 100.5, 127 999"},
        {"85.03 10,964.5 \"C4H5O2+\"\n127.04 1,005,000.25", "85.03 10.9 C4H5O2+, 127.04 999"},
        {"85 100,200.5 300", "85 333, 200.5 999"},
        {"85.03\xC2\xA0"
         "10\n127.04\xC2\xA0"
         "999 \"voil\xC3\xA0\"",
         "85.03 10, 127.04 999 voil\xE0"},
        {"85.03\xA0"
         "10\n127.04\xA0"
         "999 \"voil\xE0\"",
         "85.03 10, 127.04 999 voil\xE0"},
    };
    for (const auto& [lines, peaks] : cases) {
        EXPECT_EQ(PeakText(ReadFirst("a.msp", std::string("NAME: A\nPrecursorMZ: 200\nNum Peaks: 2\n") + lines)), peaks)
            << lines;
        // The same lines without Num Peaks: here the reader has no count to go by and must know
        // the peaks by their form.
        EXPECT_EQ(PeakText(ReadFirst("a.msp", std::string("NAME: A\nPrecursorMZ: 200\n") + lines)), peaks) << lines;
    }
}

TEST(Dialects, KeysAfterThePeaksStayWithTheirEntry) {
    // What follows A's peaks runs up to a blank line and stays with A. After B's peaks, Formula:
    // H3N leads straight into Name: C with no blank line between, so it counts as the start of C's
    // entry, and B is left without a formula.
    const SpectrumFile file("a.msp",
                            "Name: A\nNum Peaks: 1\n16 1\nFormula: CH4\nSMILES: C\n\n"
                            "Name: B\nNum Peaks: 1\n18 1\nFormula: H3N\nName: C\nNum Peaks: 1\n17 1\nMW: 17\n");
    ASSERT_EQ(file.Count(), 3u);
    EXPECT_EQ(file.Read(0, {}).Smiles(), "C");
    EXPECT_EQ(file.Read(1, {}).formula, "");
    EXPECT_EQ(file.Read(2, {}).formula, "H3N");
}

TEST(Dialects, PrecursorAndPolarityAreFoundWhereverTheyAreGiven) {
    // The second and fourth forms name no ion mode, so the polarity has to come from the sign that
    // ends [M-H]-. In the third, "ionization=ESI" names a method and must not upset the mode given
    // before it. None as an InChIKey counts as no key.
    for (const char* keys : {
             "PEPMASS: (179.05, 12000.0)\nIONIZATION_MODE: Negative\nINCHIKEY: None",
             "PRECURSORMZ: 179,05\nRETENTIONTIME: -1\nPRECURSORTYPE: [M-H]-\nOntology: \nCCS: -1",
             "Comments: \"precursor m/z=179.05\" \"ionization mode=negative\" \"ionization=ESI\"",
             "Comments: \"precursor m/z=179.05\" \"precursor type=[M-H]-\"",
         }) {
        const Spectrum spectrum = ReadFirst("a.msp", fmt::format("COMPOUND_NAME: A\n{}\nNUM PEAKS: 1\n59.01 1", keys));
        EXPECT_EQ(spectrum.precursorMz, 179.05) << keys;
        EXPECT_EQ(spectrum.polarity, Polarity::Negative) << keys;
        EXPECT_EQ(spectrum.InchiKey(), "") << keys;
    }
}

// Library exports give the InChIKey as the InChI's auxiliary item, and the formula only within the InChI.
TEST(Dialects, TheInchiGivesTheFormulaAndKeyThatAnEntryLacks) {
    constexpr const char* inchi = "InChI=1S/C9H8O4/c1-6(10)13-8-5-3-2-4-7(8)9(11)12/h2-5H,1H3,(H,11,12)";
    constexpr const char* key = "BSYNRYMUTXBXSQ-UHFFFAOYSA-N";
    // An entry's own formula goes before the InChI's, as C9H8O4Na shows. The InChI's formula is
    // left out where it would not be that of the substance: with two components (C2H4O2.Na), or
    // with /p-1, which takes a proton off the formula as written. A bare charge, /q+1, changes no
    // atoms, so C4H12N is kept. INCHIAUX is taken as a key only if it looks like one, which
    // 1S/C9H8O4/c1 does not.
    const struct {
        const char* fileName;
        std::string text;
        const char* formula;
        const char* inchiKey;
    } cases[] = {
        {"a.mgf", fmt::format("BEGIN IONS\nPEPMASS=181.05\nINCHI={}\nINCHIAUX={}\n137 1\nEND IONS", inchi, key),
         "C9H8O4", key},
        {"a.msp", fmt::format("Name: A\nInChI: {}\nNum Peaks: 1\n137 1", inchi), "C9H8O4", ""},
        {"a.msp", fmt::format("Name: A\nComments: \"InChI={}\"\nNum Peaks: 1\n137 1", inchi), "C9H8O4", ""},
        {"a.msp", fmt::format("Name: A\nFormula: C9H8O4Na\nInChI: {}\nNum Peaks: 1\n137 1", inchi), "C9H8O4Na", ""},
        {"a.msp", "Name: A\nInChI: InChI=1S/C2H4O2.Na/c1-2(3)4;/h1H3,(H,3,4);/q;+1/p-1\nNum Peaks: 1\n59 1", "", ""},
        {"a.msp", "Name: A\nInChI: InChI=1S/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/p-1\nNum Peaks: 1\n59 1", "", ""},
        {"a.msp", "Name: A\nInChI: InChI=1S/C4H12N/c1-5(2,3)4/h1-4H3/q+1\nNum Peaks: 1\n58 1", "C4H12N", ""},
        {"a.mgf", "BEGIN IONS\nPEPMASS=181.05\nINCHI=N/A\nINCHIAUX=N/A\n137 1\nEND IONS", "", ""},
        {"a.mgf", "BEGIN IONS\nPEPMASS=181.05\nINCHIAUX=1S/C9H8O4/c1\n137 1\nEND IONS", "", ""},
    };
    for (const auto& [fileName, text, formula, inchiKey] : cases) {
        const Spectrum spectrum = ReadFirst(fileName, text);
        EXPECT_EQ(spectrum.formula, formula) << text;
        EXPECT_EQ(spectrum.InchiKey(), inchiKey) << text;
    }
    // The entry gives no molecular weight, so it follows from the formula found in the InChI: 9 *
    // 12 + 8 * 1 + 4 * 16 = 180.
    EXPECT_EQ(ReadFirst(cases[0].fileName, cases[0].text).nominalMass, 180);
}

// The tandem tree and the precursor filter know the stage of a spectrum by "MS2", "MS3" ...
TEST(Dialects, ASpectrumTypeGivenAsALevelAloneNamesItsStage) {
    // A plain digit gets MS put before it, while 2b is more than a level and stays as it is. The
    // entry's own key goes before the comment, so MS2 holds against "ms level=MS3".
    for (const auto& [keys, type] :
         {std::pair{"Spectrum_type: 3", "MS3"}, std::pair{"MSLevel: 2", "MS2"}, std::pair{"Spectrum_type: MS2", "MS2"},
          std::pair{"Spectrum_type: 2b", "2b"}, std::pair{"Comments: \"ms level=MS3\"", "MS3"},
          std::pair{"Spectrum_type: MS2\nComments: \"ms level=MS3\"", "MS2"}})
        EXPECT_EQ(
            ReadFirst("a.msp", fmt::format("Name: A\n{}\nPrecursorMZ: 200\nNum Peaks: 1\n59 1", keys)).SpectrumType(),
            type)
            << keys;
}

TEST(Dialects, RetentionTimesAreFoundWhereverTheyAreGiven) {
    // The field holds minutes, so 330 s becomes 330 / 60 = 5.5. Where key and comment differ, the
    // key's 5.5 holds against the comment's 7.
    for (const char* keys : {"RT: 5.5", "Comments: \"retention time=5.5 min\"", "Comments: \"retention time=330 s\"",
                             "RETENTIONTIME: 5.5\nComments: \"retention time=7\""})
        EXPECT_EQ(ReadFirst("a.msp", fmt::format("NAME: A\n{}\nNUM PEAKS: 1\n116 1", keys))
                      .experimental.Get(Experimental::RetentionTime),
                  "5.5")
            << keys;
}

// A value that its key says is a number and that is none, or one out of range, goes into the comment as the file had
// it, and the spectrum says that it came without it, where it once went there without a word, or gave a time of 0.
TEST(Dialects, AValueThatIsNoNumberIsKeptInTheCommentAndToldOf) {
    // A unit in the value overrides the one in the key: RTINSECONDS=150 s gives 150 / 60 = 2.5,
    // but 2.5 min stays 2.5. Of a range the start is taken, so 120-130.2 gives 2. A lone "-" or
    // "?" means that no value was given and leaves no trace in the comment or among the unread
    // values. A value with a space in it is put in quotes in the comment, so that it can be told
    // from the next one.
    const struct {
        const char* file;
        const char* keys;
        const char* comment;
        const char* unread;
        const char* retentionTime = "";
        // The MGF, MSP and SD templates below give a charge of 2+, which holds unless a row's keys
        // give a readable one. The JCAMP and MassBank templates give none, so their rows set this
        // to an empty string.
        const char* charge = "2+";
    } cases[] = {
        {"a.mgf", "RTINSECONDS=abc", "RTINSECONDS=abc", "retention time: \"RTINSECONDS=abc\" is not a number"},
        {"a.mgf", "RTINSECONDS=12 abc", "RTINSECONDS=\"12 abc\"",
         "retention time: \"RTINSECONDS=\"12 abc\"\" is not a number of seconds"},
        // The charge that the precursor gives holds in place of one that cannot be read.
        {"a.mgf", "CHARGE=x", "CHARGE=x", "charge: \"CHARGE=x\" is not a number"},
        {"a.mgf", "RTINSECONDS=150 s\nCHARGE=3+", "", "", "2.5", "3+"},
        {"a.mgf", "RTINSECONDS=2.5 min", "", "", "2.5"},
        {"a.mgf", "RTINSECONDS=120-130.2", "", "", "2"},
        {"a.mgf", "RTINSECONDS=-\nCHARGE=?", "", ""},
        {"a.msp", "RT: abc", "RT=abc", "retention time: \"RT=abc\" is not a number"},
        {"a.msp", "RT: 1e400", "RT=1e400", "retention time: \"RT=1e400\" is out of range"},
        {"a.msp", "MW: abc\nExactMass: 1e400", "MW=abc ExactMass=1e400",
         "molecular weight: \"MW=abc\" is not a number; exact mass: \"ExactMass=1e400\" is out of range"},
        {"a.msp", "MW: -5", "MW=-5", "molecular weight: \"MW=-5\" is not between 0 and 1000000"},
        {"a.msp", "RI: xyz\nPredicted_RI: zz", "RI=xyz Predicted_RI=zz",
         "retention index: \"RI=xyz\" is not a number; predicted retention index: \"Predicted_RI=zz\" is not a "
         "number"},
        {"a.msp", "RI: -5", "RI=-5", "retention index: \"RI=-5\" is not between 1 and 16383"},
        {"a.msp", "ZARN#: x3\nCompound_ID: -3", "ZARN#=x3 Compound_ID=-3",
         "registry number: \"ZARN#=x3\" is not a number; compound ID: \"Compound_ID=-3\" is out of range"},
        {"a.jdx", "##RETENTION_TIME=abc", "RTInSeconds=abc", "retention time: \"RTInSeconds=abc\" is not a number", "",
         ""},
        {"a.mb", "AC$CHROMATOGRAPHY: RETENTION_TIME 3.5 min\nCH$EXACT_MASS: abc", "ExactMass=abc",
         "exact mass: \"ExactMass=abc\" is not a number", "3.5", ""},
        {"a.sdf", "> <RT>\nabc\n", "RT=abc", "retention time: \"RT=abc\" is not a number"},
    };
    // Puts the keys under test into the smallest entry of the format that the file name stands
    // for. In each template they come before the peaks, and anything that is not named here is
    // written as MSP.
    const auto entry = [](std::string_view file, std::string_view keys) {
        if (file == "a.mgf")
            return fmt::format("BEGIN IONS\nTITLE=A\nPEPMASS=195.09 100 2+\n{}\n138 999\nEND IONS\n", keys);
        if (file == "a.jdx")
            return fmt::format(
                "##TITLE=A\n##JCAMP-DX=5.01\n##DATA TYPE=MASS SPECTRUM\n{}\n"
                "##PEAK TABLE=(XY..XY)\n138,999\n##END=\n",
                keys);
        if (file == "a.mb")
            return fmt::format(
                "ACCESSION: X\nCH$NAME: A\n{}\nMS$FOCUSED_ION: PRECURSOR_M/Z 195.09\n"
                "PK$NUM_PEAK: 1\nPK$PEAK: m/z int. rel.int.\n  138 999 999\n//\n",
                keys);
        // The SD row's keys end in a line break of their own; with the one after the placeholder
        // it makes the blank line that closes a data item.
        if (file == "a.sdf")
            return fmt::format(
                "A\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n> <NAME>\nA\n\n{}\n"
                "> <CHARGE>\n2+\n\n> <NUM PEAKS>\n1\n\n> <MASS SPECTRAL PEAKS>\n138 999\n\n$$$$\n",
                keys);
        return fmt::format("Name: A\nCharge: 2+\n{}\nNum Peaks: 1\n138 999\n", keys);
    };
    for (const auto& [file, keys, comment, unread, retentionTime, charge] : cases) {
        const Spectrum spectrum = ReadFirst(file, entry(file, keys));
        EXPECT_EQ(spectrum.comment, comment) << keys;
        EXPECT_EQ(UnreadText(spectrum), unread) << keys;
        EXPECT_EQ(spectrum.experimental.Get(Experimental::RetentionTime), retentionTime) << keys;
        EXPECT_EQ(spectrum.tags.Get(Tag::Charge), charge) << keys;
    }
    // A charge that names the polarity gives the ion mode.
    const Spectrum named = ReadFirst("a.msp", "Name: A\nCharge: negative\nNum Peaks: 1\n41 999\n");
    // The word counts as read once it has given the polarity, so it goes neither into the comment
    // nor among the unread values.
    EXPECT_EQ(std::tuple(named.polarity, named.comment, UnreadText(named)), std::tuple(Polarity::Negative, "", ""));
    // So fares the charge that an MGF file gives its entries.
    const Spectrum global = ReadFirst("a.mgf", "CHARGE=x\nBEGIN IONS\nPEPMASS=195.09\n138 999\nEND IONS\n");
    EXPECT_EQ(std::tuple(global.tags.Get(Tag::Charge), global.comment, UnreadText(global)),
              std::tuple("", "CHARGE=x", "charge: \"CHARGE=x\" is not a number"));
    // The same value given again is told of once; the comment keeps what the file said.
    const Spectrum again = ReadFirst("a.mgf",
                                     "CHARGE=x\nBEGIN IONS\nPEPMASS=195.09\nCHARGE=x\nRTINSECONDS=abc\n"
                                     "RTINSECONDS=abc\n138 999\nEND IONS\n");
    // The entry's own values come first in the comment, in the order of the file, and the CHARGE
    // given for the whole file comes last. Of these four values two are repeats, so two messages
    // are left.
    EXPECT_EQ(std::tuple(again.comment, UnreadText(again)),
              std::tuple("CHARGE=x RTINSECONDS=abc RTINSECONDS=abc CHARGE=x",
                         "charge: \"CHARGE=x\" is not a number; retention time: \"RTINSECONDS=abc\" is not a number"));
}

// The first of two values that differ holds, as the first CAS number does; the second is kept in the comment, where
// the second once took the place of the first without a word.
TEST(Dialects, OfAValueGivenTwiceTheFirstHoldsAndTheOtherIsToldOf) {
    // A repeat that says the same is no second value: ExactMass comes twice alike, and C2 H6 O
    // equals C2H6O once its spaces are gone. Retention indexes are compared by column type, so
    // "s=1000 p=1500" adds the polar one without complaint, and only s=1100 clashes with the 1000
    // already there.
    const Spectrum spectrum = ReadFirst("a.msp",
                                        "Name: A\nMW: 120\nMW: 130\nExactMass: 120.1\nExactMass: 120.1\n"
                                        "ZARN#: 7\nZARN#: 8\nFormula: C2H6O\nFormula: C2 H6 O\nFormula: CH4\n"
                                        "RI: s=1000\nRI: s=1000 p=1500\nRI: s=1100\nNum Peaks: 1\n41 999\n");
    EXPECT_EQ(std::tuple(spectrum.nominalMass, spectrum.exactMass, spectrum.registryNumber, spectrum.formula),
              std::tuple(120, 120.1, 7u, "C2H6O"));
    EXPECT_EQ(spectrum.retentionIndexes,
              (std::vector<RetentionIndex>{{ColumnType::SemiStandardNonPolar, 1000}, {ColumnType::Polar, 1500}}));
    // Holds just the four values that lost; those that were repeated alike are not kept twice.
    EXPECT_EQ(spectrum.comment, "MW=130 ZARN#=8 Formula=CH4 RI=s=1100");
    EXPECT_EQ(UnreadText(spectrum),
              "second molecular weight: \"MW=130\" differs from the first, 120; second registry number: \"ZARN#=8\" "
              "differs from the first, 7; second formula: \"Formula=CH4\" differs from the first, C2H6O; second "
              "retention index: \"RI=s=1100\" differs from the first, 1000");
    // Two titles name the entry and give a synonym, where the second once took the first one's place.
    EXPECT_EQ(ReadFirst("a.mgf", "BEGIN IONS\nTITLE=first\nTITLE=second\nPEPMASS=100\n50 1\nEND IONS\n").synonyms,
              std::vector<std::string>{"second"});
}

// Without its precursor an entry would come in as a spectrum of another kind, so one that cannot be read refuses it
// in every format, as it does in MGF, at its line where the format has lines.
TEST(Dialects, APrecursorThatCannotBeReadRefusesTheEntry) {
    EXPECT_THAT(Outcomes("a.msp",
                         "Name: A\nPrecursorMZ: abc\nNum Peaks: 1\n41 999\n\n"
                         "Name: B\nPrecursorMZ: -195.09\nNum Peaks: 1\n41 999\n\n"
                         "Name: C\nPrecursorMZ: 0\nNum Peaks: 1\n41 999\n\n"
                         "Name: D\nPrecursorMZ: N/A\nNum Peaks: 1\n41 999\n\n"
                         "Name: E\nPrecursorMZ: x;1,181.07\nNum Peaks: 1\n41 999\n"),
                ElementsAre("2: \"PrecursorMZ=abc\" gives no precursor m/z",
                            "7: \"PrecursorMZ=-195.09\" gives no precursor m/z between 1 and 1000000", "C", "D",
                            "22: \"PrecursorMZ=x;1,181.07\" gives no precursor m/z"));
    EXPECT_THAT(Outcomes("a.mb",
                         "ACCESSION: X\nCH$NAME: A\nMS$FOCUSED_ION: PRECURSOR_M/Z abc\nPK$NUM_PEAK: 1\n"
                         "PK$PEAK: m/z int. rel.int.\n  138 999 999\n//\n"),
                ElementsAre("1: \"PrecursorMZ=abc\" gives no precursor m/z"));
}

TEST(Dialects, RetentionIndexesAreFoundWhereverTheyAreGiven) {
    // 1087,6 has a decimal comma and is rounded to 1088, not cut to 1087. None of the forms names
    // a column, so the type stays unspecified.
    for (const char* keys : {"Synon: MST N: Alanine (2TMS)\nSynon: RI: 1087,6", "Comments: \"retention index=1088\"",
                             "FORM: C9H23NO2Si2\nRI:1088.0\nRW:\nRT:9.5"}) {
        const Spectrum spectrum = ReadFirst("a.msl", fmt::format("NAME: A\n{}\nNUM PEAKS: 1\n( 116 1000)", keys));
        EXPECT_THAT(spectrum.retentionIndexes, ElementsAre(RetentionIndex{ColumnType::Unspecified, 1088})) << keys;
    }
}

TEST(Dialects, KeysPassedOffAsSynonymsLandInTheirFields) {
    // The comma in 220,457 is a decimal one, which gives a nominal mass of 220. Name is the
    // exception among the known keys: as a synonym it must neither rename the entry nor start
    // another, so it stays a synonym together with METB N, which is no key.
    const Spectrum spectrum =
        ReadFirst("a.msp",
                  "Name: Propane-1,2-diol (2TMS)\nSynon: Formula: C9H24O2Si2\nSynon: MW: 220,457\n"
                  "Synon: METB N: Propylene glycol\nSynon: Name: other\nNum Peaks: 1\n117 999\n");
    EXPECT_EQ(spectrum.formula, "C9H24O2Si2");
    EXPECT_EQ(spectrum.nominalMass, 220);
    EXPECT_THAT(spectrum.synonyms, ElementsAre("METB N: Propylene glycol", "Name: other"));
}

TEST(Dialects, Utf16AndDoubledLineEndsAreRead) {
    // FF FE is the byte order mark of little-endian UTF-16, so the loop appends the low byte of
    // each unit before the high one.
    std::string text = "\xFF\xFE";
    for (const char16_t unit : std::u16string_view(u"Name: α-Pinene\r\r\nNum Peaks: 1\r\r\n93 1\r\r\n"))
        text += {static_cast<char>(unit), static_cast<char>(unit >> 8)};
    // The doubled carriage returns must count as one line end. Taken for blank lines, they could
    // part the name from its peaks.
    EXPECT_THAT(Outcomes("a.txt", text), ElementsAre("\xE0-Pinene"));
}

// Files that each begin with a byte order mark, joined into one, have one before each of their first lines.
TEST(Dialects, FilesJoinedWithTheirByteOrderMarksKeepEveryEntry) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    const std::pair<const char*, std::string> cases[] = {
        {"a.msp", "Name: {}\nNum Peaks: 1\n41 1\n\n"},
        {"a.mgf", "BEGIN IONS\nTITLE={}\nPEPMASS=100\n50 1\nEND IONS\n"},
        {"a.jdx", "##TITLE={}\n##DATA TYPE=MASS SPECTRUM\n##PEAK TABLE=(XY..XY)\n41,1\n##END=\r\n"},
        {"a.sdf",
         "{}\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n"
         "> <MASS SPECTRAL PEAKS>\n16 1\n\n$$$$\n"},
    };
    // The mark stands before the first line of each entry, where it would hide the key or line
    // that opens it. The entry's text is chosen at run time, hence fmt::runtime.
    for (const auto& [fileName, entry] : cases) {
        std::string text;
        for (const char* name : {"A", "B", "C"})
            text += fmt::format("{}{}", mark, fmt::format(fmt::runtime(entry), name));
        EXPECT_THAT(Outcomes(fileName, text), ElementsAre("A", "B", "C")) << fileName;
        if (std::string_view(fileName) == "a.sdf") {
            const StructureFile structures = StructureFile::FromText(text);
            EXPECT_EQ(structures.Title(1).name, "B");
            EXPECT_EQ(structures.LineOf(2), 21u);
        }
    }
}

TEST(Dialects, ZerosThatACrashLeftAtTheEndCostNoEntry) {
    EXPECT_THAT(Outcomes("a.msp", "Name: A\nNum Peaks: 1\n41 1\n\n" + std::string(2000, '\0')), ElementsAre("A"));
    // The length is given because the literal holds zeros, and without it the string would end at
    // the first. Zeros amid other bytes, unlike a run of them at the end, mark a file that is not
    // text, and that must throw.
    const std::string binary("\x01\xA1\x46\0i\0n\0\n", 9);
    EXPECT_THROW(SpectrumFile("a.msp", binary), Error);
}

// Programs of DOS and early Windows closed a text file with Ctrl+Z, which was taken for a part of the last peak and
// cost the last entry, or for one more record of an SD file.
TEST(Dialects, TheMarkOfAFilesEndCostsNoEntry) {
    // The last entry is named B in each case, so that one check serves them all. The DTA text has
    // no name in it and takes that of its file, B.dta; the same goes for no other row.
    const std::pair<const char*, std::string> cases[] = {
        {"a.msp", "Name: A\r\nNum Peaks: 2\r\n41 1; 43 2\r\n\r\nName: B\r\nNum Peaks: 2\r\n41 1\r\n43 2"},
        {"a.mgf",
         "BEGIN IONS\nTITLE=A\nPEPMASS=100\n41 1\n43 2\nEND IONS\n\nBEGIN IONS\nTITLE=B\nPEPMASS=100\n41 1\n43 2\nEND "
         "IONS"},
        {"B.dta", "100.5 1\n41 1\n43 2"},
        {"a.sdf",
         "B\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n"
         "> <MASS SPECTRAL PEAKS>\n41 1\n43 2\n\n$$$$\n"},
    };
    for (const auto& [fileName, text] : cases) {
        // The mark may follow the last peak directly, stand on a line of its own, or come twice
        // with a line end after it.
        for (const std::string& closed : {text + "\x1A", text + "\r\n\x1A", text + "\n\x1A\x1A\r\n"}) {
            const std::vector<std::string> outcomes = Outcomes(fileName, closed);
            // Stops the test here, since back() on an empty vector is undefined.
            ASSERT_FALSE(outcomes.empty()) << closed;
            EXPECT_EQ(outcomes.back(), "B") << closed;
            const SpectrumFile file(fileName, closed);
            const SpectrumFile unmarked(fileName, text);
            EXPECT_EQ(file.Count(), unmarked.Count()) << closed;
            // Compared with the same text without the mark, as the last peak could be spoilt even
            // where the entry and its name survive.
            EXPECT_EQ(PeakText(file.Read(file.Count() - 1)), PeakText(unmarked.Read(unmarked.Count() - 1))) << closed;
        }
    }
    // The SD text holds one record, and what follows its $$$$ must not count as a second.
    EXPECT_EQ(StructureFile::FromText(std::string(cases[3].second) + "\n\x1A").Count(), 1u);
    // Elsewhere it is a character like any other.
    EXPECT_THAT(Outcomes("a.msp", "Name: A\x1A\nNum Peaks: 1\n41 1\n"), ElementsAre("A"));
}

TEST(Dialects, GreekLettersAreSpeltOutInAllButNames) {
    // In a name, alpha becomes the byte E0, but in a comment that same byte is the letter à. Greek
    // letters outside names and synonyms are therefore spelt out, as .alpha. or .DELTA., since a
    // byte could not tell the two apart. Signs such as ± and the micro sign have bytes of their
    // own and are kept. The synonym that starts with $:17 lands in the Notes tag, and so it is
    // spelt out as well.
    const Spectrum spectrum = ReadFirst("a.msp",
                                        "Name: α-Pinene\nPrecursorMZ: 137.13\n"
                                        "Synon: β-Form\nSynon: $:17γ ray\nPhase: β\n"
                                        "Comments: Δ9 à 5 μg ± 1, 2′?\nNum Peaks: 1\n93 1 \"α-cleavage\"\n");
    EXPECT_EQ(spectrum.name, "\xE0-Pinene");
    EXPECT_THAT(spectrum.synonyms, ElementsAre("\xE1-Form"));
    EXPECT_EQ(spectrum.tags.Get(Tag::Notes), ".gamma. ray");
    EXPECT_EQ(spectrum.comment, ".DELTA.9 \xE0 5 \xB5g \xB1 1, 2'? Phase=.beta.");
    EXPECT_EQ(spectrum.accuratePeaks.at(0).annotation, ".alpha.-cleavage");

    // The title line is empty, so the name comes from the NAME item; the one letter comes out as a
    // byte there and spelt out in COMMENT.
    const Spectrum record =
        ReadFirst("a.sdf", "\n\n\nM  END\n> <NAME>\nα\n\n> <COMMENT>\nα\n\n> <PEAKS>\n93 1\n\n$$$$\n");
    EXPECT_EQ(record.name, "\xE0");
    EXPECT_EQ(record.comment, ".alpha.");
}

TEST(Dialects, JcampPeakWidthsAreNotTakenForPeaks) {
    // XYW puts a width after each pair, so 65,12,1 91,999,1 is two peaks; read as plain pairs, the
    // widths would shift into the place of the next m/z.
    EXPECT_EQ(
        PeakText(ReadFirst("a.jdx", "##TITLE=A\n##DATA TYPE=MS\n##PEAK TABLE=(XYW..XYW)\n65,12,1 91,999,1\n##END=")),
        "65 12, 91 999");
}

TEST(Dialects, AJcampBlockWithoutATitleIsNamedByItsNames) {
    // With an empty title the first of NAMES becomes the name and is no synonym, which leaves
    // Guaranine and the CAS name. With the title Coffein, Caffeine is a synonym too, which makes
    // three.
    for (const auto& [title, name] : {std::pair{"", "Caffeine"}, std::pair{"Coffein", "Coffein"}}) {
        const Spectrum spectrum = ReadFirst(
            "a.jdx", fmt::format("##TITLE={}\n##NAMES=Caffeine\nGuaranine\n##CAS NAME=1,3,7-Trimethylxanthine\n"
                                 "##DATA TYPE=MASS SPECTRUM\n##PEAK TABLE=(XY..XY)\n194,999\n##END=\n",
                                 title));
        EXPECT_EQ(spectrum.name, name);
        EXPECT_THAT(spectrum.synonyms, testing::Contains("1,3,7-Trimethylxanthine"));
        EXPECT_EQ(spectrum.synonyms.size(), *title ? 3u : 2u);
    }
}

TEST(Dialects, JcampTablesHoldNumbersAloneOrQuotedAnnotations) {
    // Builds a whole block around a table, so that blocks can be joined into one file.
    const auto block = [](std::string_view title, std::string_view table) {
        return fmt::format("##TITLE={}\n##DATA TYPE=MASS SPECTRUM\n##PEAK TABLE=(XY..XY)\n{}\n##END=\n", title, table);
    };
    const std::string text = block("typo", "50,5.84 51,9.5x5 128,100\n130,32") +
                             block("stray", "50,5.84 peaks 128,100") +
                             block("quoted", "50.0156,5.84 \"C4H2+\" 128.0262,100");
    // A block with a faulty table is refused as a whole, with the rest of the line from the faulty
    // place quoted. The line number is that of the block's start: the first block has six lines,
    // since its table takes two, so the second starts at 7.
    EXPECT_THAT(Outcomes("a.jdx", text),
                ElementsAre("1: \"51,9.5x5 128,100\" is not a peak", "7: \"peaks 128,100\" is not a peak", "quoted"));
    // Refused blocks keep their place in the count, so the third block is still entry 2. Its
    // largest peak is 100, and 5.84 scales to 5.84 * 999 / 100 = 58.34.
    EXPECT_EQ(PeakText(SpectrumFile("a.jdx", text).Read(2)), "50.0156 58.34 C4H2+, 128.0262 999");
}

TEST(Dialects, MassBankRecords) {
    // The annotation table comes before the peaks and has a line that also starts with an m/z, so
    // its content must not be taken for a peak.
    const std::string record = R"(ACCESSION: MSBNK-Lab-AB000001
RECORD_TITLE: Caffeine; LC-ESI-QTOF; MS2; CE: 20 eV; [M-H]-
CH$NAME: Caffeine
CH$NAME: 1,3,7-trimethylpurine-2,6-dione
CH$FORMULA: C8H10N4O2
CH$SMILES: Cn1cnc2c1c(=O)n(C)c(=O)n2C
CH$LINK: CAS 58-08-2
CH$LINK: PUBCHEM CID:2519
AC$MASS_SPECTROMETRY: ION_MODE NEGATIVE
AC$MASS_SPECTROMETRY: COLLISION_ENERGY 20 eV
AC$CHROMATOGRAPHY: RETENTION_TIME 90 sec
MS$FOCUSED_ION: PRECURSOR_M/Z 387.15/193.0731
PK$ANNOTATION: m/z tentative_formula formula_count mass error(ppm)
  136.0516 C6H6N3O- 1 136.0516 0.1
PK$NUM_PEAK: 2
PK$PEAK: m/z int. rel.int.
  136.0516 2e4 999
  193.0731 10000 499
//
)";
    // The name ends in .txt, so the records have to be known by their content, and "//" parts the
    // two.
    EXPECT_THAT(Outcomes("records.txt", record + record), ElementsAre("Caffeine", "Caffeine"));
    const Spectrum spectrum = ReadFirst("record.txt", record);
    // The intensities come from the absolute column, not the relative one: 10000 / 20000 * 999 =
    // 499.5, where the relative column says 499.
    EXPECT_EQ(PeakText(spectrum), "136.0516 999, 193.0731 499.5");
    EXPECT_THAT(spectrum.synonyms, ElementsAre("1,3,7-trimethylpurine-2,6-dione"));
    // The CAS number is held as an integer without its hyphens, so 58-08-2 becomes 58082.
    EXPECT_EQ(spectrum.casNumber, 58082u);
    // The record gives no mass, so it follows from C8H10N4O2: 96 + 10 + 56 + 32 = 194.
    EXPECT_EQ(spectrum.nominalMass, 194);
    // Of the two m/z values in 387.15/193.0731 the last is the precursor.
    EXPECT_EQ(spectrum.precursorMz, 193.0731);
    EXPECT_EQ(spectrum.polarity, Polarity::Negative);
    EXPECT_EQ(spectrum.CollisionEnergy(), "20 eV");
    EXPECT_EQ(spectrum.experimental.Get(Experimental::RetentionTime), "1.5");

    // Copies the type into a string, because the spectrum it is taken from is a temporary that is
    // gone when the lambda returns.
    const auto typeOf = [](std::string_view focused) {
        return std::string(ReadFirst("a.mb", fmt::format("ACCESSION: A\nCH$NAME: Caffeine\n{}PK$PEAK: m/z int. "
                                                         "rel.int.\n  136.0516 2e4 999\n//\n",
                                                         focused))
                               .PrecursorType());
    };
    EXPECT_EQ(typeOf("MS$FOCUSED_ION: ION_TYPE [M+H]+\n"), "[M+H]+");
    // ION_TYPE serves where it stands alone, but PRECURSOR_TYPE after it takes its place.
    EXPECT_EQ(typeOf("MS$FOCUSED_ION: ION_TYPE [M+H]+\nMS$FOCUSED_ION: PRECURSOR_TYPE [M+Na]+\n"), "[M+Na]+");

    // The field holds minutes.
    const std::pair<const char*, const char*> times[] = {
        {"3.2 min", "3.2"}, {"3.2 MIN", "3.2"}, {"3.2min", "3.2"}, {"3.2 minutes", "3.2"},
        {"192 sec", "3.2"}, {"192 s", "3.2"},   {"3.2", "3.2"},    {"3.2-3.4 min", "3.2-3.4 min"},
    };
    // Seconds are divided by 60, so 192 gives 3.2, and a number without a unit is taken for
    // minutes. A range is kept as written, unit and all, unlike the MGF range above, of which the
    // start is taken.
    for (const auto& [written, minutes] : times) {
        const Spectrum timed =
            ReadFirst("a.mb", fmt::format("ACCESSION: A\nCH$NAME: A\nAC$CHROMATOGRAPHY: RETENTION_TIME {}\n"
                                          "PK$PEAK: m/z int. rel.int.\n  136.0516 2e4 999\n//\n",
                                          written));
        EXPECT_EQ(timed.experimental.Get(Experimental::RetentionTime), minutes) << written;
    }
}

}  // namespace
}  // namespace zarnms::formats
