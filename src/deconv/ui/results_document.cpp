/*
 * Loads the results of a run into a table, narrows them by filters and zoom, and shows the spectra
 * of the focused row. A change of filter, zoom or grouping goes through Refilter to ShowRows,
 * which refills the list, focuses a row and renews the title. Selecting a row leads to
 * ShowFocusedRow, which reads the component and the hit and then redraws the panes. The panes read
 * the document's state by reference, so it has to be up to date before they are refreshed.
 */
#include "deconv/ui/results_document.h"

#include "base/files.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/runs/run_settling.h"
#include "deconv/model/table/result_loading.h"
#include "deconv/ui/panes/chromatogram_view.h"
#include "deconv/ui/panes/filter_bar.h"
#include "deconv/ui/panes/result_list_view.h"
#include "deconv/ui/run_launcher.h"
#include "display/model/zoom.h"
#include "display/results/result_tabs.h"
#include "drawing/plot/plot_style.h"
#include "drawing/plot/spectrum_drawing.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "shell/shared_state.h"
#include "shell/wait_cursor.h"
#include "shell/window_routes.h"

namespace zarnms {

CDravoDoc::CDravoDoc(SharedState& workbench) : CZarnmsDocument(workbench, WindowId::Chromatogram) {
    // Comes first, because the launcher and the frame are handed the settings and the filter bar
    // fills its controls from them when it is built.
    settings.LoadFromProfile(workbench.UserProfile());
    launcher = std::make_unique<RunLauncher>(*this, settings);
    frame = std::make_unique<CDravoFrame>(*this, settings, component, hit);
    BindViewCommands();
    BindRunCommands();

    // The effects grow in scope: Redraw leaves the rows alone, Refilter chooses them anew, and
    // Regroup merges or reorders them before it ends in a Refilter.
    connect(&frame->Bar(), &FilterBar::Changed, this, [this](FilterBar::Effect effect) {
        switch (effect) {
            case FilterBar::Effect::None: break;
            case FilterBar::Effect::Redraw: frame->Chromatogram().update(); break;
            case FilterBar::Effect::Refilter: Refilter(GetFocusedRow()); break;
            case FilterBar::Effect::Regroup: Regroup(); break;
        }
    });
    connect(this, &CZarnmsDocument::ViewsUpdated, this, [this](const ViewUpdate& update) {
        if (update.hint == UpdateHint::ProgramMode)
            MatchResultKindToMode();
    });

    // The last run may have left its earlier results aside, and ended without any of its own while nobody watched, or
    // ended with its results, or still go on.
    OutlivingRuns outliving = SettleRunsThatOutlivedTheProgram(Engine().Companions());
    if (!workbench.IsAutomated())
        launcher->FollowRunsThatOutlivedTheProgram(std::move(outliving));
    // Has to follow the settling above, which may change the results that are found under this
    // name.
    const auto lastRun = settings.reload ? ReadRunFile(Engine().Companions(), settings.runName) : std::nullopt;
    // A load that fails says why.
    if (lastRun && Load(*lastRun, workbench.IsAutomated() ? LoadMessages::None : LoadMessages::DamageOnly))
        return;
    // Reached without a run to reload or after a failed load; the window then starts with an empty
    // table.
    MatchResultKindToMode();
    // Results that have been deleted are no news.
    const fs::path record = RunFilePath(Engine().Companions(), settings.runName, runExtension::record);
    // Reports only a record that is there but could not be read, as a failed Load had a record and
    // has spoken for itself. The error code keeps fs::exists from throwing; an error counts as
    // absent.
    if (std::error_code absent; settings.reload && !lastRun && !workbench.IsAutomated() && fs::exists(record, absent))
        ShowError(Sprintf("the results of \"%s\" cannot be reloaded: %s.", settings.runName,
                          UnreadableRecordReason(Engine().Companions(), settings.runName)));
}

// Defined here, where RunLauncher is a complete type, as its unique_ptr requires. The frame is the
// last member and so is destroyed first, while the settings and spectra it was given still exist.
CDravoDoc::~CDravoDoc() = default;

void CDravoDoc::SaveSettings(Profile& profile) {
    // Has to come before the save, or the profile would miss the present layout.
    frame->StoreLayout();
    settings.SaveToProfile(profile);
}

bool CDravoDoc::OpenRunResults(const RunRecord& run) {
    return Load(run, LoadMessages::Shown);
}

bool CDravoDoc::Load(const RunRecord& run, LoadMessages messages) {
    const SharedState::Busy busy(workbench);
    const WaitCursor wait;
    // A failure returns before anything else is touched, so loadedRun and the settings still match
    // the rows on show.
    if (!LoadRunResults(table, Engine(), run, workbench.Options().spectrumImport.ReadOptions(), settings.MergeWindow(),
                        messages))
        return false;
    loadedRun = run;
    // A run that has just ended was not read from its file.
    if (run.fileTime.isNull())
        loadedRun->fileTime = QDateTime::currentDateTime();
    settings.RememberLoadedRun(run);
    // Has to follow the assignment of loadedRun, from which the title and the hint of an empty
    // list are made.
    ShowNewTable();
    return true;
}

void CDravoDoc::MatchResultKindToMode() {
    if (loadedRun)
        return;
    const ProgramMode mode = workbench.Options().mode;
    // With any kind allowed, the table keeps the kind it has. Otherwise an empty one of the mode's
    // kind takes its place, and with it the columns offered.
    if (mode != ProgramMode::Any)
        table = DeconvResultTable({.kind = mode == ProgramMode::Ei ? DravoResultKind::Ei : DravoResultKind::Tandem});
    ShowNewTable();
}

void CDravoDoc::ShowNewTable() {
    frame->ApplyViewSettings();
    // Rows that stand for their peaks are listed in the order of the peaks' times, not of their scans.
    table.Resort(0, GroupView());
    // The full ranges come first, because Refilter applies the zoom too and the former ranges
    // belong to other results.
    zoom.ComputeFullRanges(table, settings);
    zoom.Refilter(table, settings, 0);
    ShowRows(0);
}

int CDravoDoc::GetFocusedRow() const {
    // The frame is still null while its own constructor runs, so a pane that asks during that time
    // gets no row.
    return frame ? frame->List().CurrentRow() : CRowListView::noRow;
}

void CDravoDoc::FocusRow(int row) {
    frame->List().SelectOnly(row);
    // The constructor comes here too, with a frame that has only just been made; a hidden window
    // should not take the keyboard.
    if (frame->isVisible())
        frame->List().setFocus();
}

void CDravoDoc::ShowRows(int focusedRow) {
    // The list needs its new row count before a row is focused, since the number counts the
    // filtered rows.
    frame->List().ShowFilteredRows();
    FocusRow(focusedRow);
    UpdateTitle();
}

void CDravoDoc::Refilter(int row) {
    const WaitCursor wait;
    // Takes the row focused until now and returns the one to focus among the rows that are left.
    ShowRows(zoom.Refilter(table, settings, row));
}

void CDravoDoc::Regroup() {
    // Read before the merge and the sort, while the number still fits the list.
    const int row = GetFocusedRow();
    if (table.IsEi())
        table.MergeDuplicateIds(settings.MergeWindow());
    // If row 5 moves to place 2, the refilter starts from 2; without an answer from Resort it
    // starts from 5.
    Refilter(table.Resort(row, GroupView()).value_or(row));
}

void CDravoDoc::ZoomTo(const ChromatogramRanges& window) {
    // Pushed rather than set, so that undoZoom can return to the ranges before.
    zoom.PushZoom(window);
    Refilter(GetFocusedRow());
}

void CDravoDoc::ShowFullRanges() {
    zoom.ComputeFullRanges(table, settings);
    Refilter(GetFocusedRow());
}

std::optional<int> CDravoDoc::SortByColumn(ResultColumn column, int row) {
    const WaitCursor wait;
    return table.SortByColumn(column, row, GroupView());
}

QStringList CDravoDoc::RunHeading() const {
    if (!loadedRun)
        return {};
    return {"Run: " + loadedRun->inputPath, frame->windowTitle()};
}

void CDravoDoc::UpdateTitle() {
    constexpr int longestName = 90;
    const QString cut = "...";
    if (!loadedRun) {
        frame->setWindowTitle(frame->SheetTitle());
        return;
    }
    const QString& name = loadedRun->resultName;
    // A single arg call fills all four markers in one pass. With chained calls, a "%2" within a
    // run's name would be taken for a marker. A name of 100 characters is cut to 87 and the three
    // dots, 90 in all.
    frame->setWindowTitle(QString("%1, %2, %3=%4")
                              .arg(name.size() > longestName ? name.left(longestName - cut.size()) + cut : name,
                                   table.IsEi() ? "EI" : "MS/MS", table.HasSelectedScans() ? "nSelectedHits" : "nHits",
                                   QString::number(table.CountVisible())));
}

void CDravoDoc::OnSelectItem(QWidget&, int) {
    ShowFocusedRow(true);
}

void CDravoDoc::ShowFocusedRow(bool chosen) {
    const ResultRow* row = table.Row(GetFocusedRow());
    component = table.GetRowSpectrum(GetFocusedRow());
    // A hit that cannot be read becomes an empty spectrum, just as for a row without one, so the
    // code below need not tell them apart.
    hit = row && row->HasHit() ? ReadSpectrum(Engine(), row->hit, {.tellDamage = chosen}).value_or(CSpectrum())
                               : CSpectrum();
    // Has to follow both spectra, from which the ranges are taken.
    ResetZoom(false);
    frame->RedrawAllPanes();
    if (frame->isVisible())
        workbench.Routes().UpdateStructureWindow();
}

void CDravoDoc::ResetZoom(bool) {
    // An empty spectrum borrows the range of the other, so that both panes keep the same scale.
    PlotRange upper = GetPlotRange(component->IsEmpty() ? hit : component);
    PlotRange lower = GetPlotRange(hit->IsEmpty() ? component : hit);
    // Widened both ways to make the ranges equal: 50 to 200 and 100 to 300 both become 50 to 300.
    WidenToHold(upper, lower);
    WidenToHold(lower, upper);
    SetZoom(upper, lower);
}

void CDravoDoc::SetZoom(const PlotRange& upper, const PlotRange& lower) {
    upperRange = upper;
    lowerRange = lower;
    frame->ComparePane().Refresh();
}

PaneRanges CDravoDoc::GetZoom() const {
    return MakePaneRanges(upperRange, lowerRange, settings.views.compare);
}

std::optional<RecordedScores> CDravoDoc::GetRecordedScores() const {
    const ResultRow* row = table.Row(GetFocusedRow());
    if (!row)
        return std::nullopt;
    // The second score differs by kind, and the last value tells which one it is.
    return RecordedScores{row->score, table.IsEi() ? row->reverseMatch : row->dotProduct, !table.IsEi()};
}

void CDravoDoc::DrawSpectrumPane(Pane pane, QPainter& painter, const QRect& rect) {
    const CSpectrum& spectrum = *GetSpectrum(pane);
    DrawTitledSpectrum(painter, rect, spectrum, pane == Pane::Query ? upperRange : lowerRange,
                       MakePlotStyle(settings.views.compare, workbench.Options().dizu, ColorMode::BlackAndWhite),
                       {spectrum.DisplayName()});
}

int CDravoDoc::OnSpectrumRemoved(const SpectrumLocator& locator) {
    const int rows = table.OnSpectrumRemoved(locator);
    if (rows > 0) {
        frame->List().RefreshRows();
        // The component or the hit on show may be the one removed, so both are read again.
        ShowFocusedRow();
    }
    return rows;
}

int CDravoDoc::OnLibraryRemoved(int libraryIndex, const QString&) {
    const int rows = table.OnLibraryRemoved(libraryIndex);
    frame->List().RefreshRows();
    // False means that the hit on show cannot be kept, and the focused row is read again. An empty
    // hit belongs to no library and needs no check.
    if (!hit->IsEmpty() && !hit.OnLibraryRemoved(libraryIndex))
        ShowFocusedRow();
    return rows;
}

}  // namespace zarnms
