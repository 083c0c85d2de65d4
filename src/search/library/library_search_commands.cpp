/*
 * Binds the commands of the library-search window, and the double-click in its Spec List, to their
 * handlers, with the conditions that enable or check them. The handlers change the layout, the
 * derivative options or the search spectrum, and then bring the panes up to date: ApplyProperties
 * hands over the settings, ShowHit rebuilds what depends on the chosen hit, and ResetZoom comes
 * after these because it uses their results. The frame must exist before the Bind methods run,
 * since BindSearchCommands takes a reference to its Spec List pane.
 */
#include <QGuiApplication>

#include "common/engine_client/estimates.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_texts.h"
#include "display/dialogs/range_dialogs.h"
#include "display/properties/edit_properties.h"
#include "display/results/result_tabs.h"
#include "display/views/plot_view.h"
#include "librarian/editor/edit_commands.h"
#include "librarian/editor/edit_logs.h"
#include "librarian/editor/evaluation.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "options/dialogs/display_filter_dialogs.h"
#include "platform/messages.h"
#include "search/hits/hit_list_pane.h"
#include "search/library/histogram_view.h"
#include "search/library/library_search_document.h"
#include "search/library/unknown_tabs.h"
#include "search/model/hit_reports.h"
#include "search/reports/hit_list_reports.h"
#include "search/substructures/substructure_dialogs.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/librarian_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "shell/commands/view_command_ids.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"
#include "shell/workbench.h"

// The commands of the library-search window.

namespace zarnms {

void CSeekerUU_Doc::BindSearchCommands() {
    CSpecListTabsWnd& specList = frame->SpecListPane();
    // After a search by spectrum the user goes on in the hit list; after one by structure, where the search started.
    const auto search = [this, &specList](SearchKind kind) {
        SearchSpectra(kind, specList.SelectedSpectra());
        // With nothing selected SearchSpectra returns at once, and the focus then stays where it
        // is.
        if (kind == SearchKind::Spectrum && specList.HasSelection())
            FocusHitList();
    };
    // This lambda runs within this method alone and may capture by reference. Those it passes to
    // Bind outlive the call, so they hold copies of search and kind.
    const auto bind = [&](Command command, SearchKind kind) {
        commands.Bind(command, [search, kind] { search(kind); }).EnabledWhen([this, kind, &specList] {
            return specList.HasSelection() && HasLibrariesForSearch(Engine().Libraries(), kind);
        });
    };
    bind(cmd::librarySearch, SearchKind::Spectrum);
    bind(cmd::structureSearch, SearchKind::Structure);

    connect(&specList, &CListTabsWnd::RowDoubleClicked, this, [this, search, &specList](int row) {
        // Either modifier key turns the double-click into a search by structure.
        const bool byStructure = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        // With Ctrl, the first click of the two has taken a selected row out of the selection.
        if (!specList.HasSelection())
            specList.SelectRow(row);
        // Straight to the search, past the state of its command: with no library chosen it says so itself.
        const SharedState::Busy busy(workbench);
        search(byStructure ? SearchKind::Structure : SearchKind::Spectrum);
    });
}

void CSeekerUU_Doc::BindViewCommands() {
    commands.Bind(cmd::bestMatchingOnly, [this] { OnBestMatchingOnly(); })
        .EnabledWhen([this] { return HasRows(); })
        .CheckedWhen([this] { return layout.bestMatchingOnly; });
    commands.Bind(cmd::comparePane, [this] { OnComparePane(); }).CheckedWhen([this] { return layout.compare.show; });
    commands.Bind(cmd::defaultLayout, [this] { OnDefaultLayout(); });
    commands.Bind(cmd::properties, [this] { OnProperties(); });
    commands.Bind(cmd::derivativePrecursor, [this] { OnDerivativePrecursor(); });

    BindRangeCommands(commands, *this, layout.display, [this] {
        // Gathered when a range command asks for it, not when it is bound, because the spectra
        // change with every search and selection. Without a Spec List spectrum, the precursor mass
        // of the search settings stands in for its nominal mass.
        RangeContext context{.upperMass = AnchorMassOf(&searchSpectrum),
                             .lowerMass = AnchorMassOf(&hitSpectrum),
                             .specListMass = specListSpectrum->IsEmpty() ? Engine().Settings().search.precursorMass
                                                                         : specListSpectrum.NominalMass()};
        // The upper pane shows the search spectrum or that of the Spec List, whichever is in
        // front; GetSpectrum makes the same choice, so the range belongs to the spectrum tested
        // here.
        if (const CSpectrum& upper = *GetSpectrum(Pane::Query); !upper->IsEmpty())
            context.shown = frame->UnknownPane().ShownPlot().Range();
        return context;
    });
}

void CSeekerUU_Doc::BindToolCommands() {
    const auto hasSpectrumHits = [this] { return HasRows() && Hits().Search().kind == SearchKind::Spectrum; };
    commands.Bind(cmd::estimateMwFromHits, [this] { OnEstimateMw(); }).EnabledWhen(hasSpectrumHits);
    commands.Bind(cmd::substructureIdentification, [this] { ShowSubstructureIdentification(workbench, Hits()); })
        .EnabledWhen([this, hasSpectrumHits] { return hasSpectrumHits() && !Engine().Substructures().empty(); });
    commands.Bind(cmd::structureSearchInfo, [this] { ShowStructureSearchInfo(workbench, Hits()); }).EnabledWhen([this] {
        return HasRows() && Hits().Search().kind == SearchKind::Structure;
    });
    commands
        .Bind(cmd::printAutoReport,
              [this] {
                  // It tells the user of a failure.
                  static_cast<void>(CPrintAutoReport(Hits(), Engine().Settings().search)
                                        .PrintWithoutAskingIfPossible(workbench.MainWindow()));
              })
        .EnabledWhen([this] { return HasRows(); });

    // A link needs both ends: a search spectrum, and a hit with a compound number, where 0 counts
    // as none.
    commands.Bind(cmd::linkCompoundId, [this] { OnLinkCompoundId(); }).EnabledWhen([this] {
        return !searchSpectrum->IsEmpty() && hitSpectrum->compoundId != 0;
    });
    commands.Bind(cmd::replaceSpectrum, [this] {
        // It tells the user of a failure.
        if (frame->SpecListPane().GetSelectedCount() == 1)
            static_cast<void>(ReplaceSpectrum(workbench, frame->SpecListPane().GetSelection().front()));
    });
    commands.Bind(cmd::logBestReplicate, [this] { LogSpectrumEdit(workbench, SpectrumOfActiveView()); });
}

void CSeekerUU_Doc::OnBestMatchingOnly() {
    // The flag reaches the base class through Settings(), so it is flipped before the filter is
    // applied.
    layout.bestMatchingOnly = !layout.bestMatchingOnly;
    ApplyHitFilter(false);
}

void CSeekerUU_Doc::OnComparePane() {
    layout.compare.show = !layout.compare.show;
    frame->ShowComparePane(layout.compare.show);
    // This ends in SetZoom, which also gives the comparison pane its scores and refreshes it.
    ResetZoom(false);
}

void CSeekerUU_Doc::OnDefaultLayout() {
    frame->SetOrientation(CSeekerUU_Frame::Arrangement::ListsAtLeft);
    frame->SetDefaultFractions();
    // The records are of different classes, so the element type has to be spelled out; a bare
    // braced list would not compile.
    for (CAnyViewProp* record : std::initializer_list<CAnyViewProp*>{
             &layout.hitList, &layout.specList, &layout.unknownPlot, &layout.hitPlot, &layout.specListPlot,
             &layout.unknownText, &layout.hitText, &layout.specListText, &layout.compare, &layout.histogram})
        record->SetDefaultColors();
    frame->ApplyProperties(layout);
    ResetZoom(false);
}

// The order of the tests matters. SpectrumOfActiveView also returns a spectrum for the views of
// the two list panes, so these must be recognised before the plots and texts, or a list would be
// taken for a text page. A view without a spectrum falls back to the hit list's page.
LibrarySearchPage CSeekerUU_Doc::PageOfActiveView() const {
    using enum LibrarySearchPage;
    const QWidget* view = ActiveView();
    if (frame->SpecListPane().HasView(view))
        return SpecList;
    if (view == &frame->Histogram())
        return Histogram;
    if (frame->ComparePane().isAncestorOf(view))
        return Compare;
    const CSpectrum* spectrum = SpectrumOfActiveView();
    if (!spectrum || frame->HitListPane().HasView(view))
        return HitList;
    const bool isPlot = qobject_cast<const CSpectPlotView*>(view);
    // Compared by address, not by content: the same spectrum may be both the unknown and the hit.
    if (spectrum == &hitSpectrum)
        return isPlot ? HitPlot : HitText;
    if (spectrum == &searchSpectrum)
        return isPlot ? UnknownPlot : UnknownText;
    return isPlot ? SpecListPlot : SpecListText;
}

void CSeekerUU_Doc::OnProperties() {
    // Before the first search the hit list is of no kind.
    const bool searched = Hits().Search().IsLibrarySearch();
    std::vector<int> codes;
    for (const HitColumn column : searched ? Hits().GetColumnList() : GetDefaultHitColumns(SearchType::Normal, {}))
        codes.push_back(static_cast<int>(column));
    const PropertiesRequest request{frame.get(), static_cast<int>(PageOfActiveView()),
                                    Engine().HasRetentionIndexDatabase()};
    // The dialog works on layout itself; when it returns false, nothing is handed to the panes.
    if (!EditProperties(layout, request, codes, searched ? Hits().GetColumnSet() : ColumnSet::Ei))
        return;
    frame->ApplyProperties(layout);
    frame->ShowComparePane(layout.compare.show);
    // The score summary is built from the columns selected in the layout, which may just have
    // changed, so the hit is shown anew before ResetZoom passes the scores on.
    ShowHit(frame->HitListPane().GetSelectedRow());
    ResetZoom(false);
}

void CSeekerUU_Doc::OnDerivativePrecursor() {
    if (!EditDerivativeOptions(frame.get(), derivativeOptions))
        return;
    // Works out the precursor again with the new mask. After a search by structure the mask is 0,
    // whatever the options say.
    ShowHit(frame->HitListPane().GetSelectedRow());
    ResetZoom(false);
    UpdateAllViews({});
}

// Gives the address of the document's own member for a view in a list pane, and null for a view
// that shows no spectrum. Callers must allow for null.
const CSpectrum* CSeekerUU_Doc::SpectrumOfActiveView() const {
    const QWidget* view = ActiveView();
    if (frame->HitListPane().HasView(view))
        return &hitSpectrum;
    if (frame->SpecListPane().HasView(view))
        return &specListSpectrum;
    const auto* plotOrText = dynamic_cast<const ShownSpectrum*>(view);
    return plotOrText ? &plotOrText->Spectrum() : nullptr;
}

void CSeekerUU_Doc::OnLinkCompoundId() {
    // A copy, because the old place is still needed to find the Spec List row after the record has
    // been stored and searchSpectrum may have changed.
    const SpectrumLocator before = searchSpectrum->locator;
    std::optional<SearchSpectrumStore> outcome;
    // What was chosen and typed is offered again after a failure that left the spectrum where it was, to be stored
    // once its cause is mended. A spectrum that could not be read, or that the user chose not to store without its
    // lost parts, ends the asking and stays as it was.
    const auto store = [&](const QString& evaluation) {
        const auto record = ReadSpectrum(Engine(), before, {.molecule = false, .forStoring = true, .tellDamage = true});
        if (!record)
            return true;
        outcome = StoreSearchSpectrum(*record, evaluation, hitSpectrum->locator);
        // True ends the asking. Not stored but with a place gives false, and the user may try
        // again; not stored and without a place gives true, as nothing is left to retry.
        return outcome->stored || !outcome->place;
    };
    // Cancelled, after a failure too, the library and the search stay as they were.
    if (!RecordEvaluation(workbench, searchSpectrum, store) || !outcome)
        return;
    const std::optional<SpectrumLocator>& place = outcome->place;
    // Once the record has moved or is gone, the old locator no longer stands for it, so the
    // windows drop it before the new one is shown.
    if (!place || !place->IsSameSpectrum(before))
        workbench.Windows().RemoveReferences(before);
    // Read back from the library, so that the Spec List and the panes show the record as it was
    // stored.
    const auto stored = place ? ReadSpectrum(Engine(), *place) : std::nullopt;
    if (const auto row = workbench.SpecList()->Find(before); row && stored)
        workbench.SpecList().Replace(*row, *stored);
    // If it could not be read back, an empty spectrum clears the search panes.
    SetSearchSpectrum(stored.value_or(CSpectrum()));
}

// RunSearch calls this after each result, and a false return stops the printing for the rest of
// that batch.
bool CSeekerUU_Doc::PrintAutoReport() const {
    return CPrintAutoReport(Hits(), Engine().Settings().search).PrintOnDefaultPrinter();
}

void CSeekerUU_Doc::OnEstimateMw() const {
    // The query kept with the hit list, not the spectrum now in the pane, so that both estimates
    // concern the same search.
    const CSpectrum& query = Hits().Search().query;
    const std::vector<WeightCandidate> fromHits = EstimateMwFromHits(Hits());
    // The first candidate from the hits is reported, or 0 when they yield none.
    ShowMessage(Sprintf("Search pattern MW Estimates:\n\n-> %3d from hit list;\n-> %3d simple algorithm;\n\n%s",
                        fromHits.empty() ? 0 : fromHits.front().weight, EstimateMolecularWeight(query),
                        ConvertNameByEngine(query->name)),
                MessageIcon::Information);
}

}  // namespace zarnms
