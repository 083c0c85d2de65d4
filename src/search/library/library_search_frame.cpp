/*
 * Builds the library-search window from nested splitters and translates between its live widgets
 * and a stored CLibrarySearchLayout. An outer splitter divides a group of lists from a group of
 * spectra; turning the splitters and swapping their order gives the three arrangements. No field
 * records the arrangement, so it is read back from the way the splitters lie. ApplyLayout and
 * StoreLayout are counterparts, and a value that both handle must mean the same in each. Signals
 * between the panes keep the comparison's hint and the selected hit in step with the user.
 */
#include "search/library/library_search_frame.h"

#include "common/view/window_layouts.h"
#include "display/results/result_tabs.h"
#include "display/views/plot_text_splitter.h"
#include "display/views/spectrum_tabs.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "search/hits/hit_list_document.h"
#include "search/hits/hit_list_pane.h"
#include "search/library/histogram_view.h"
#include "search/library/unknown_tabs.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "shell/commands/view_command_ids.h"
#include "shell/dialogs/layout.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

// The Import item is the same command as Open on the toolbar, under another caption, so a change
// to that command affects both.
Menu SpecListMenu() {
    return {cmd::librarySearch,
            cmd::structureSearch,
            Separator(),
            cmd::cut,
            cmd::copy,
            cmd::paste,
            cmd::erase,
            cmd::selectAll,
            Separator(),
            cmd::copyRows,
            cmd::copyStructure,
            cmd::insertClipboardStructure,
            cmd::insertClipboardSpectra,
            Separator(),
            Submenu("Send To", {cmd::sendToCompare, Separator(), cmd::sendToInterpreter, cmd::defaultStructureEditor}),
            cmd::findName,
            Renamed(cmd::open, "&Import..."),
            cmd::exportSpectra,
            cmd::exportRows,
            Separator(),
            cmd::print,
            cmd::printPreview,
            Separator(),
            cmd::properties};
}

// The splitter must have at least two panes, as the result is indexed unchecked. StoreLayout
// passes splitters of three panes, whose last share follows from the others: 0.25 and 0.25 leave
// 0.5.
FractionPair FirstTwoFractions(const CResizedSplitter& splitter) {
    const std::vector<double> fractions = splitter.GetPaneFractions();
    return {fractions[0], fractions[1]};
}

}  // namespace

// Members are initialised in the order of their declaration in the class. The histogram takes the
// hit list by reference and the splitters take the panes, so the hit list must stay declared
// before the histogram, and the splitters after the panes, with the outer one last.
CSeekerUU_Frame::CSeekerUU_Frame(HitListDocument& document)
    : CZarnWorkSheet(document, "Lib. Search", "library-search"),
      specList(new CSpecListTabsWnd(document, CSpecListTabsWnd::Added::SelectAll)),
      hitList(new CSeekerListsTabsWnd(document)),
      histogram(new CHistogramView(document, document.Hits(), *hitList)),
      unknown(new CListUnknownTabsWnd(document)),
      comparison(new CCompareResultTabsWnd(document)),
      hitSpectrum(new CSpectViewsTabsWnd(document)),
      lists(new CResizedSplitter(Qt::Vertical, {specList, histogram, hitList})),
      spectra(new CResizedSplitter(Qt::Vertical, {unknown, comparison, hitSpectrum})),
      outer(new CResizedSplitter(Qt::Horizontal, {lists, spectra})) {
    AddTools({cmd::librarySearch, cmd::structureSearch, cmd::open, cmd::searchOptions, Separator()});
    history = &AddComboBox("Displays history list information", HitListDocument::historyCharacters);
    AddTools({cmd::clearHistory, cmd::replicates, cmd::bestMatchingOnly, cmd::viewSearchOptions,
              cmd::substructureIdentification, cmd::hitListFilter});
    SetPanes(outer, &specList->Names());

    specList->SetContextMenu(SpecListMenu());
    hitSpectrum->SetEmptyHint(HitListDocument::noHitHint);
    // The unknown pane already has its tabs, and their change signal is connected only further
    // down, so the first hint has to be set by hand.
    ShowComparisonHint();
    hitSpectrum->setTabText(0, "Plot/Text of Hit");
    hitSpectrum->setTabText(1, "Plot of Hit");
    SetOrientation(Arrangement::ListsAtLeft);

    // If this brings another tab to the front, the next connection rewrites the comparison's hint
    // to match.
    connect(specList, &CListTabsWnd::MouseActivated, unknown, &CListUnknownTabsWnd::ShowSpecList);
    connect(unknown, &QTabWidget::currentChanged, this, &CSeekerUU_Frame::ShowComparisonHint);
    // A focus proxy receives the focus in the window's place, so it has to follow the tab in
    // front; otherwise the keyboard would go to a hidden list.
    connect(specList, &QTabWidget::currentChanged, this, [this] { setFocusProxy(specList->currentWidget()); });
    connect(comparison, &CCompareResultTabsWnd::StepRequested, this, &CSeekerUU_Frame::OnPrevNextHit);
    commands.Bind(cmd::changeLayout, [this] { OnChangeLayout(); });
}

// The outer splitter is tested first, because ListsAtLeft and SpectraStacked both leave the
// spectra one above another and only the outer splitter tells them apart.
CSeekerUU_Frame::Arrangement CSeekerUU_Frame::CurrentArrangement() const {
    if (outer->IsSideBySide())
        return Arrangement::ListsAtLeft;
    return spectra->IsSideBySide() ? Arrangement::SpectraSideBySide : Arrangement::SpectraStacked;
}

std::array<CPlotTextSplitter*, 3> CSeekerUU_Frame::PlotTextSplitters() const {
    return {&unknown->SearchSplitter(), &unknown->SpecListSplitter(), &hitSpectrum->Splitter()};
}

// A value other than ListsAtLeft and SpectraSideBySide has the effect of SpectraStacked, which
// also settles what an unexpected number from the profile does.
void CSeekerUU_Frame::SetOrientation(Arrangement arrangement) {
    const bool listsAtLeft = arrangement == Arrangement::ListsAtLeft;
    const bool spectraSideBySide = arrangement == Arrangement::SpectraSideBySide;
    // This must come before the spectra are turned below, since their present direction tells
    // whether anything changes here. Going between ListsAtLeft and SpectraStacked leaves the plot
    // and text splitters as they are.
    if (spectraSideBySide != spectra->IsSideBySide()) {
        for (CPlotTextSplitter* splitter : PlotTextSplitters())
            splitter->SetSideBySide(!spectraSideBySide);
    }
    outer->SetSideBySide(listsAtLeft);
    outer->MoveToFront(listsAtLeft ? lists : spectra);
    lists->SetSideBySide(!listsAtLeft);
    spectra->SetSideBySide(spectraSideBySide);

    // The plot of the unknown lies next to the comparison.
    const int order = spectraSideBySide ? CPlotTextSplitter::plotAtRight : CPlotTextSplitter::plotAtBottom;
    unknown->SearchSplitter().SetPaneOrder(order);
    unknown->SpecListSplitter().SetPaneOrder(order);
    hitSpectrum->Splitter().SetPaneOrder(0);
}

void CSeekerUU_Frame::OnChangeLayout() {
    constexpr int count = static_cast<int>(Arrangement::SpectraStacked);
    // The enumerators run from 1 to 3, so the remainder is taken before one is added: 1 gives 2, 2
    // gives 3, and 3 gives 0 + 1 = 1. A new arrangement must follow without a gap, and the count
    // must name the last one.
    SetOrientation(Arrangement{static_cast<int>(CurrentArrangement()) % count + 1});
}

void CSeekerUU_Frame::SetDefaultFractions() {
    constexpr double listsShare = 1.0 / 3;
    constexpr double smallListShare = 0.25;
    // The share is that of the first pane, which is the lists only when they lie at the left.
    // Otherwise the spectra come first and get 1 - 1/3, or two thirds. SetOrientation must
    // therefore have run already.
    outer->SetPaneFractions({outer->IsSideBySide() ? listsShare : 1 - listsShare});
    lists->SetPaneFractions({smallListShare, smallListShare});
    spectra->SetDefaultFractions();
    for (CPlotTextSplitter* splitter : PlotTextSplitters())
        splitter->SetLayout({.turned = !spectra->IsSideBySide()});
}

void CSeekerUU_Frame::ShowComparePane(bool shown) {
    // Unlike isVisible, isVisibleTo does not depend on the frame being on screen, so the test also
    // works before the window first appears. Returning early keeps the shares that the user has
    // set, since a real change resets them.
    if (comparison->isVisibleTo(this) == shown)
        return;
    comparison->setVisible(shown);
    spectra->SetDefaultFractions();
}

void CSeekerUU_Frame::ApplyLayout(const CLibrarySearchLayout& layout) {
    // This goes first, because showing or hiding the comparison resets the shares of the spectra
    // and would undo the stored ones if it came after them.
    ShowComparePane(layout.compare.show);
    ShowStoredTabs(layout);
    // The arrangement and the columns are the user's whether or not the window's place was ever stored, or came back
    // whole.
    SetOrientation(static_cast<Arrangement>(layout.arrangement));
    hitList->Names().SetColumnState(layout.hitColumns);
    specList->Names().SetColumnState(layout.specListColumns);
    if (!layout.placement.valid) {
        SetDefaultFractions();
        return;
    }
    outer->SetPaneFractions({layout.splitter});
    lists->SetPaneFractions({layout.listSplitter[0], layout.listSplitter[1]});
    spectra->SetPaneFractions({layout.compareSplitter[0], layout.compareSplitter[1]});
    unknown->SearchSplitter().SetLayout(layout.unknownSplitter);
    unknown->SpecListSplitter().SetLayout(layout.specListSplitter);
    hitSpectrum->Splitter().SetLayout(layout.hitSplitter);
}

// QTabWidget ignores an index that has no tab, so a stale number leaves the present tab in front.
void CSeekerUU_Frame::ShowStoredTabs(const CLibrarySearchLayout& layout) {
    hitList->setCurrentIndex(layout.listTab);
    comparison->setCurrentIndex(layout.compareTab);
    hitSpectrum->setCurrentIndex(layout.hitTab);
    unknown->setCurrentIndex(layout.unknownTab);
    specList->setCurrentIndex(layout.specListTab);
}

void CSeekerUU_Frame::StoreLayout(CLibrarySearchLayout& layout) const {
    StorePlacement(layout.placement);
    layout.arrangement = static_cast<int>(CurrentArrangement());
    // The first pane is the lists or the spectra, depending on the arrangement. The number makes
    // sense only together with the arrangement stored above, which ApplyLayout restores before it
    // sets this share.
    layout.splitter = outer->GetPaneFractions().front();
    layout.listSplitter = FirstTwoFractions(*lists);
    layout.compareSplitter = FirstTwoFractions(*spectra);
    layout.listTab = hitList->currentIndex();
    layout.compareTab = comparison->currentIndex();
    layout.hitTab = hitSpectrum->currentIndex();
    layout.unknownTab = unknown->currentIndex();
    layout.specListTab = specList->currentIndex();
    layout.unknownSplitter = unknown->SearchSplitter().GetLayout();
    layout.specListSplitter = unknown->SpecListSplitter().GetLayout();
    layout.hitSplitter = hitSpectrum->Splitter().GetLayout();
    layout.hitColumns = hitList->Names().GetColumnState();
    layout.specListColumns = specList->Names().GetColumnState();
}

void CSeekerUU_Frame::ApplyProperties(const CLibrarySearchLayout& layout) {
    unknown->SetProperties(layout);
    hitSpectrum->SetProperties(layout.hitPlot, layout.hitText);
    comparison->SetProperties(layout.compare);
    hitList->SetHitsProperties(layout.hitList, true);
    histogram->ApplyProperties(layout.histogram);
    specList->SetHitsProperties(layout.specList, true);
}

void CSeekerUU_Frame::RefreshSearchSpectrumPanes() {
    unknown->SearchSplitter().Refresh();
    comparison->Refresh();
}

void CSeekerUU_Frame::ShowComparisonHint() {
    // While the Spec List's tab is in front, its spectrum is the one compared, even when nothing is chosen there and
    // a search spectrum waits on the other tabs.
    comparison->SetEmptyHint(unknown->ShowsSpecList()
                                 ? "The spectrum chosen in the Spec List and the hit are compared here."
                                 : "The search spectrum and the hit are compared here.");
    comparison->Refresh();
}

void CSeekerUU_Frame::ShowHitSpectrum(const QString& scores) {
    hitSpectrum->Refresh();
    comparison->SetScores(scores);
    histogram->update();
}

void CSeekerUU_Frame::OnPrevNextHit(int step) {
    const int row = hitList->GetSelectedRow();
    // Without a selection, or beyond either end, the request does nothing. In a list of 10 rows, a
    // step of 1 from row 9 gives 10, which is not below 10.
    if (row != CRowListView::noRow && row + step >= 0 && row + step < hitList->Names().RowCount())
        hitList->SelectRow(row + step);
}

void CSeekerUU_Frame::OnActivate(bool active) {
    // While another window was in front, the Spec List may have grown or been sorted.
    if (active) {
        specList->Names().scrollTo(specList->Names().currentIndex());
        specList->Structures().EnsureVisible(specList->GetSelectedRow());
    }
}

}  // namespace zarnms
