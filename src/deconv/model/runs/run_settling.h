#pragma once

#include <QString>

#include <string>
#include <vector>

#include "deconv/model/runs/run_record.h"

// The earlier results of a run's name, set aside while a new run of that name goes on, and settled when it ends,
// also after the program that started it has gone.
namespace zarnms {

struct CompanionPrograms;

/// A result name holds one generation of results, of whichever kind, but a run that fails must not cost the user the
/// earlier one. So before a run its earlier files are moved aside, sparing the inputs as `DeleteRunFiles` does, and
/// settled when it ends. False after a message, and then nothing of the new run is aside: also while a run of that name
/// that outlived the program goes on, since the two would write the same files, and when the earlier results are of
/// another data file, or of another `kind` of run, and the user, asked, keeps them.
[[nodiscard]] bool SetAsideRunFiles(const CompanionPrograms& companions, const QString& resultName,
                                    const QString& input, DravoResultKind kind);

/// For a run whose `process`, a `ProcessIdentity`, has just started, in case it outlives the program, which could then
/// not see it to its end. Its record waits beside its earlier files until the run is settled; should the program end
/// before, `SettleRunsThatOutlivedTheProgram` lists the run once its table is there, or gives the earlier files back
/// once its process has ended without one. A stage that `rewritesTable`, as the hybrid stage rewrites that of its first
/// stage, is done only once its process has ended too. A first stage that the program was to follow with the hybrid
/// stage, when `hybridFollows`, is listed with a word that its results lack the hybrid hits. A `program` named here
/// records its end beside the run's results, as the companion programs do: a run whose program failed, or ended before
/// it could record how, is then given back as failed, and the user told why, though its table is there.
void KeepRunForLater(const CompanionPrograms& companions, const RunRecord& run, const std::string& process,
                     bool rewritesTable = false, bool hybridFollows = false, const QString& program = {});

/// While it lives, the run of that name is one that this program follows to its end, and settles and tells of itself,
/// however its process ends: `SettleRunsThatOutlivedTheProgram` leaves it alone. A list of runs asked for after its
/// process has ended and before the program has seen that, as the Reopen menu asks for it, would otherwise settle the
/// run as one that had outlived the program, and tell the user of its failure, which the program then told again.
class FollowedRun {
public:
    FollowedRun(const CompanionPrograms& companions, const QString& resultName);
    FollowedRun(const FollowedRun&) = delete;
    FollowedRun& operator=(const FollowedRun&) = delete;
    ~FollowedRun();

private:
    std::string held;
};

struct OutlivingRuns {
    /// Those that have left their results, and are listed from now on.
    std::vector<RunRecord> ended;
    /// Whether the process of any goes on, which may also be that of the program's own run.
    bool goingOn = false;
};

/// Runs that went on after the program that started them had ended, and have ended since: a run that left its table
/// is listed and its earlier files go; one that left none gives its earlier files back, and the user is told. Runs that
/// go on are left to go on, and so are those that the program follows itself (`FollowedRun`). Listing runs does this
/// first.
OutlivingRuns SettleRunsThatOutlivedTheProgram(const CompanionPrograms& companions);

/// After success the earlier files are deleted. After failure the new run's files are, all but its log, which tells
/// why, and the earlier ones come back; should the program end before that is done, its next start finishes it and
/// tells the user the `failure`, what the program was about to tell. Nothing when none are aside. Either way the files
/// that killed programs left half written in the folder of results go, once nothing holds them, as they do at a list of
/// runs while none goes on.
void SettleRunFiles(const CompanionPrograms& companions, const QString& resultName, const QString& input,
                    bool succeeded, const QString& failure = {});

/// For a run that has succeeded: writes its record, and only then, once it is on the disk, settles its files as
/// `SettleRunFiles` does. Where the record cannot be written, as on a full disk, the one that has waited for the run
/// since its start takes its place. False after a message, and then the earlier files wait with that record, to be
/// settled at the next list of runs.
[[nodiscard]] bool KeepFinishedRun(const CompanionPrograms& companions, const RunRecord& run);

}  // namespace zarnms
