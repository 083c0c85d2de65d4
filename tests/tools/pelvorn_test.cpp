/*
 * Runs the batch search in this process through PelvornMain and checks its exit code, its messages
 * and the table it writes. A test makes a small library, writes spectra as ELU, MGF or MSP text
 * into its temporary folder, and searches them with a string of options. Run adds the paths that
 * the tests share, and Search reads the table back as rows. Tests that need other paths, or leave
 * one out, call PelvornMain themselves.
 */
#include "pelvorn/pelvorn.h"

#include <gmock/gmock.h>

#include "batch_fixture.h"
#include "engine/databases/other_databases.h"
#include "formats/elu.h"
#include "formats/search_log.h"
#include "rundravo/rundravo.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class Pelvorn : public BatchTest {
protected:
    // The paths follow the options, and library and table are read at the time of the call, so a
    // test can point library at another folder between two searches. A test of a missing /ROOT
    // cannot use this, since it is passed here each time.
    int Run(std::string_view options, const fs::path& input) const {
        std::vector<std::string> arguments = SplitArguments(options);
        arguments.insert(arguments.end(),
                         {"/ROOT", folder.Path(), "/LIB", library / "", "/INP", input, "/OUTTAB", table});
        return PelvornMain(arguments);
    }

    // A wrong exit code is recorded but does not stop the test, so the table is read even then;
    // tests of failures call Run instead.
    std::vector<TableRow> Search(std::string_view options, const fs::path& input) const {
        EXPECT_EQ(Run(options, input), 0);
        return ReadTable(table);
    }

    void MakeIsomers() const {
        // Both isomers get the same peaks, so their match factors tie and just the retention
        // index, 860 or 900, can tell them apart. Only the first has a ZARN#, the 7 by which
        // dbs.txt refers to it.
        constexpr std::string_view peaks = "Formula: C8H10\nNum Peaks: 3\n77 120; 91 999; 106 500\n";
        MakeLibrary(
            folder.Write("ei.msp", fmt::format("Name: early\nZARN#: 7\nRI: 860\n{0}Name: late\nRI: 900\n{0}", peaks)),
            engine::LibraryKind::Main);
    }

    fs::path table = folder / "hits.tsv";
    // The peaks of the references of MakeIsomers, so that the component matches either isomer with
    // 999.
    std::vector<formats::ComponentPeak> xylene{{77, 120}, {91, 999}, {106, 500}};
};

TEST_F(Pelvorn, ARetentionIndexDecidesBetweenIsomersOnlyWhereBothHaveOne) {
    MakeIsomers();
    folder.Write("dbs.txt", "7\t3 ABC\tA\t1\n");
    engine::IndexOtherDatabases(folder.Path(), {});
    // Four cases in the order of the rows. An index of 902 is 2 from late and 42 from early, so
    // late wins. Without an index the two tie. The lone peak at 300 matches nothing. An index of
    // 945 is still nearer to late, 45 away against 85, but too far to go without a penalty.
    const fs::path input =
        folder.Write("run.ELU", formats::ToElu({.scan = 5, .retentionIndex = 902}, xylene) +
                                    formats::ToElu({.scan = 9}, xylene) + formats::ToElu({.scan = 12}, {{300, 10}}) +
                                    formats::ToElu({.scan = 15, .retentionIndex = 945}, xylene));
    auto rows = Search(
        "Idv /RI sat15rAV /UseUncPeaks /UseMatchUncPeaks /Prob25 /HITS 1 /MinMF 1 /OutIK /OutMaxScore /OutOtherDbs"
        " /OutZARNrn /CpdFromIK1 /COL xs /MzLimits 1 -1 /OutSpecNum 11 /OutChemForm /OutNumMP /UseLibAlias /LibInMem",
        input);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(ReadFile(table).starts_with("Num\t"));
    EXPECT_TRUE(rows[0]["Unknown"].starts_with("|SC5|"));
    using Fields = std::vector<std::string>;
    const auto fields = [](TableRow& row) {
        return Fields{row["Num"], row["Rank"], row["Name"], row["MF"], row["Match no RI"], row["RI"], row["DBs"]};
    };
    // Numbers count up from the 11 of /OutSpecNum, and a component without a hit takes a number
    // and a row too, with rank 0. In the last row the index costs 100 points, 999 to 899, while
    // the match factor without it stays at 999.
    EXPECT_EQ(fields(rows[0]), (Fields{"11", "1", "late", "999", "999", "900", ""}));
    EXPECT_EQ(fields(rows[1]), (Fields{"12", "1", "early", "999", "999", "860", "3 ABC"}));
    EXPECT_EQ(fields(rows[2]), (Fields{"13", "0", "", "0", "0", "", ""}));
    EXPECT_EQ(fields(rows[3]), (Fields{"14", "1", "late", "899", "999", "900", ""}));
    EXPECT_EQ(rows[0]["Library"], library.filename());
    // Two references with the same peaks share the probability evenly when no index separates
    // them.
    EXPECT_NEAR(NumberIn(rows[1], "Prob(%)"), 50, 1);
}

TEST_F(Pelvorn, TheLibraryColumnNamesALibraryBeyondTheCodePageAsItIsCalled) {
    const fs::path input = folder.Write("run.ELU", formats::ToElu({.scan = 5}, xylene));
    // The code page holds the first; the second stays in UTF-8, as the program reads a field that is valid as that.
    for (const auto& [name, column] :
         {std::pair<std::string, std::string>{"\xC3\x84rzte", "\xC4rzte"},
          {"\xC5\x9Ei\xC5\x9Fli \xF0\x9F\xA7\xAA", "\xC5\x9Ei\xC5\x9Fli \xF0\x9F\xA7\xAA"}}) {
        // Each name gets a library folder of its own, which the following Search passes on.
        library = folder / name;
        MakeIsomers();
        const auto rows = Search("I /HITS 1", input);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].at("Library"), column);
    }
}

TEST_F(Pelvorn, UncertainPeaksCountAsTheOptionsSay) {
    MakeIsomers();
    const fs::path input =
        folder.Write("run.ELU", formats::ToElu({.scan = 5}, {{77, 120}, {91, 999}, {95, 400, true}, {106, 500, true}}));
    // Without an option for them, the uncertain 95 and 106 are left out, and 77 and 91 remain as
    // matches.
    EXPECT_EQ(Search("I /OutNumMP", input).at(0)["NumMP"], "2");
    // Now the uncertain 95, which the reference lacks, counts against the hit.
    EXPECT_LT(NumberIn(Search("I /UseUncPeaks", input).at(0), "MF"), 950);
    // With both options the uncertain 106 counts because the reference has it, and the 95 is
    // passed over, so the match is full again.
    EXPECT_EQ(Search("I /UseUncPeaks /UseMatchUncPeaks", input).at(0)["MF"], "999");
    // A labelled reference is scored in the unlabelled form that fits the unknown, whose peaks an uncertain one
    // matches: the labelled molecular ion at 109 is the unknown's uncertain 106.
    fs::remove_all(library);
    // C8H10 has a nominal mass of 8 * 12 + 10 = 106, so an MW of 109 tells of three units of
    // label.
    MakeLibrary(folder.Write("labelled.msp",
                             "Name: xylene-d3\nFormula: C8H10\nMW: 109\nNum Peaks: 3\n77 120; 91 999; 109 500\n"),
                engine::LibraryKind::Main);
    EXPECT_EQ(Search("I /UseUncPeaks /UseMatchUncPeaks", input).at(0)["MF"], "999");
}

// Hits that the uncertain peaks leave as they scored keep the probabilities that the search gave them: scored again,
// they are rated by the constants of the ratings, as the search rated them.
TEST_F(Pelvorn, UncertainPeaksThatEveryReferenceMatchesLeaveTheProbabilitiesAsTheyWere) {
    MakeLibrary(folder.Write("ei.msp",
                             "Name: xylene\nNum Peaks: 3\n77 120; 91 999; 106 500\n"
                             "Name: other\nNum Peaks: 4\n77 150; 91 999; 105 90; 106 450\n"),
                engine::LibraryKind::Main);
    // The two runs differ in nothing but the flag on the peak at 106. Both references have that
    // peak, so neither gains on the other by it.
    const auto probability = [&](bool uncertain) {
        const fs::path input = folder.Write(
            "run.ELU", formats::ToElu({.scan = 5}, {{77, 120}, {91, 999}, {105, 30}, {106, 500, uncertain}}));
        const std::vector<TableRow> rows = Search("I /UseUncPeaks /UseMatchUncPeaks /Prob25 /HITS 1", input);
        EXPECT_EQ(rows.at(0).at("Name"), "xylene");
        return NumberIn(rows.at(0), "Prob(%)");
    };
    const double certain = probability(false);
    // The bounds keep the comparison below meaningful: at an even split or at full certainty, a
    // change in the ratings might not show.
    EXPECT_GT(certain, 60);
    EXPECT_LT(certain, 90);
    EXPECT_DOUBLE_EQ(probability(true), certain);
}

// The first hit of each component is the one that the search's ratings put first, whether or not the probabilities
// are asked for, and the uncertain peaks that a reference lacks do not count against it. Each n-alkane of a pyrolysate,
// decane to octadecane, shows its molecular ion; ordered by the match factor alone, most were named as larger alkanes.
TEST_F(Pelvorn, NamesTheComponentsOfAMeasuredRunAsItsRatingsDo) {
    SKIP_WITHOUT_REAL_DATA();
    MakeLibrary(RealData("library/ei-reference.msp"), engine::LibraryKind::Main);
    const fs::path results = folder / "results";
    fs::create_directory(results);
    // The .ELU file that the searches below read is the output of this run, so it has to succeed
    // first.
    ASSERT_EQ(RunDravoMain(std::vector<std::string>{RealData("runs/pyrolysate-ladder.cdf"), "/o:" + results.string()}),
              0);
    const std::vector<std::pair<double, const char*>> alkanes{
        {8.64, "DECANE"},      {10.79, "UNDECANE"},    {12.89, "DODECANE"},
        {14.86, "TRIDECANE"},  {16.74, "TETRADECANE"}, {18.51, "PENTADECANE"},
        {20.18, "HEXADECANE"}, {21.78, "HEPTADECANE"}, {23.28, "OCTADECANE"}};
    // The order of the hits is checked without and with the probabilities, as asking for them must
    // not change which hit comes first.
    for (const char* probabilities : {"", "/Prob25"}) {
        const std::vector<TableRow> rows =
            Search(fmt::format("Idv /RI sat15rVW /UseUncPeaks /UseMatchUncPeaks {} /HITS 1", probabilities),
                   results / "pyrolysate-ladder.ELU");
        for (const auto& [time, name] : alkanes) {
            // Exactly one row has to carry the name at the time. The closest two alkanes are 1.5
            // apart, so windows of 0.05 to either side cannot overlap, and a component reported
            // twice fails as well as one missed.
            EXPECT_EQ(std::ranges::count_if(
                          rows,
                          [&](const TableRow& row) {
                              const auto description = formats::ParseComponentDescription(row.at("Unknown"));
                              return std::abs(description.retentionTime - time) <= 0.05 && row.at("Name") == name;
                          }),
                      1)
                << name << " " << probabilities;
        }
    }
}

TEST_F(Pelvorn, TandemOptionsChooseTheLines) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    const fs::path input =
        folder.Write("run.mgf", "BEGIN IONS\nPEPMASS=182.0830\n91.0542 400\n123.0441 500\n136.0757 999\nEND IONS\n");
    // The expected text is the Id of each row followed by a space. A lone space is therefore one
    // row without a hit, and an empty text is no row at all, which is what /OnlyFound makes of a
    // spectrum without hits. The precursor is 0.0018 from that of the first hit, or about 9.9 ppm,
    // so both /ZPPM 5 and /Z 0.001 shut it out.
    const std::pair<const char*, const char*> cases[] = {
        {"/HITS 9", "1 3 2 "},
        {"/HITS 2", "1 3 "},
        {"/HITS 9 /MinMF 990", "1 "},
        {"/HITS 9 /OutBestHitsOnly", "1 3 "},
        {"/HITS 9 /MatchCharge", "1 2 "},
        {"/HITS 9 /MatchCharge /NegIons", "3 "},
        {"/ZPPM 5", " "},
        {"/Z 0.001 /OnlyFound", ""},
    };
    for (const auto& [options, expected] : cases) {
        std::string ids;
        for (TableRow& row : Search(fmt::format("vaimzlG /OutSpecNum {}", options), input))
            ids += row["Id"] + " ";
        EXPECT_EQ(ids, expected) << options;
    }
    // An ion of the other polarity at the same m/z is of another compound, whether or not the job asks for the match.
    for (const auto& [charge, options, expected] : {std::tuple{"1+", "", "1 2 "},
                                                    {"1-", "", "3 "},
                                                    {"1-", "/NegIons", "3 "},
                                                    {"1+", "/MatchCharge /NegIons", "1 2 "}}) {
        const fs::path stated = folder.Write(
            "stated.mgf",
            fmt::format("BEGIN IONS\nPEPMASS=182.0830\nCHARGE={}\n91.0542 400\n123.0441 500\n136.0757 999\nEND IONS\n",
                        charge));
        std::string ids;
        for (TableRow& row : Search(fmt::format("vaimzlG /HITS 9 {}", options), stated))
            ids += row["Id"] + " ";
        EXPECT_EQ(ids, expected) << charge << " " << options;
    }
    EXPECT_EQ(Search("G", input).at(0)["Delta(m/z)"], "0.00180");
    // All three peaks match at first. /MinInt 450 drops the one of 400, /MzLimits 100 130 leaves
    // just 123.0441, and with /ZI 50 one is lost: 136.0757 is the one peak less than 50 from the
    // precursor, 46.0 below it.
    for (const auto& [limit, matched] :
         {std::pair{"", "3"}, {"/MinInt 450", "2"}, {"/MzLimits 100 130", "1"}, {"/ZI 50", "2"}})
        EXPECT_EQ(Search(fmt::format("G /OutNumMP {}", limit), input).at(0)["NumMP"], matched) << limit;
    // Nine hits are allowed, yet with y the search gives a single row.
    EXPECT_EQ(Search("yG /HITS 9", input).size(), 1);
}

TEST_F(Pelvorn, SaysWhyNoSpectrumCouldBeIdentified) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    // Finding nothing is not a failure: each of these searches has to end with 0 and give its
    // reason on the standard output.
    const auto said = [&](std::string_view options, std::string_view spectra) {
        testing::internal::CaptureStdout();
        const int code = Run(options, folder.Write("run.mgf", spectra));
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0) << output;
        return output;
    };
    const std::string_view elsewhere = "BEGIN IONS\nPEPMASS=300.1\n91.0542 400\nEND IONS\n";
    const std::string_view anion = "BEGIN IONS\nPEPMASS=182.0812\nCHARGE=1-\n50.0153 999\nEND IONS\n";
    const std::string nowhere = "the libraries hold no spectrum within the precursor tolerance of any of the 2 spectra";
    // The window of results knows the line by its end.
    EXPECT_THAT(said("G", fmt::format("{0}{0}", elsewhere)),
                HasSubstr(fmt::format("{}, {}\n", nowhere, formats::nothingIdentifiedEnding)));
    // One spectrum with a library precursor in reach is enough to withhold the message, which
    // speaks of all the spectra.
    EXPECT_THAT(said("G /MatchPolarity", fmt::format("{}{}", elsewhere, anion)), Not(HasSubstr("the libraries hold")))
        << "the library holds a negative ion of the precursor, though it shares no fragment";
    // As of EI spectra, which no library of MS/MS spectra would help.
    EXPECT_THAT(said("G", "BEGIN IONS\n91.0542 400\nEND IONS\n"),
                HasSubstr(fmt::format("none of the 1 spectra states a precursor m/z, which an MS/MS search needs, {}\n",
                                      formats::nothingIdentifiedEnding)));
    EXPECT_THAT(said("I", "BEGIN IONS\nPEPMASS=300.1\n31 999\nEND IONS\n"),
                HasSubstr("no spectrum that the search could compare with any of the 1 spectra"));
    // Entries without peaks, as a file of structures reads.
    const std::string noPeak =
        fmt::format("none of the 2 entries of run.mgf has a peak that the search could use, {}\n",
                    formats::nothingIdentifiedEnding);
    // The first entry states a precursor and the second nothing; for want of peaks both count
    // alike.
    EXPECT_THAT(said("G", "BEGIN IONS\nPEPMASS=300.1\nEND IONS\nBEGIN IONS\nEND IONS\n"), HasSubstr(noPeak));
    // A single entry with a peak makes the message untrue, so it must not appear.
    EXPECT_THAT(said("G", fmt::format("{}{}", elsewhere, "BEGIN IONS\nEND IONS\n")), Not(HasSubstr("none of the")));
}

TEST_F(Pelvorn, AFailureLeavesNoTable) {
    const fs::path input = folder.Write("run.ELU", formats::ToElu({.scan = 5}, xylene));
    // This has to come before MakeIsomers, while there is no library to find.
    EXPECT_EQ(Run("I", input), 1) << "no library";
    MakeIsomers();
    // Options that cannot be used end with 2, among them no search type, two at once, or limits in
    // the wrong order. The missing library above and the unreadable spectra below end with 1.
    for (const char* options :
         {"", "IG", "I /Unknown", "I /HITS 0", "I /RI sat15rXX", "I /Z -1", "I /MzLimits 1", "I /MzLimits 130 100",
          "I /OutSpecNum -4", "I /OutSpecNum 0", "G /Z 501", "G /MPPM 100001", "G /ZIPPM 1e300", "I /MAIN \"\""})
        EXPECT_EQ(Run(options, input), 2) << options;
    EXPECT_EQ(Run("I", folder / "absent.ELU"), 1);
    // The entry announces three peaks and the file ends after one, so the file is refused although
    // the component before it is whole.
    EXPECT_EQ(Run("I", folder.Write("cut.ELU", ReadFile(input) + "NAME: |SC9\nNUM PEAKS: 3\n77 120\n")), 1);
    EXPECT_EQ(Run("G", folder.Write("cut.mgf", "BEGIN IONS\nPEPMASS=182.08\n91.05 4")), 1);
    EXPECT_EQ(Run("G", folder.Write("other.mgf", "no spectra")), 1);
    // No run so far has succeeded, so a table here could come only from a failed one.
    EXPECT_FALSE(fs::exists(table));

    // An empty file, unlike a cut one, is a valid run without components: the search succeeds and
    // its table has no rows.
    EXPECT_TRUE(Search("I", folder.Write("blank.ELU", "")).empty());
}

// The column DBs has the references of the dbs.txt of /ROOT, or the program says why it cannot have them: a folder
// mistyped, or a file never indexed, left it empty without a word, as if no hit had a reference.
TEST_F(Pelvorn, SaysWhyTheReferencesToOtherDatabasesAreMissing) {
    MakeIsomers();
    const fs::path input = folder.Write("run.ELU", formats::ToElu({.scan = 5, .retentionIndex = 860}, xylene));
    // Builds its own arguments because Run would add a /ROOT. The old table is removed before each
    // call, so the check for its existence speaks of this call alone, and both output streams are
    // joined since a message may come on either.
    const auto search = [&](std::vector<std::string> root, int expectedCode) {
        std::vector<std::string> arguments{"I", "/OutOtherDbs", "/LIB", library, "/INP", input, "/OUTTAB", table};
        arguments.insert(arguments.end(), root.begin(), root.end());
        fs::remove(table);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(PelvornMain(arguments), expectedCode) << root.back();
        const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::exists(table), expectedCode == 0) << said;
        return said;
    };
    const auto references = [&] { return ReadTable(table).at(0).at("DBs"); };
    // The folder is given with a backslash at its end, and must be found all the same.
    const std::string root = folder.Path().string() + "\\";

    EXPECT_THAT(search({"/HITS", "1"}, 2), HasSubstr("/OutOtherDbs needs /ROOT"));
    EXPECT_THAT(search({"/ROOT", (folder / "gone").string()}, 1), HasSubstr("/ROOT: there is no folder"));
    EXPECT_THAT(search({"/ROOT", root}, 0), Not(HasSubstr("DBs"))) << "a folder without dbs.txt has no references";

    // The component's index of 860 makes early the first hit, and its ZARN# 7 leads to the second
    // line. The line for 5 stands before it so that the file can be cut between the two below.
    const std::string text = "5\tA 1\tA\t1\n7\t3 ABC\tA\t1\n";
    folder.Write("dbs.txt", text);
    EXPECT_THAT(search({"/ROOT", root}, 0), HasSubstr("the column DBs is empty: " + (folder / "dbs.txt").string() +
                                                      " has no usable index dbs.ind, which mklibrary --index-dbs"));
    engine::IndexOtherDatabases(folder.Path(), {});
    // The whole output is compared, so that any warning left over once the index exists would fail
    // the test.
    EXPECT_EQ(search({"/ROOT", root}, 0), "Pelvorn64: 1 spectra searched\n");
    EXPECT_EQ(references(), "3 ABC");
    // Cuts the file just before the line of 7 and leaves the index as it was, so the index still
    // points to a reference that is gone. The search goes on, with a warning and an empty column.
    folder.Write("dbs.txt", text.substr(0, text.find('7')));
    EXPECT_THAT(search({"/ROOT", root}, 0), HasSubstr("it may have been cut short"));
    EXPECT_EQ(references(), "");
}

TEST_F(Pelvorn, ALibraryNamedTwiceIsSearchedOnce) {
    MakeIsomers();
    const fs::path input = folder.Write("run.ELU", formats::ToElu({.scan = 5}, xylene));
    // Four hits are allowed though the library has two entries, which leaves room for duplicates
    // to show. The probabilities are asked for because hits counted twice would change them too.
    const std::vector<TableRow> once = Search("I /HITS 4 /Prob25", input);
    ASSERT_EQ(once.size(), 2);
    // Run passes the library with /LIB, and /MAIN names it again: by the same path, with a dot at
    // the end, and by way of its parent folder. Comparing the paths as text would miss the last
    // two.
    for (const fs::path& again : {library, library / ".", library / ".." / library.filename()})
        EXPECT_EQ(Search("I /HITS 4 /Prob25 /MAIN " + QuoteArgument(again.string()), input), once) << again;
}

TEST_F(Pelvorn, ATableNeverTakesThePlaceOfItsSpectra) {
    MakeIsomers();
    const std::string spectra = formats::ToElu({.scan = 5}, xylene);
    const fs::path input = folder.Write("run.ELU", spectra);
    // The second path reaches the same file through a dot, so it has to be recognised as the input
    // although it is spelled differently.
    for (const fs::path& output : {input, folder / "." / "run.ELU"}) {
        EXPECT_EQ(PelvornMain(std::vector<std::string>{"I", "/LIB", library, "/INP", input, "/OUTTAB", output}), 2);
        // The exit code alone would not show that the spectra survived, as the file could have
        // been emptied before the refusal.
        EXPECT_EQ(ReadFile(input), spectra) << output;
    }
}

}  // namespace
}  // namespace zarnms::test
