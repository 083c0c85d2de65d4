#include "deconv/model/runs/run_settling.h"

#include <QFileInfo>

#include <algorithm>
#include <fstream>
#include <set>

#include "base/error.h"
#include "base/files.h"
#include "base/process.h"
#include "base/text.h"
#include "common/engine_client/companion_programs.h"
#include "deconv/model/runs/background_run.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_folder.h"
#include "deconv/model/runs/run_setup.h"
#include "formats/result_table_text.h"
#include "formats/run_end.h"
#include "platform/messages.h"

namespace zarnms {

namespace {

/// Where the files of earlier runs wait while new runs of their names go on.
fs::path AsideFolder(const CompanionPrograms& companions) {
    return ToPath(companions.identificationsFolder) / ".earlier";
}

fs::path HoldingFolder(const CompanionPrograms& companions, const QString& resultName) {
    return AsideFolder(companions) / ToPath(resultName);
}

/// The notes that a run's holding folder keeps beside the run's earlier files. A run's own files all have an extension,
/// so none is called as one of these.
/// - The pending record: the record that the program writes at the run's end, kept here for the case that the program
///   ends first.
/// - The run's process: its identity, which tells a later start of the program that the run has ended.
/// - The table's rewriter: there while the run's process rewrites the table that an earlier stage has left, so that the
///   table is no sign of the run's end.
/// - The end's recorder: there when the run's process records its end, as the companion programs do, with the name of
///   its program. Without it, as in a folder that an earlier version made, a run whose table is there is taken for done
///   once its process has ended.
/// - The hybrid stage to follow: there while the first stage of a run goes on that the program is to follow with the
///   hybrid stage, which it cannot once it has ended.
/// - The failed and the given-back record: the names that the pending record takes once the run is known to have
///   failed, before any of its files goes, and once they have gone, before the earlier files come back. A run that is
///   settled as failed, also after a kill or a power cut in the middle, is never taken for one that is done, and its
///   settling goes on where it was cut short. Both are renames, which need no room on the disk, where runs fail above
///   all.
/// - The failure: what the user was to be told of it, for a program that ends before it could tell.
/// - The aside mark, and the name that it takes once the files of a failed run have gone: made before the earlier files
///   come into the holding folder, and renamed before they come back. A run whose record could not be kept, as on a
///   disk full at its start, has no other sign of that step: the next run of its name took the earlier files already
///   back for the failed run's own, and deleted them. A holding folder without either is one that an earlier version
///   made, and is settled as it was then.
constexpr std::string_view pendingRecordName = "record of the run", runProcessName = "process of the run",
                           tableRewriterName = "stage that rewrites the table",
                           endRecorderName = "program that records its end",
                           hybridToFollowName = "hybrid stage to follow", failedRecordName = "record of the failed run",
                           givenBackRecordName = "record of the failed run, whose files have gone",
                           failureName = "why the run failed", asideMarkName = "earlier files of the run",
                           ownFilesGoneName = "earlier files of the run, whose own have gone";

/// How hybrun ends the folder, ".NAME.mgf.PID.pieces", in which it parts the spectra of a run for its searches.
constexpr std::string_view hybridPiecesEnding = ".pieces";
/// Beside the run's spectra, what RunKelpa has its search write its table into: "NAME.mgf.hits".
constexpr std::string_view searchTableEnding = ".mgf.hits";

/// Programs killed as they wrote in the folder of results, the run's own or others there, leave their files half
/// written under hidden names, ".NAME.tsv.PID-0.tmp", and hybrun its folder of pieces: each goes once no process holds
/// its lock, which a writer takes as it makes the file and the system lets go however the writer ends. The next writer
/// of the folder would remove them, but a folder that nobody writes in kept them meanwhile.
void RemoveLeftoversOfKilledPrograms(const CompanionPrograms& companions) {
    const fs::path folder = ToPath(companions.identificationsFolder);
    RemoveAbandonedTemporaryFilesAgain(folder);
    RemoveAbandonedProcessFolders(folder, hybridPiecesEnding);
}

bool IsNoteOfPendingRun(const fs::path& file) {
    constexpr std::string_view notes[] = {pendingRecordName, runProcessName,      tableRewriterName, hybridToFollowName,
                                          failedRecordName,  givenBackRecordName, failureName,       asideMarkName,
                                          ownFilesGoneName,  endRecorderName};
    return std::ranges::find(notes, file.filename().native()) != std::end(notes);
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

/// A holding folder that holds nothing of a run, as one left by a program that ended as it set the earlier files aside,
/// before any had come in.
bool HoldsNothing(const fs::path& held) {
    const std::vector<fs::path> files = runs::FilesIn(held);
    return std::ranges::all_of(files, [](const fs::path& file) { return file.filename() == asideMarkName; });
}

/// Whether the process of a run that the program did not see to its end goes on, as it does when the program was closed
/// or ended while the run went on.
bool GoesOn(const fs::path& held) {
    return IsRunning(TryReadFile(held / runProcessName).value_or(""));
}

/// A holding folder whose run is settled: its record has taken its place, or its earlier files have come back. Its
/// notes go in an order that leaves, at each step, a folder that says so, should the program be killed in the middle:
/// the records first, the identity of the run's process last, and a folder with that identity and no record is
/// settled.
void Discard(const fs::path& held) {
    std::error_code ignored;
    for (const std::string_view record : {pendingRecordName, failedRecordName, givenBackRecordName})
        fs::remove(held / record, ignored);
    for (const fs::path& file : runs::FilesIn(held)) {
        if (file.filename() != runProcessName)
            fs::remove_all(file, ignored);
    }
    fs::remove(held / runProcessName, ignored);
    fs::remove(held, ignored);
    // Only once no other run has files waiting there.
    if (fs::is_directory(held.parent_path(), ignored))
        fs::remove(held.parent_path(), ignored);
}

/// Whether a holding folder is that of a run that has been settled, by a program ended before the folder had gone.
bool IsSettled(const fs::path& held) {
    return Exists(held / runProcessName) && !Exists(held / pendingRecordName) && !Exists(held / failedRecordName) &&
           !Exists(held / givenBackRecordName);
}

/// A folder whose sync fails keeps its entries all the same, and a power cut is the only one to lose them: nobody can
/// do more for them than has been done.
void SyncFolderQuietly(const fs::path& folder) {
    try {
        SyncFolder(folder);
    } catch (const Error&) {
    }
}

/// The earlier log comes back only `withLog`. When a file cannot come back, those that have go aside again, so that the
/// next run of that name finds the earlier run whole, and the user is told where it waits.
void PutBack(const CompanionPrograms& companions, const fs::path& held, bool withLog) {
    const fs::path folder = ToPath(companions.identificationsFolder);
    std::vector<fs::path> returned;
    std::error_code error;
    for (const fs::path& file : runs::FilesIn(held)) {
        if ((!withLog && HasExtension(file, runExtension::log)) || IsNoteOfPendingRun(file))
            continue;
        fs::rename(file, folder / file.filename(), error);
        if (error)
            break;
        returned.push_back(file.filename());
    }
    // Those back are on the disk before the folder that held them goes, which a power cut could otherwise undo first.
    if (!error) {
        SyncFolderQuietly(folder);
        return Discard(held);
    }
    for (const fs::path& name : returned) {
        std::error_code ignored;
        fs::rename(folder / name, held / name, ignored);
    }
    ShowError(Sprintf("The results of the earlier run \"%s\" cannot be put back: %s\nThey are kept in %s.",
                      FromPath(held.filename()), error.message(), FromPath(held)));
}

/// Whether the table's header names the columns that the hybrid stage adds.
bool HasHybridColumns(const fs::path& table) {
    std::ifstream file(table, std::ios::binary);
    std::string header;
    while (std::getline(file, header) && header.starts_with(formats::tableRemarkMark)) {
    }
    const std::vector<std::string_view> columns = Split(Trim(header, "\r"), '\t');
    return std::ranges::find(columns, "HScore") != columns.end();
}

/// The record of a run that waits in its holding folder, under whichever name its settling has given it. Only what its
/// first line says, with the result name.
std::optional<RunRecord> HeldRecord(const fs::path& held, const QString& resultName) {
    std::optional<std::string> record;
    for (const std::string_view name : {pendingRecordName, failedRecordName, givenBackRecordName}) {
        if (!record)
            record = TryReadFile(held / name);
    }
    if (!record)
        return std::nullopt;
    std::string_view lines = *record;
    RunRecord run;
    static_cast<void>(runs::ParseFirstLine(TakeLine(lines).value_or(""), run));
    run.resultName = resultName;
    return run;
}

/// For a run whose process has ended and whose program records its end: what the user is to read of its failure, from
/// that record and the run's log; nothing when it succeeded, or when its program records no end. A record of another
/// process, as of the stage before, is none.
std::optional<QString> RecordedFailure(const CompanionPrograms& companions, const QString& resultName, bool rewrites) {
    const fs::path held = HoldingFolder(companions, resultName);
    const std::optional<std::string> program = TryReadFile(held / endRecorderName);
    const std::optional<RunRecord> run = HeldRecord(held, resultName);
    if (!program || !run)
        return std::nullopt;
    const std::string process = TryReadFile(held / runProcessName).value_or("");
    const std::optional<formats::RecordedEnd> end =
        formats::ReadEnd(RunFilePath(companions, resultName, runExtension::end));
    const std::optional<int> exitCode =
        end && !process.empty() && end->process == process ? std::optional(end->exitCode) : std::nullopt;
    if (exitCode == 0)
        return std::nullopt;
    return OutlivingRunFailureText(companions, *run, FromUtf8(*program), exitCode, rewrites);
}

/// Notes that the run has failed, before any of its files goes, as `SettleFailure` does for a run that the program
/// sees fail, and what the user is to be told; its settling follows.
void NoteFailure(const fs::path& held, const QString& failure) {
    std::error_code error;
    fs::rename(held / pendingRecordName, held / failedRecordName, error);
    SyncFolderQuietly(held);
    try {
        WriteFileAtomically(held / failureName, failure.toStdString());
    } catch (const Error&) {
        // On a full disk; the log may still tell why, and the user is told where it is.
    }
}

/// A run that went on after the program had ended is done once its table, which comes last, is there, and its process
/// has ended: its earlier files were set aside, so the table is its own. Then its record takes its place, and the
/// earlier files go. A program may still fail after it has written its table, as RunDravo does when the search that
/// wrote it ends with an error, and the program that started the run sees its exit code only once it has ended; taken
/// for done before, a run of the program's own was listed, its earlier results deleted, when the list of runs was asked
/// for at that moment, and its failure then found nothing to give back. A stage that rewrites the table of an earlier
/// one is done only once it has ended, for the same reason. A run that the program sees to its end settles its files
/// before anyone could take them for those of such a run; one that has failed has no pending record any more. The
/// program that has `seenItEnd`, and succeed, has reaped its process.
std::optional<RunRecord> AdoptIfDone(const CompanionPrograms& companions, const QString& resultName,
                                     bool seenItEnd = false) {
    const fs::path held = HoldingFolder(companions, resultName);
    const fs::path pending = held / pendingRecordName;
    const fs::path table = RunFilePath(companions, resultName, runExtension::table);
    std::error_code error;
    if (!fs::is_regular_file(pending, error) || !QFileInfo(table).isFile())
        return std::nullopt;
    // Its earlier files and notes keep a new run of its name from writing the same files meanwhile. A process that has
    // ended counts as ended even before its parent has seen it end, since that parent, as a program that was closed
    // while its run went on, may never do so.
    const bool rewritten = fs::exists(held / tableRewriterName, error);
    const bool executes = !HasStoppedExecuting(TryReadFile(held / runProcessName).value_or(""));
    if (!seenItEnd && (rewritten ? GoesOn(held) : executes))
        return std::nullopt;
    // Its program may have failed after it wrote the table, which only the program that started it would learn.
    std::optional<QString> failure = seenItEnd ? std::nullopt : RecordedFailure(companions, resultName, rewritten);
    if (failure && !rewritten) {
        NoteFailure(held, *failure);
        return std::nullopt;
    }
    // A hybrid stage that the program started has rewritten the table, or failed to, and was reported.
    const bool lacksHybrid = !rewritten && fs::exists(held / hybridToFollowName, error);
    const fs::path record = RunFilePath(companions, resultName, runExtension::record);
    fs::rename(pending, record, error);
    if (error)
        return std::nullopt;
    // The record is on the disk before the earlier results go, which a power cut could otherwise undo first.
    SyncFolderQuietly(record.parent_path());
    Discard(held);
    // The user, who asked for the hybrid search, would otherwise take its missing hits for hits that it did not find.
    if (lacksHybrid)
        ShowMessage(
            Sprintf("The run \"%s\" went on after the program was closed, which could not follow it with the "
                    "hybrid search: its results are those of the first search alone. Analyse the data file "
                    "again for the hits of the hybrid search.",
                    resultName));
    // The table is the first stage's, which the hybrid stage replaces whole or not at all.
    if (failure)
        ShowMessage(*failure);
    std::optional<RunRecord> run = ReadRunFile(companions, resultName);
    // The hybrid stage that rewrote the table may have failed and left that of its first stage.
    if (run && rewritten && HasHybridColumns(table)) {
        run->hybridMerged = true;
        // It tells the user when it fails; the run is listed all the same.
        static_cast<void>(WriteRunFile(companions, *run));
    }
    return run;
}

/// Removes the files of a failed run, all but its log, which tells why, and gives the earlier ones back. Each step may
/// be cut short by a kill or a power cut and be taken again from where it was: the record of the run is renamed before
/// any of its files goes, so that the run is not taken for done once some have gone, and again once they have, so that
/// the earlier files that come back then are not taken for the run's. The table goes first all the same, for a run
/// whose record was never kept. Returns whether the earlier files are back, after a message when they cannot come
/// back.
bool SettleFailure(const CompanionPrograms& companions, const QString& resultName, const QString& input,
                   const QString& failure) {
    const fs::path held = HoldingFolder(companions, resultName);
    std::error_code error;
    // Each rename of the record is on the disk before the step that it allows.
    if (Exists(held / pendingRecordName)) {
        fs::rename(held / pendingRecordName, held / failedRecordName, error);
        SyncFolderQuietly(held);
    }
    if (!failure.isEmpty() && !Exists(held / failureName)) {
        try {
            WriteFileAtomically(held / failureName, failure.toStdString());
        } catch (const Error&) {
            // On a full disk; the log may still tell why, and the user is told where it is.
        }
    }
    if (!Exists(held / givenBackRecordName) && !Exists(held / ownFilesGoneName)) {
        std::vector<fs::path> ofRun = runs::FilesOfRun(companions, resultName, input);
        std::ranges::stable_partition(ofRun,
                                      [](const fs::path& file) { return HasExtension(file, runExtension::table); });
        for (const fs::path& file : ofRun) {
            if (!HasExtension(file, runExtension::log))
                fs::remove(file, error);
        }
        // Left by RunKelpa when it was killed during its search; its run is over, so nothing writes it any more.
        fs::remove(ToPath(companions.identificationsFolder + resultName) += searchTableEnding, error);
        SyncFolderQuietly(ToPath(companions.identificationsFolder));
        if (Exists(held / asideMarkName)) {
            fs::rename(held / asideMarkName, held / ownFilesGoneName, error);
            SyncFolderQuietly(held);
        }
        if (Exists(held / failedRecordName)) {
            fs::rename(held / failedRecordName, held / givenBackRecordName, error);
            SyncFolderQuietly(held);
        }
    }
    PutBack(companions, held, false);
    return !Exists(held);
}

/// What the user is told of a run that has failed without the program that started it, after `failure`, what the
/// program was to tell, where it had written that.
void TellOfFailure(const CompanionPrograms& companions, const QString& resultName, const QString& failure,
                   bool hadEarlier) {
    const fs::path log = RunFilePath(companions, resultName, runExtension::log);
    ShowMessage(Sprintf("The run \"%s\" ended without results.%s%s%s", resultName,
                        hadEarlier ? " The results of the earlier run of that name are back." : "",
                        failure.isEmpty() ? QString() : "\n" + failure,
                        QFileInfo(log).isFile() ? Sprintf("\nIts log may tell why: %s", FromPath(log)) : QString()));
}

/// A run whose process has ended without its table, killed or failed after the program that started it had gone, has
/// failed as one that the program sees fail: its earlier files come back. So has one that the program was settling as
/// failed when it ended. The program that could have told the user is gone, so the user is told here, and may read the
/// run's log, which stays.
void GiveBackIfLeftNothing(const CompanionPrograms& companions, const QString& resultName) {
    const fs::path held = HoldingFolder(companions, resultName);
    const bool settling =
        Exists(held / failedRecordName) || Exists(held / givenBackRecordName) || Exists(held / ownFilesGoneName);
    const std::optional<RunRecord> record = HeldRecord(held, resultName);
    const std::string process = TryReadFile(held / runProcessName).value_or("");
    if (!settling && (!record || process.empty() || IsRunning(process) ||
                      QFileInfo(RunFilePath(companions, resultName, runExtension::table)).isFile()))
        return;
    const RunRecord run = record.value_or(RunRecord{});
    // A process that ended without its table may have recorded why.
    QString failure = FromUtf8(TryReadFile(held / failureName).value_or(""));
    if (failure.isEmpty() && !settling)
        failure = RecordedFailure(companions, resultName, false).value_or("");
    // When they cannot come back, the user has been told where they wait. Some may have come back before the program
    // that settled the run ended.
    if (SettleFailure(companions, resultName, run.inputPath, {}))
        TellOfFailure(companions, resultName, failure,
                      ReadRunFile(companions, resultName) &&
                          QFileInfo(RunFilePath(companions, resultName, runExtension::table)).isFile());
}

/// The holding folders of the runs that this program follows; all on the user-interface thread.
std::multiset<std::string>& FollowedRuns() {
    static std::multiset<std::string> followed;
    return followed;
}

/// Whatever a run's holding folder says has become of a run whose program is not there to see it: done, failed or
/// settled already. The run that is done is returned.
std::optional<RunRecord> SettleIfEnded(const CompanionPrograms& companions, const QString& resultName) {
    const fs::path held = HoldingFolder(companions, resultName);
    if (FollowedRuns().contains(held.native()))
        return std::nullopt;
    if (IsSettled(held) || HoldsNothing(held)) {
        Discard(held);
        return std::nullopt;
    }
    std::optional<RunRecord> done = AdoptIfDone(companions, resultName);
    if (!done)
        GiveBackIfLeftNothing(companions, resultName);
    return done;
}

/// A data file and the folder that holds it, as "run7.D/DATA.MS" and "run7.D", are the data of one run.
bool IsSameDataFile(const QString& first, const QString& second) {
    const fs::path one = WithoutTrailingSlash(ToPath(first)).lexically_normal();
    const fs::path other = WithoutTrailingSlash(ToPath(second)).lexically_normal();
    const auto same = [](const fs::path& a, const fs::path& b) {
        std::error_code missing;
        return a == b || fs::equivalent(a, b, missing);
    };
    return same(one, other) || same(one.parent_path(), other) || same(one, other.parent_path());
}

/// Two data files may give one result name, as "a.pos.mzML" and "a.neg.mzML" or "a.cdf" and "a.mzXML" do, and the
/// results of the one would otherwise go without a word once the other had run. So may two kinds of run of one data
/// file, as an MS/MS and a peptide run of an LC-MS/MS run do, and only one of them is listed. Analysing the same data
/// file again in the same way replaces its results unasked. Nobody is there to answer in unattended use, and the
/// question, which says why the run does not start, is declined.
bool MayReplaceEarlierResults(const CompanionPrograms& companions, const QString& resultName, const QString& input,
                              DravoResultKind kind) {
    const std::optional<RunRecord> earlier = ReadRunFile(companions, resultName);
    if (!earlier || earlier->inputPath.isEmpty() ||
        !QFileInfo(RunFilePath(companions, resultName, runExtension::table)).isFile())
        return true;
    QString question;
    if (!IsSameDataFile(earlier->inputPath, input)) {
        question = Sprintf(
            "The results \"%s\" are those of\n%s\nThe results of\n%s\ntake the same name and would "
            "replace them.",
            resultName, earlier->inputPath, input);
    } else if (earlier->kind != kind) {
        question = Sprintf(
            "The results \"%s\" are those of %s run of\n%s\nThe results of this %s run take the same name and "
            "would replace them.",
            resultName, RunKindWithArticle(earlier->kind), earlier->inputPath, RunKindName(kind));
    } else {
        return true;
    }
    question += "\n\nReplace them? Nothing is started unless you answer Yes.";
    return Ask({.text = question, .answers = {"&Yes", "&No"}, .defaultAnswer = 1}) == 0;
}

}  // namespace

bool SetAsideRunFiles(const CompanionPrograms& companions, const QString& resultName, const QString& input,
                      DravoResultKind kind) {
    // Such as the empty name of the root folder, whose files could not be told from those of other runs, and which
    // would make the folder of the earlier files of all runs this run's own.
    if (resultName.isEmpty() || resultName == "." || resultName == ".." || resultName.contains(u'/')) {
        ShowError(Sprintf("%s gives no name for the files of its results. Choose a data file.", input));
        return false;
    }
    const fs::path held = HoldingFolder(companions, resultName);
    std::error_code error;
    // Both runs would write the same files, and the results would be a mixture of the two.
    if (fs::exists(held, error) && GoesOn(held)) {
        ShowMessage(
            Sprintf("The run \"%s\", started before the program last ended, is still going on. Its results can "
                    "be reopened once it has ended, and the data file analysed again then.",
                    resultName));
        return false;
    }
    if (IsSettled(held) || (Exists(held) && HoldsNothing(held)))
        Discard(held);
    AdoptIfDone(companions, resultName);
    // Left by a run that the program did not see to its end, so nobody has confirmed the results beside them.
    if (fs::exists(held, error))
        SettleRunFiles(companions, resultName, input, false);
    if (!MayReplaceEarlierResults(companions, resultName, input, kind))
        return false;
    // Needed also by a run that has no earlier files, which the user would not know of: the folder is at fault. The
    // folders that will hold the earlier files are on the disk before the files are moved into them.
    const fs::path folder = ToPath(companions.identificationsFolder);
    try {
        if (fs::create_directories(held, error); error)
            throw Error("{}", error.message());
        // Empty, it needs no room that the folder did not.
        WriteFileAtomically(held / asideMarkName, "");
        SyncFolder(held.parent_path());
        SyncFolder(folder);
    } catch (const Error& failure) {
        ShowError(Sprintf("The run \"%s\" cannot start: its results cannot be written in %s: %s", resultName,
                          companions.identificationsFolder, FromUtf8(failure.what())));
        if (HoldsNothing(held))
            Discard(held);
        return false;
    }
    for (const fs::path& file : runs::FilesOfRun(companions, resultName, input)) {
        fs::rename(file, held / file.filename(), error);
        if (error)
            break;
    }
    QString failure = FromUtf8(error.message());
    if (!error) {
        try {
            // The files aside are on the disk before the run can replace them in the results' folder.
            SyncFolder(held);
            SyncFolder(folder);
            return true;
        } catch (const Error& unsynced) {
            failure = FromUtf8(unsynced.what());
        }
    }
    ShowError(Sprintf("The results of the earlier run \"%s\" cannot be set aside: %s", resultName, failure));
    PutBack(companions, held, true);
    return false;
}

FollowedRun::FollowedRun(const CompanionPrograms& companions, const QString& resultName)
    : held(HoldingFolder(companions, resultName).native()) {
    FollowedRuns().insert(held);
}

FollowedRun::~FollowedRun() {
    FollowedRuns().erase(FollowedRuns().find(held));
}

OutlivingRuns SettleRunsThatOutlivedTheProgram(const CompanionPrograms& companions) {
    OutlivingRuns runs;
    if (companions.identificationsFolder.isEmpty())
        return runs;
    std::vector<QString> names;
    std::error_code error;
    for (fs::directory_iterator entry(AsideFolder(companions), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_directory(error))
            names.push_back(FromPath(entry->path().filename()));
    }
    // Not while the folder is read, since a settled run takes its folder away.
    for (const QString& name : names) {
        if (std::optional<RunRecord> ended = SettleIfEnded(companions, name))
            runs.ended.push_back(std::move(*ended));
        runs.goingOn = runs.goingOn || GoesOn(HoldingFolder(companions, name));
    }
    // Left empty by a program that ended as it removed it.
    if (std::error_code ignored; fs::is_empty(AsideFolder(companions), ignored))
        fs::remove(AsideFolder(companions), ignored);
    // A run that goes on may yet be killed, and its end clears what it leaves.
    if (!runs.goingOn)
        RemoveLeftoversOfKilledPrograms(companions);
    return runs;
}

void KeepRunForLater(const CompanionPrograms& companions, const RunRecord& run, const std::string& process,
                     bool rewritesTable, bool hybridFollows, const QString& program) {
    const fs::path held = HoldingFolder(companions, run.resultName);
    if (std::error_code missing; companions.identificationsFolder.isEmpty() || !fs::is_directory(held, missing))
        return;
    try {
        // The record comes first: a run with a record and no process is listed once its table is there.
        WriteFileAtomically(held / pendingRecordName, runs::RecordText(run));
        if (rewritesTable)
            WriteFileAtomically(held / tableRewriterName, "");
        if (hybridFollows)
            WriteFileAtomically(held / hybridToFollowName, "");
        if (!program.isEmpty())
            WriteFileAtomically(held / endRecorderName, program.toStdString());
        WriteFileAtomically(held / runProcessName, process);
    } catch (const Error& error) {
        // Only a run that outlives the program needs it, and a run on a full disk tells of that itself.
        PrintToStandardError(Sprintf("The run \"%s\" could not be reopened should the program end before it: %s",
                                     run.resultName, FromUtf8(error.what())));
    }
}

void SettleRunFiles(const CompanionPrograms& companions, const QString& resultName, const QString& input,
                    bool succeeded, const QString& failure) {
    const fs::path held = HoldingFolder(companions, resultName);
    if (std::error_code missing; fs::is_directory(held, missing)) {
        if (succeeded)
            Discard(held);
        else
            // It tells the user when the earlier files cannot come back.
            static_cast<void>(SettleFailure(companions, resultName, input, failure));
    }
    if (!companions.identificationsFolder.isEmpty())
        RemoveLeftoversOfKilledPrograms(companions);
}

bool KeepFinishedRun(const CompanionPrograms& companions, const RunRecord& run) {
    if (companions.identificationsFolder.isEmpty())
        return WriteRunFile(companions, run);
    const fs::path held = HoldingFolder(companions, run.resultName);
    try {
        WriteFileAtomically(RunFilePath(companions, run.resultName, runExtension::record), runs::RecordText(run));
    } catch (const Error& error) {
        // On a full disk the record that waits for such a run can still take its place, as it would at the next start.
        // The hybrid stage, if any was to follow, has been started or reported by this program.
        std::error_code ignored;
        fs::remove(held / hybridToFollowName, ignored);
        if (!AdoptIfDone(companions, run.resultName, true)) {
            ShowError(Sprintf("The run \"%s\" cannot be kept for reopening.\n%s", run.resultName, error.what()));
            return false;
        }
        return true;
    }
    SettleRunFiles(companions, run.resultName, run.inputPath, true);
    return true;
}

}  // namespace zarnms
