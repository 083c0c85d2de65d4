/*
 * Shows the search spectrum on two tabs and the Spec List's spectrum on a third, and directs zoom
 * ranges to the plots of whichever spectrum is in front. It remembers the search tab last in
 * front, so that leaving the Spec List can return there.
 */
#include "search/library/unknown_tabs.h"

#include "common/view/window_layouts.h"
#include "display/views/plot_text_splitter.h"
#include "display/views/plot_view.h"
#include "display/views/text_view.h"

namespace zarnms {

CListUnknownTabsWnd::CListUnknownTabsWnd(CZarnmsDocument& document)
    : document(document),
      searchSplitter(new CPlotTextSplitter(document)),
      searchPlot(new CSpectPlotView(document)),
      specListSplitter(new CPlotTextSplitter(document)),
      searchTab(searchSplitter) {
    addTab(searchSplitter, "Plot/Text of Search Spectrum");
    addTab(searchPlot, "Plot of Search Spectrum");
    addTab(specListSplitter, "Spec List");

    const QString searchHint = "The spectrum that you search for is shown here.";
    searchSplitter->SetEmptyHint(searchHint);
    searchPlot->SetEmptyHint(searchHint);
    specListSplitter->SetEmptyHint("The spectrum that you choose in the Spec List is shown here.");
}

void CListUnknownTabsWnd::SetSpectra(CSpectrum& search, CSpectrum& specList, const CLibrarySearchLayout& layout) {
    searchSplitter->SetSpectrum(&search, false, layout.unknownPlot, layout.unknownText);
    searchPlot->SetSpectrum(&search, false);
    searchPlot->ApplyProperties(layout.unknownPlot);
    specListSplitter->SetSpectrum(&specList, false, layout.specListPlot, layout.specListText);
}

void CListUnknownTabsWnd::SetProperties(const CLibrarySearchLayout& layout) {
    searchSplitter->SetProperties(layout.unknownPlot, layout.unknownText);
    searchPlot->SetProperties(layout.unknownPlot);
    specListSplitter->SetProperties(layout.specListPlot, layout.specListText);
}

bool CListUnknownTabsWnd::ShowsSpecList() const {
    return currentWidget() == specListSplitter;
}

void CListUnknownTabsWnd::ShowSpecList() {
    setCurrentWidget(specListSplitter);
}

void CListUnknownTabsWnd::LeaveSpecList() {
    setCurrentWidget(searchTab);
}

// With the Plot/Text tab in front, this still returns the plot of the other search tab.
// SetPlotRange gives both the same range, so either can stand for the search spectrum.
CSpectPlotView& CListUnknownTabsWnd::ShownPlot() const {
    return ShowsSpecList() ? specListSplitter->GetPlotView() : *searchPlot;
}

// Both search plots get the range, so that switching between their tabs keeps the zoom.
void CListUnknownTabsWnd::SetPlotRange(const PlotRange& range) {
    ShownPlot().SetPlotRange(range);
    if (!ShowsSpecList())
        searchSplitter->GetPlotView().SetPlotRange(range);
}

// The remembered tab is never the Spec List's. The zoom is reset only on entering or leaving that
// tab, when a different spectrum comes into view.
void CListUnknownTabsWnd::OnActivateTab(QWidget* shown, QWidget* left) {
    if (shown && shown != specListSplitter)
        searchTab = shown;
    if (shown == specListSplitter || left == specListSplitter)
        document.ResetZoom(false);
}

}  // namespace zarnms
