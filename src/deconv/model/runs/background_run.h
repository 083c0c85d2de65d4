#pragma once

#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "deconv/model/runs/helper_process.h"
#include "deconv/model/runs/run_record.h"
#include "deconv/model/runs/run_settling.h"

namespace zarnms {

class CSearchEngine;
struct CompanionPrograms;

/// How a run has ended.
struct RunOutcome {
    RunRecord run;
    /// Of the first stage. A hybrid stage that fails only leaves `run.hybridMerged` off.
    int exitCode = runNotStarted;
    /// Of a failed run: why, as its program wrote it in the run's log or cluster on its standard error before it began
    /// its log, why the program could not be started, or why the folder of results cannot be written, which left the
    /// log without the reason; empty when none of them says.
    QString cause;
    /// Why the first stage's search identified nothing, as the search wrote it in the run's log; empty when it did not
    /// say so. A hybrid stage, which searches otherwise, has no say.
    QString nothingIdentified;
    /// What the first stage's program noted of how it read the data file, one line each, as its log gives them: scans
    /// repeated in the file taken once, points without a value left out, scans out of time order put in order, a run
    /// of both polarities parted, a run parted at a pause. Empty for a run that failed, or whose data file was taken as
    /// it stands.
    QStringList readingNotes;
    /// Whether a hybrid stage that was to follow failed, leaving the run with the results of its first stage alone.
    bool hybridFailed = false;
    /// Of such a stage: why, found as `cause` is for the first stage.
    QString hybridCause;
    /// Of a failed run: whether earlier results of its name have come back, as its failure gave them back.
    bool earlierResultsBack = false;

    bool Succeeded() const { return exitCode == 0; }
};

/// The slot of the one run that may be going on. The functions of ei_runs.h and tandem_runs.h fill it; its owner then
/// either calls `Wait`, or calls `Poll` from a timer. Either way the hybrid stage is chained, a successful run gets its
/// run file and replaces the earlier results of its name, a failed one gives them back, and every ending, a failed
/// start included, is handed over exactly once and leaves the slot free.
class BackgroundRun {
public:
    explicit BackgroundRun(const CSearchEngine& engine) : engine(engine) {}
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    /// A program that is still running goes on by itself.
    ~BackgroundRun();

    bool IsBusy() const { return stage != Stage::Free; }

    /// The slot must be free.
    void Start(RunRecord record, const HelperCommand& command, bool thenHybrid = false);

    /// Never blocks, but may show a message. Nothing while the slot is free or the run goes on.
    [[nodiscard]] std::optional<RunOutcome> Poll();

    /// The slot must be busy. Windows are repainted meanwhile, but take no input.
    RunOutcome Wait();
    /// The same until `leave` says to wait no longer: then nothing, and the run goes on in the slot, to be polled.
    [[nodiscard]] std::optional<RunOutcome> WaitUnless(const std::function<bool()>& leave);

private:
    enum class Stage { Free, First, Hybrid };

    void Launch(Stage next, const std::optional<HelperCommand>& command);
    RunOutcome Finish(int exitCode);
    /// Why the stage that has just failed did, from the part of the log that it wrote.
    QString CauseOfFailure(std::span<const std::string_view> marks);

    const CSearchEngine& engine;
    Stage stage = Stage::Free;
    bool continueWithHybrid = false;
    /// Read from the log when the first stage ends, before a hybrid stage adds to it.
    QString nothingIdentified;
    QStringList readingNotes;
    /// Why the stage's program could not be started.
    QString startFailure;
    /// The stage's program, without its folder.
    QString programName;
    /// Where the stage's part of the log begins: a hybrid stage adds to the log of its first stage.
    std::uintmax_t logStart = 0;
    /// The file that takes the output of the stage's program: the run's log, or one of its own.
    std::filesystem::path stageLog;
    /// For the outcome, once the hybrid stage has failed.
    bool hybridFailed = false;
    QString hybridCause;
    /// Empty in a busy slot when the stage did not start.
    std::optional<ChildProcess> process;
    RunRecord run;
    /// From the start of a run to its settling, and until this slot goes.
    std::optional<FollowedRun> followed;
};

enum class RunManner { Waited, InBackground };

/// Says why a run has failed, in the words that belong to its program, or why its hybrid stage failed. Does nothing
/// for a run that succeeded whole.
void ShowRunError(const RunOutcome& outcome, RunManner manner);

/// Says why a run that succeeded identified nothing, where its search said so; otherwise does nothing. The user would
/// otherwise take a table without hits for spectra that matched too poorly, where another library is what is needed.
void ShowWhyNothingWasIdentified(const RunOutcome& outcome);

/// Tells what the program of a run that succeeded noted of how it read the data file; otherwise does nothing. Results
/// of a run taken otherwise than as its file stands, with scans dropped or reordered, would else pass for those of
/// the file as it is, and only the log, which the user seldom reads, would say so.
void ShowReadingNotes(const RunOutcome& outcome);

/// For a run that has succeeded without the program that started it, as one that outlived the program does: what
/// `ShowWhyNothingWasIdentified` and `ShowReadingNotes` tell of it, from the run's log, as they would have told the
/// program that saw it end. A hybrid stage that has rewritten the table may have identified what the first did not.
RunOutcome OutcomeOfEndedRun(const CompanionPrograms& companions, const RunRecord& run);

/// The lines in which the program of the `run` noted how it read the data file, without the mark that begins them:
/// RunDravo and RunKelpa write them each beginning with their names, after saying that the deconvolution is done or how
/// many MS/MS spectra they have identified, and cluster, among the many other lines of its log, each beginning with
/// `clusterNoteMark`.
QStringList ReadingNotesInLog(std::string_view log, const RunRecord& run);

/// How a companion program begins the lines of its log that say why it failed: RunDravo and RunKelpa with their names,
/// cluster with "Error: ". RunKelpa begins its last lines so after a run that succeeded too, but then nobody asks.
inline constexpr std::string_view dravoCauseMark = "RunDravo: ";
inline constexpr std::string_view kelpaCauseMark = "RunKelpa: ";
inline constexpr std::string_view clusterCauseMark = "Error: ";
/// How cluster begins the lines of its log that tell how it read the data file otherwise than it stands.
inline constexpr std::string_view clusterNoteMark = "Note: ";
/// How cluster begins what it writes on its standard error, which is all it says of a failure before its log begins.
inline constexpr std::string_view clusterConsoleMark = "cluster: ";
/// How hybrun begins the line that says why it failed, after the lines of the first stage in the same log.
inline constexpr std::string_view hybridCauseMark = "hybrun: ";
/// What a companion program wrote after `mark` in the last line of its log that begins with it; empty when none does.
QString CauseInLog(std::string_view log, std::string_view mark);

/// What the user reads of a run that failed after the program that started it had gone, as its `program` recorded its
/// end: the text of its `exitCode`, as `ShowRunError` gives it for a run in the background, with why from the run's
/// log. Without an exit code the program ended before it could record one. A stage that `rewritesTable` is the hybrid
/// search, whose failure leaves the results of the first stage.
QString OutlivingRunFailureText(const CompanionPrograms& companions, const RunRecord& run, const QString& program,
                                std::optional<int> exitCode, bool rewritesTable);

/// The exit codes of RunKelpa and of cluster. Both do nothing for 0. The `cause`, when there is one, follows the text.
void ShowTandemRunError(int exitCode, const QString& runName, const QString& cause = {});
void ShowHiResRunError(int exitCode, const QString& runName, const QString& cause = {});

}  // namespace zarnms
