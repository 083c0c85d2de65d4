/*
 * Stacks the top spectrum's plot, its comparison results and the list in one vertical splitter,
 * and carries their state to and from a CCompareLayout. ApplyLayout shows or hides the upper two
 * panes before it restores their sizes, because that switch resets the sizes to the defaults.
 * StoreLayout goes the other way.
 */
#include "display/compare/compare_frame.h"

#include "display/compare/compare_document.h"
#include "display/compare/compare_list_view.h"
#include "display/results/result_tabs.h"
#include "display/views/plot_view.h"
#include "shell/windows/resized_splitter.h"

namespace zarnms {

CCompareFrame::CCompareFrame(CCompareDoc& document, CSpectrum& top)
    : CZarnWorkSheet(document, "Compare", "compare"),
      plot(new CSpectPlotView(document)),
      results(new CCompareResultTabsWnd(document)),
      list(new CCompareListView(document)),
      splitter(new CResizedSplitter(Qt::Vertical, {plot, results, list})) {
    plot->SetSpectrum(&top, true);
    // The list's rows end at its scroll bar, so the panes above leave the same width free and all
    // plots are equally wide.
    plot->SetRightMargin(list->ScrollBarWidth());
    plot->SetEmptyHint("Paste a spectrum here, or drag one here by its caption, to compare it with the list.");
    results->SetRightMargin(list->ScrollBarWidth());
    SetPanes(splitter, list);
}

void CCompareFrame::ApplyLayout(const CCompareLayout& layout) {
    ShowComparePane(layout.result.show);
    SetDefaultFractions();
    if (!layout.placement.valid)
        return;
    results->setCurrentIndex(layout.resultTab);
    // A share of 0 is a pane dragged shut, which is how it comes back.
    if (comparePaneShown)
        splitter->SetPaneFractions({layout.splitter[0], layout.splitter[1]});
}

void CCompareFrame::StoreLayout(CCompareLayout& layout) const {
    StorePlacement(layout.placement);
    layout.resultTab = results->currentIndex();
    // While the pane is hidden, the layout keeps the shares it already holds.
    if (comparePaneShown) {
        const std::vector<double> fractions = splitter->GetPaneFractions();
        layout.splitter = {fractions[0], fractions[1]};
    }
}

void CCompareFrame::ApplyProperties(const CCompareLayout& layout) {
    plot->SetProperties(layout.plot);
    results->SetProperties(layout.result);
    list->ApplySettings(layout.list);
}

void CCompareFrame::ShowComparePane(bool show) {
    // A call that changes nothing returns here, so it does not reset sizes the user has set.
    if (std::exchange(comparePaneShown, show) == show)
        return;
    plot->setVisible(show);
    results->setVisible(show);
    SetDefaultFractions();
    // The active view may be one of the panes just hidden.
    if (!show)
        list->Document().SetActiveView(list);
}

void CCompareFrame::SetDefaultFractions() {
    constexpr double upperPaneShare = 0.25;
    splitter->SetPaneFractions({upperPaneShare, upperPaneShare});
}

}  // namespace zarnms
