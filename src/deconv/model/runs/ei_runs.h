#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "deconv/model/runs/run_record.h"

// The runs over GC-MS data files.
namespace zarnms {

class BackgroundRun;
class CSearchEngine;
struct CompanionPrograms;

struct EiRunRequest {
    EiAnalysis analysis = EiAnalysis::NoRi;
    QString dataFile;
    /// Used by `EiAnalysis::WithCalibration` only.
    QString calibrationFile;
    DeconvParams params;
};

/// Each sets aside the earlier results of the same name and starts the run in the slot. False, with the slot as it was,
/// when the run is refused: silently for a busy slot or a missing program or folder, otherwise after a message.
[[nodiscard]] bool RunDeconvolution(const CSearchEngine& engine, const EiRunRequest& request, BackgroundRun& slot);
[[nodiscard]] bool RunHiResDeconvolution(const CSearchEngine& engine, const EiRunRequest& request, BackgroundRun& slot);

struct ScanEstimate {
    /// How many scans a high-resolution run should combine, 1 to 100; nothing when the estimate failed.
    std::optional<int> scans;
    /// Why it failed, as cluster wrote it last in its log or on its console, or why its folder cannot be written;
    /// empty when nothing says.
    QString cause;
};

/// Waits.
[[nodiscard]] ScanEstimate EstimateCombinedScans(const CompanionPrograms& companions, const QString& dataFile);

/// How a calibration ended: RunDravo's exit code, 0 when the file was made, and after a failure the reason that
/// RunDravo gave, empty when it gave none.
struct CalibrationOutcome {
    int exitCode = 0;
    QString cause;
};

/// Makes the calibration file from a run of n-alkanes. Waits.
CalibrationOutcome BuildCalibration(const CompanionPrograms& companions, const QString& dataFile,
                                    const QString& calibrationFile, const DeconvParams& params);
QStringList BuildCalibrationArgs(const QString& dataFile, const QString& calibrationFile, const DeconvParams& params);

/// The data files of a folder share one calibration file, which lies in it and is named after it.
QString MakeCalibrationFileName(const QString& dataFile);

/// The input itself, or the "DATA.MS" in it when it is an instrument's ".D" folder.
QString DataFileOfInput(const QString& input);

/// Such as "sat20rAV".
QString MakeRiOption(int tolerance, int penaltyRate);

}  // namespace zarnms
