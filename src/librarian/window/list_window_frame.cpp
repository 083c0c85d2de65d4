#include "librarian/window/list_window_frame.h"

#include "common/engine/search_engine.h"
#include "common/view/window_layouts.h"
#include "display/grid/list_tabs_window.h"
#include "display/properties/edit_properties.h"
#include "display/views/spectrum_tabs.h"
#include "shell/windows/resized_splitter.h"

namespace zarnms {

CListWindowFrame::CListWindowFrame(CZarnmsDocument& document, QString sheetTitle, QString helpTopic,
                                   ListWindowLayout& layout, CListTabsWnd* listPane)
    : CZarnWorkSheet(document, std::move(sheetTitle), std::move(helpTopic)),
      listPane(listPane),
      document(document),
      windowLayout(layout),
      spectrumPane(new CSpectViewsTabsWnd(document)),
      splitter(new CResizedSplitter(Qt::Horizontal, {listPane, spectrumPane})) {
    SetPanes(splitter, &listPane->Names());
    connect(listPane, &QTabWidget::currentChanged, this, [this] { setFocusProxy(this->listPane->currentWidget()); });
    spectrumPane->BindFixedRange(commands, layout.display);
    commands.Bind(Command::ChangeLayout, [this] { OnChangeLayout(); });
    commands.Bind(Command::DefaultLayout, [this] { OnDefaultLayout(); });
}

CListWindowFrame::Arrangement CListWindowFrame::GetOrientation() const {
    if (splitter->IsSideBySide())
        return Arrangement::SideBySide;
    return splitter->widget(0) == listPane ? Arrangement::ListOnTop : Arrangement::SpectrumOnTop;
}

void CListWindowFrame::SetOrientation(Arrangement arrangement) {
    splitter->SetSideBySide(arrangement == Arrangement::SideBySide);
    splitter->MoveToFront(arrangement == Arrangement::SpectrumOnTop ? static_cast<QWidget*>(spectrumPane) : listPane);
}

void CListWindowFrame::SetDefaultFractions() {
    constexpr double listShare = 1.0 / 3;
    splitter->SetPaneFractions({splitter->widget(0) == listPane ? listShare : 1 - listShare});
    spectrumPane->Splitter().SetLayout({});
}

void CListWindowFrame::ApplyLayout() {
    if (!windowLayout.placement.valid) {
        SetDefaultFractions();
        return;
    }
    listPane->setCurrentIndex(windowLayout.listTab);
    spectrumPane->setCurrentIndex(windowLayout.spectrumTab);
    SetOrientation(Arrangement{windowLayout.arrangement});
    splitter->SetPaneFractions({windowLayout.splitter});
    spectrumPane->Splitter().SetLayout(windowLayout.plotSplitter);
    listPane->Names().SetColumnState(windowLayout.columns);
}

void CListWindowFrame::StoreLayout() {
    windowLayout.placement = {.valid = true, .show = WindowPlacement::Show::Maximized, .normalRect = geometry()};
    windowLayout.listTab = listPane->currentIndex();
    windowLayout.spectrumTab = spectrumPane->currentIndex();
    windowLayout.arrangement = static_cast<int>(GetOrientation());
    windowLayout.splitter = splitter->GetPaneFractions().front();
    windowLayout.plotSplitter = spectrumPane->Splitter().GetLayout();
    windowLayout.columns = listPane->Names().GetColumnState();
}

void CListWindowFrame::ApplyProperties(bool force) {
    spectrumPane->SetProperties(windowLayout.plot, windowLayout.text);
    spectrumPane->ResetZoom();
    listPane->SetHitsProperties(windowLayout.list, force);
}

PropertiesRequest CListWindowFrame::RequestForProperties() {
    const QWidget* view = document.ActiveView();
    ListWindowPage page = ListWindowPage::List;
    if (qobject_cast<const CSpectPlotView*>(view))
        page = ListWindowPage::Plot;
    else if (view == &spectrumPane->Splitter().GetTextView())
        page = ListWindowPage::Text;
    return {window(), static_cast<int>(page), document.Engine().HasRetentionIndexDatabase()};
}

void CListWindowFrame::OnChangeLayout() {
    const Arrangement present = GetOrientation();
    SetOrientation(present == Arrangement::SpectrumOnTop ? Arrangement::SideBySide
                                                         : Arrangement{static_cast<int>(present) + 1});
}

void CListWindowFrame::OnDefaultLayout() {
    SetOrientation(Arrangement::SideBySide);
    SetDefaultFractions();
    windowLayout.list.SetDefaultColors();
    windowLayout.plot.SetDefaultColors();
    windowLayout.text.SetDefaultColors();
    ApplyProperties(true);
}

}  // namespace zarnms
