/*
 * Starts the external program on one result row, passing the run's input file and the row's fields
 * as command-line arguments.
 */
#include "deconv/ui/sorbix.h"

#include <QFileInfo>
#include <QProcess>

#include "common/engine_client/companion_programs.h"
#include "deconv/model/table/result_table.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

// The order of arguments is the whole interface. Peptide rows send no types or header, and leave
// out empty names rather than passing an empty argument.
QStringList SorbixArguments(const RunRecord& run, const XicInfo& row) {
    if (run.kind != DravoResultKind::Peptide)
        return {run.inputPath, row.names, row.types, row.scans, row.header};
    if (row.names.isEmpty())
        return {run.inputPath, row.scans};
    return {run.inputPath, row.names, row.scans};
}

}  // namespace

bool SendRowToSorbix(const CompanionPrograms& companions, const RunRecord& run, const XicInfo& row) {
    const QString& folder = companions.runnerFolder;
    const QString program = folder + "Sorbix";
    // An empty folder is refused first, since the bare name would otherwise be looked up in the
    // working directory.
    if (folder.isEmpty() || !QFileInfo(program).isFile())
        ShowMessage("Sorbix not found");
    else if (!QFileInfo::exists(run.inputPath))
        ShowMessage(QString("File %1 not found").arg(run.inputPath));
    else if (!QProcess::startDetached(program, SorbixArguments(run, row)))
        ShowError("Sorbix could not be started.");
    else
        return true;
    return false;
}

}  // namespace zarnms
