#pragma once

#include <QTimer>

#include "deconv/model/runs/background_run.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_settling.h"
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

    /// Offers the results of runs that went on after the program had ended, as those of a run in the background are
    /// offered: of those that have ended, and of those that go on once they end.
    void FollowRunsThatOutlivedTheProgram(OutlivingRuns settled);

private:
    /// Tells the user how it went.
    [[nodiscard]] bool Calibrate(const QString& dataFile, const DeconvParams& params);
    void FollowRun();
    void Poll();
    void PollOutlivingRuns();
    void ShowTask(const QString& text) const;

    CDravoDoc& document;
    DravoResultsSettings& settings;
    BackgroundRun slot;
    /// Runs only while a run is in the background.
    QTimer timer;
    /// Runs while runs that outlived the program go on or wait to be offered.
    QTimer outlivingTimer;
    std::vector<RunRecord> toOffer;
};

}  // namespace zarnms
