// The commands of the Chromatogram window.

#include <QCoreApplication>
#include <QStatusTipEvent>

#include "common/engine_client/search_engine.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/ui/dialogs/result_dialogs.h"
#include "deconv/ui/panes/chromatogram_view.h"
#include "deconv/ui/panes/result_list_view.h"
#include "deconv/ui/results_document.h"
#include "deconv/ui/run_launcher.h"
#include "deconv/ui/sorbix.h"
#include "display/properties/edit_properties.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/outside_programs.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {

// The handlers capture the document alone and look up the frame, the table and the zoom when a
// command runs. Those that change the zoom or the selected scans end in a refilter, without which
// the list and the title would still show the former rows.
void CDravoDoc::BindViewCommands() {
    commands.Bind(cmd::showSelected, [this] {
        table.ShowSelected(frame->List().SelectedRows());
        // Starts from the first row, since the number of the focused row counted a longer list.
        Refilter(0);
    });
    // Lifts only the restriction to selected scans. The filters and the zoom still apply, so rows
    // may stay hidden.
    commands
        .Bind(cmd::showAll,
              [this] {
                  table.ClearSelectedScans();
                  Refilter(GetFocusedRow());
              })
        .EnabledWhen([this] { return table.HasSelectedScans(); });
    commands
        .Bind(cmd::undoZoom,
              [this] {
                  // Moves the ranges alone; the rows follow when Refilter applies them to the
                  // table.
                  zoom.Undo();
                  Refilter(GetFocusedRow());
              })
        .EnabledWhen([this] { return zoom.CanUndo(); });
    commands
        .Bind(cmd::redoZoom,
              [this] {
                  zoom.Redo();
                  Refilter(GetFocusedRow());
              })
        .EnabledWhen([this] { return zoom.CanRedo(); });
    commands.Bind(cmd::zoomOut, [this] { ShowFullRanges(); }).EnabledWhen([this] { return Ranges().zoomed; });
    commands.Bind(cmd::properties, [this] { OnProperties(); });
    commands.Bind(cmd::sendToSorbix, [this] { OnSendToSorbix(); }).EnabledWhen([this] {
        // The pointer is tested first, because there may be no focused row, or one that is not of
        // MS/MS results.
        const MsmsResultRow* row = table.MsmsRow(GetFocusedRow());
        return row && row->xicPrimary != 0;
    });
}

void CDravoDoc::BindRunCommands() {
    using enum DravoResultKind;
    const CompanionPrograms& programs = Engine().Companions();
    // The flag is captured by reference, so the command follows a later change of it. Whatever is
    // passed here must therefore outlive the bindings; a temporary would not do.
    const auto bindAnalysis = [this](Command command, const bool& present, std::function<void()> analyze) {
        // A busy launcher disables all four analysis commands, so a second run cannot be started
        // from them meanwhile.
        commands.Bind(command, std::move(analyze)).EnabledWhen([this, &present] {
            return present && !launcher->IsBusy();
        });
    };
    bindAnalysis(cmd::analyzeEi, programs.deconvolutionRunnerPresent, [this] { launcher->AnalyzeEi(Resolution::Low); });
    bindAnalysis(cmd::analyzeEiHiRes, programs.clusteringPresent, [this] { launcher->AnalyzeEi(Resolution::High); });
    // Tandem and peptide analyses depend on the same flag and are enabled together.
    bindAnalysis(cmd::analyzeTandem, programs.runnerPresent, [this] { launcher->AnalyzeTandemInput(Tandem); });
    bindAnalysis(cmd::analyzePeptide, programs.runnerPresent, [this] { launcher->AnalyzeTandemInput(Peptide); });

    const auto reopen = [this](DravoResultKind kind) {
        const std::vector<RunRecord> runs = ListRuns(kind);
        // An empty list opens no dialog, as ListRuns has already told the user. No value stands
        // for that case and for a dialog left without a choice.
        const auto chosen = runs.empty() ? std::nullopt : ChooseRunToReopen(frame.get(), runs);
        if (!chosen)
            return;
        // Its results may be whole, but without the record it is not known how they were made, nor from what.
        if (chosen->recordUnreadable)
            return ShowError(Sprintf("the results of \"%s\" cannot be reopened: %s.", chosen->resultName,
                                     UnreadableRecordReason(Engine().Companions(), chosen->resultName)));
        // Results that cannot be read are reported, and the table stays as it was.
        static_cast<void>(OpenRunResults(*chosen));
    };
    const auto remove = [this](DravoResultKind kind) {
        if (std::vector<RunRecord> runs = ListRuns(kind); !runs.empty())
            OfferRunsForDeletion(frame.get(), Engine().Companions(), std::move(runs));
    };
    // std::bind stores its own copy of the lambda along with the kind, so the binding stays valid
    // after this method has returned.
    commands.Bind(cmd::reopenEiResults, std::bind(reopen, Ei));
    commands.Bind(cmd::reopenTandemResults, std::bind(reopen, Tandem));
    commands.Bind(cmd::reopenPeptideResults, std::bind(reopen, Peptide));
    commands.Bind(cmd::deleteEiResults, std::bind(remove, Ei));
    commands.Bind(cmd::deleteTandemResults, std::bind(remove, Tandem));
    // loadedRun is dereferenced without a test. Rows reach the table only through Load, which sets
    // loadedRun as well; another way of filling the table would have to do the same.
    commands.Bind(cmd::runOptions, [this] { ShowRunOptions(frame.get(), *loadedRun); }).EnabledWhen([this] {
        return table.CountRows() > 0;
    });
}

std::vector<RunRecord> CDravoDoc::ListRuns(DravoResultKind kind) {
    // Those whose record cannot be read are listed too, so that the user learns why they cannot be opened, and may
    // delete them.
    std::vector<RunRecord> runs = ListRunsToOffer(Engine().Companions(), kind);
    if (runs.empty()) {
        QStatusTipEvent status("There are no results of this kind yet.");
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack. A
        // posted event could not.
        QCoreApplication::sendEvent(frame.get(), &status);
    }
    return runs;
}

void CDravoDoc::BindRowCommands(CommandSet& viewCommands, SpectrumSelection selection) {
    // Filled in before the selection is moved away below. It returns the component at the time of
    // the call, so the commands follow the focused row.
    selection.current = [this] { return component; };
    BindSpectrumCommands(viewCommands, *this, std::move(selection));
    viewCommands.Bind(cmd::sendToInterpreter, [this] { OnSendToVantrel(); }).EnabledWhen([this] {
        // Both are needed, because OnSendToVantrel joins the peaks of the component to the
        // molecule of the hit.
        return hit->HasStructure() && !component->IsEmpty();
    });
}

MenuItem CDravoDoc::SendRowsMenu() {
    return Submenu("Send To",
                   {cmd::sendToSpecList, cmd::sendToCompare, Separator(), cmd::sendToInterpreter, cmd::sendToSorbix});
}

void CDravoDoc::OnPrepareContextMenu(QWidget& view, Menu& menu) {
    CZarnmsDocument::OnPrepareContextMenu(view, menu);
    // The list sets its menu up once, before any results are loaded, so the item can be taken out
    // only when the menu opens. The command needs an MS/MS row and would stay disabled here.
    if (table.IsEi())
        RemoveCommand(menu, cmd::sendToSorbix);
}

void CDravoDoc::OnProperties() {
    // Brought in line with the table before the dialog gets the settings.
    settings.views.chromatogram.tandemResults = !table.IsEi();
    const PropertiesRequest request{frame.get(), static_cast<int>(frame->PageOf(ActiveView())),
                                    Engine().HasRetentionIndexDatabase()};
    if (!EditProperties(settings.views, request, frame->List().OfferedColumns()))
        return;
    frame->ApplyViewSettings();
    const CDravoViewProp& plot = settings.views.chromatogram;
    // The current ranges were worked out for the former scales and do not fit new ones, so a
    // change of scale gives up the zoom. Other changes keep it.
    if (plot.abundanceAxis != Ranges().abundanceScale || plot.ticAxis != Ranges().ticScale)
        ShowFullRanges();
}

void CDravoDoc::OnSendToSorbix() {
    // Tested before the row is dereferenced below, which relies on there being no info without a
    // row.
    const auto info = table.GetXicInfo(GetFocusedRow());
    // It tells the user why Sorbix could not start.
    if (info && table.Row(GetFocusedRow())->scan >= 0)
        static_cast<void>(SendRowToSorbix(Engine().Companions(), *loadedRun, *info));
}

void CDravoDoc::OnSendToVantrel() {
    CSpectrum identified = component;
    // Detaches the copy's data, so that the hit's molecule and formula do not end up in the
    // component on show.
    CSpectrumData& data = identified.MakeUnique();
    data.molecule = hit->molecule;
    data.formula = hit->formula;
    data.nominalMass = hit->nominalMass;
    // Added to the component's own fields, where the assignments above replace its values.
    data.taggedFields += hit->taggedFields;
    // It tells the user of a failure.
    static_cast<void>(SendToInterpreter(Engine().WorkFolder(), Engine().Libraries(), &identified));
}

}  // namespace zarnms
