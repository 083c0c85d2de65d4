#pragma once

#include "common/view/window_layouts.h"
#include "display/views/spectrum_tabs.h"
#include "shell/windows/work_sheet.h"

namespace zarnms {

struct PropertiesRequest;

/// A frame with a pane to choose from beside, above or below the plot and text of the chosen spectrum. Change Layout
/// and Default Layout are bound.
class CSpectrumWindowFrame : public CZarnWorkSheet {
public:
    /// The numbers are those that the layouts store.
    enum class Arrangement { SideBySide = 1, ListOnTop, SpectrumOnTop };

    CSpectViewsTabsWnd& SpectrumPane() const { return *spectrumPane; }

    Arrangement GetOrientation() const;
    void SetOrientation(Arrangement arrangement);

    /// For `EditProperties`, to open on the page of the active view.
    PropertiesRequest RequestForProperties();

protected:
    CSpectrumWindowFrame(CZarnmsDocument& document, QString sheetTitle, QString helpTopic);

    /// Takes the pane over. `firstView` gets the focus until the user moves it. Call it once, first of all.
    void SetChoicePane(QWidget* pane, QWidget* firstView);

    /// Arranges the two panes as a window's layout says. False, with the default fractions, when its place was never
    /// stored, or not whole; the arrangement and the tab are taken all the same.
    template <typename Layout>
    bool ApplyArrangement(const Layout& stored) {
        spectrumPane->setCurrentIndex(stored.spectrumTab);
        SetOrientation(Arrangement{stored.arrangement});
        if (!stored.placement.valid) {
            SetDefaultFractions();
            return false;
        }
        splitter->SetPaneFractions({stored.splitter});
        spectrumPane->Splitter().SetLayout(stored.plotSplitter);
        return true;
    }

    template <typename Layout>
    void StoreArrangement(Layout& stored) const {
        StorePlacement(stored.placement);
        stored.spectrumTab = spectrumPane->currentIndex();
        stored.arrangement = static_cast<int>(GetOrientation());
        stored.splitter = splitter->GetPaneFractions().front();
        stored.plotSplitter = spectrumPane->Splitter().GetLayout();
    }

    /// What Default Layout does besides arranging the two panes.
    virtual void OnDefaultLayout() = 0;

private:
    void SetDefaultFractions();
    void OnChangeLayout();

    CZarnmsDocument& owningDocument;
    QWidget* choicePane = nullptr;
    CSpectViewsTabsWnd* spectrumPane;
    CResizedSplitter* splitter = nullptr;
};

}  // namespace zarnms
