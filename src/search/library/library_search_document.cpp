#include "search/library/library_search_document.h"

#include <QElapsedTimer>

#include "common/engine_client/search_engine.h"
#include "common/text/names.h"
#include "display/model/zoom.h"
#include "display/results/result_tabs.h"
#include "display/views/plot_text_splitter.h"
#include "display/views/plot_view.h"
#include "display/views/spectrum_tabs.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "options/dialogs/weights_dialog.h"
#include "platform/messages.h"
#include "search/hits/hit_list_pane.h"
#include "search/hits/hit_views.h"
#include "search/library/histogram_view.h"
#include "search/library/unknown_tabs.h"
#include "search/model/search_run.h"
#include "search/model/search_status.h"
#include "shell/shared_state.h"
#include "shell/views/row_list_view.h"
#include "shell/window_routes.h"

namespace zarnms {
namespace {

/// Results that follow each other faster than this could not be read, and drawing them, or writing the history after
/// each, costs more than the searches.
constexpr int millisecondsPerShownResult = 400;

}  // namespace

CSeekerUU_Doc::CSeekerUU_Doc(SharedState& workbench)
    : HitListDocument(workbench, WindowId::LibrarySearch, CSearchHistory::librarySearchFile,
                      "Double-click a spectrum in the Spec List, or press F9, to search the libraries for it.") {
    ReadSettings();
    frame = std::make_unique<CSeekerUU_Frame>(*this);
    Attach(frame->HitListPane(), frame->HistoryBox());
    frame->UnknownPane().SetSpectra(searchSpectrum, specListSpectrum, layout);
    frame->HitSpectrumPane().SetSpectrum(&hitSpectrum, false, layout.hitPlot, layout.hitText);
    frame->ApplyProperties(layout);
    frame->ApplyLayout(layout);
    BindSearchCommands();
    BindViewCommands();
    BindToolCommands();

    frame->SpecListPane().Reload();
    OpenNewestSearch();
    // The last run's search comes back as it was left, not as a search that has just ended: the pane above the
    // comparison shows the tab that the user had in front, the Spec List's too.
    frame->ShowStoredTabs(layout);
    SetActiveView(frame->SpecListPane().currentWidget());
}

CSeekerUU_Doc::~CSeekerUU_Doc() = default;

HitListDocument::HitSettings CSeekerUU_Doc::Settings() {
    return {layout.replicates, layout.filter, layout.bestMatchingOnly, layout.hitList, layout.hitPlot, layout.hitText};
}

void CSeekerUU_Doc::ReadSettings() {
    layout.Read(workbench.UserProfile(), workbench.Options().mode);
    derivativeOptions.LoadFromProfile(workbench.UserProfile());
}

void CSeekerUU_Doc::ReloadSettings() {
    ReadSettings();
    frame->ApplyProperties(layout);
    frame->ApplyLayout(layout);
    ShowAsSet();
}

void CSeekerUU_Doc::SaveSettings(Profile& profile) {
    frame->StoreLayout(layout);
    layout.Write(profile);
    derivativeOptions.SaveToProfile(profile);
}

void CSeekerUU_Doc::SearchSpectra(SearchKind kind, Locators spectra) {
    if (spectra.empty())
        return;
    bool defaultWeights = true;
    if (kind == SearchKind::Structure && spectra.size() == 1 && Engine().Settings().search.weighting != 0) {
        if (const auto query = ReadSpectrum(Engine(), spectra.front()); query && (*query)->HasStructure()) {
            if (!EditGroupWeights(workbench, (*query)->molecule))
                return;
            defaultWeights = false;
        }
    }
    RunSearch(spectra, kind, defaultWeights);
    WarnIfAllFilteredOut();
}

void CSeekerUU_Doc::FocusHitList() {
    QWidget* shown = frame->HitListPane().currentWidget();
    SetActiveView(shown);
    shown->setFocus();
}

void CSeekerUU_Doc::RunSearch(Locators spectra, SearchKind kind, bool defaultWeights) {
    if (spectra.empty())
        return;
    const SharedState::Busy busy(workbench);
    QElapsedTimer sinceShown;
    sinceShown.start();
    bool printing = Engine().Settings().search.automaticReport;
    const auto onResult = [&] {
        Regroup();
        // A printer that fails is reported once, not for every spectrum.
        printing = printing && PrintAutoReport();
        workbench.Routes().SendHitListToCompare();
        if (sinceShown.hasExpired(millisecondsPerShownResult)) {
            KeepHistory();
            if (frame->isVisible())
                ShowNewHitList();
            sinceShown.restart();
        }
    };
    const auto logsRi = [this](ColumnSet set) {
        return std::ranges::count(layout.SelectedColumns(set), static_cast<int>(HitColumn::LibraryRi)) > 0;
    };
    QStringList unsearched;
    int gone = 0;
    const int results = RunSearches(list, spectra,
                                    {.kind = kind,
                                     .weights = defaultWeights ? Weights::Default : Weights::Current,
                                     .automation = workbench.IsAutomated(),
                                     .logHits = workbench.LogsHits(),
                                     .onResult = onResult,
                                     .logsRi = logsRi,
                                     .onNothingToSearch = [&](const QString& name) { unsearched.push_back(name); },
                                     .onGone = [&gone] { ++gone; }});
    const int count = static_cast<int>(spectra.size());
    if (results > 0) {
        KeepHistory();
        layout.display.neutralLoss = Hits().Search().IsSpectrumSearch(SearchType::NeutralLoss);
        ShowNewHitList();
        // A batch would otherwise pass over them without a word.
        if (gone > 0 && !workbench.IsAutomated())
            ShowMessage(GoneSpectraText(gone, count));
    } else if (!workbench.IsAutomated()) {
        ShowMessage(NoResultText(kind, unsearched, count, gone));
    }
    frame->UnknownPane().LeaveSpecList();
}

bool CSeekerUU_Doc::OnHistory(int line) {
    if (!HitListDocument::OnHistory(line))
        return false;
    workbench.Routes().SendHitListToCompare();
    return true;
}

QStringList CSeekerUU_Doc::HitListHeading() const {
    const SearchDescription& search = Hits().Search();
    if (search.kind == SearchKind::None)
        return {};
    // The title of a search by structure says so; that of a search by spectrum is the unknown's name.
    const QString title = DecodeGreekLetters(list.Title().isEmpty() ? search.query->name : list.Title());
    return {search.kind == SearchKind::Spectrum ? "Unknown: " + title : title, Hits().GetTitle()};
}

void CSeekerUU_Doc::ShowNewHitList() {
    const SearchDescription& search = Hits().Search();
    if (search.IsSpectrumSearch(SearchType::Hybrid) || search.IsSpectrumSearch(SearchType::NeutralLoss)) {
        layout.display.searchAnchor = {search.options.precursorMassInSpectrum, search.options.precursorMass};
        layout.display.hitAnchor.useDefault = true;
    }
    frame->UnknownPane().LeaveSpecList();
    SetSearchSpectrum(search.IsLibrarySearch() ? search.query : CSpectrum());
    HitListDocument::ShowNewHitList();
}

void CSeekerUU_Doc::UpdateTitle() {
    const SearchDescription& search = Hits().Search();
    frame->setWindowTitle(search.kind == SearchKind::None ? "Library Search" : Hits().GetTitle());
    const bool hasInLib = Hits().HasInLibraryFactor();
    frame->HitListPane().SetCaption((hasInLib ? Sprintf("InLib = %d, ", search.inLibraryCount) : "") + "Hit List");
    frame->Histogram().update();
}

void CSeekerUU_Doc::SetSearchSpectrum(const CSpectrum& spectrum) {
    searchSpectrum = spectrum;
    frame->RefreshSearchSpectrumPanes();
    ResetZoom(false);
}

void CSeekerUU_Doc::OnSelectItem(QWidget& view, int row) {
    if (frame->HitListPane().HasView(&view)) {
        ShowHit(row);
    } else {
        const auto* list = qobject_cast<const CRowListView*>(&view);
        ShowSpecListSpectrum(!list || !list->SelectsForTheProgram());
    }
    ResetZoom(false);
}

void CSeekerUU_Doc::ShowSpecListRow(int row) {
    frame->SpecListPane().SelectRow(row);
    ShowSpecListSelection();
}

void CSeekerUU_Doc::ShowSpecListSelection() {
    // Selecting the row has read its spectrum, and told of a damaged record, already.
    specListSpectrum = frame->SpecListPane().CurrentSpectrum();
    frame->UnknownPane().SpecListSplitter().Refresh();
    frame->UnknownPane().ShowSpecList();
    ResetZoom(false);
}

void CSeekerUU_Doc::ShowHit(int row) {
    hitSpectrum = Hits().GetHitSpectrum(row, {.tellDamage = true}).value_or(CSpectrum());
    hitPrecursor = DerivativePrecursorOf(Hits().Groups(), row, GetDerivativeMask());
    hitScores = Hits().GetScoreSummary(row, GetListColumns(Hits().GetColumnSet()));
    frame->ShowHitSpectrum(ComparedScores());
}

QString CSeekerUU_Doc::ComparedScores() const {
    // The hit was scored against the search spectrum; beside a spectrum of the Spec List its scores would pass for
    // those of the pair compared.
    return frame->UnknownPane().ShowsSpecList() ? QString() : hitScores;
}

void CSeekerUU_Doc::ShowSpecListSpectrum(bool chosenByUser) {
    specListSpectrum = frame->SpecListPane().CurrentSpectrum({.tellDamage = true});
    frame->UnknownPane().SpecListSplitter().Refresh();
    // A spectrum that enters the Spec List unasked, imported or handed over by another program, must not take the place
    // of the search spectrum beside that search's hits, where it would seem to be what they were found for; nor must
    // the Spec List of the last run, which comes back before the window is shown.
    if (searchSpectrum->IsEmpty() || (chosenByUser && frame->window()->isVisible()))
        frame->UnknownPane().ShowSpecList();
}

void CSeekerUU_Doc::OnHitListActivate() {
    frame->UnknownPane().LeaveSpecList();
}

void CSeekerUU_Doc::ResetZoom(bool) {
    const bool specListInFront = frame->UnknownPane().ShowsSpecList();
    const CSpectPlotViewProp& upperPlot = specListInFront ? layout.specListPlot : layout.unknownPlot;
    PlotRange upper;
    PlotRange lower;
    layout.display.GetPlotRanges(upper, lower, *GetSpectrum(Pane::Query), hitSpectrum, upperPlot.peaks.LabelThreshold(),
                                 layout.hitPlot.peaks.LabelThreshold());
    if (specListInFront)
        FollowZoom(lower, upper, true);
    SetZoom(upper, lower);
}

void CSeekerUU_Doc::SetZoom(const PlotRange& upper, const PlotRange& lower) {
    frame->UnknownPane().SetPlotRange(upper);
    frame->HitSpectrumPane().SetPlotRange(lower);
    frame->ComparePane().SetScores(ComparedScores());
    frame->ComparePane().Refresh();
}

PaneRanges CSeekerUU_Doc::GetZoom() const {
    return MakePaneRanges(frame->UnknownPane().ShownPlot().Range(), frame->HitSpectrumPane().Range(), layout.compare);
}

const CSpectrum* CSeekerUU_Doc::GetSpectrum(Pane pane) const {
    if (pane == Pane::Reference)
        return &hitSpectrum;
    return frame && frame->UnknownPane().ShowsSpecList() ? &specListSpectrum : &searchSpectrum;
}

const CSearchOptions* CSeekerUU_Doc::GetComparisonOptions() const {
    // The pair is scored as the search scored the hits beside it, whatever the next search is set to do.
    return Hits().Search().kind == SearchKind::Spectrum ? &Hits().Search().options : nullptr;
}

void CSeekerUU_Doc::DrawSpectrumPane(Pane pane, QPainter& painter, const QRect& rect) {
    CSpectPlotView& plot =
        pane == Pane::Query ? frame->UnknownPane().ShownPlot() : frame->HitSpectrumPane().GetPlotView();
    plot.DrawContent(painter, rect, ColorMode::BlackAndWhite);
}

const CaptionedMolecule* CSeekerUU_Doc::GetDerivativeInfo(const CSpectrum& spectrum) const {
    return &spectrum == &hitSpectrum && hitPrecursor ? &*hitPrecursor : nullptr;
}

std::optional<int> CSeekerUU_Doc::FindHitRow(const SpectrumLocator& locator) const {
    const int row = Hits().Groups().FindRow(locator);
    return row < 0 ? std::nullopt : std::optional(row);
}

std::uint32_t CSeekerUU_Doc::GetDerivativeMask() const {
    return Hits().Search().kind == SearchKind::Spectrum ? derivativeOptions.GetMask(workbench.Options().mode) : 0;
}

std::vector<int> CSeekerUU_Doc::GetListColumns(ColumnSet set) const {
    // Before the first search the hit list is of no kind.
    return layout.SelectedColumns(set == ColumnSet::Other ? ColumnSet::Ei : set);
}

void CSeekerUU_Doc::SendHitsToCompare(const std::vector<SpectrumLocator>& hits) {
    workbench.Routes().SendHitsToCompare(hits);
}

int CSeekerUU_Doc::RemoveSpectrumFromHits(const SpectrumLocator& locator) {
    const int rows = HitListDocument::RemoveSpectrumFromHits(locator);
    if (searchSpectrum->IsEmpty() || !searchSpectrum->locator.IsSameSpectrum(locator))
        return rows;
    SetSearchSpectrum({});
    return rows + 1;
}

int CSeekerUU_Doc::OnLibraryRemoved(int libraryIndex, const QString& name) {
    const int hits = HitListDocument::OnLibraryRemoved(libraryIndex, name);
    // The histogram's heading names the library as deleted since the search, whether it held hits or not.
    frame->Histogram().update();
    // The Spec List has been renumbered already, and its spectrum may have been read since.
    specListSpectrum = frame->SpecListPane().CurrentSpectrum();
    if (searchSpectrum->IsEmpty() || searchSpectrum.OnLibraryRemoved(libraryIndex))
        return hits;
    SetSearchSpectrum({});
    return hits + 1;
}

void CSeekerUU_Doc::OnLibraryAdded(const QString&) {
    // One made anew under the name of a library searched is named so in the histogram's heading.
    frame->Histogram().update();
}

std::vector<SpectrumLocator> CSeekerUU_Doc::SpectraInUse() const {
    return {hitSpectrum->locator, searchSpectrum->locator, specListSpectrum->locator, Hits().Search().query->locator};
}

QStringList CSeekerUU_Doc::StatusPanes() const {
    return DescribeSearchStatus(Engine().Settings(), Hits().Search());
}

}  // namespace zarnms
