#include "deconv/ui/run_launcher.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/engine_client/search_engine.h"
#include "deconv/model/runs/ei_runs.h"
#include "deconv/model/runs/tandem_runs.h"
#include "deconv/ui/dialogs/result_dialogs.h"
#include "deconv/ui/panes/filter_bar.h"
#include "deconv/ui/results_document.h"
#include "platform/messages.h"
#include "platform/process_signals.h"
#include "shell/idle.h"
#include "shell/shared_state.h"
#include "shell/wait_cursor.h"
#include "shell/window_routes.h"

namespace zarnms {
namespace {

constexpr std::chrono::milliseconds pollInterval(200);
/// A run that outlived the program is seen to end from its files, which takes a look at the folder of results.
constexpr std::chrono::milliseconds outlivingPollInterval(1000);

/// What the window shows while it waits for a program.
class RunningTask {
public:
    explicit RunningTask(CDravoDoc& document) : bar(document.Frame().Bar()), busy(document.Bench()) {
        bar.ShowTask("Running Task");
        // The wait lets no event through, so the text is laid out and painted now: it would otherwise show only once
        // the run has ended, and the window would look as though nothing were going on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        bar.window()->repaint();
    }
    ~RunningTask() { bar.ShowTask({}); }

private:
    FilterBar& bar;
    SharedState::Busy busy;
    WaitCursor wait;
};

}  // namespace

RunLauncher::RunLauncher(CDravoDoc& document, DravoResultsSettings& settings)
    : document(document), settings(settings), slot(document.Engine()) {
    timer.callOnTimeout([this] { Poll(); });
    outlivingTimer.callOnTimeout([this] { PollOutlivingRuns(); });
}

void RunLauncher::AnalyzeEi(Resolution resolution) {
    const QString formerCalibration = settings.calibrationFile;
    if (!SetUpEiRun(&document.Frame(), document.Engine().Libraries(), document.Engine().Companions(), settings,
                    resolution))
        return;
    const bool high = resolution == Resolution::High;
    const EiRunRequest request{settings.analysis, high ? settings.hiResInput : DataFileOfInput(settings.eiInput),
                               settings.calibrationFile, settings.RunParams(high)};
    if (request.analysis == EiAnalysis::GenerateCalibration) {
        if (!Calibrate(request.dataFile, request.params))
            settings.calibrationFile = formerCalibration;
    } else if ((high ? RunHiResDeconvolution : RunDeconvolution)(document.Engine(), request, slot)) {
        FollowRun();
    }
}

bool RunLauncher::Calibrate(const QString& dataFile, const DeconvParams& params) {
    const CalibrationOutcome outcome = [&] {
        const RunningTask task(document);
        return BuildCalibration(document.Engine().Companions(), dataFile, settings.calibrationFile, params);
    }();
    const bool made = outcome.exitCode == 0;
    if (made)
        ShowMessage(QString("Calibration File \r\n \"%1\" \r\nCreated").arg(settings.calibrationFile),
                    MessageIcon::Information);
    else
        ShowMessage(outcome.cause.isEmpty() ? QString("Error processing data")
                                            : "Error processing data\n" + outcome.cause);
    return made;
}

void RunLauncher::AnalyzeTandemInput(DravoResultKind kind) {
    if (SetUpTandemRun(&document.Frame(), document.Engine(), settings, kind) &&
        RunTandemSearch(document.Engine(), {settings.tandemInput, kind, settings.polarity, settings.hybridRun}, slot))
        FollowRun();
}

void RunLauncher::FollowRun() {
    if (settings.backgroundRun) {
        ShowTask("Running Background Task");
        timer.start(pollInterval);
        return;
    }
    const std::optional<RunOutcome> outcome = [this] {
        const RunningTask task(document);
        return slot.WaitUnless(IsTerminationRequested);
    }();
    // The program is asked to end: the run goes on by itself, as one in the background does when the program is
    // closed, and the next start offers its results, where the program would otherwise wait for the run to end.
    if (!outcome) {
        ShowTask("Running Background Task");
        timer.start(pollInterval);
        return;
    }
    ShowRunError(*outcome, RunManner::Waited);
    ShowWhyNothingWasIdentified(*outcome);
    ShowReadingNotes(*outcome);
    // Results that cannot be read are reported, and the table stays as it was.
    if (outcome->Succeeded())
        static_cast<void>(document.OpenRunResults(outcome->run));
}

void RunLauncher::Poll() {
    SharedState& workbench = document.Bench();
    const auto outcome = IsIdle(workbench) ? slot.Poll() : std::nullopt;
    if (!outcome)
        return;
    timer.stop();
    ShowTask({});
    ShowRunError(*outcome, RunManner::InBackground);
    ShowWhyNothingWasIdentified(*outcome);
    ShowReadingNotes(*outcome);
    if (outcome->Succeeded() && AskToOpenResults(workbench.MainWindow(), outcome->run.resultName)) {
        workbench.Routes().Activate(WindowId::Chromatogram);
        // Results that cannot be read are reported, and the table stays as it was.
        static_cast<void>(document.OpenRunResults(outcome->run));
    }
    workbench.Table().ScheduleUpdate();
}

void RunLauncher::FollowRunsThatOutlivedTheProgram(OutlivingRuns settled) {
    toOffer = std::move(settled.ended);
    if (!toOffer.empty() || settled.goingOn)
        // The first offer comes once the window is there, whose results the user may open.
        outlivingTimer.start(toOffer.empty() ? outlivingPollInterval : pollInterval);
}

void RunLauncher::PollOutlivingRuns() {
    SharedState& workbench = document.Bench();
    // The program's own run, whose files wait aside as those of such a run do, is settled when it ends.
    if (!IsIdle(workbench) || slot.IsBusy())
        return;
    OutlivingRuns settled = SettleRunsThatOutlivedTheProgram(document.Engine().Companions());
    std::ranges::move(settled.ended, std::back_inserter(toOffer));
    if (settled.goingOn)
        outlivingTimer.start(outlivingPollInterval);
    else
        outlivingTimer.stop();
    // Each answer waits for the user, while another may end.
    for (std::vector<RunRecord> ended = std::exchange(toOffer, {}); const RunRecord& run : ended) {
        // Told as of a run that the program saw end: its log alone would say so otherwise.
        const RunOutcome outcome = OutcomeOfEndedRun(document.Engine().Companions(), run);
        ShowWhyNothingWasIdentified(outcome);
        ShowReadingNotes(outcome);
        if (AskToOpenResults(workbench.MainWindow(), run.resultName)) {
            workbench.Routes().Activate(WindowId::Chromatogram);
            static_cast<void>(document.OpenRunResults(run));
        }
    }
    workbench.Table().ScheduleUpdate();
}

void RunLauncher::ShowTask(const QString& text) const {
    document.Frame().Bar().ShowTask(text);
}

}  // namespace zarnms
