// The launching of runs, with scripts in place of the companion programs.

#include <QDir>
#include <QTest>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "deconv/model/runs/ei_runs.h"
#include "deconv/model/runs/helper_process.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/tandem_runs.h"
#include "results/run_fixture.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

struct Runs : test::RunFixture {
    Runs() {
        for (const char* program :
             {"Pelvorn/Pelvorn64", "Pelvorn/hybrun", "RunKelpa/RunKelpa", "RunDravo/RunDravo", "RunDravo/cluster"})
            Install(program, "");
        engine.Companions() = CompanionPrograms::Find(engine.WorkFolder(), engine.WorkFolder());
    }

    /// The script notes its arguments in its working folder, and prints its name. As a companion program does, it
    /// may record its end where it is asked to, with `record_end CODE`.
    void Install(const fs::path& program, const std::string& body) const {
        const std::string recordEnd =
            "record_end() { start=$(sed 's/.*) //' /proc/$$/stat | cut -d' ' -f20); printf '%s\\n%s %s %s\\n' "
            "\"$1\" $$ \"$start\" \"$(cat /proc/sys/kernel/random/boot_id)\" > \"$ZARNMS_END_RECORD.tmp\"; "
            "mv \"$ZARNMS_END_RECORD.tmp\" \"$ZARNMS_END_RECORD\"; }\n";
        const std::string script = "#!/bin/sh\n" + recordEnd + "printf '%s|' \"$@\" > arguments\necho " +
                                   program.filename().string() + '\n' + body;
        fs::permissions(folder.Write(program, script), fs::perms::owner_all);
    }

    /// A user library in a folder of that name, the only one that runs of tandem spectra search. The list keeps its
    /// name in lower case.
    void SearchOnly(const std::string& name) {
        const fs::path library = folder.Path() / name;
        fs::create_directory(library);
        ASSERT_TRUE(engine.Libraries().Add(FromPath(library), FromPath(name), LibraryKind::User));
        engine.Libraries().SetSearchOrder({FromPath(name).toLower()}, SearchKind::MsMsRun);
    }

    /// A run of the program in the folder of RunDravo or of RunKelpa, in its place for this one run, to its end.
    RunOutcome RunOf(const fs::path& program, const std::string& body) {
        Install(program, body);
        const bool started = program.parent_path() != "RunDravo" ? RunTandemSearch(engine, tandem, slot)
                             : program.filename() == "cluster"
                                 ? RunHiResDeconvolution(engine, {.dataFile = "/e.cdf"}, slot)
                                 : RunDeconvolution(engine, {.dataFile = "/e.cdf"}, slot);
        EXPECT_TRUE(started);
        return started ? slot.Wait() : RunOutcome();
    }

    /// With "~" for the work folder.
    std::string Text(const fs::path& file) const {
        return ReplaceAll(ReadFile(folder / file), folder.Path().native(), "~");
    }

    const EiRunRequest ei{EiAnalysis::WithCalibration, "/My Data/$run \"7\".cdf", "/My Data/x.CAL", {}};
    TandemRunRequest tandem{"/My Data/t.1.mzML", DravoResultKind::Tandem, RunPolarity::Negative, true};
};

TEST_F(Runs, DeconvolutionPassesItsSettingsAndIsRecorded) {
    WriteResult("$run \"7\".log", "of an earlier run");
    ASSERT_TRUE(RunDeconvolution(engine, ei, slot));
    EXPECT_FALSE(RunDeconvolution(engine, ei, slot)) << "one at a time";
    const RunOutcome outcome = slot.Wait();
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(Text("RunDravo/arguments"),
              "/My Data/$run \"7\".cdf|/c:/My Data/x.CAL|/o:~/identifications|/w:12|/p:16974081|/ri:sat20rAV|"
              "/cs:1|/sd:0|/mz:1|/ro:~|/s:~/Pelvorn/Pelvorn64|/l:~/mainlib|/l:~/replib|");
    EXPECT_EQ(ReadFile(Result("$run \"7\".log")), "RunDravo\n");
    EXPECT_THAT(ReadRunFile(engine.Companions(), outcome.run.resultName).value().libraries,
                ElementsAre("mainlib", "replib"));

    const HiResParams params{.depthOfAnalysis = 7, .resolution = 3, .sensitivity = 0};
    ASSERT_TRUE(RunHiResDeconvolution(engine, {EiAnalysis::NoRi, "/h.cdf", "/unused.CAL", params}, slot));
    EXPECT_TRUE(slot.Wait().run.highResolution);
    EXPECT_EQ(Text("RunDravo/arguments"),
              "/r:/h.cdf|/a:~/RunDravo|/o:~/identifications|/s:~/Pelvorn/Pelvorn64|/l:~/mainlib|/l:~/replib|/root:~|/"
              "t:0.1|/m:20000|"
              "/b:0.0001|/e:1|/z:-3|/acw:12|/aaps:One|/as:Ultra_High|/asr:Medium|/j:1|/mmz:1|/ri:sat20rAV|/level:0.2|");
}

TEST_F(Runs, EveryEndingFreesTheSlotAndIsReported) {
    const auto finish = [&](bool started, RunManner manner) {
        ASSERT_TRUE(started);
        const RunOutcome outcome = slot.Wait();
        EXPECT_FALSE(slot.IsBusy() || slot.Poll() || ReadRunFile(engine.Companions(), outcome.run.resultName));
        ShowRunError(outcome, manner);
    };
    Install("RunDravo/RunDravo", "echo 'RunDravo: the file is truncated'\nexit 3");
    // cluster tells on its standard error alone what goes wrong before it begins its log.
    Install("RunDravo/cluster", "echo 'cluster: the output folder \"/r\" does not exist' >&2\nexit 12");
    // RunKelpa's other lines begin as its reason does.
    Install("RunKelpa/RunKelpa",
            "echo 'RunKelpa: reading t.1.mzML'\n"
            "echo 'RunKelpa: t.1.mzML holds no MS/MS spectra' >&2\nexit 20");
    const EiRunRequest request{.dataFile = "/e.cdf"};
    finish(RunDeconvolution(engine, request, slot), RunManner::Waited);
    finish(RunHiResDeconvolution(engine, request, slot), RunManner::Waited);
    finish(RunTandemSearch(engine, tandem, slot), RunManner::InBackground);
    for (const char* program : {"RunDravo/RunDravo", "RunDravo/cluster", "RunKelpa/RunKelpa"})
        fs::remove(folder / program);
    finish(RunDeconvolution(engine, request, slot), RunManner::InBackground);
    EXPECT_THAT(ReadFile(Result("e.log")), HasSubstr("Cannot start"));
    finish(RunHiResDeconvolution(engine, request, slot), RunManner::InBackground);
    finish(RunTandemSearch(engine, tandem, slot), RunManner::Waited);
    const auto notStarted = [&](const char* program) {
        return QString::fromStdString("Cannot start " + (folder / program).string() + ": No such file or directory");
    };
    EXPECT_THAT(messages.texts, ElementsAre("Error processing data. Error 3\nthe file is truncated",
                                            "e :  Unrecognized error\nthe output folder \"/r\" does not exist",
                                            "t :  No tandem spectra\nt.1.mzML holds no MS/MS spectra",
                                            "Error processing of \"e\"\n" + notStarted("RunDravo/RunDravo"),
                                            "e :  Unrecognized error\n" + notStarted("RunDravo/cluster"),
                                            "t :  Error processing data\n" + notStarted("RunKelpa/RunKelpa")));
    EXPECT_FALSE(fs::exists(folder / "Pelvorn/arguments")) << "no hybrid stage follows a failure";
}

// A program that is killed, by the user or for want of memory, or that crashes, writes no reason to its log: the
// signal is the reason, where the message would otherwise name the run alone.
TEST_F(Runs, ARunWhoseProgramASignalEndedSaysSo) {
    Install("RunDravo/RunDravo", "kill -KILL $$");
    Install("RunKelpa/RunKelpa", "kill -SEGV $$");
    ASSERT_TRUE(RunDeconvolution(engine, {.dataFile = "/e.cdf"}, slot));
    ShowRunError(slot.Wait(), RunManner::InBackground);
    tandem.hybrid = false;
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    ShowRunError(slot.Wait(), RunManner::Waited);
    EXPECT_THAT(messages.texts, ElementsAre("Error processing of \"e\"\nRunDravo was ended by signal 9 (Killed)",
                                            "t :  Error processing data\nRunKelpa was ended by signal 11 "
                                            "(Segmentation fault)"));
}

// A table without hits looks the same whether the spectra matched too poorly or the libraries hold nothing to compare.
TEST_F(Runs, TheUserIsToldWhyASearchIdentifiedNothing) {
    const std::string why =
        "the libraries hold no spectrum within the precursor tolerance of any of the 3 spectra, so none could be "
        "identified";
    const std::string said = "echo 'Pelvorn64: 3 spectra searched'\nprintf 'Pelvorn64: " + why + "\\r\\n'\n";
    const struct {
        const char* program;
        std::string body;
        QString told;
    } cases[] = {
        {"RunDravo/RunDravo", said, QString::fromStdString("e :  " + why)},
        {"RunKelpa/RunKelpa", said + "exit 31", QString::fromStdString("t :  Pelvorn: no IDs in .tsv file\n" + why)},
        {"Pelvorn/hybrun", said, {}},
    };
    for (const auto& [program, body, told] : cases) {
        SCOPED_TRACE(program);
        messages.texts.clear();
        const RunOutcome outcome = RunOf(program, body);
        ShowRunError(outcome, RunManner::Waited);
        ShowWhyNothingWasIdentified(outcome);
        EXPECT_EQ(messages.texts, told.isEmpty() ? QStringList{} : QStringList{told});
        Install(program, "");
    }
}

// What the run's program noted of the data file reaches the user, who would otherwise take results of scans dropped or
// reordered for those of the file as it stands; a run that failed has its error to tell instead, and the search's
// own lines, whatever they hold, are no notes.
TEST_F(Runs, TheUserIsToldHowTheDataFileWasRead) {
    const std::string repeated = "Scans repeated in the file, taken once: 20";
    const std::string reordered = "Scans out of time order in the file, taken in order of time: 3";
    const std::string pause =
        "Nothing recorded from 15.00 to 17.50 min, a pause: the parts before and after were deconvolved as runs of "
        "their own";
    const struct {
        const char* program;
        std::string body;
        QStringList told;
    } cases[] = {
        {"RunDravo/RunDravo",
         "printf 'Running deconvolution..done\\nRunDravo: " + repeated + "\\r\\nRunDravo: " + reordered +
             "\\nPelvorn64: RunDravo: 5 spectra\\n'",
         {QString::fromStdString("e :  The data file was not read as it stands:\n" + repeated + '\n' + reordered)}},
        {"RunKelpa/RunKelpa",
         "echo 'Pelvorn64: RunKelpa: 3 spectra'\necho 'RunKelpa: 3 MS/MS spectra in ~/t.tsv'\necho 'RunKelpa: " +
             repeated + "'",
         {QString::fromStdString("t :  The data file was not read as it stands:\n" + repeated)}},
        // cluster writes its own log, in which its notes are among many other lines.
        {"RunDravo/cluster",
         "printf '2698 scans of whole masses\\nNote: " + repeated + "\\n676 components\\nNote: " + pause +
             "\\n' > ../identifications/e.log",
         {QString::fromStdString("e :  The data file was not read as it stands:\n" + repeated + '\n' + pause)}},
        {"RunDravo/RunDravo", "echo 'Running deconvolution..done'\necho 'RunDravo: " + repeated + "'\nexit 3", {}},
        {"RunDravo/RunDravo", "echo 'Running deconvolution..done'\necho 'Pelvorn64: 5 spectra'", {}},
    };
    for (const auto& [program, body, told] : cases) {
        SCOPED_TRACE(body);
        messages.texts.clear();
        const RunOutcome outcome = RunOf(program, body);
        ShowReadingNotes(outcome);
        EXPECT_EQ(messages.texts, told);
        Install(program, "");
    }
}

TEST_F(Runs, ARunReplacesTheEarlierResultsOfItsNameOnlyWhenItSucceeds) {
    const EiRunRequest gc{.dataFile = "/t.cdf"};
    Install("RunDravo/RunDravo", "for e in ELU tsv TIC; do echo ei > ../identifications/t.$e; done");
    ASSERT_TRUE(RunDeconvolution(engine, gc, slot));
    ASSERT_TRUE(slot.Wait().Succeeded());

    Install("RunKelpa/RunKelpa", "echo msms > \"$3/t.TIC\"; echo msms > \"$3/t.mgf\"; exit 20");
    tandem.hybrid = false;
    // The MS/MS run is of another data file, so the user is asked each time the EI results would go.
    messages.answers = {0, 0};
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    EXPECT_FALSE(slot.Wait().Succeeded());
    EXPECT_EQ(ReadFile(Result("t.TIC")), "ei\n");
    EXPECT_FALSE(fs::exists(Result("t.mgf")));
    EXPECT_EQ(ListEiRuns(engine.Companions()).size(), 1) << "the EI results can still be opened";
    EXPECT_EQ(ReadFile(Result("t.log")), "RunKelpa\n") << "the log tells why the new run failed";

    Install("RunKelpa/RunKelpa", "for e in mgf tsv TIC; do echo msms > \"$3\"/t.$e; done");
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    ASSERT_TRUE(slot.Wait().Succeeded());
    EXPECT_TRUE(ListEiRuns(engine.Companions()).empty());
    EXPECT_EQ(ListTandemRuns(engine.Companions(), DravoResultKind::Tandem).size(), 1);
    EXPECT_FALSE(fs::exists(Result("t.ELU")));
    EXPECT_FALSE(fs::exists(Result(".earlier")));
    EXPECT_EQ(messages.texts.size(), 2);
    messages.texts.clear();

    WriteResult(".earlier", "in the way");
    EXPECT_FALSE(RunTandemSearch(engine, tandem, slot));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("cannot start: its results cannot be written in"))
        << messages.texts[0].toStdString();
    EXPECT_EQ(ListTandemRuns(engine.Companions(), DravoResultKind::Tandem).size(), 1);
    EXPECT_EQ(ReadFile(Result(".earlier")), "in the way");
}

// "Probe 0.5mg.mzML" and "Probe 0.7mg.mzML" both keep their results as "Probe 0", and "a.cdf" and "a.mzXML" as "a".
TEST_F(Runs, ARunAsksBeforeReplacingTheResultsOfAnotherDataFile) {
    Install("RunKelpa/RunKelpa", "for e in mgf tsv TIC; do echo \"$2\" > \"$3/Probe 0.$e\"; done");
    Install("RunDravo/RunDravo", "for e in ELU tsv TIC; do echo \"$1\" > ../identifications/a.$e; done");
    Install("RunDravo/cluster", "for e in ELU tsv TIC; do echo \"$1\" > ../identifications/a.$e; done");
    const auto lc = [&](const char* file) {
        return RunTandemSearch(engine, {.dataFile = file, .kind = DravoResultKind::Tandem}, slot);
    };
    const auto gc = [&](const char* file) { return RunDeconvolution(engine, {.dataFile = file}, slot); };
    const auto hiRes = [&](const char* file) { return RunHiResDeconvolution(engine, {.dataFile = file}, slot); };
    const auto succeeds = [&](bool started) { return started && slot.Wait().Succeeded(); };

    ASSERT_TRUE(succeeds(lc("/data/Probe 0.5mg.mzML")));
    EXPECT_FALSE(lc("/data/Probe 0.7mg.mzML")) << "nobody said yes";
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::AllOf(HasSubstr("\"Probe 0\" are those of\n/data/Probe 0.5mg.mzML\n"),
                               HasSubstr("\n/data/Probe 0.7mg.mzML\n"), HasSubstr("Replace them?")));
    EXPECT_EQ(ReadFile(Result("Probe 0.tsv")), "/data/Probe 0.5mg.mzML\n");
    EXPECT_EQ(ListTandemRuns(engine.Companions(), DravoResultKind::Tandem).at(0).inputPath, "/data/Probe 0.5mg.mzML");
    EXPECT_FALSE(fs::exists(Result(".earlier")));
    messages.texts.clear();

    // The same data file again replaces its own results unasked.
    ASSERT_TRUE(succeeds(lc("/data/Probe 0.5mg.mzML")));
    EXPECT_TRUE(messages.texts.isEmpty());
    messages.answers = {0};
    ASSERT_TRUE(succeeds(lc("/data/Probe 0.7mg.mzML")));
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(ReadFile(Result("Probe 0.tsv")), "/data/Probe 0.7mg.mzML\n");
    messages.texts.clear();

    // So does another kind of run of the same data file, whose results would be listed in the place of these.
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::PeptideRun);
    EXPECT_FALSE(
        RunTandemSearch(engine, {.dataFile = "/data/Probe 0.7mg.mzML", .kind = DravoResultKind::Peptide}, slot));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("\"Probe 0\" are those of an MS/MS run of\n/data/Probe "
                                                           "0.7mg.mzML\nThe results of this peptide run take"));
    EXPECT_EQ(ListTandemRuns(engine.Companions(), DravoResultKind::Tandem).size(), 1);
    messages.texts.clear();

    // A data folder and the data file in it are one run's data.
    ASSERT_TRUE(succeeds(gc("/gc/a.D/DATA.MS")));
    ASSERT_TRUE(succeeds(hiRes("/gc/a.D/")));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_FALSE(gc("/gc/a.cdf"));
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(ReadFile(Result("a.tsv")), "/r:/gc/a.D\n");
}

// A run in the background goes on when the program closes, as any run does when the program crashes.
TEST_F(Runs, ARunThatOutlivesTheProgramIsReopenedOnceItIsDone) {
    const EiRunRequest gc{.dataFile = "/t.cdf"};
    Install("RunDravo/RunDravo", "for e in ELU tsv TIC; do echo earlier > ../identifications/t.$e; done");
    ASSERT_TRUE(RunDeconvolution(engine, gc, slot));
    ASSERT_TRUE(slot.Wait().Succeeded());

    Install(
        "RunDravo/RunDravo",
        "until [ -e go ]; do sleep 0.01; done\nfor e in ELU TIC tsv; do echo later > ../identifications/t.$e; done\n"
        "echo 'Running deconvolution..done'\necho 'RunDravo: Scans repeated in the file, taken once: 20'\n"
        "echo 'Pelvorn64: the libraries hold no spectrum of its kind, so none could be identified'\nrecord_end 0");
    {
        BackgroundRun ofTheClosedProgram(engine);
        ASSERT_TRUE(RunDeconvolution(engine, gc, ofTheClosedProgram));
    }
    EXPECT_TRUE(ListEiRuns(engine.Companions()).empty());
    folder.Write("RunDravo/go", "");
    // Once its process has ended, which nobody here reaps, as nobody would once the program has gone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return ListEiRuns(engine.Companions()).size() == 1; }));
    EXPECT_EQ(ReadFile(Result("t.ELU")), "later\n");
    EXPECT_FALSE(fs::exists(Result(".earlier")));
    // The user is told what the program that saw the run end would have told.
    const RunOutcome outcome = OutcomeOfEndedRun(engine.Companions(), ListEiRuns(engine.Companions()).at(0));
    ShowWhyNothingWasIdentified(outcome);
    ShowReadingNotes(outcome);
    EXPECT_THAT(
        messages.texts,
        ElementsAre("t :  the libraries hold no spectrum of its kind, so none could be identified",
                    "t :  The data file was not read as it stands:\nScans repeated in the file, taken once: 20"));
}

// Only the program that started a run learns its exit code, so one whose program fails after its table is there, or is
// killed then, once the program has gone, tells of its end itself: the run is given back as failed, and the user reads
// why, rather than finding a failed run's results listed as done.
TEST_F(Runs, ARunThatFailsAfterItsTableOnceTheProgramHasGoneIsGivenBack) {
    const EiRunRequest gc{.dataFile = "/t.cdf"};
    const struct {
        const char* ending;
        const char* told;
    } cases[] = {
        {"echo 'RunDravo: Pelvorn64 ended with exit code 7'\nrecord_end 7\nexit 7",
         "Error processing of \"t\"\nPelvorn64 ended with exit code 7"},
        {"kill -9 $$", "t :  RunDravo ended before it could record how"},
    };
    for (const auto& [ending, told] : cases) {
        SCOPED_TRACE(ending);
        messages.texts.clear();
        Install("RunDravo/RunDravo", "for e in ELU tsv TIC; do echo earlier > ../identifications/t.$e; done");
        ASSERT_TRUE(RunDeconvolution(engine, gc, slot));
        ASSERT_TRUE(slot.Wait().Succeeded());
        fs::remove(folder / "RunDravo/go");
        Install("RunDravo/RunDravo",
                "for e in ELU TIC tsv; do echo later > ../identifications/t.$e; done\n"
                "until [ -e go ]; do sleep 0.01; done\n" +
                    std::string(ending));
        {
            BackgroundRun ofTheClosedProgram(engine);
            ASSERT_TRUE(RunDeconvolution(engine, gc, ofTheClosedProgram));
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return TryReadFile(Result("t.tsv")) == "later\n"; }));
        folder.Write("RunDravo/go", "");
        ASSERT_TRUE(QTest::qWaitFor([this] {
            static_cast<void>(ListEiRuns(engine.Companions()));
            return !fs::exists(Result(".earlier"));
        }));
        ASSERT_EQ(ListEiRuns(engine.Companions()).size(), 1);
        for (const char* name : {"t.ELU", "t.tsv", "t.TIC"})
            EXPECT_EQ(TryReadFile(Result(name)), "earlier\n") << name;
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_THAT(messages.texts[0].toStdString(),
                    AllOf(HasSubstr("The run \"t\" ended without results. The results of the earlier run of that "
                                    "name are back."),
                          HasSubstr(told), HasSubstr("Its log may tell why")));
    }
}

// A program may fail after its table is there, as RunDravo does when the search that wrote it ends with an error. Until
// it has ended, a list of runs, as the Reopen menu asks for, must not take the run for done: it was listed, and its
// earlier results deleted, before its failure came.
TEST_F(Runs, ARunWhoseProgramFailsAfterItsTableKeepsTheEarlierResults) {
    const EiRunRequest gc{.dataFile = "/t.cdf"};
    Install("RunDravo/RunDravo", "for e in ELU tsv TIC; do echo earlier > ../identifications/t.$e; done");
    ASSERT_TRUE(RunDeconvolution(engine, gc, slot));
    ASSERT_TRUE(slot.Wait().Succeeded());

    Install("RunDravo/RunDravo",
            "for e in ELU TIC tsv; do echo later > ../identifications/t.$e; done\n"
            "until [ -e go ]; do sleep 0.01; done\necho 'RunDravo: Pelvorn64 ended with exit code 7'\nexit 7");
    ASSERT_TRUE(RunDeconvolution(engine, gc, slot));
    ASSERT_TRUE(QTest::qWaitFor([this] { return TryReadFile(Result("t.tsv")) == "later\n"; }));
    EXPECT_TRUE(ListEiRuns(engine.Companions()).empty()) << "its program goes on";
    folder.Write("RunDravo/go", "");
    EXPECT_FALSE(slot.Wait().Succeeded());
    const std::vector<RunRecord> listed = ListEiRuns(engine.Companions());
    ASSERT_EQ(listed.size(), 1);
    for (const char* name : {"t.ELU", "t.tsv", "t.TIC"})
        EXPECT_EQ(TryReadFile(Result(name)), "earlier\n") << name;
    EXPECT_FALSE(fs::exists(Result(".earlier")));
}

// The program's own run is settled, and its failure told, when the program sees it end. A list of runs asked for
// between the end of its process and that moment, as the Reopen menu asks for it, settled it as one that had outlived
// the program and told its failure, which the program then told again.
TEST_F(Runs, TheFailureOfTheProgramsOwnRunIsToldOnce) {
    const EiRunRequest gc{.dataFile = "/t.cdf"};
    for (const bool withTable : {true, false}) {
        SCOPED_TRACE(withTable ? "after its table" : "without a table");
        messages.texts.clear();
        Install("RunDravo/RunDravo",
                std::string(withTable ? "for e in ELU TIC tsv; do echo later > ../identifications/t.$e; done\n" : "") +
                    "echo $$ > pid.new\nmv pid.new pid\necho 'RunDravo: Pelvorn64 ended with exit code 7'\n"
                    "record_end 7\nexit 7");
        ASSERT_TRUE(RunDeconvolution(engine, gc, slot));
        ASSERT_TRUE(QTest::qWaitFor([this] { return fs::exists(folder / "RunDravo/pid"); }));
        const pid_t run = ParseNumber<pid_t>(ReadFile(folder / "RunDravo/pid")).value();
        fs::remove(folder / "RunDravo/pid");
        // Ended, and not yet seen to end.
        ASSERT_TRUE(QTest::qWaitFor([run] {
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(run), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run;
        }));
        EXPECT_TRUE(ListEiRuns(engine.Companions()).empty());
        EXPECT_TRUE(messages.texts.isEmpty());
        const RunOutcome outcome = slot.Wait();
        ShowRunError(outcome, RunManner::InBackground);
        EXPECT_THAT(messages.texts, ElementsAre("Error processing of \"t\"\nPelvorn64 ended with exit code 7"));
        EXPECT_FALSE(fs::exists(Result(".earlier")));
        EXPECT_FALSE(fs::exists(Result("t.tsv")));
    }
}

// One that ends without its table, killed or failed, leaves nothing for anyone to wait for.
TEST_F(Runs, ARunThatOutlivesTheProgramAndLeavesNoTableGivesTheEarlierResultsBack) {
    const EiRunRequest gc{.dataFile = "/t.cdf"};
    const struct {
        bool killed;
        bool earlier;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& [killed, earlier] : cases) {
        SCOPED_TRACE(killed ? "killed" : "failed");
        ASSERT_TRUE(DeleteRunFiles(engine.Companions(), "t"));
        messages.texts.clear();
        Install("RunDravo/RunDravo", "for e in ELU tsv TIC; do echo earlier > ../identifications/t.$e; done");
        if (earlier) {
            ASSERT_TRUE(RunDeconvolution(engine, gc, slot) && slot.Wait().Succeeded());
        }
        fs::remove(folder / "RunDravo/go");
        Install("RunDravo/RunDravo",
                "echo later > ../identifications/t.ELU\necho $$ > pid.new\nmv pid.new pid\n"
                "until [ -e go ]; do sleep 0.01; done\nexit 3");
        {
            BackgroundRun ofTheClosedProgram(engine);
            ASSERT_TRUE(RunDeconvolution(engine, gc, ofTheClosedProgram));
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return fs::exists(folder / "RunDravo/pid"); }));
        const pid_t run = ParseNumber<pid_t>(ReadFile(folder / "RunDravo/pid")).value();
        fs::remove(folder / "RunDravo/pid");
        EXPECT_TRUE(ListEiRuns(engine.Companions()).empty()) << "the run goes on";
        EXPECT_TRUE(messages.texts.isEmpty());

        if (killed)
            kill(run, SIGKILL);
        else
            folder.Write("RunDravo/go", "");
        // The system reaps a run whose program has gone; this process is still its parent.
        ASSERT_EQ(waitpid(run, nullptr, 0), run);
        EXPECT_EQ(ListEiRuns(engine.Companions()).size(), earlier ? 1 : 0);
        EXPECT_EQ(TryReadFile(Result("t.ELU")), earlier ? std::optional<std::string>("earlier\n") : std::nullopt);
        EXPECT_EQ(ReadFile(Result("t.log")), "RunDravo\n") << "the log of the run stays";
        EXPECT_FALSE(fs::exists(Result(".earlier")));
        ASSERT_EQ(messages.texts.size(), 1);
        const std::string told = messages.texts[0].toStdString();
        EXPECT_THAT(told, testing::StartsWith("The run \"t\" ended without results."));
        EXPECT_EQ(told.find("earlier run") != told.npos, earlier) << told;
        EXPECT_THAT(told, HasSubstr(Result("t.log").string()));
        static_cast<void>(ListEiRuns(engine.Companions()));
        EXPECT_EQ(messages.texts.size(), 1) << "the user is told once";
    }
}

TEST_F(Runs, TheHybridStageFollowsInTheBackground) {
    Install("Pelvorn/hybrun", "until [ -e go ]; do sleep 0.01; done");
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    while (!fs::exists(folder / "Pelvorn/arguments"))
        ASSERT_FALSE(slot.Poll());
    EXPECT_TRUE(slot.IsBusy());
    folder.Write("Pelvorn/go", "");
    EXPECT_TRUE(slot.Wait().Succeeded());
    EXPECT_TRUE(ReadRunFile(engine.Companions(), "t").value().hybridMerged);
    EXPECT_EQ(ReadFile(Result("t.log")), "RunKelpa\nhybrun\n");
    EXPECT_THAT(Text("Pelvorn/arguments"),
                HasSubstr(" /ZI 1.6   /ROOT \"~\"  /MatchPolarity  /NegIons |/l:~/zarn_msms|"));
}

// The run keeps the results of its first stage, and the user learns why they lack the hybrid hits.
TEST_F(Runs, AFailedHybridStageLeavesAPlainRunAndSaysWhy) {
    Install("Pelvorn/hybrun", "echo 'hybrun: cannot write t.tsv: No space left on device' >&2\nexit 6");
    for (const char* failure : {"exit code", "no start"}) {
        ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
        const RunOutcome outcome = slot.Wait();
        EXPECT_TRUE(outcome.Succeeded()) << failure;
        EXPECT_FALSE(ReadRunFile(engine.Companions(), "t").value().hybridMerged) << failure;
        ShowRunError(outcome, RunManner::Waited);
        fs::remove(folder / "Pelvorn/hybrun");
    }
    const QString told = "t :  Hybrid search failed; the results are without its hits\n";
    EXPECT_THAT(messages.texts, ElementsAre(told + "cannot write t.tsv: No space left on device",
                                            told + "Cannot start " + FromPath(folder / "Pelvorn/hybrun") +
                                                ": No such file or directory"));
    messages.texts.clear();

    Install("Pelvorn/hybrun", "");
    fs::remove(folder / "Pelvorn/arguments");
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    engine.Libraries().SetSearchOrder({}, SearchKind::MsMsRun);
    EXPECT_FALSE(slot.Wait().run.hybridMerged);
    EXPECT_FALSE(fs::exists(folder / "Pelvorn/arguments"));
    EXPECT_THAT(messages.texts, ElementsAre("No libraries selected"));
}

TEST_F(Runs, ReportARunFileThatCannotBeWritten) {
    Install("RunKelpa/RunKelpa", "mkdir \"$3/t.run\"");
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    EXPECT_TRUE(slot.Wait().Succeeded());
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(Runs, TheCommandFileFollowsTheOptions) {
    CSearchOptions& options = engine.Settings().search;
    options.precursorToleranceUnits = options.ionToleranceUnits = ToleranceUnits::Ppm;
    options.precursorTolerance = 10.7;
    options.ionTolerance = 0.5;
    options.ignorePrecursor = false;
    options.minAbundanceKind = 1;
    options.minAbundance = 0.07F;
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    slot.Wait();
    EXPECT_EQ(Text("RunKelpa/arguments"), "~/RunKelpa/options.txt|/My Data/t.1.mzML|~/identifications|");
    EXPECT_THAT(Text("RunKelpa/options.txt"),
                HasSubstr(" vaimzlG /NegIons^\r\n /MatchCharge /ZPPM 10  /MPPM 0.5  /ZI 1.6  /MinInt 1  /PROGRESSNS"));
    EXPECT_THAT(Text("RunKelpa/options.txt"), testing::EndsWith(" /LIB \"~/zarn_msms\"^\r\n /ROOT \"~/\"^\r\n"));
    EXPECT_THAT(TandemOptionsText(engine, DravoResultKind::Peptide, RunPolarity::Any).toStdString(),
                HasSubstr(" azmvilP^\r\n /ZPPM 10  /MPPM 0.5  /PROGRESSNS"));

    engine.Libraries().SetSearchOrder({}, SearchKind::MsMsRun);
    EXPECT_FALSE(RunTandemSearch(engine, tandem, slot));
    EXPECT_THAT(messages.texts, ElementsAre("No libraries selected"));
    EXPECT_TRUE(engine.Companions().runnerPresent && ReadRunFile(engine.Companions(), "t"));
}

// A library of EI spectra in the order of a run of tandem spectra, as the main library is in that of peptide runs from
// the start, would leave every spectrum of the run without a hit.
TEST_F(Runs, ARunSearchesOnlyLibrariesOfItsSpectra) {
    engine.Libraries().SetSearchOrder({"mainlib", "zarn_msms"}, SearchKind::MsMsRun);
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    EXPECT_EQ(slot.Wait().run.libraries, QStringList("zarn_msms"));
    EXPECT_THAT(Text("RunKelpa/options.txt"), Not(HasSubstr("mainlib")));

    engine.Libraries().SetSearchOrder({"mainlib", "replib"}, SearchKind::PeptideRun);
    EXPECT_FALSE(RunTandemSearch(engine, {tandem.dataFile, DravoResultKind::Peptide}, slot));
    EXPECT_FALSE(slot.IsBusy());
    EXPECT_THAT(messages.texts, ElementsAre("No libraries selected\nmainlib, replib cannot be searched in a peptide "
                                            "run. Choose its libraries with Libraries."));
}

TEST_F(Runs, ALibraryNamedWithCapitalsBeyondAsciiIsSearchedInItsOwnFolder) {
    // Listed as "ärzte ü", which no folder is called.
    SearchOnly("Ärzte Ü");
    ASSERT_TRUE(RunTandemSearch(engine, tandem, slot));
    slot.Wait();
    EXPECT_THAT(Text("RunKelpa/options.txt"), HasSubstr(" /LIB \"~/Ärzte Ü\"^\r\n"));
}

// The command file and the record of a run are read line by line, so a path with a line break would come back as
// another path.
TEST_F(Runs, APathWithALineBreakIsRefusedBeforeTheRunStarts) {
    SearchOnly("two\nlines");
    EXPECT_FALSE(RunTandemSearch(engine, tandem, slot));
    engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
    EXPECT_FALSE(RunTandemSearch(engine, {"/My Data/t\r\n1.mzML", DravoResultKind::Tandem}, slot));
    EXPECT_FALSE(RunDeconvolution(engine, {EiAnalysis::WithCalibration, "/My Data/a.cdf", "/My\nData/x.CAL"}, slot));
    EXPECT_FALSE(slot.IsBusy());
    ASSERT_EQ(messages.texts.size(), 3);
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("two\\nlines\" has a line break"));
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("\"/My Data/t\\r\\n1.mzML\""));
    EXPECT_THAT(messages.texts[2].toStdString(), HasSubstr("\"/My\\nData/x.CAL\""));
}

TEST_F(Runs, TheScanEstimateIsReadFromTheLog) {
    // The log of an earlier run of that name stays as it was.
    WriteResult("h.log", "of an earlier run");
    EXPECT_EQ(EstimateCombinedScans(engine.Companions(), "/h.cdf").scans, 1);
    for (const auto& [recommended, count] : {std::pair("4", 4), {"250", 100}, {"0", 1}}) {
        const std::string line = "Based on estimation, it is recommended to combine scans by ";
        // cluster writes its log to the folder of its results.
        Install("RunDravo/cluster", "printf '" + line + "7\\n" + line + recommended + "\\n' > \"${2#/o:}/h.log\"");
        EXPECT_EQ(EstimateCombinedScans(engine.Companions(), "/h.cdf").scans, count);
    }
    EXPECT_EQ(ReadFile(Result("h.log")), "of an earlier run");
    // A failure is told with what cluster wrote last of it.
    for (const auto& [log, cause] : {std::pair("", ""), {"Data file: /h.cdf\\r\\nError: a\\r\\nError: b\\r\\n", "b"}}) {
        Install("RunDravo/cluster", std::string("printf '") + log + "' > \"${2#/o:}/h.log\"\nexit 2");
        const ScanEstimate estimate = EstimateCombinedScans(engine.Companions(), "/h.cdf");
        EXPECT_FALSE(estimate.scans);
        EXPECT_EQ(estimate.cause, cause);
    }
    // What fails before the log begins, cluster tells on its console alone; a disk without room takes no log at all.
    Install("RunDravo/cluster", "echo 'cluster: the data file \"/h.cdf\" does not exist' >&2\nexit 8");
    EXPECT_EQ(EstimateCombinedScans(engine.Companions(), "/h.cdf").cause, "the data file \"/h.cdf\" does not exist");
    const test::FullDisk full(0);
    EXPECT_THAT(EstimateCombinedScans(engine.Companions(), "/h.cdf").cause.toStdString(),
                testing::EndsWith(" cannot be written: " + std::generic_category().message(EFBIG)));
}

// A run may go on in the background, in a process group of its own that is no foreground job of the terminal that
// the program was started from, which stops such a job at its first line there when `tostop` is set, or when it reads.
// Where its log cannot be opened, it writes to one of its own in the temporary folder, and reads nothing.
TEST(HelperProcess, AProgramWhoseLogCannotBeOpenedWritesToOneOfItsOwnAndNotToTheTerminal) {
    const test::TempFolder folder;
    const fs::path terminal = folder / "terminal";
    const HelperCommand command{"/bin/sh",
                                {"-c", "echo said; echo told >&2; readlink /proc/$$/fd/0"},
                                FromPath(folder.Path()),
                                folder / "gone" / "run7.log"};
    fs::path log;
    std::optional<int> exitCode;
    {
        // This process's own output, as the terminal would show it.
        std::fflush(nullptr);
        const Descriptor shown(open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        const Descriptor output(dup(STDOUT_FILENO));
        const Descriptor errors(dup(STDERR_FILENO));
        dup2(shown.Get(), STDOUT_FILENO);
        dup2(shown.Get(), STDERR_FILENO);
        if (auto started = StartHelperProcess(command, nullptr, &log))
            exitCode = WaitForHelper(*started);
        dup2(output.Get(), STDOUT_FILENO);
        dup2(errors.Get(), STDERR_FILENO);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TryReadFile(terminal), "");
    EXPECT_EQ(log.parent_path(), ToPath(QDir::tempPath()));
    EXPECT_TRUE(log.filename().string().starts_with("zarnms-run7-")) << log;
    EXPECT_EQ(TryReadFile(log), "said\ntold\n/dev/null\n");
    fs::remove(log);
}

TEST(RunInputs, NameTheirCalibrationAndDataFiles) {
    EXPECT_EQ(MakeCalibrationFileName("/runs/batch7/s01.cdf"), "/runs/batch7/batch7.CAL");
    EXPECT_EQ(MakeCalibrationFileName("/runs/Batch7/s01.d/data.ms"), "/runs/Batch7/Batch7.CAL");
    EXPECT_EQ(MakeCalibrationFileName("/s01.cdf"), "/s01.cdf.CAL");
    EXPECT_EQ(MakeCalibrationFileName("s01.cdf"), "");
    EXPECT_EQ(DataFileOfInput("/my.Data/s01.D"), "/my.Data/s01.D/DATA.MS");
    EXPECT_EQ(DataFileOfInput("/my.D/s01.cdf"), "/my.D/s01.cdf");
}

}  // namespace
}  // namespace zarnms
