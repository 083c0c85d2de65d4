#include "deconv/model/runs/background_run.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <utility>

#include "base/files.h"
#include "base/text.h"
#include "common/engine_client/search_engine.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_settling.h"
#include "deconv/model/runs/run_setup.h"
#include "deconv/model/runs/tandem_runs.h"
#include "formats/search_log.h"
#include "platform/messages.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

using ExitCodeTexts = std::map<int, const char*>;

QString OfRun(const QString& runName, const QString& text) {
    return runName.isEmpty() ? text : runName + " :  " + text;
}

QString ExitCodeText(int exitCode, const QString& runName, const ExitCodeTexts& texts, const char* otherwise,
                     const QString& cause) {
    if (exitCode == 0)
        return {};
    const auto known = texts.find(exitCode);
    return WithReason(OfRun(runName, known != texts.end() ? known->second : otherwise), cause);
}

void ShowUnlessEmpty(const QString& text) {
    if (!text.isEmpty())
        ShowMessage(text);
}

const ExitCodeTexts tandemExitCodes{
    {1, "TIC error: cannot write to .tic file; maybe open in another application"},
    {2, "MGF error: cannot write to .mgf file; maybe open in another application"},
    {3, "Pelvorn: cannot delete old .tsv file; maybe open in another application"},
    {4, "XIC analysis: cannot write to .tsv file; maybe open in another application"},
    {5, "Input error"},
    {20, "No tandem spectra"},
    {30, "Pelvorn: no .tsv file produced"},
    {31, "Pelvorn: no IDs in .tsv file"},
    {40, "XIC analysis error"},
    {50, "Input error: data file not found"},
    {51, "Input error: data file format not supported"},
    {52, "Input error: cannot open data file (corrupt or wrong format)"},
    {53, "Input error: cannot create output folder"},
};

const ExitCodeTexts hiResExitCodes{
    {1, "Incorrect command line parameters"},
    {2, "Error: reading input file"},
    {3, "Error: coding of real by integers masses"},
    {4, "Dravo ini file is not found"},
    {5, "Dravo error"},
    {6, "Error: decoding masses or saving related files"},
    {7, "Pelvorn completed with errors"},
    {8, "Missing input raw file"},
    {9, "Missing output directory"},
    {10, "Missing calibration file"},
    {11, "Thermo DLLs are missing"},
};

QString TandemRunErrorText(int exitCode, const QString& runName, const QString& cause) {
    return ExitCodeText(exitCode, runName, tandemExitCodes, "Error processing data", cause);
}

QString HiResRunErrorText(int exitCode, const QString& runName, const QString& cause) {
    return ExitCodeText(exitCode, runName, hiResExitCodes, "Unrecognized error", cause);
}

/// What `ShowRunError` tells; empty for a run that succeeded.
QString RunErrorText(const RunOutcome& outcome, RunManner manner) {
    if (outcome.Succeeded()) {
        if (!outcome.hybridFailed)
            return {};
        return WithReason(OfRun(outcome.run.resultName, "Hybrid search failed; the results are without its hits"),
                          outcome.hybridCause);
    }
    if (!outcome.run.IsEi())
        return TandemRunErrorText(outcome.exitCode, outcome.run.resultName,
                                  outcome.nothingIdentified.isEmpty() ? outcome.cause : outcome.nothingIdentified);
    if (outcome.run.highResolution)
        return HiResRunErrorText(outcome.exitCode, outcome.run.resultName, outcome.cause);
    if (manner == RunManner::Waited)
        return WithReason(Sprintf("Error processing data. Error %d", outcome.exitCode), outcome.cause);
    return WithReason(Sprintf("Error processing of \"%s\"", outcome.run.resultName), outcome.cause);
}

}  // namespace

QString CauseInLog(std::string_view log, std::string_view mark) {
    std::string_view cause;
    while (const auto line = TakeLine(log)) {
        if (line->starts_with(mark))
            cause = Trim(line->substr(mark.size()));
    }
    return FromUtf8(cause);
}

namespace {

/// How the run's program begins the lines of its log that say why it failed, in the order in which they count: cluster
/// tells of a failure before its log begins on its standard error, which the log then holds.
std::span<const std::string_view> CauseMarks(const RunRecord& run) {
    static constexpr std::string_view kelpa[] = {kelpaCauseMark};
    static constexpr std::string_view cluster[] = {clusterCauseMark, clusterConsoleMark};
    static constexpr std::string_view dravo[] = {dravoCauseMark};
    if (!run.IsEi())
        return kelpa;
    return run.highResolution ? std::span<const std::string_view>(cluster) : dravo;
}

/// The last line of the log in which a search said why it identified nothing, without the name of the program that
/// begins it.
QString NothingIdentifiedInLog(const std::filesystem::path& log) {
    const std::string text = TryReadFile(log).value_or("");
    std::string_view found;
    for (std::string_view rest = text; const auto line = TakeLine(rest);) {
        if (Trim(*line).ends_with(formats::nothingIdentifiedEnding))
            found = Trim(*line);
    }
    if (const std::size_t nameEnd = found.find(": ");
        nameEnd != found.npos && found.substr(0, nameEnd).find(' ') == found.npos)
        found.remove_prefix(nameEnd + 2);
    return QString::fromUtf8(found.data(), static_cast<qsizetype>(found.size()));
}

}  // namespace

QString OutlivingRunFailureText(const CompanionPrograms& companions, const RunRecord& run, const QString& program,
                                std::optional<int> exitCode, bool rewritesTable) {
    const std::string log = TryReadFile(RunFilePath(companions, run.resultName, runExtension::log)).value_or("");
    QString cause;
    if (!exitCode) {
        cause = Sprintf("%s ended before it could record how: it was killed or crashed, or the disk was full", program);
    } else if (rewritesTable) {
        cause = CauseInLog(log, hybridCauseMark);
    } else {
        for (const std::string_view mark : CauseMarks(run)) {
            if (cause.isEmpty())
                cause = CauseInLog(log, mark);
        }
    }
    if (rewritesTable)
        return WithReason(OfRun(run.resultName, "Hybrid search failed; the results are without its hits"), cause);
    if (!exitCode)
        return OfRun(run.resultName, cause);
    return RunErrorText(RunOutcome{.run = run, .exitCode = *exitCode, .cause = cause}, RunManner::InBackground);
}

QStringList ReadingNotesInLog(std::string_view log, const RunRecord& run) {
    QStringList notes;
    if (run.IsEi() && run.highResolution) {
        while (const auto taken = TakeLine(log)) {
            if (const std::string_view line = Trim(*taken, "\r"); line.starts_with(clusterNoteMark))
                notes += FromUtf8(Trim(line.substr(clusterNoteMark.size())));
        }
        return notes;
    }
    const bool ei = run.IsEi();
    const std::string_view mark = ei ? dravoCauseMark : kelpaCauseMark;
    // RunDravo ends "Running deconvolution.." so, RunKelpa says "N MS/MS spectra in NAME.tsv".
    const auto endsTheRun = [ei, mark](std::string_view line) {
        return ei ? line.ends_with("done") : line.starts_with(mark) && line.find(" MS/MS spectra in ") != line.npos;
    };
    bool after = false;
    while (const auto taken = TakeLine(log)) {
        const std::string_view line = Trim(*taken, "\r");
        if (!after) {
            after = endsTheRun(line);
            continue;
        }
        if (!line.starts_with(mark))
            break;
        notes += FromUtf8(Trim(line.substr(mark.size())));
    }
    return notes;
}

RunOutcome OutcomeOfEndedRun(const CompanionPrograms& companions, const RunRecord& run) {
    const fs::path log = RunFilePath(companions, run.resultName, runExtension::log);
    return {.run = run,
            .exitCode = 0,
            .nothingIdentified = run.hybridMerged ? QString() : NothingIdentifiedInLog(log),
            .readingNotes = ReadingNotesInLog(TryReadFile(log).value_or(""), run)};
}

BackgroundRun::~BackgroundRun() {
    if (process)
        process->Detach();
}

void BackgroundRun::Start(RunRecord record, const HelperCommand& command, bool thenHybrid) {
    Q_ASSERT(!IsBusy());
    run = std::move(record);
    followed.emplace(engine.Companions(), run.resultName);
    continueWithHybrid = thenHybrid;
    startFailure.clear();
    Launch(Stage::First, command);
}

std::optional<RunOutcome> BackgroundRun::Poll() {
    if (!IsBusy())
        return std::nullopt;
    const std::optional<int> exitCode = process ? process->TryWait() : runNotStarted;
    if (!exitCode)
        return std::nullopt;
    if (stage == Stage::First) {
        const fs::path log = RunFilePath(engine.Companions(), run.resultName, runExtension::log);
        nothingIdentified = NothingIdentifiedInLog(log);
        // cluster writes its notes into the run's log itself, the other programs on their console.
        const fs::path& notesLog = stageLog.empty() || run.highResolution ? log : stageLog;
        readingNotes = *exitCode == 0 ? ReadingNotesInLog(TryReadFile(notesLog).value_or(""), run) : QStringList();
    }
    if (stage == Stage::Hybrid) {
        run.hybridMerged = *exitCode == 0;
        if (!run.hybridMerged) {
            static constexpr std::string_view marks[] = {hybridCauseMark};
            hybridFailed = true;
            hybridCause = CauseOfFailure(marks);
        }
        return Finish(0);
    }
    if (*exitCode != 0 || !continueWithHybrid)
        return Finish(*exitCode);
    // The selection may have changed while the first stage ran.
    auto hybrid = HybridSearchCommand(engine, run);
    if (!hybrid) {
        RunOutcome outcome = Finish(0);
        ShowMessage(NoRunLibrariesMessage(engine.Libraries(), run.kind));
        return outcome;
    }
    Launch(Stage::Hybrid, hybrid);
    return std::nullopt;
}

RunOutcome BackgroundRun::Wait() {
    // Nothing asks it to leave, so it gives the outcome.
    return WaitUnless({}).value_or(RunOutcome());
}

std::optional<RunOutcome> BackgroundRun::WaitUnless(const std::function<bool()>& leave) {
    while (IsBusy()) {
        if (process && !AwaitHelper(*process, leave))
            return std::nullopt;
        if (auto outcome = Poll())
            return outcome;
    }
    return RunOutcome();
}

void BackgroundRun::Launch(Stage next, const std::optional<HelperCommand>& command) {
    stage = next;
    process.reset();
    startFailure.clear();
    programName = command ? QFileInfo(command->program).fileName() : QString();
    std::error_code absent;
    const std::uintmax_t logSize = command ? fs::file_size(command->log, absent) : 0;
    stageLog.clear();
    std::optional<HelperCommand> recordingItsEnd = command;
    if (recordingItsEnd)
        recordingItsEnd->endRecord = RunFilePath(engine.Companions(), run.resultName, runExtension::end);
    auto started = recordingItsEnd ? StartHelperProcess(*recordingItsEnd, &startFailure, &stageLog) : std::nullopt;
    // A log of the program's own is new.
    logStart = next == Stage::Hybrid && !absent && command && stageLog == command->log ? logSize : 0;
    if (started) {
        process.emplace(std::move(*started));
        // For a run that outlives the program, closed while the run goes on in the background or ended by a crash.
        KeepRunForLater(engine.Companions(), run, ProcessIdentity(process->Id()), next == Stage::Hybrid,
                        next == Stage::First && continueWithHybrid, programName);
    }
}

RunOutcome BackgroundRun::Finish(int exitCode) {
    // The slot is free before any message is shown, since the owner's timer goes on polling behind a message box.
    stage = Stage::Free;
    QString cause = exitCode != 0 ? CauseOfFailure(CauseMarks(run)) : QString();
    process.reset();
    RunOutcome outcome{std::move(run),
                       exitCode,
                       std::move(cause),
                       std::exchange(nothingIdentified, {}),
                       std::exchange(readingNotes, {}),
                       std::exchange(hybridFailed, false),
                       std::exchange(hybridCause, {})};
    // The record is on the disk before the earlier results go, and a failure is noted before any file goes, for the
    // case that the program ends in the middle.
    if (outcome.Succeeded()) {
        // It tells the user when the run cannot be kept for reopening; its results are offered all the same.
        static_cast<void>(KeepFinishedRun(engine.Companions(), outcome.run));
    } else {
        SettleRunFiles(engine.Companions(), outcome.run.resultName, outcome.run.inputPath, false,
                       RunErrorText(outcome, RunManner::InBackground));
        outcome.earlierResultsBack =
            ReadRunFile(engine.Companions(), outcome.run.resultName) &&
            QFileInfo(RunFilePath(engine.Companions(), outcome.run.resultName, runExtension::table)).isFile();
    }
    followed.reset();
    return outcome;
}

QString BackgroundRun::CauseOfFailure(std::span<const std::string_view> marks) {
    // The output of the programs is captured in the run's log, which cluster also writes itself, or where that could
    // not be opened, in a log of the program's own.
    const fs::path logPath = RunFilePath(engine.Companions(), run.resultName, runExtension::log);
    std::string log = TryReadFile(stageLog.empty() ? logPath : stageLog).value_or("");
    if (!stageLog.empty() && stageLog != logPath)
        log += TryReadFile(logPath).value_or("");
    log.erase(0, std::min<std::size_t>(logStart, log.size()));
    QString cause = std::exchange(startFailure, {});
    for (const std::string_view mark : marks) {
        if (cause.isEmpty())
            cause = CauseInLog(log, mark);
    }
    // Killed, by the user or for want of memory, or crashed: the program had no time to tell why.
    if (const std::optional<int> signal = process ? process->EndingSignal() : std::nullopt; cause.isEmpty() && signal)
        cause = Sprintf("%s was ended by signal %d (%s)", programName, *signal, strsignal(*signal));
    // A disk that was full, or a folder that could not be written, from the start leaves the log without it.
    if (const auto why = cause.isEmpty() ? WhyFolderCannotBeWritten(logPath.parent_path()) : std::nullopt)
        cause =
            Sprintf("the folder of results %s cannot be written: %s", FromPath(logPath.parent_path()), FromUtf8(*why));
    return cause;
}

void ShowRunError(const RunOutcome& outcome, RunManner manner) {
    // Without a word, the user could not tell whether the failure had cost the results of the earlier run as well.
    const QString back = outcome.earlierResultsBack ? "\nThe results of the earlier run of that name are back." : "";
    ShowUnlessEmpty(RunErrorText(outcome, manner) + back);
}

void ShowWhyNothingWasIdentified(const RunOutcome& outcome) {
    if (outcome.Succeeded() && !outcome.nothingIdentified.isEmpty())
        ShowMessage(OfRun(outcome.run.resultName, outcome.nothingIdentified), MessageIcon::Information);
}

void ShowReadingNotes(const RunOutcome& outcome) {
    if (outcome.Succeeded() && !outcome.readingNotes.isEmpty())
        ShowMessage(OfRun(outcome.run.resultName, "The data file was not read as it stands:\n") +
                        outcome.readingNotes.join(u'\n'),
                    MessageIcon::Information);
}

void ShowTandemRunError(int exitCode, const QString& runName, const QString& cause) {
    ShowUnlessEmpty(TandemRunErrorText(exitCode, runName, cause));
}

void ShowHiResRunError(int exitCode, const QString& runName, const QString& cause) {
    ShowUnlessEmpty(HiResRunErrorText(exitCode, runName, cause));
}

}  // namespace zarnms
