#include "deconv/model/runs/run_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <span>

#include "base/files.h"
#include "base/process.h"
#include "deconv/model/runs/run_settling.h"
#include "results/run_fixture.h"
#include "support/failing_calls.h"
#include "support/full_disk.h"

namespace zarnms {
namespace {

struct RunFiles : test::RunFixture {
    /// The results folder holds only an earlier run of t, done, with these files, which are set aside for a new run.
    void SetAsideAnEarlierRun(const RunRecord& earlier, std::span<const char* const> results) {
        fs::remove_all(Result(""));
        fs::create_directory(Result(""));
        for (const char* name : results)
            WriteResult(name, "earlier");
        ASSERT_TRUE(WriteRunFile(engine.Companions(), earlier));
        ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
    }
};

QStringList NamesOfRuns(const std::vector<RunRecord>& runs) {
    QStringList names;
    for (const RunRecord& run : runs)
        names += run.resultName;
    return names;
}

TEST_F(RunFiles, KeepARunAndReportItsOptions) {
    RunRecord ei{.inputPath = "/läufe/a b.cdf",
                 .resultName = "a b",
                 .calibrationFile = "/c.CAL",
                 .highResolution = true,
                 .deconvolution = {.combineScans = 3},
                 .optionsValid = true};
    ei.SetLibraries({"mainlib", "big#2", "big#22", "#"});
    ei.KeepIdentities(engine.Libraries());
    const std::int64_t mainlib = engine.Libraries()[engine.Libraries().FindByName("mainlib")].identity;
    ASSERT_NE(mainlib, 0);
    RunRecord tandem{.inputPath = "/t.mzML",
                     .resultName = "t",
                     .kind = DravoResultKind::Tandem,
                     .polarity = RunPolarity::Negative,
                     .hybridMerged = true,
                     .tandem = {20, 0.01, ToleranceUnits::Ppm, ToleranceUnits::Mz, 0.5},
                     .optionsValid = true};
    for (RunRecord* run : {&ei, &tandem}) {
        ASSERT_TRUE(WriteRunFile(engine.Companions(), *run));
        const RunRecord read = ReadRunFile(engine.Companions(), run->resultName).value();
        run->fileTime = read.fileTime;
        EXPECT_EQ(read, *run);
        run->fileTime = QDateTime({2025, 3, 7}, {12, 0});
    }
    EXPECT_EQ(
        ReadFile(Result("a b.run")),
        "\"/läufe/a b.cdf\"\t\"a b\"\t0\t32\r\n12\t16974081\t0\t2\t20\t2\t1\t\"/c.CAL\"\r\nmainlib\tbig#22\t#\r\n" +
            std::to_string(mainlib) + "\t0\t0\r\n");
    EXPECT_EQ(ReadFile(Result("t.run")), "\"/t.mzML\"\t\"t\"\t1\t65\r\n20\t1\t0.01\t0\t0.5\r\n\r\n");
    const std::string whole = ReadFile(Result("a b.run"));
    for (const std::size_t cut : {std::size_t{2}, std::size_t{4}}) {
        folder.Write("identifications/a b.run", whole.substr(0, whole.size() - cut));
        EXPECT_EQ(ReadRunFile(engine.Companions(), "a b").value().libraryIdentities, std::vector<std::int64_t>())
            << cut;
    }
    EXPECT_EQ(FormatRunOptions(tandem).simplified(),
              "Mode: MS/MS Hybrid Polarity: Negative Precursor tolerance: 20 PPM Fragment tolerance: 0.01 Da "
              "Min Abundance: 0.5% Libraries: Date: March 07, 2025");
    EXPECT_EQ(FormatRunOptions(ei).simplified(),
              "Mode: Hires Calibration file: /c.CAL RI tolerance: 20 RI penalty rate: Average Component width: 12 "
              "Adjacent peak subtruction: One Resolution: Medium Sensitivity: Medium Shape requirements: Medium "
              "Combine scans: 3 Min m/z: 1 Libraries: mainlib; big#22; #; Date: March 07, 2025");
}

TEST_F(RunFiles, ListOnlyWholeRunsNewestFirst) {
    int age = 0;
    const auto add = [&](const std::string& name, std::string_view record, std::initializer_list<const char*> files) {
        WriteResult(name + ".RUN", record);
        fs::last_write_time(Result(name + ".RUN"), fs::file_time_type::clock::now() - std::chrono::hours(++age));
        for (const char* extension : files)
            WriteResult(name + extension, "");
    };
    const char* const ei = "\"in\"\t\"../elsewhere\"\t0\t3\n";
    add("new", ei, {".elu", ".TSV"});
    add("earlier", ei, {".ELU", ".tsv"});
    add("no table", ei, {".ELU"});
    add("damaged", "in\t0\n", {".ELU", ".tsv"});
    add("peptides", "\"in\"\t\"p\"\t2\t0\n", {".ELU", ".mgf", ".tsv"});
    add("cut", "", {".mgf", ".tsv"});
    add("damaged without table", "", {".ELU"});
    // A run that goes on has its table and spectra before its record.
    for (const char* file : {"going on.ELU", "going on.tsv"})
        WriteResult(file, "");
    EXPECT_EQ(NamesOfRuns(ListEiRuns(engine.Companions())), (QStringList{"new", "earlier"}));
    EXPECT_EQ(NamesOfRuns(ListTandemRuns(engine.Companions(), DravoResultKind::Peptide)), QStringList{"peptides"});
    EXPECT_TRUE(ListTandemRuns(engine.Companions(), DravoResultKind::Tandem).empty());

    // Those offered to be opened or deleted also hold the runs whose record cannot be read, in their place by its time;
    // which kind of tandem run one was is not known, so both lists hold it.
    const std::vector<RunRecord> eiRuns = ListRunsToOffer(engine.Companions(), DravoResultKind::Ei);
    EXPECT_EQ(NamesOfRuns(eiRuns), (QStringList{"new", "earlier", "damaged"}));
    EXPECT_FALSE(eiRuns.at(1).recordUnreadable);
    EXPECT_TRUE(eiRuns.at(2).recordUnreadable);
    EXPECT_EQ(eiRuns.at(2).fileTime, QFileInfo(Result("damaged.RUN")).lastModified());
    EXPECT_EQ(NamesOfRuns(ListRunsToOffer(engine.Companions(), DravoResultKind::Peptide)),
              (QStringList{"peptides", "cut"}));
    const std::vector<RunRecord> tandem = ListRunsToOffer(engine.Companions(), DravoResultKind::Tandem);
    EXPECT_EQ(NamesOfRuns(tandem), QStringList{"cut"});
    EXPECT_EQ(tandem.at(0).kind, DravoResultKind::Tandem);
    EXPECT_EQ(UnreadableRecordReason(engine.Companions(), "damaged"), "their record damaged.RUN cannot be read");
    EXPECT_TRUE(FormatRunOptions(ListEiRuns(engine.Companions()).at(0)).startsWith("No options\r\n"));
    EXPECT_TRUE(ListEiRuns(engine.Companions()).at(0).fileCutShort) << "it lacks the line of libraries";
}

TEST_F(RunFiles, DeletingSparesTheInputAndReportsFailure) {
    for (const char* name : {"a.mzXML", "a.ELU", "a.tsv", "a.tic", "A.tsv", "a.b.tsv", "a.log/in the way"})
        WriteResult(name, "");
    ASSERT_TRUE(WriteRunFile(engine.Companions(), {.inputPath = FromPath(Result("./a.mzXML")), .resultName = "a"}));
    EXPECT_FALSE(DeleteRunFiles(engine.Companions(), "a"));
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(ListEiRuns(engine.Companions()).size(), 1);

    fs::remove_all(Result("a.log"));
    EXPECT_TRUE(DeleteRunFiles(engine.Companions(), "a"));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(Result("")))
        left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"a.mzXML", "A.tsv", "a.b.tsv"}));
}

TEST_F(RunFiles, EarlierResultsThatCannotComeBackWaitAsideWhole) {
    for (const char* name : {"t.ELU", "t.tsv"})
        WriteResult(name, "earlier");
    ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
    // What the failed run left in the place of one of them cannot be removed.
    WriteResult("t.tsv/in the way", "");

    SettleRunFiles(engine.Companions(), "t", "/t.cdf", false);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("cannot be put back")) << messages.texts[0].toStdString();
    EXPECT_FALSE(fs::exists(Result("t.ELU"))) << "the files of a run come back together or not at all";

    fs::remove_all(Result("t.tsv"));
    SettleRunFiles(engine.Companions(), "t", "/t.cdf", false);
    for (const char* name : {"t.ELU", "t.tsv"})
        EXPECT_EQ(TryReadFile(Result(name)), "earlier") << name;
    EXPECT_FALSE(fs::exists(Result(".earlier")));
}

TEST_F(RunFiles, ARunWithoutANameLeavesTheEarlierFilesOfOtherRunsAlone) {
    for (const char* name : {"t.ELU", "t.tsv"})
        WriteResult(name, "earlier");
    ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));

    EXPECT_FALSE(SetAsideRunFiles(engine.Companions(), "", "/", DravoResultKind::Ei));
    EXPECT_FALSE(SetAsideRunFiles(engine.Companions(), "..", "/runs/..", DravoResultKind::Ei));
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].contains("gives no name")) << messages.texts[0].toStdString();
    // A file of Linux may have a backslash in its name.
    EXPECT_TRUE(SetAsideRunFiles(engine.Companions(), "a\\b", "/runs/a\\b.cdf", DravoResultKind::Ei));
    SettleRunFiles(engine.Companions(), "t", "/t.cdf", false);
    for (const char* name : {"t.ELU", "t.tsv"})
        EXPECT_EQ(TryReadFile(Result(name)), "earlier") << name;
}

// A run in the background goes on when the program ends, and nobody is left to write its record at its end.
TEST_F(RunFiles, ARunThatOutlivesTheProgramIsListedOnceItsTableIsThere) {
    const RunRecord earlier{.inputPath = "/t.cdf", .resultName = "t", .optionsValid = true};
    RunRecord later = earlier;
    later.deconvolution.combineScans = 3;
    for (const char* name : {"t.ELU", "t.tsv"})
        WriteResult(name, "earlier");
    ASSERT_TRUE(WriteRunFile(engine.Companions(), earlier));

    ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
    ChildProcess run("sleep", std::vector<std::string>{"60"});
    KeepRunForLater(engine.Companions(), later, ProcessIdentity(run.Id()));
    WriteResult("t.ELU", "later");
    EXPECT_TRUE(ListEiRuns(engine.Companions()).empty()) << "its table is not there yet";
    const OutlivingRuns goingOn = SettleRunsThatOutlivedTheProgram(engine.Companions());
    EXPECT_TRUE(goingOn.goingOn);
    EXPECT_TRUE(goingOn.ended.empty());
    WriteResult("t.tsv", "later");
    // Its program may yet fail, as when the search that wrote the table ends with an error.
    EXPECT_TRUE(SettleRunsThatOutlivedTheProgram(engine.Companions()).ended.empty()) << "its process goes on";
    run.Stop();
    // The window offers it, as it offers a run that ends in the background.
    const OutlivingRuns done = SettleRunsThatOutlivedTheProgram(engine.Companions());
    ASSERT_EQ(done.ended.size(), 1);
    EXPECT_EQ(done.ended[0].deconvolution.combineScans, 3);
    EXPECT_FALSE(done.goingOn);
    EXPECT_TRUE(SettleRunsThatOutlivedTheProgram(engine.Companions()).ended.empty()) << "it is offered once";
    const auto runs = ListEiRuns(engine.Companions());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].deconvolution.combineScans, 3);
    EXPECT_EQ(TryReadFile(Result("t.tsv")), "later");
    EXPECT_FALSE(fs::exists(Result(".earlier")));

    // One that goes on keeps the next run of its name from starting, since the two would write the same files.
    ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
    KeepRunForLater(engine.Companions(), earlier, ProcessIdentity(getpid()));
    WriteResult("t.ELU", "going on");
    EXPECT_FALSE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("\"t\", started before the program last ended, is still going on"));
    EXPECT_EQ(TryReadFile(Result("t.ELU")), "going on");
    EXPECT_TRUE(ListEiRuns(engine.Companions()).empty());
    messages.texts.clear();

    // One that left no table gives the earlier results back to the next run of its name, and its record goes.
    ChildProcess ended("true", {});
    KeepRunForLater(engine.Companions(), earlier, ProcessIdentity(ended.Id()));
    ended.Wait();
    ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
    SettleRunFiles(engine.Companions(), "t", "/t.cdf", false);
    EXPECT_EQ(ListEiRuns(engine.Companions()).at(0).deconvolution.combineScans, 3);
    EXPECT_FALSE(fs::exists(Result(".earlier")));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// The hybrid stage rewrites the table of its first stage, so while it goes on the table is no sign that the run has
// ended, and a new run of its name would write the same files.
TEST_F(RunFiles, AHybridStageThatOutlivesTheProgramIsListedOnceItHasEnded) {
    const RunRecord run{
        .inputPath = "/t.mzML", .resultName = "t", .kind = DravoResultKind::Tandem, .optionsValid = true};
    for (const char* name : {"t.mgf", "t.tsv"})
        WriteResult(name, "earlier");
    ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.mzML", DravoResultKind::Tandem));
    WriteResult("t.mgf", "first stage");
    WriteResult("t.tsv", "Num\tScore\r\n");
    KeepRunForLater(engine.Companions(), run, ProcessIdentity(getpid()), true);

    EXPECT_TRUE(ListTandemRuns(engine.Companions(), DravoResultKind::Tandem).empty());
    EXPECT_FALSE(SetAsideRunFiles(engine.Companions(), "t", "/t.mzML", DravoResultKind::Tandem));
    EXPECT_EQ(TryReadFile(Result("t.mgf")), "first stage");
    messages.texts.clear();

    ChildProcess ended("true", {});
    KeepRunForLater(engine.Companions(), run, ProcessIdentity(ended.Id()), true);
    ended.Wait();
    WriteResult("t.tsv", ">remark\r\nNum\tScore\tHScore\r\n");
    const auto runs = ListTandemRuns(engine.Companions(), DravoResultKind::Tandem);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].hybridMerged);
    EXPECT_FALSE(fs::exists(Result(".earlier")));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// The hybrid stage replaces the table of its first stage whole or not at all, so one that fails, or ends before it can
// record how, once the program has gone, leaves the run with its first stage's hits: it is listed, and the user is
// told.
TEST_F(RunFiles, AHybridStageThatFailsOnceTheProgramHasGoneLeavesTheFirstStagesHits) {
    const RunRecord run{
        .inputPath = "/t.mzML", .resultName = "t", .kind = DravoResultKind::Tandem, .optionsValid = true};
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "failed" : "killed");
        messages.texts.clear();
        ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.mzML", DravoResultKind::Tandem));
        WriteResult("t.mgf", "first stage");
        WriteResult("t.tsv", "Num\tScore\r\n");
        WriteResult("t.log", "hybrun: cannot merge the hits\r\n");
        ChildProcess ended("true", {});
        const std::string identity = ProcessIdentity(ended.Id());
        KeepRunForLater(engine.Companions(), run, identity, true, false, "hybrun");
        if (recorded)
            WriteResult("t.end", "4\n" + identity + "\n");
        ended.Wait();
        const auto runs = ListTandemRuns(engine.Companions(), DravoResultKind::Tandem);
        ASSERT_EQ(runs.size(), 1);
        EXPECT_FALSE(runs[0].hybridMerged);
        EXPECT_FALSE(fs::exists(Result(".earlier")));
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].startsWith("t :  Hybrid search failed; the results are without its hits"));
        EXPECT_TRUE(
            messages.texts[0].contains(recorded ? "cannot merge the hits" : "hybrun ended before it could record how"))
            << messages.texts[0].toStdString();
    }
}

// The disk may have filled up by the end of a run that succeeded: its record cannot be written then, but the one that
// has waited for it since its start, as for a run that outlives the program, can take its place.
TEST_F(RunFiles, ARunThatEndsOnAFullDiskIsKeptByTheRecordThatWaitedForIt) {
    RunRecord run{.inputPath = "/t.cdf", .resultName = "t", .optionsValid = true};
    run.deconvolution.combineScans = 3;
    ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
    KeepRunForLater(engine.Companions(), run, ProcessIdentity(getpid()));
    for (const char* name : {"t.ELU", "t.tsv"})
        WriteResult(name, "later");
    {
        const test::FullDisk full(0);
        EXPECT_TRUE(KeepFinishedRun(engine.Companions(), run));
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
    const std::vector<RunRecord> listed = ListEiRuns(engine.Companions());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].deconvolution.combineScans, 3);
    EXPECT_FALSE(fs::exists(Result(".earlier")));
}

// Files that killed programs left half written in the folder of results go once nothing can own them: at the end of a
// run and at a list of runs while none goes on. Those of a writer that goes on stay.
TEST_F(RunFiles, WhatKilledProgramsLeftGoesOnceNothingOwnsIt) {
    ChildProcess ended("true", {});
    const std::string dead = std::to_string(ended.Id());
    ended.Wait();
    const std::string leftovers[] = {".t.tsv." + dead + "-0.tmp", ".t.mgf." + dead + ".pieces/t.1.mgf", "t.mgf.hits"};
    const auto left = [&] {
        std::vector<std::string> there;
        for (const std::string& name : leftovers) {
            if (fs::exists(Result(name)))
                there.push_back(name);
        }
        return there;
    };
    for (const bool atTheRunsEnd : {true, false}) {
        SCOPED_TRACE(atTheRunsEnd ? "at the end of a failed run" : "at a list of runs");
        // Made first, as each would clear what killed writers left beside it.
        AtomicFile beingWritten(Result("u.tsv"));
        const ProcessFolder piecesBeingSearched(Result("u.mgf"), ".pieces");
        for (const std::string& name : leftovers)
            WriteResult(name, "half");
        if (atTheRunsEnd) {
            ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.mzML", DravoResultKind::Tandem));
            SettleRunFiles(engine.Companions(), "t", "/t.mzML", false, "t :  Error 3");
        } else {
            static_cast<void>(ListEiRuns(engine.Companions()));
        }
        // Only the run's own scratch table goes at its end; a list leaves it, since it names no run that has ended.
        EXPECT_EQ(left(), atTheRunsEnd ? std::vector<std::string>{} : std::vector<std::string>{"t.mgf.hits"});
        EXPECT_TRUE(fs::exists(piecesBeingSearched.Path()));
        beingWritten.Write("on");
        beingWritten.Commit();
        EXPECT_EQ(ReadFile(Result("u.tsv")), "on");
        fs::remove(Result("t.mgf.hits"));
    }
}

// The program may be killed, or the power cut, at any step of settling a run that has ended: the run is then offered
// whole as what it was, done or failed, and never as done with some of its files gone.
TEST_F(RunFiles, ARunSettledWhenTheProgramIsKilledComesBackAsWhatItWas) {
    const RunRecord earlier{.inputPath = "/t.cdf", .resultName = "t", .optionsValid = true};
    RunRecord later = earlier;
    later.deconvolution.combineScans = 3;
    const char* const results[] = {"t.ELU", "t.tsv", "t.TIC"};
    for (const bool succeeded : {true, false}) {
        for (const test::SystemCall call : {test::SystemCall::Rename, test::SystemCall::Remove}) {
            bool killed = true;
            for (int nth = 1; killed; ++nth) {
                SCOPED_TRACE(testing::Message() << (succeeded ? "done" : "failed") << ", killed at call "
                                                << static_cast<int>(call) << " #" << nth);
                ASSERT_NO_FATAL_FAILURE(SetAsideAnEarlierRun(earlier, results));
                ChildProcess ended("true", {});
                KeepRunForLater(engine.Companions(), later, ProcessIdentity(ended.Id()));
                ended.Wait();
                for (const char* name : results)
                    WriteResult(name, "later");
                WriteResult("t.log", "why");

                const pid_t program = fork();
                if (program == 0) {
                    const test::SignalAtCall kill(call, SIGKILL, nth);
                    if (succeeded)
                        static_cast<void>(KeepFinishedRun(engine.Companions(), later));
                    else
                        SettleRunFiles(engine.Companions(), "t", "/t.cdf", false, "t :  Error 3");
                    _exit(0);
                }
                int status = 0;
                ASSERT_EQ(waitpid(program, &status, 0), program);
                killed = WIFSIGNALED(status);
                messages.texts.clear();

                // Killed before its first step, a failed run whose table is there has left no word of its failure,
                // and is taken for done, as one that the program did not see to its end.
                const bool done = succeeded || (call == test::SystemCall::Rename && nth == 1);
                const std::vector<RunRecord> listed = ListEiRuns(engine.Companions());
                ASSERT_EQ(listed.size(), 1);
                EXPECT_EQ(listed[0].deconvolution.combineScans, done ? 3 : 1);
                for (const char* name : results)
                    EXPECT_EQ(TryReadFile(Result(name)), done ? "later" : "earlier") << name;
                EXPECT_EQ(TryReadFile(Result("t.log")), "why");
                EXPECT_FALSE(fs::exists(Result(".earlier")));
                // One that was cut short in the middle of its failure says so, and why once it has noted that.
                if (!messages.texts.isEmpty()) {
                    EXPECT_FALSE(done);
                    ASSERT_EQ(messages.texts.size(), 1);
                    EXPECT_THAT(messages.texts[0].toStdString(),
                                testing::AnyOf(testing::HasSubstr("are back.\nt :  Error 3\nIts log may tell why"),
                                               testing::HasSubstr("are back.\nIts log may tell why")));
                }
            }
        }
    }
}

// A run whose waiting record could not be written, as on a disk full at its start, leaves nothing but its earlier
// files to say what it was. Killed as they come back after its failure, it leaves some of them back already, and
// neither the next start nor the next run of that name may take those for the failed run's own.
TEST_F(RunFiles, EarlierFilesPutBackBeforeAKillStayWithoutAWaitingRecord) {
    const RunRecord earlier{.inputPath = "/t.cdf", .resultName = "t", .optionsValid = true};
    const char* const results[] = {"t.ELU", "t.tsv", "t.TIC"};
    bool killed = true;
    for (int nth = 1; killed; ++nth) {
        SCOPED_TRACE(testing::Message() << "killed at rename #" << nth);
        ASSERT_NO_FATAL_FAILURE(SetAsideAnEarlierRun(earlier, results));
        {
            const test::FullDisk full(0);
            KeepRunForLater(engine.Companions(), earlier, ProcessIdentity(getpid()));
        }
        WriteResult("t.ELU", "later");
        WriteResult("t.log", "why");

        const pid_t program = fork();
        if (program == 0) {
            const test::SignalAtCall kill(test::SystemCall::Rename, SIGKILL, nth);
            SettleRunFiles(engine.Companions(), "t", "/t.cdf", false, "t :  Error 3");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        killed = WIFSIGNALED(status);

        // Once the failed run's files have gone, the next start finishes giving the earlier ones back, and says so.
        const bool settledAtStart = ListEiRuns(engine.Companions()).size() == 1;
        EXPECT_EQ(settledAtStart, !fs::exists(Result(".earlier")));
        if (settledAtStart && killed) {
            ASSERT_EQ(messages.texts.size(), 1);
            EXPECT_TRUE(messages.texts[0].contains("ended without results. The results of the earlier run"));
        }
        // The next run of that name sets the earlier files aside whole, and gives them back whole when it fails.
        ASSERT_TRUE(SetAsideRunFiles(engine.Companions(), "t", "/t.cdf", DravoResultKind::Ei));
        for (const char* name : results)
            EXPECT_FALSE(fs::exists(Result(name))) << name << " is aside";
        SettleRunFiles(engine.Companions(), "t", "/t.cdf", false);
        const std::vector<RunRecord> listed = ListEiRuns(engine.Companions());
        ASSERT_EQ(listed.size(), 1);
        for (const char* name : results)
            EXPECT_EQ(TryReadFile(Result(name)), "earlier") << name;
        EXPECT_FALSE(fs::exists(Result(".earlier")));
        messages.texts.clear();
    }
}

}  // namespace
}  // namespace zarnms
