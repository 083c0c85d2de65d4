#include "runkelpa/runkelpa.h"

#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numbers.h"
#include "batch_fixture.h"
#include "chem/elements.h"
#include "formats/spectrum_file.h"
#include "hybrun/hybrun.h"
#include "support/failing_calls.h"
#include "support/full_disk.h"
#include "support/run_files.h"
#include "support/signal_at_renames.h"

namespace zarnms::test {
namespace {

using formats::Polarity;
using formats::Scan;
using testing::HasSubstr;

constexpr double tyrosine = 182.0812;
constexpr double contaminant = 391.2843;
constexpr double peptide = 900.45;
constexpr double peakWidth = 0.1;

double Bell(double time, double apex) {
    return std::exp2(-4 * std::pow((time - apex) / peakWidth, 2));
}

/// Tyrosine elutes at 1 minute, beside an ion a quarter as strong, and an isomer at 2; a doubly charged peptide at 1.5.
Scan SurveyAt(double time) {
    const double amount = 1e6 * (Bell(time, 1) + Bell(time, 2) / 2);
    const double peptideAmount = 1e5 * Bell(time, 1.5);
    const std::pair<double, double> ions[] = {
        {tyrosine, amount},
        {tyrosine + 0.3, 0.25e6 * Bell(time, 1)},
        {tyrosine + chem::carbon13Shift, amount / 10},
        {contaminant, 5e4 * (1 + 0.05 * std::sin(time * 1000))},
        {peptide, peptideAmount},
        {peptide + chem::carbon13Shift / 2, peptideAmount},
        {peptide + chem::carbon13Shift, peptideAmount / 2},
    };
    Scan scan{.msLevel = 1, .retentionTime = time, .polarity = Polarity::Positive, .mz = {}, .intensities = {}};
    for (const auto& [mz, intensity] : ions) {
        if (intensity > 1000) {
            scan.mz.push_back(mz);
            scan.intensities.push_back(intensity);
        }
    }
    return scan;
}

/// A positive tandem spectrum of `precursorMz` with tyrosine's fragments.
Scan FragmentsAt(double time, double precursorMz) {
    return {.msLevel = 2,
            .retentionTime = time,
            .polarity = Polarity::Positive,
            .precursorMz = precursorMz,
            .mz = {91.0542, 123.0441, 136.0757},
            .intensities = {400, 500, 1000}};
}

/// A survey scan of each polarity every hundredth of a minute, and spectra of these precursors after those scans.
/// Numbers the scans from 1 in their order, as a file does.
void NumberInOrder(std::vector<Scan>& scans) {
    for (int number = 0; Scan & scan : scans)
        scan.number = ++number;
}

std::vector<Scan> SimulatedScans(const std::multimap<int, double>& precursors) {
    std::vector<Scan> scans;
    for (int step = 0; step < 300; ++step) {
        const double time = step / 100.0;
        scans.push_back(SurveyAt(time));
        scans.push_back({.msLevel = 1,
                         .retentionTime = time + 0.002,
                         .polarity = Polarity::Negative,
                         .mz = {tyrosine},
                         .intensities = {7e6}});
        for (auto [at, end] = precursors.equal_range(step); at != end; ++at) {
            scans.push_back(FragmentsAt(time + 0.004, at->second));
        }
    }
    NumberInOrder(scans);
    return scans;
}

std::string SimulateRun(const std::multimap<int, double>& precursors) {
    return ToMzMl(SimulatedScans(precursors));
}

class RunKelpa : public BatchTest {
protected:
    int Run(const fs::path& data, const fs::path& commandFile = {}) const {
        return RunKelpaMain(
            std::vector<std::string>{commandFile.empty() ? WriteCommandFile() : commandFile, data, results});
    }

    /// A command file whose search fails, once the chromatogram and the spectra are written.
    fs::path FailingSearch() const {
        WriteScript("exit 1");
        return folder.Write("script.txt", "search");
    }

    /// The table that RunKelpa makes of these scans, numbered in their order; none where it fails.
    std::vector<TableRow> TableOf(const std::string& name, std::vector<Scan>& scans) const {
        NumberInOrder(scans);
        if (Run(folder.Write(name + ".mzML", ToMzMl(scans))) != 0)
            return {};
        return ReadTable(results / (name + ".tsv"));
    }

    fs::path results = folder / "results";
};

TEST_F(RunKelpa, MeasuresThePeakOfEachPrecursor) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    const std::string run = SimulateRun({{95, tyrosine},
                                         {100, tyrosine + chem::carbon13Shift},
                                         {108, 182.08},
                                         {120, contaminant},
                                         {150, peptide + chem::carbon13Shift / 2},
                                         {170, 555.5555},
                                         {203, tyrosine}});
    ASSERT_EQ(Run(folder.Write("a.b.mzML", run)), 0);
    const std::vector<TableRow> rows = ReadTable(results / "a.tsv");
    const std::vector<formats::Spectrum> spectra = formats::ReadSpectra(results / "a.mgf");
    ASSERT_EQ(rows.size(), 7);
    ASSERT_EQ(spectra.size(), 7);
    const std::string tic = ReadFile(results / "a.TIC");
    const std::vector<std::string_view> points = Lines(tic);
    ASSERT_EQ(points.size(), 601);
    for (const int line : {1, 2, 3, 600})
        EXPECT_NEAR(LeadingNumber<double>(Split(points[line], '\t').at(2)), 7.05e6, 1e4) << "both polarities";

    struct Expected {
        const char* name;
        double mz;
        int charge;
        int group;
    };
    const Expected expected[] = {{"Tyrosine", tyrosine, 1, 1}, {"Tyrosine", tyrosine, 1, 1},
                                 {"Tyrosine", tyrosine, 1, 1}, {"", contaminant, 1, 2},
                                 {"", peptide, 2, 3},          {"", 555.5555, 1, 0},
                                 {"Tyrosine", tyrosine, 1, 4}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].at("Name"), expected[i].name);
        EXPECT_NEAR(NumberIn(rows[i], "precursor_mz_reassigned"), expected[i].mz, 1e-4);
        EXPECT_NEAR(spectra[i].precursorMz, expected[i].mz, 1e-4);
        EXPECT_EQ(NumberIn(rows[i], "charge_reassigned"), expected[i].charge);
        EXPECT_EQ(NumberIn(rows[i], "xic_primary"), expected[i].group);
    }

    const TableRow& first = rows[0];
    EXPECT_EQ(first.at("scannum"), "193");
    EXPECT_EQ(NumberIn(first, "ms2_max2med"), 2);
    EXPECT_EQ(NumberIn(first, "xic_rt"), 1);
    EXPECT_NEAR(NumberIn(first, "xic_fwhm"), peakWidth, 0.002);
    EXPECT_NEAR(NumberIn(first, "xic"), 1.0645e6 * peakWidth, 2000);
    EXPECT_NEAR(NumberIn(first, "purity"), 0.8, 0.01);
    EXPECT_EQ(NumberIn(first, "xic_background"), 0);
    EXPECT_GT(NumberIn(first, "xic_s2n"), 20);
    EXPECT_GT(NumberIn(first, "xic_correlation"), 0.99);
    EXPECT_NEAR(NumberIn(rows[6], "xic") / NumberIn(first, "xic"), 0.5, 0.01);
    EXPECT_GT(NumberIn(rows[3], "xic_background"), 85);
    EXPECT_LT(NumberIn(rows[3], "xic_s2n"), 5);
    EXPECT_EQ(NumberIn(rows[5], "xic_background"), 100);
}

TEST_F(RunKelpa, GivesEachSpectrumTheApexOfThePeakItWasTakenOn) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    // Beside a strong compound at 1 minute, an ion that is always there has a small peak of its own at 1.6, and a
    // weaker compound elutes at 1.3. A spectrum low on a flank is taken at a hundredth of its peak's top.
    constexpr double background = 250.1;
    constexpr double beside = 300.2;
    const auto intensities = [](double time) {
        return std::pair{1e6 + 1e7 * Bell(time, 1) + 5e5 * Bell(time, 1.6),
                         1e7 * Bell(time, 1) + 1e6 * Bell(time, 1.3)};
    };
    const struct {
        int step;
        double mz;
        double apex;
    } spectra[] = {{100, background, 1}, {130, beside, 1.3}, {143, beside, 1.3}, {160, background, 1.6}};

    std::vector<Scan> scans;
    for (int step = 0; step < 300; ++step) {
        const double time = step / 100.0;
        Scan survey{.msLevel = 1, .retentionTime = time, .polarity = Polarity::Positive, .mz = {}, .intensities = {}};
        const auto [backgroundLevel, besideLevel] = intensities(time);
        for (const auto& [mz, intensity] : {std::pair{background, backgroundLevel}, {beside, besideLevel}}) {
            if (intensity > 1000) {
                survey.mz.push_back(mz);
                survey.intensities.push_back(intensity);
            }
        }
        scans.push_back(std::move(survey));
        for (const auto& spectrum : spectra) {
            if (spectrum.step == step) {
                scans.push_back(FragmentsAt(time + 0.004, spectrum.mz));
            }
        }
    }
    const std::vector<TableRow> rows = TableOf("flanks", scans);
    ASSERT_EQ(rows.size(), std::size(spectra));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(spectra[i].step);
        EXPECT_NEAR(NumberIn(rows[i], "xic_rt"), spectra[i].apex, 0.005);
    }
}

TEST_F(RunKelpa, SearchesAScanThatTheFileRepeatsOnce) {
    // A run joined from files that overlap holds the scans of the overlap twice.
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    std::vector<Scan> scans = SimulatedScans({{95, tyrosine}, {150, tyrosine}});
    const std::vector<Scan> overlap(scans.begin() + 250, scans.begin() + 350);
    scans.insert(scans.begin() + 350, overlap.begin(), overlap.end());
    const std::vector<TableRow> rows = TableOf("joined", scans);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].at("Name"), "Tyrosine");
}

TEST_F(RunKelpa, APrecursorOfARunOfAFewScansIsNotTakenForNoise) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    // The run that an instrument's software cuts to a dozen scans: the rise of the ion between its two survey scans is
    // all that its trace holds, and no noise.
    std::vector<Scan> scans;
    for (const auto& [time, amount] : {std::pair{0.0, 1e6}, {0.01, 2e6}})
        scans.push_back({.msLevel = 1,
                         .retentionTime = time,
                         .polarity = Polarity::Positive,
                         .mz = {tyrosine, contaminant},
                         .intensities = {amount, 2e4}});
    scans.insert(scans.begin() + 1, FragmentsAt(0.005, tyrosine));
    const std::vector<TableRow> rows = TableOf("cut", scans);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].at("Name"), "Tyrosine");
    // The window's default filter hides a spectrum below 10.
    EXPECT_GE(NumberIn(rows[0], "xic_s2n"), 10);
}

TEST_F(RunKelpa, APeakThatFillsItsTraceIsNotTakenForNoise) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    // A run of a quarter of a minute across tyrosine's peak, as a short run has it: no survey scan lies beside it.
    std::vector<Scan> scans;
    for (int step = 0; step <= 12; ++step)
        scans.push_back(SurveyAt(0.88 + 0.02 * step));
    scans.insert(scans.begin() + 7, FragmentsAt(1.01, tyrosine));
    const std::vector<TableRow> rows = TableOf("short", scans);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].at("Name"), "Tyrosine");
    EXPECT_GE(NumberIn(rows[0], "xic_s2n"), 10);

    // An ion that flickers about one level throughout is all noise, however its trace is measured.
    for (Scan& scan : scans) {
        if (scan.msLevel == 1)
            scan.intensities[0] = 1e6 * (1 + 0.2 * std::sin(scan.number * 2.0));
    }
    const std::vector<TableRow> flat = TableOf("flat", scans);
    ASSERT_FALSE(flat.empty());
    EXPECT_LT(NumberIn(flat[0], "xic_s2n"), 5);
}

TEST_F(RunKelpa, DrawsTheChromatogramOfScansOutOfTimeOrderInOrderOfTime) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    std::vector<Scan> scans = SimulatedScans({{95, tyrosine}, {203, tyrosine}});
    ASSERT_EQ(Run(folder.Write("in order.mzML", ToMzMl(scans))), 0);
    const std::string inOrder = ReadFile(results / "in order.TIC");
    // As when two files are joined, a positive, a negative and a positive scan come after scans recorded later.
    std::ranges::rotate(scans.begin() + 40, scans.begin() + 43, scans.begin() + 140);
    testing::internal::CaptureStdout();
    const int code = Run(folder.Write("joined.mzML", ToMzMl(scans)));
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << said;
    EXPECT_EQ(ReadFile(results / "joined.TIC"), inOrder);
    EXPECT_THAT(said, HasSubstr("Scans out of time order in the file, taken in order of time: 3"));
    EXPECT_EQ(ReadTable(results / "joined.tsv"), ReadTable(results / "in order.tsv"));
}

TEST_F(RunKelpa, NamesThePeptideOfTheMeasuredCharge) {
    MakeLibrary(folder.Write(
        "peptides.msp",
        "Name: LONGERPEPTIDER/3_0\nPrecursorMZ: 900.45\nNum Peaks: 3\n91.0542 400\n123.0441 500\n136.0757 999\n"
        "Name: PEPTIDEK/2_1(0,P,Acetyl)\nPrecursorMZ: 900.45\nNum Peaks: 2\n123.0441 500\n136.0757 999\n"));
    const fs::path command = WriteCommand(fmt::format(
        "azmvilP^\r\n /MatchCharge /ZPPM 20  /MPPM 40  /ZIPPM 20  /PROGRESSNS /HITS 1 /OutPrecursorType /OutInstrType "
        "^\r\n"
        " /OutSpectrumType /OnlyFound /OutSpecNum^\r\n /Prob25 /OutCE /OutNumMP /AddAS2N /COL pz,dz,rr,oo,sk ^\r\n"
        " /MinMF 0 /MzLimits 1 -1 /OutBestHitsOnly /LibInMem /UseLibAlias ^\r\n /LIB {}^\r\n",
        QuoteArgument(library.string())));
    ASSERT_EQ(Run(folder.Write("a.mzML", SimulateRun({{120, contaminant}, {150, peptide}})), command), 0);
    const std::vector<TableRow> rows = ReadTable(results / "a.tsv");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].at("Num"), "2");
    EXPECT_EQ(rows[0].at("Name_for_Tolvane"), "PEPTIDEK/2_1(0,P,Acetyl)");
    EXPECT_EQ(NumberIn(rows[0], "xic_rt"), 1.5);
}

// An editor may save the command file with a byte order mark, or in UTF-16: the mark was taken for a part of the
// program's path, which then could not be started.
TEST_F(RunKelpa, ReadsACommandFileAsAnEditorSavesIt) {
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    const fs::path data = folder.Write("a.mzML", SimulateRun({{95, tyrosine}}));
    const std::string command = ReadFile(WriteCommandFile());
    std::string utf16 = "\xFF\xFE";
    for (const char byte : command)
        utf16 += {byte, '\0'};
    for (const std::string& saved : {"\xEF\xBB\xBF" + command, utf16}) {
        ASSERT_EQ(Run(data, folder.Write("RunKelpa/saved.txt", saved)), 0);
        EXPECT_EQ(ReadTable(results / "a.tsv").at(0).at("Name"), "Tyrosine");
    }
}

// A Ctrl+C or a kill between the renames that put the new chromatogram and spectra in place leaves the earlier results
// or the new ones, never a chromatogram without its spectra.
TEST_F(RunKelpa, ASignalWhileTheFilesAreReplacedEndsItWithOneWholeSet) {
    const fs::path data = folder.Write("a.mzML", SimulateRun({{120, contaminant}}));
    const std::string command = FailingSearch();
    const fs::path earlier[] = {results / "a.TIC", results / "a.mgf", results / "a.tsv"};
    fs::create_directories(results);
    // Two set the earlier table and spectra aside, two put the new files in place.
    test::ExpectOneWholeSetAfterASignalAtEachRename(
        4, results, earlier,
        [&] {
            RunKelpaMain(std::vector<std::string>{command, data, results});
        },
        [&](const std::vector<std::string>& left) {
            return left.size() == 2 && TryReadFile(earlier[0]) != "earlier" &&
                   TryReadFile(earlier[1]).value_or("").starts_with("BEGIN IONS");
        });
}

TEST_F(RunKelpa, EachFailureHasItsExitCodeAndLeavesNoTable) {
    const std::string run = SimulateRun({{120, contaminant}});
    const fs::path data = folder.Write("a.mzML", run);
    std::string corrupted = run;
    corrupted.replace(corrupted.rfind("<binary>") + 8, 3, "!<!");

    EXPECT_EQ(Run(data, folder / "absent.txt"), 5);
    EXPECT_EQ(Run(data, folder.Write("open.txt", "search \"a^\r\n")), 5);
    EXPECT_EQ(Run(folder / "absent.mzML"), 50);
    EXPECT_EQ(Run(folder.Write("a.raw", "\x01\xA1 data")), 51);
    EXPECT_EQ(Run(folder.Write("a.cut.mzML", run.substr(0, run.size() * 3 / 4))), 52);
    EXPECT_EQ(Run(folder.Write("a.bad.mzML", corrupted)), 52);
    EXPECT_EQ(Run(folder.Write("a.ms1.mzML", SimulateRun({}))), 20);
    std::vector<Scan> emptied = SimulatedScans({{95, tyrosine}});
    for (Scan& scan : emptied) {
        scan.mz.clear();
        scan.intensities.clear();
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(folder.Write("a.empty.mzML", ToMzMl(emptied))), 20);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("a.empty.mzML holds no MS/MS spectra: its MS/MS scans hold no points (1)"));
    EXPECT_FALSE(fs::exists(results));

    folder.Write("results", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(data), 53);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("the folder of results " + results.string() + " is a file"));
    fs::remove(results);
    MakeLibrary(folder.Write("msms.msp", tandemEntries));
    for (const auto& [name, code] : {std::pair{"a.TIC", 1}, {"a.mgf", 2}, {"a.tsv", 3}}) {
        fs::remove_all(results);
        folder.Write(fs::path("results") / name / "in the way", "");
        EXPECT_EQ(Run(data), code);
    }
    fs::remove_all(results);

    // A library, a folder of dbs.txt or a search program that is not there costs nothing of the earlier results, their
    // hits among them, which the search would fail only after the new spectra had replaced.
    const fs::path gone = folder / "gone";
    const std::string withReferences = "G /OutOtherDbs /LIB " + QuoteArgument(library.string());
    for (const auto& [command, code] :
         {std::pair{WriteCommand("G /LIB " + QuoteArgument(gone.string())), 5},
          {folder.Write("no root.txt", searchProgram.string() + " " + withReferences), 5},
          {folder.Write("empty root.txt", searchProgram.string() + " " + withReferences + " /ROOT \"\""), 5},
          {folder.Write("gone root.txt", searchProgram.string() + " " + withReferences + " /ROOT " +
                                             QuoteArgument(gone.string() + "\\")),
           5},
          {folder.Write("elsewhere.txt", gone.string() + " G"), 30}}) {
        folder.Write("results/a.tsv", "of an earlier run");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(data, command), code);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("nothing is analysed"));
        EXPECT_EQ(TryReadFile(results / "a.tsv"), "of an earlier run");
        EXPECT_EQ(std::distance(fs::directory_iterator(results), {}), 1);
    }
    EXPECT_EQ(Run(data, WriteCommandFile("/OnlyFound")), 31);
    // The run has one spectrum.
    for (const std::string_view number : {"2", "1.5", "1a"}) {
        WriteScript(fmt::format(R"(printf 'Num\n{}\n' >"$output")", number));
        EXPECT_EQ(Run(data, folder.Write("script.txt", "search")), 40) << number;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(results), {}), 2) << "only the chromatogram and the spectra";
}

TEST_F(RunKelpa, ASignalToEndStopsTheSearch) {
    const fs::path searches = folder / "searches";
    // The search asks RunKelpa to end, which it would otherwise outlive.
    WriteScript(fmt::format("echo $$ >{}\nkill -TERM $PPID\nexec sleep 60", ShellQuoted(searches)));
    EXPECT_EQ(Run(folder.Write("a.mzML", SimulateRun({{120, contaminant}})), folder.Write("script.txt", "search")), 30);
    EXPECT_NE(kill(ParseNumber<pid_t>(Trim(ReadFile(searches))).value(), 0), 0) << "the search still runs";
    EXPECT_FALSE(fs::exists(results / "a.tsv"));
}

TEST_F(RunKelpa, NeverWritesOverItsRunOrItsCommandFile) {
    const std::string run = SimulateRun({{120, contaminant}});
    const std::string command = ReadFile(WriteCommandFile());
    for (const auto& [data, commandFile] : std::vector<std::pair<std::string, std::string>>{
             {"results/a.TIC", "search.txt"}, {"results/a.mgf", "search.txt"}, {"a.mzML", "results/a.tsv"}}) {
        fs::remove_all(results);
        const fs::path runFile = folder.Write(data, run);
        const fs::path commandPath = folder.Write(commandFile, command);
        EXPECT_EQ(Run(runFile, commandPath), 5) << data << " " << commandFile;
        EXPECT_EQ(ReadFile(runFile), run) << data;
        EXPECT_EQ(ReadFile(commandPath), command) << commandFile;
        EXPECT_EQ(std::distance(fs::directory_iterator(results), {}), 1) << "nothing is written";
    }
}

TEST_F(RunKelpa, AFullDiskLeavesTheEarlierResultsWhole) {
    std::multimap<int, double> precursors;
    for (int step = 0; step < 300; ++step)
        precursors.emplace(step, contaminant);
    const fs::path data = folder.Write("a.mzML", SimulateRun(precursors));
    const fs::path failing = FailingSearch();
    ASSERT_EQ(Run(data, failing), 30) << "after the chromatogram and the spectra";
    const std::uintmax_t chromatogram = fs::file_size(results / "a.TIC");
    const std::uintmax_t spectra = fs::file_size(results / "a.mgf");
    ASSERT_GT(spectra, chromatogram);

    const char* const names[] = {"a.TIC", "a.mgf", "a.tsv"};
    for (const auto& [room, code] : {std::pair{chromatogram / 2, 1}, {(chromatogram + spectra) / 2, 2}}) {
        for (const char* name : names)
            folder.Write(fs::path("results") / name, "earlier");
        {
            const FullDisk full(room);
            EXPECT_EQ(Run(data, failing), code);
        }
        for (const char* name : names)
            EXPECT_EQ(TryReadFile(results / name), "earlier") << name << " with room for " << room;
    }
}

TEST_F(RunKelpa, ADiskThatFailsAsTheNewChromatogramTakesItsPlaceLeavesTheEarlierResults) {
    const fs::path data = folder.Write("a.mzML", SimulateRun({{120, contaminant}}));
    const char* const names[] = {"a.TIC", "a.mgf", "a.tsv"};
    // The two files are synced as they are written and again as the first takes its place; renames set the earlier
    // table and spectra aside before the chromatogram takes its place.
    const std::tuple<SystemCall, int, int> failures[] = {
        {SystemCall::Sync, 3, 1}, {SystemCall::Rename, 1, 3}, {SystemCall::Rename, 2, 2}, {SystemCall::Rename, 3, 1}};
    const fs::path failing = FailingSearch();
    for (const auto& [call, first, code] : failures) {
        for (const char* name : names)
            folder.Write(fs::path("results") / name, "earlier");
        {
            const FailingCall failure(call, EIO, first, 1);
            EXPECT_EQ(Run(data, failing), code) << first;
        }
        for (const char* name : names)
            EXPECT_EQ(TryReadFile(results / name), "earlier") << name << " after call " << first;
    }
}

// What the search says when it fails, such as that it found no room for its table, is RunKelpa's reason too: its exit
// code alone would leave the user guessing.
TEST_F(RunKelpa, ASearchThatFailsIsToldWithItsReason) {
    const fs::path data = folder.Write("a.mzML", SimulateRun({{120, contaminant}}));
    WriteScript("echo 'search: cannot write a.hits: No space left on device' >&2\nexit 1");
    testing::internal::CaptureStderr();
    const int code = Run(data, folder.Write("script.txt", "search"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("RunKelpa: search ended with exit code 1: cannot write a.hits: No space left on device\n"));
    EXPECT_EQ(code, 30);
}

TEST_F(RunKelpa, IdentifiesTheCompoundsOfMeasuredRuns) {
    SKIP_WITHOUT_REAL_DATA();
    MakeLibrary(RealData("library/msms-reference.msp"));
    // The time of the spectrum, and the apex of its precursor's peak. Adenosine's spectrum was taken on the tail of its
    // peak, tyrosine's on the rise, each at about a hundredth of the top.
    const std::tuple<std::string, const char*, double, double> compounds[] = {
        {"S30657", "Adenosine", 6.42, 5.69},
        {"S30657", "L-Tyrosine", 8.95, 9.22},
        {"bile-acids-dda", "Lauryldiethanolamine", 4.24, 4.22}};
    for (const auto& [run, name, time, apex] : compounds) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run(RealData("runs") / (run + ".mzML")), 0);
        const std::vector<TableRow> rows = ReadTable(results / (run + ".tsv"));
        const auto row = std::ranges::find_if(rows, [&](const TableRow& candidate) {
            return candidate.at("Rank") == "1" && candidate.at("Name") == name &&
                   std::abs(NumberIn(candidate, "retention_time") - time) < 0.01;
        });
        ASSERT_NE(row, rows.end());
        EXPECT_NEAR(NumberIn(*row, "xic_rt"), apex, 0.01);
        // The strictest quality filter of the results window.
        EXPECT_LE(NumberIn(*row, "xic_background"), 50);
        EXPECT_GE(NumberIn(*row, "purity"), 0.5);
        EXPECT_GE(NumberIn(*row, "ms2_max2med"), 20);
        EXPECT_GE(NumberIn(*row, "xic_correlation"), 0.9);
        EXPECT_GE(NumberIn(*row, "xic_s2n"), 15);
        EXPECT_EQ(row->at("charge_reassigned"), "1");
    }

    // Two isomers of m/z 137.046 top at 6.67 and 7.46 minutes, with a valley at a tenth of them; a spectrum was taken
    // at the top of the first and one on the tail of the second. One of m/z 156.077 lies on the foot of a small peak
    // at 10.50 minutes, beside a peak five times as strong at 10.99.
    const std::vector<TableRow> rows = ReadTable(results / "S30657.tsv");
    for (const auto& [scan, apex] : {std::pair{"963", 5.69}, {"958", 6.67}, {"1198", 7.46}, {"1640", 10.50}}) {
        SCOPED_TRACE(scan);
        const auto row = std::ranges::find(rows, scan, [](const TableRow& row) { return row.at("scannum"); });
        ASSERT_NE(row, rows.end());
        EXPECT_NEAR(NumberIn(*row, "xic_rt"), apex, 0.01);
    }

    const fs::path table = results / "bile-acids-dda.tsv";
    const fs::path copy = folder.Write("copy.tsv", ReadFile(table));
    ASSERT_EQ(HybrunMain(HybridArguments(results / "bile-acids-dda.mgf", table, 1)), 0);
    ASSERT_EQ(HybrunMain(HybridArguments(results / "bile-acids-dda.mgf", copy, 4)), 0);
    EXPECT_TRUE(ReadFile(table) == ReadFile(copy));
}

}  // namespace
}  // namespace zarnms::test
