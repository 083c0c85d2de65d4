/*
 * Holds the choice pane and the spectrum pane in one splitter and reads the arrangement back from
 * that splitter instead of keeping it in a field. A derived class must call SetChoicePane before
 * anything that arranges the panes, since the splitter is null until then.
 */
#include "display/views/spectrum_window_frame.h"

#include "common/engine_client/search_engine.h"
#include "display/properties/edit_properties.h"
#include "shell/commands/layout_command_ids.h"

namespace zarnms {

CSpectrumWindowFrame::CSpectrumWindowFrame(CZarnmsDocument& document, QString sheetTitle, QString helpTopic)
    : CZarnWorkSheet(document, std::move(sheetTitle), std::move(helpTopic)),
      owningDocument(document),
      spectrumPane(new CSpectViewsTabsWnd(document)) {
    commands.Bind(cmd::changeLayout, [this] { OnChangeLayout(); });
    commands.Bind(cmd::defaultLayout, [this] {
        // The orientation goes first, because the default fractions depend on which pane is in
        // front.
        SetOrientation(Arrangement::SideBySide);
        SetDefaultFractions();
        OnDefaultLayout();
    });
}

void CSpectrumWindowFrame::SetChoicePane(QWidget* pane, QWidget* firstView) {
    choicePane = pane;
    splitter = new CResizedSplitter(Qt::Horizontal, {choicePane, spectrumPane});
    SetPanes(splitter, firstView);
}

CSpectrumWindowFrame::Arrangement CSpectrumWindowFrame::GetOrientation() const {
    if (splitter->IsSideBySide())
        return Arrangement::SideBySide;
    return splitter->widget(0) == choicePane ? Arrangement::ListOnTop : Arrangement::SpectrumOnTop;
}

// Side by side also brings the choice pane to the front, so it is the first pane in every
// arrangement but SpectrumOnTop.
void CSpectrumWindowFrame::SetOrientation(Arrangement arrangement) {
    splitter->SetSideBySide(arrangement == Arrangement::SideBySide);
    splitter->MoveToFront(arrangement == Arrangement::SpectrumOnTop ? spectrumPane : choicePane);
}

void CSpectrumWindowFrame::SetDefaultFractions() {
    constexpr double choiceShare = 1.0 / 3;
    // The fraction is that of the first pane. The choice pane gets a third either way: 1/3 is
    // passed when it is first, 2/3 when the spectrum is.
    splitter->SetPaneFractions({splitter->widget(0) == choicePane ? choiceShare : 1 - choiceShare});
    spectrumPane->Splitter().SetLayout({});
}

// Any plot leads to the plot page, whichever tab it is on, while the text is recognised by its
// address. Everything else, including no active view, opens the list page.
PropertiesRequest CSpectrumWindowFrame::RequestForProperties() {
    const QWidget* view = owningDocument.ActiveView();
    ListWindowPage page = ListWindowPage::List;
    if (qobject_cast<const CSpectPlotView*>(view))
        page = ListWindowPage::Plot;
    else if (view == &spectrumPane->Splitter().GetTextView())
        page = ListWindowPage::Text;
    return {window(), static_cast<int>(page), owningDocument.Engine().HasRetentionIndexDatabase()};
}

void CSpectrumWindowFrame::OnChangeLayout() {
    const Arrangement present = GetOrientation();
    // Steps through 1, 2, 3 and back to 1, so the enumerators must stay consecutive with
    // SpectrumOnTop last.
    SetOrientation(present == Arrangement::SpectrumOnTop ? Arrangement::SideBySide
                                                         : Arrangement{static_cast<int>(present) + 1});
}

}  // namespace zarnms
