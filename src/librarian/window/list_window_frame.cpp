/*
 * Joins a list pane to the plot and text of a window and carries their settings to and from a
 * layout that the frame refers to but does not own. The tab, the columns and the arrangement go
 * both ways, while the properties go only from the layout to the panes.
 */
#include "librarian/window/list_window_frame.h"

#include "display/grid/list_tabs_window.h"

namespace zarnms {

CListWindowFrame::CListWindowFrame(CZarnmsDocument& document, QString sheetTitle, QString helpTopic,
                                   ListWindowLayout& layout, CListTabsWnd* listPane)
    : CSpectrumWindowFrame(document, std::move(sheetTitle), std::move(helpTopic)),
      listPane(listPane),
      windowLayout(layout) {
    SetChoicePane(listPane, &listPane->Names());
    // Focus given to the frame passes to the view of the open tab, so the proxy has to move with
    // the tab.
    connect(listPane, &QTabWidget::currentChanged, this, [this] { setFocusProxy(this->listPane->currentWidget()); });
    SpectrumPane().BindFixedRange(commands, layout.display);
}

void CListWindowFrame::ApplyLayout() {
    // The tab and the columns are the user's whether or not the window's place was ever stored, or came back whole.
    listPane->setCurrentIndex(windowLayout.listTab);
    listPane->Names().SetColumnState(windowLayout.columns);
    ApplyArrangement(windowLayout);
}

void CListWindowFrame::StoreLayout() {
    StoreArrangement(windowLayout);
    windowLayout.listTab = listPane->currentIndex();
    windowLayout.columns = listPane->Names().GetColumnState();
}

void CListWindowFrame::ApplyProperties(bool force) {
    SpectrumPane().SetProperties(windowLayout.plot, windowLayout.text);
    SpectrumPane().ResetZoom();
    listPane->SetHitsProperties(windowLayout.list, force);
}

void CListWindowFrame::OnDefaultLayout() {
    windowLayout.list.SetDefaultColors();
    windowLayout.plot.SetDefaultColors();
    windowLayout.text.SetDefaultColors();
    // The colours were changed in the layout alone, and the panes show them only once they are
    // given it again.
    ApplyProperties(true);
}

}  // namespace zarnms
