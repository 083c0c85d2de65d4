#include "hybrun/hybrun.h"

#include <signal.h>

#include <csignal>
#include <set>

#include "base/numbers.h"
#include "batch_fixture.h"
#include "support/full_disk.h"

namespace zarnms::test {
namespace {

class Hybrun : public BatchTest {
protected:
    /// Homologues of the library's anion, 0 to 2 methylene groups heavier. Only the first line tells their polarity.
    /// The spectrum of `endedTwice`, from 0, has its last line twice, as in a file joined by hand.
    fs::path WriteSpectra(int count, int endedTwice = -1) const {
        std::string text = "CHARGE=1-\n";
        for (int i = 0; i < count; ++i) {
            const double shift = 14.01565 * (i % 3);
            text += fmt::format("BEGIN IONS\nPEPMASS={}\n123.0441 999\n{} 500\nEND IONS\n", 182.0812 + shift,
                                136.0757 + shift);
            if (i == endedTwice)
                text += "END IONS\n";
        }
        return folder.Write("out/run.mgf", text);
    }

    fs::path WriteTable(std::string_view text) const { return folder.Write("out/run.tsv", text); }

    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "out"))
            names.insert(entry.path().filename());
        return names;
    }
};

TEST_F(Hybrun, FourProcessesGiveTheTableOfOne) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    const fs::path spectra = WriteSpectra(250);
    std::string original = "Num\tName\n";
    for (int number = 1; number <= 250; ++number)
        original += fmt::format("{}\tx\n", number);

    const fs::path table = WriteTable(original);
    ASSERT_EQ(HybrunMain(HybridArguments(spectra, table, 9)), 0);
    EXPECT_EQ(Files(), (std::set<std::string>{"run.mgf", "run.tsv"}));
    const std::vector<TableRow> rows = ReadTable(table);
    ASSERT_EQ(rows.size(), 250);
    for (int i = 0; i < 250; ++i) {
        EXPECT_EQ(rows[i].at("HName"), "Anion");
        EXPECT_NEAR(NumberIn(rows[i], "HDealtaMass"), 14.01565 * (i % 3), 1e-4) << i;
    }
    EXPECT_EQ(rows[1].at("HDForm"), "CH2");

    ASSERT_EQ(HybrunMain(HybridArguments(spectra, WriteTable(original), 1)), 0);
    EXPECT_EQ(ReadTable(table), rows);
    const std::string merged = ReadFile(table);
    ASSERT_EQ(HybrunMain(HybridArguments(spectra, table, 1)), 0);
    EXPECT_EQ(ReadFile(table), merged) << "the hits of the search before are replaced, not repeated";
}

// Each process is told the number of its first spectrum. Counted by the lines that end spectra, a line that ends none
// gave every spectrum of the later pieces the hit of its neighbour; a byte order mark hid the start of the first
// spectrum, which every piece then held before its own. A file in UTF-16, whose bytes held no spectrum, is shared too.
TEST_F(Hybrun, NoPieceMovesTheNumbersOfItsSpectra) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    std::string original = "Num\tName\n";
    for (int number = 1; number <= 250; ++number)
        original += fmt::format("{}\tx\n", number);
    // The charge in each spectrum, so that the mark stands before the first spectrum's first line.
    const std::string marked =
        "\xEF\xBB\xBF" + ReplaceAll(ReadFile(WriteSpectra(250)).substr(std::string_view("CHARGE=1-\n").size()),
                                    "BEGIN IONS\n", "BEGIN IONS\nCHARGE=1-\n");
    std::string utf16 = "\xFF\xFE";
    for (const char c : ReadFile(WriteSpectra(250))) {
        utf16 += c;
        utf16 += '\0';
    }
    // The reader gives a key between two spectra to every spectrum of the file; it reached only the piece that held it.
    const std::string spectra = ReadFile(WriteSpectra(250));
    std::string between = spectra.substr(std::string_view("CHARGE=1-\n").size());
    between.insert(between.find("BEGIN IONS", between.size() / 2), "\nCHARGE=1-\n\n");
    // Files that each began with a mark, joined: the reader passes over a mark at the start of any line.
    const std::string joined = ReplaceAll(marked, "\nBEGIN IONS\nCHARGE=1-\nPEPMASS=182.",
                                          "\n\xEF\xBB\xBF"
                                          "BEGIN IONS\nCHARGE=1-\nPEPMASS=182.");
    for (const std::string& text : {ReadFile(WriteSpectra(250, 10)), marked, utf16, between, joined}) {
        const fs::path spectra = folder.Write("out/run.mgf", text);
        const fs::path table = WriteTable(original);
        ASSERT_EQ(HybrunMain(HybridArguments(spectra, table, 4)), 0);
        const std::vector<TableRow> rows = ReadTable(table);
        ASSERT_EQ(rows.size(), 250);
        for (int i = 0; i < 250; ++i) {
            ASSERT_EQ(rows[i].at("HName"), "Anion") << i;
            EXPECT_NEAR(NumberIn(rows[i], "HDealtaMass"), 14.01565 * (i % 3), 1e-4) << i;
        }
    }
}

TEST_F(Hybrun, NamesPeptidesAndKeepsRemarksAndLongLines) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    const fs::path spectra = folder.Write("out/run.msp",
                                          "Name: a\nPrecursorMZ: 493.74\nNum Peaks: 2\n147.11 999\n276.16 500\n"
                                          "Name: b\nPrecursorMZ: 900\nNum Peaks: 1\n777.7 999\n");
    const std::string longField(20'000, 'x');
    const fs::path table = WriteTable(">first\nNum\tText\r\n1\t" + longField + "\n>between\n2\ty\n3\tz\n");
    ASSERT_EQ(HybrunMain(HybridArguments(spectra, table, 4, 2)), 0);
    EXPECT_EQ(ReadFile(table),
              ">first\r\nNum\tText\tHScore\tHDealtaMass\tHLibrary\tHId\tHName\r\n1\t" + longField +
                  "\t999\t8.00000\tmy \"own\" "
                  "lib\t4\tPEPTIDEK/2_1(0,P,Acetyl)\r\n>between\r\n2\ty\t0\t\t\t\t\r\n3\tz\t0\t\t\t\t\r\n");
    const std::string merged = ReadFile(table);
    ASSERT_EQ(HybrunMain(HybridArguments(spectra, table, 4, 2)), 0);
    EXPECT_EQ(ReadFile(table), merged) << "the hits of the search before are replaced, not repeated";
    EXPECT_EQ(Files(), (std::set<std::string>{"run.msp", "run.tsv"}));
}

TEST_F(Hybrun, AFailureLeavesTheTableAloneAndNoPieces) {
    const fs::path spectra = WriteSpectra(100);
    const std::string original = "Num\n1\n";
    const fs::path table = WriteTable(original);
    const std::string header =
        R"(printf 'Peptide\tNum\tScore\tDeltaMass\tPrec.Type\tInstr.Type\tLibrary\tId\tMods\tCharge\n' >"$output";)";
    const auto run = [&](int type = 2) { return HybrunMain(HybridArguments(spectra, table, 4, type)); };

    EXPECT_EQ(run(), 4) << "no library";
    EXPECT_EQ(run(3), 2);
    for (const char* wrong : {"/t:x", "/t:1.5", "/t:", "/n:two", "/n:2.5", "/l:"}) {
        auto arguments = HybridArguments(spectra, table, 1);
        arguments.push_back(wrong);
        EXPECT_EQ(HybrunMain(arguments), 2) << wrong;
    }
    auto repeated = HybridArguments(spectra, table, 1);
    repeated.push_back("/f:again");
    EXPECT_EQ(HybrunMain(repeated), 2);
    searchProgram = folder / "absent";
    EXPECT_EQ(run(), 3);
    searchProgram = WriteScript("");
    EXPECT_EQ(run(), 5) << "no output";
    WriteScript(header + R"(printf 'K\t1\t900\t0\t\t\tlib\t1\t\t2\n' >>"$output")");
    EXPECT_EQ(run(), 5) << "the same spectrum in every output";
    WriteScript(header + R"(printf 'K\t1.5\t900\t0\t\t\tlib\t1\t\t2\n' >>"$output")");
    EXPECT_EQ(HybrunMain(HybridArguments(spectra, table, 1, 2)), 5) << "a spectrum's number is not whole";
    WriteScript(header);
    EXPECT_EQ(run(1), 5) << "columns are missing";
    EXPECT_EQ(run(0), 5);
    EXPECT_EQ(HybrunMain(HybridArguments(folder.Write("none.mgf", "\n"), table, 4, 2)), 4);
    // A file of another format is searched whole; a search that read no spectrum in it writes no line.
    EXPECT_EQ(run(), 4) << "no line in any output";
    EXPECT_EQ(HybrunMain(HybridArguments(folder.Write("none.msp", ""), table, 1, 2)), 4);
    EXPECT_EQ(ReadFile(table), original);

    // A table that the hits could not be added to is found before the search has run for nothing.
    const fs::path started = folder / "started";
    WriteScript(fmt::format("touch '{}'", started.string()));
    for (const std::string unusable : {">only a remark\n", "Text\n1\n", "", "Num\n1\n2"}) {
        WriteTable(unusable);
        EXPECT_EQ(run(), 6) << unusable;
        EXPECT_EQ(ReadFile(table), unusable);
    }
    fs::remove(table);
    EXPECT_EQ(run(), 6) << "no table";
    EXPECT_FALSE(fs::exists(started));
    WriteTable(original);

    // No header, a line cut short, no numbers, and lines whose number is not that of a spectrum.
    WriteScript(header + R"(while [ $# -gt 0 ]; do [ "$1" = /OutSpecNum ] && first=$2; shift; done;)" +
                R"(printf 'K\t%s\t900\t0\t\t\tlib\t1\t\t2\n' "$first" >>"$output")");
    for (const std::string unusable :
         {">only a remark\n", "Num\n1\n2", "Text\n1\n", "Num\n1.5\n", "Num\n1\n\n", "Name\tNum\nx\n"}) {
        WriteTable(unusable);
        EXPECT_EQ(run(), 6) << unusable;
        EXPECT_EQ(ReadFile(table), unusable);
    }
    EXPECT_EQ(Files(), (std::set<std::string>{"run.mgf", "run.tsv"}));
}

// Of several search processes, the one that failed says why, which hybrun's reason then gives.
TEST_F(Hybrun, ASearchThatFailsIsToldWithItsReason) {
    const fs::path spectra = WriteSpectra(200);
    const fs::path table = WriteTable("Num\n1\n");
    searchProgram = WriteScript(
        R"(case "$output" in *_1_*) exit 0;; esac; echo "search: cannot write $output: No space left on device" >&2
exit 1)");
    testing::internal::CaptureStderr();
    const int code = HybrunMain(HybridArguments(spectra, table, 2));
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        testing::MatchesRegex(".*hybrun: search ended with exit code 1: cannot write .*/run_102_202\\.mgf\\.tmp: "
                              "No space left on device\n"));
    EXPECT_EQ(code, 4);
}

// The pieces are not written beside the spectra, where a file may have a piece's name, such as the spectra of a run
// called run_1_26, and where two searches of one file at once would take each other's pieces.
TEST_F(Hybrun, PiecesMeetNoOtherFile) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    const std::string other = "BEGIN IONS\nTITLE=of another run\nPEPMASS=300\n100 999\nEND IONS\n";
    folder.Write("out/run_1_26.mgf", other);
    folder.Write("out/run_1_26.mgf.tmp", "the hits of another run");
    // As a search that was killed leaves them, with nobody holding its mark.
    folder.Write("out/.run.mgf.1.pieces/.owner", "");
    folder.Write("out/.run.mgf.1.pieces/run_1_101.mgf", other);
    folder.Write("out/.others.pieces/kept", "");
    const fs::path table = WriteTable("Num\n1\n");
    ASSERT_EQ(HybrunMain(HybridArguments(WriteSpectra(100), table, 4)), 0);
    EXPECT_EQ(Files(),
              (std::set<std::string>{".others.pieces", "run.mgf", "run.tsv", "run_1_26.mgf", "run_1_26.mgf.tmp"}));
    EXPECT_EQ(ReadFile(folder / "out/run_1_26.mgf"), other);
    EXPECT_EQ(ReadTable(table).at(0).at("HName"), "Anion");
}

// Spectra in a folder that cannot be written, as in an archive of runs, are shared among pieces beside the table.
TEST_F(Hybrun, PiecesLieBesideTheTable) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    const fs::path archive = WriteSpectra(200).parent_path();
    const fs::path table = folder.Write("results/run.tsv", "Num\n1\n");
    const fs::path searched = folder / "searched";
    searchProgram = WriteScript(fmt::format(R"(for a; do [ "$last" = /INP ] && dirname "$a" >>'{}'; last=$a; done
exec '{}' "$@")",
                                            searched.string(), searchProgram.string()));
    fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_exec);
    const int code = HybrunMain(HybridArguments(archive / "run.mgf", table, 2));
    fs::permissions(archive, fs::perms::owner_all);
    ASSERT_EQ(code, 0);
    const std::string pieces = ReadFile(searched);
    for (const std::string_view piece : Split(Trim(pieces), '\n'))
        EXPECT_EQ(fs::path(piece).parent_path(), table.parent_path()) << piece;
    EXPECT_EQ(ReadTable(table).at(0).at("HName"), "Anion");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(table.parent_path()))
        left.insert(entry.path().filename());
    EXPECT_EQ(left, std::set<std::string>{"run.tsv"});
}

TEST_F(Hybrun, AFullDiskLeavesNoPieces) {
    // The second piece is the larger, so that the first has its name when the end of the second cannot be written.
    std::string spectra = "CHARGE=1-\n";
    std::size_t secondPiece = 0;
    for (int i = 1; i <= 100; ++i) {
        if (i == 52)
            secondPiece = spectra.size();
        spectra += fmt::format("BEGIN IONS\nTITLE={}\nPEPMASS=182.0812\n123.0441 999\nEND IONS\n",
                               std::string(i == 100 ? 5000 : 1, 'x'));
    }
    secondPiece = spectra.size() - secondPiece + spectra.find("BEGIN");
    const std::string original = "Num\n1\n";
    const fs::path table = WriteTable(original);
    const std::vector<std::string> arguments = HybridArguments(folder.Write("out/run.mgf", spectra), table, 2);
    {
        const FullDisk full(secondPiece - 1);
        EXPECT_EQ(HybrunMain(arguments), 4);
    }
    EXPECT_EQ(Files(), (std::set<std::string>{"run.mgf", "run.tsv"}));
    EXPECT_EQ(ReadFile(table), original);
}

TEST_F(Hybrun, ASignalToEndStopsTheSearchesAndLeavesTheTableAlone) {
    const std::string original = "Num\n1\n";
    const fs::path table = WriteTable(original);
    const fs::path searches = folder / "searches";
    // Each search tells its number and asks hybrun to end, which it would otherwise outlive.
    searchProgram = WriteScript(fmt::format("echo $$ >>{}\nkill -TERM $PPID\nexec sleep 60", ShellQuoted(searches)));
    EXPECT_EQ(HybrunMain(HybridArguments(WriteSpectra(250), table, 4)), 4);
    EXPECT_EQ(ReadFile(table), original);
    EXPECT_EQ(Files(), (std::set<std::string>{"run.mgf", "run.tsv"}));
    const std::string numbers = ReadFile(searches);
    for (const std::string_view number : Split(Trim(numbers), '\n'))
        EXPECT_NE(kill(ParseNumber<pid_t>(number).value(), 0), 0) << "search " << number << " still runs";
}

TEST_F(Hybrun, ASearchWhoseExitCodeIsLostHasFailed) {
    const fs::path table = WriteTable("Num\n1\n");
    searchProgram = WriteScript(
        R"(printf 'Peptide\tNum\tScore\tDeltaMass\tPrec.Type\tInstr.Type\tLibrary\tId\tMods\tCharge\n' >"$output")");
    // The system keeps no exit code of a child while this signal is ignored.
    const auto previous = std::signal(SIGCHLD, SIG_IGN);
    const int code = HybrunMain(HybridArguments(WriteSpectra(3), table, 1, 2));
    std::signal(SIGCHLD, previous);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(ReadFile(table), "Num\n1\n");
}

}  // namespace
}  // namespace zarnms::test
