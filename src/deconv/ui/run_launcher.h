#pragma once

#include <QTimer>

#include "deconv/model/runs/background_run.h"
#include "deconv/ui/dialogs/run_setup_dialogs.h"

namespace zarnms {

class CDravoDoc;

/// The Analyze commands: each asks how to run, starts the run, and has the document show what it found, at once or
/// when a run in the background has ended.
class RunLauncher {
public:
    /// The settings are the document's.
    RunLauncher(CDravoDoc& document, DravoResultsSettings& settings);

    bool IsBusy() const { return slot.IsBusy(); }

    void AnalyzeEi(Resolution resolution);
    void AnalyzeTandemInput(DravoResultKind kind);

private:
    /// Tells the user how it went.
    [[nodiscard]] bool Calibrate(const QString& dataFile, const DeconvParams& params);
    void FollowRun();
    void Poll();
    void ShowTask(const QString& text) const;

    CDravoDoc& document;
    DravoResultsSettings& settings;
    BackgroundRun slot;
    /// Runs only while a run is in the background.
    QTimer timer;
};

}  // namespace zarnms
