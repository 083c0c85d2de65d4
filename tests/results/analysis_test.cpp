// Whole analyses by the real companion programs, from the data file to the rows that the default filters show.

#include <gmock/gmock.h>

#include "base/files.h"
#include "deconv/model/results_settings.h"
#include "deconv/model/runs/ei_runs.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/tandem_runs.h"
#include "formats/spectrum_file.h"
#include "results/run_fixture.h"
#include "support/full_disk.h"
#include "support/locations.h"
#include "support/run_files.h"
#include "support/simulated_alkanes.h"
#include "support/simulated_run.h"

namespace zarnms {
namespace {

using test::CellsOf;
using testing::ElementsAre;
using enum ResultColumn;

// Fixture for whole analyses. A test starts a run with one of the Run functions, hands the result
// to Shows, and then reads the rows in table. The engine is given the programs found in the test
// program folder, so the runs launch real processes.
struct Analysis : test::RunFixture {
    Analysis() {
        engine.Companions() = CompanionPrograms::Find(FromPath(test::ProgramFolder()) + u'/', engine.WorkFolder());
        // A reference, so the tolerances reach the engine's own settings. At the caffeine
        // precursor of 195.0877, 20 ppm is about 0.0039 m/z; at its fragment of 138.0662, 40 ppm
        // is about 0.0055.
        CSearchOptions& options = engine.Settings().search;
        options.precursorToleranceUnits = options.ionToleranceUnits = ToleranceUnits::Ppm;
        options.precursorTolerance = 20;
        options.ionTolerance = 40;
    }

    /// Waits for the run, and opens it as one of the earlier runs.
    testing::AssertionResult Shows(bool started) {
        // The run was started while the argument was evaluated, so it is already under way here.
        // Its result name is known only from the outcome.
        const RunOutcome outcome = slot.Wait();
        const auto run = ReadRunFile(engine.Companions(), outcome.run.resultName);
        // The order matters: the record is dereferenced only after it is known to have been read,
        // and Load is tried only for a run that started and succeeded.
        if (!started || !outcome.Succeeded() || !run || !Load(*run)) {
            // Gathers all that tells why a run failed: the exit code, the messages shown so far
            // and the program's log. A log that cannot be read adds nothing.
            return testing::AssertionFailure()
                   << "exit code " << outcome.exitCode << '\n'
                   << messages.texts.join(u'\n').toStdString()
                   << TryReadFile(RunFilePath(engine.Companions(), outcome.run.resultName, runExtension::log))
                          .value_or("");
        }
        // The filters come from the settings member, so a test that wants other limits must change
        // it before it calls Shows.
        table.ApplyFilters(settings);
        return testing::AssertionSuccess();
    }

    // Builds a library from a measured file and makes it the only one in the search order. The
    // steps depend on each other: the new library has to be listed before it can be opened, and
    // opened before it is searched. Returns void because ASSERT_TRUE needs that.
    void UseMeasuredLibrary(const char* file, engine::LibraryKind kind, SearchKind search) {
        engine::BuildLibrary(folder / "Measured Spectra", kind, std::array{test::RealData("library") / file});
        ASSERT_TRUE(engine.UpdateLibraryList() && engine.OpenLibraries());
        engine.Libraries().SetSearchOrder({"measured spectra"}, search);
    }

    // Links the measured run into the test's folder instead of copying it, so the path handed to
    // the engine lies in that folder. Creating the link throws if the name is already there, so a
    // test may ask for each name once.
    QString MeasuredRun(const char* name) const {
        fs::create_directories(folder / "data files");
        fs::create_symlink(test::RealData("runs") / name, folder / "data files" / name);
        return FromPath(folder / "data files" / name);
    }

    /// The index of a visible row of that formula near that time, or -1.
    int Find(const char* formula, double time) const {
        // In the unit of the retention times: a search at 4.18 accepts 4.15 to 4.21. The first
        // visible match wins.
        constexpr double tolerance = 0.03;
        for (int index = 0; index < table.CountVisible(); ++index) {
            if (table.Row(index)->formula == formula && std::abs(table.Row(index)->retentionTime - time) <= tolerance)
                return index;
        }
        return -1;
    }

    DravoResultsSettings settings;
};

TEST_F(Analysis, IdentifiesTheComponentsOfAGcRun) {
    // The library ids count from 1 and the vector from 0, hence the subtraction below.
    const auto library = formats::ReadSpectra(folder / "sources/mainlib.msp");
    const test::SimulatedRun run{
        {{test::PeaksOf(library[test::tolueneId - 1]), 60}, {test::PeaksOf(library[test::pineneId - 1]), 140}}};
    const QString file = FromPath(folder.Write("data files/two peaks.cdf", test::ToNetCdf(run.Scans())));
    const QString calibration = FromPath(folder.Write("data files/by hand.CAL", "1 626\n2 900\n3 980\n"));
    // Has to be set before the loop, since it can enter both the run's parameters, through
    // RunParams, and the filters that Shows applies.
    settings.eiScoreFilter = 7;
    // The same file goes through both kinds of deconvolution, which must agree on components,
    // retention index and chromatogram.
    for (const bool highResolution : {false, true}) {
        const EiRunRequest request{EiAnalysis::WithCalibration, file, calibration, settings.RunParams(highResolution)};
        ASSERT_TRUE(Shows((highResolution ? RunHiResDeconvolution : RunDeconvolution)(engine, request, slot)));
        // An assertion that ends the test, because the rows 0 and 1 are read next.
        ASSERT_THAT(CellsOf(table, Name), ElementsAre("Toluene", "α-Pinene"));
        // 763 is the midpoint of the indices 626 and 900 that the calibration written above gives
        // for 1 and 2: 626 + 274 / 2.
        EXPECT_NEAR(table.EiRow(0)->ri, 763, 3);
        EXPECT_THAT(NamesOf({table.Row(1)->hit}), ElementsAre("α-Pinene"));
        EXPECT_EQ(table.Tic().size(), run.scanCount);
    }
    EXPECT_TRUE(EstimateCombinedScans(engine.Companions(), file).scans);
    // Two analyses of one data file leave a single listed run, as the second takes the place of
    // the first.
    EXPECT_EQ(ListEiRuns(engine.Companions()).size(), 1);
}

TEST_F(Analysis, ACalibrationThatCannotBeMadeSaysWhy) {
    const test::SimulatedRun alkanes{{test::Alkane(8, 40), test::Alkane(9, 80), test::Alkane(10, 120)}};
    const QString ladder = FromPath(folder.Write("data files/ladder.cdf", test::ToNetCdf(alkanes.Scans())));
    const QString damaged = FromPath(folder.Write("data files/damaged.cdf", "no run"));
    // The first case fails on reading its input, the second on writing: its run is sound, but the
    // folder of the calibration does not exist. The exit codes 4 and 7 tell them apart.
    for (const auto& [run, calibration, exitCode, cause] :
         {std::tuple(damaged, folder / "damaged.CAL", 4, "damaged.cdf is not a valid netCDF file"),
          std::tuple(ladder, folder / "no such folder/ladder.CAL", 7, "No such file or directory")}) {
        const CalibrationOutcome outcome = BuildCalibration(engine.Companions(), run, FromPath(calibration), {});
        EXPECT_EQ(outcome.exitCode, exitCode) << run.toStdString();
        EXPECT_THAT(outcome.cause.toStdString(), testing::HasSubstr(cause));
    }
    const QString made = FromPath(folder / "data files/ladder.CAL");
    // The same ladder with a folder that exists succeeds, which shows that the destination alone
    // caused the failure above.
    EXPECT_EQ(BuildCalibration(engine.Companions(), ladder, made, {}).exitCode, 0);
    EXPECT_TRUE(fs::exists(ToPath(made)));
}

TEST_F(Analysis, AHiResRunOfAnInputThatCannotBeReadSaysWhy) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes of the UTF-16 text; a plain char pointer would end at the
    // first of them. The bytes are the mark FF FE and then "<?xml" at two bytes a character, 12 in
    // all.
    for (const auto& [name, bytes, cause] :
         {std::tuple("notes.txt", "no run"s, " is not a netCDF, mzML, mzXML or mzData file"),
          std::tuple("wide.mzML", "\xFF\xFE<\0?\0x\0m\0l\0"s,
                     " is written in UTF-16, which is not read. Save it as UTF-8.")}) {
        // Drops the message of the previous case, since the check below expects exactly one.
        messages.texts.clear();
        const fs::path file = folder.Write("data files/"s + name, bytes);
        // The start itself succeeds even for an unreadable input; the failure appears only in the
        // outcome that Wait returns.
        ASSERT_TRUE(RunHiResDeconvolution(engine, {.dataFile = FromPath(file)}, slot));
        ShowRunError(slot.Wait(), RunManner::Waited);
        EXPECT_THAT(messages.texts,
                    ElementsAre(FromPath(file.stem()) + " :  Error: reading input file\n" + FromPath(file) + cause));
    }
}

/// Survey scans across a peak of caffeine, three of them followed by its MS/MS spectrum.
std::vector<formats::Scan> CaffeineRun() {
    constexpr double precursor = 195.0877;
    constexpr int apex = 30;
    std::vector<formats::Scan> scans;
    // Numbers the scans from 1 in the order they are added, so survey and MS/MS scans share one
    // sequence.
    const auto add = [&](formats::Scan scan) {
        scan.number = static_cast<int>(scans.size()) + 1;
        scan.polarity = formats::Polarity::Positive;
        scans.push_back(std::move(scan));
    };
    for (int cycle = 0; cycle < 2 * apex; ++cycle) {
        // Dividing by 60.0 avoids integer division, which would give 0 for every cycle. The times
        // run from 1 to about 1.98, with the apex, cycle 30, at 1.5.
        const double time = 1 + cycle / 60.0;
        // A Gaussian with a standard deviation of 3 cycles on a baseline of 100: 1,000,100 at the
        // apex and about 606,600 three cycles away.
        const double height = 100 + 1e6 * std::exp(-std::pow(cycle - apex, 2) / 18);
        add({.msLevel = 1,
             .retentionTime = time,
             .mz = {150, precursor, precursor + 1.0034},
             .intensities = {500, height, height / 10}});
        // True for the cycles 29, 30 and 31. The offset of 0.005 is less than the 1/60 between
        // survey scans, so the times keep rising.
        if (std::abs(cycle - apex) <= 1) {
            add({.msLevel = 2,
                 .retentionTime = time + 0.005,
                 .precursorMz = precursor,
                 .mz = {83.0604, 110.0713, 123.0427, 138.0662, precursor},
                 .intensities = {300, 1400, 350, 9990, 8000}});
        }
    }
    return scans;
}

TEST_F(Analysis, IdentifiesTheSpectraOfAnLcRun) {
    const QString file = FromPath(folder.Write("data files/coffee cup.1.mzML", test::ToMzMl(CaffeineRun())));
    ASSERT_TRUE(Shows(RunTandemSearch(engine, {.dataFile = file, .hybrid = true}, slot)));
    ASSERT_THAT(CellsOf(table, Name), ElementsAre("Caffeine"));
    EXPECT_THAT(CellsOf(table, HybridName), ElementsAre("Caffeine"));
    // One for each of the MS/MS scans that CaffeineRun places around the apex.
    EXPECT_EQ(table.Row(0)->nSpec, 3);
    // The MS/MS scans lie at about 1.488, 1.505 and 1.522, so the tolerance admits the apex or the
    // middle scan but neither of the outer ones.
    EXPECT_NEAR(table.ShownTime(0, true), 1.5, 0.01);
    // at() throws on an empty list, so a run that was not recorded fails the test instead of
    // reading past the end.
    EXPECT_TRUE(ListTandemRuns(engine.Companions(), DravoResultKind::Tandem).at(0).hybridMerged);

    // Its results are to take the place of those of the MS/MS run, which the user is asked to let go.
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::PeptideRun);
    // Set before the run starts, so that the question finds its answer waiting.
    messages.answers = {0};
    ASSERT_TRUE(
        Shows(RunTandemSearch(engine, {.dataFile = file, .kind = DravoResultKind::Peptide, .hybrid = true}, slot)));
    EXPECT_EQ(table.CountVisible(), 1);
    EXPECT_TRUE(table.HasHybridColumns());
}

// A disk that fills while a run writes its results stops the run with the reason that its program gave in the log,
// or, when the disk had no room even for that, with the system's reason why the folder of results cannot be written.
// The earlier results of the run's name stay whole either way, to be opened again, and the message says so.
TEST_F(Analysis, ARunOnAFullDiskSaysWhyAndKeepsTheEarlierResults) {
    // Copies the spectrum, because the vector it is taken from is a temporary that ends with this
    // statement.
    const auto toluene = formats::ReadSpectra(folder / "sources/mainlib.msp")[test::tolueneId - 1];
    const test::SimulatedRun gc{{{test::PeaksOf(toluene), 60}}};
    const EiRunRequest ei{.dataFile = FromPath(folder.Write("data files/gc.cdf", test::ToNetCdf(gc.Scans())))};
    const TandemRunRequest lc{.dataFile = FromPath(folder.Write("data files/lc.mzML", test::ToMzMl(CaffeineRun())))};
    // The error of a write that passes the process's file size limit. The text is taken from the
    // system, so the expected messages match its wording.
    const std::string tooLarge = std::generic_category().message(EFBIG);
    const std::string noFolder =
        "the folder of results " + (folder / "identifications").string() + " cannot be written: ";
    const std::string gcTold = "Error processing data. Error 3\n";
    const std::string hiResTold = "gc :  Error: decoding masses or saving related files\n";
    const std::string lcTold = "lc :  TIC error: cannot write to .tic file; maybe open in another application\n";
    enum class Run { Gc, HiRes, Lc };
    const struct {
        /// 600 bytes hold the log and the record of the run, not the chromatogram.
        rlim_t room;
        Run run;
        std::string told;
    } cases[] = {
        {600, Run::Gc, gcTold + "cannot write " + Result("gc.TIC").string() + ": " + tooLarge},
        {600, Run::Lc, lcTold + "cannot write " + Result("lc.TIC").string() + ": " + tooLarge},
        {0, Run::Gc, gcTold + noFolder + tooLarge},
        {0, Run::HiRes, hiResTold + noFolder + tooLarge},
    };
    for (const auto& [room, run, told] : cases) {
        SCOPED_TRACE(told);
        const std::string name = run == Run::Lc ? "lc" : "gc";
        // Used twice per case: first with room, to make the earlier results, then on the full
        // disk. Gc and HiRes share the name "gc", so they write over the same results.
        const auto start = [&] {
            return run == Run::Lc      ? RunTandemSearch(engine, lc, slot)
                   : run == Run::HiRes ? RunHiResDeconvolution(engine, ei, slot)
                                       : RunDeconvolution(engine, ei, slot);
        };
        ASSERT_TRUE(Shows(start()));
        const std::string earlierTable = ReadFile(Result(name + ".tsv"));
        const std::string earlierChromatogram = ReadFile(Result(name + ".TIC"));
        messages.texts.clear();
        {
            // The block bounds the life of the full disk: it covers the run and its report, and is
            // over before the results are read back and loaded.
            const test::FullDisk full(room);
            ASSERT_TRUE(start()) << messages.texts.join(u'\n').toStdString();
            ShowRunError(slot.Wait(), RunManner::Waited);
        }
        // Without room, the record that would reopen the run is also reported.
        ASSERT_FALSE(messages.texts.isEmpty());
        // The user learns that the failure has cost nothing of them.
        EXPECT_EQ(messages.texts.last(),
                  QString::fromStdString(told + "\nThe results of the earlier run of that name are back."));
        // Compares the whole contents, so a table that was cut short or partly rewritten would be
        // noticed.
        EXPECT_EQ(ReadFile(Result(name + ".tsv")), earlierTable);
        EXPECT_EQ(ReadFile(Result(name + ".TIC")), earlierChromatogram);
        const auto earlier = ReadRunFile(engine.Companions(), FromUtf8(name));
        ASSERT_TRUE(earlier);
        EXPECT_TRUE(Load(*earlier));
    }
}

// The hybrid stage adds its columns to the table of the first stage. A disk without room for the longer table leaves
// the first stage's results whole and listed, and the user learns why they lack the hybrid hits.
TEST_F(Analysis, AHybridStageOnAFullDiskSaysWhyAndKeepsTheFirstStage) {
    TandemRunRequest lc{.dataFile = FromPath(folder.Write("data files/lc.mzML", test::ToMzMl(CaffeineRun())))};
    ASSERT_TRUE(Shows(RunTandemSearch(engine, lc, slot)));
    const std::string plainTable = ReadFile(Result("lc.tsv"));
    // Room for the largest file of the first stage, so that stage can write its files again and
    // only the longer table fails. If the largest were a table of 2,000 bytes, one of 2,100 would
    // no longer fit. The test relies on the hybrid table exceeding this limit.
    rlim_t room = 0;
    for (const char* file : {"lc.TIC", "lc.mgf", "lc.tsv"})
        room = std::max<rlim_t>(room, fs::file_size(Result(file)));
    lc.hybrid = true;
    RunOutcome outcome;
    {
        const test::FullDisk full(room);
        ASSERT_TRUE(RunTandemSearch(engine, lc, slot));
        outcome = slot.Wait();
    }
    // A failed hybrid stage does not fail the run: the outcome counts as a success, yet
    // ShowRunError still has a message to give.
    ASSERT_TRUE(outcome.Succeeded()) << outcome.cause.toStdString();
    ShowRunError(outcome, RunManner::Waited);
    EXPECT_THAT(messages.texts, ElementsAre(QString::fromStdString(
                                    "lc :  Hybrid search failed; the results are without its hits\ncannot write " +
                                    Result("lc.tsv").string() + ": " + std::generic_category().message(EFBIG))));
    EXPECT_EQ(ReadFile(Result("lc.tsv")), plainTable);
    const auto listed = ReadRunFile(engine.Companions(), "lc");
    ASSERT_TRUE(listed);
    // The record must not claim hybrid columns that the table lacks.
    EXPECT_FALSE(listed->hybridMerged);
    EXPECT_TRUE(Load(*listed));
}

TEST_F(Analysis, OfMeasuredGcRuns) {
    SKIP_WITHOUT_REAL_DATA();
    UseMeasuredLibrary("ei-reference.msp", engine::LibraryKind::User, SearchKind::EiRun);
    ASSERT_TRUE(Shows(RunDeconvolution(engine, {EiAnalysis::NoRi, MeasuredRun("petrol.cdf"), {}, {}}, slot)));
    // C8H10 is listed twice because isomers share a formula; only the retention time tells the two
    // rows apart.
    for (const auto& [formula, time] :
         {std::pair("CH2Cl2", 1.97), {"C7H8", 4.18}, {"C8H10", 6.43}, {"C8H10", 7.32}, {"C9H12", 10.43}})
        EXPECT_GE(Find(formula, time), 0) << formula << " at " << time;

    const QString ladder = MeasuredRun("pyrolysate-ladder.cdf");
    const QString calibration = MakeCalibrationFileName(ladder);
    ASSERT_EQ(BuildCalibration(engine.Companions(), ladder, calibration, {}).exitCode, 0);
    // The ladder is analysed with the calibration made from itself, so its alkanes and the
    // compound checked below come from the same measurement.
    ASSERT_TRUE(Shows(RunDeconvolution(engine, {EiAnalysis::WithCalibration, ladder, calibration, {}}, slot)));
    const EiResultRow* vinylguaiacol = table.EiRow(Find("C9H10O2", 14.89));
    ASSERT_TRUE(vinylguaiacol);
    // Tridecane, with 13 carbons, has the index 1300 by definition, so a compound just behind it
    // belongs slightly above that.
    EXPECT_NEAR(vinylguaiacol->ri, 1302, 5) << "it follows tridecane closely";
}

TEST_F(Analysis, OfAMeasuredLcRun) {
    SKIP_WITHOUT_REAL_DATA();
    UseMeasuredLibrary("msms-reference.msp", engine::LibraryKind::Tandem, SearchKind::MsMsRun);
    // The hybrid search is part of this run, so the rows found below come from a table that also
    // carries its columns.
    ASSERT_TRUE(Shows(RunTandemSearch(engine, {.dataFile = MeasuredRun("S30657.mzML"), .hybrid = true}, slot)));
    EXPECT_TRUE(table.HasHybridColumns());
    EXPECT_GE(Find("C10H13N5O4", 6.42), 0) << "adenosine";
    EXPECT_GE(Find("C9H11NO3", 8.95), 0) << "tyrosine";
}

}  // namespace
}  // namespace zarnms
