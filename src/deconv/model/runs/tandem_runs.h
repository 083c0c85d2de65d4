#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "deconv/model/runs/helper_process.h"
#include "deconv/model/runs/run_record.h"

// The runs over LC-MS/MS data files. Their tolerances are those of the engine's search options at the time.
namespace zarnms {

class BackgroundRun;
class CSearchEngine;

struct TandemRunRequest {
    QString dataFile;
    DravoResultKind kind = DravoResultKind::Tandem;
    RunPolarity polarity = RunPolarity::Positive;
    /// Ignored when hybrun is not installed.
    bool hybrid = false;
};

/// Writes the command file, sets aside the earlier results of the same name and starts the run in the slot. False, with
/// the slot as it was, when the run is refused: silently for a busy slot or a missing program or folder, otherwise
/// after a message. A command file that cannot be written also marks the runner as not present.
[[nodiscard]] bool RunTandemSearch(CSearchEngine& engine, const TandemRunRequest& request, BackgroundRun& slot);

/// The search that RunKelpa is to run, as its command file holds it.
QString TandemOptionsText(const CSearchEngine& engine, DravoResultKind kind, RunPolarity polarity);

/// The call of hybrun that adds the hybrid columns to a run's table. Nothing when no library is selected for it.
[[nodiscard]] std::optional<HelperCommand> HybridSearchCommand(const CSearchEngine& engine, const RunRecord& run);

}  // namespace zarnms
