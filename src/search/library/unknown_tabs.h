#pragma once

#include "shell/windows/tabbed_window.h"

namespace zarnms {

class CPlotTextSplitter;
class CSpectPlotView;
class CSpectrum;
class CZarnmsDocument;
struct CLibrarySearchLayout;
struct PlotRange;

/// The pane above the comparison: the search spectrum on two tabs, and on a third the spectrum chosen in the Spec List.
class CListUnknownTabsWnd final : public CTabbedWnd {
    Q_OBJECT

public:
    explicit CListUnknownTabsWnd(CZarnmsDocument& document);

    /// The spectra must outlive the pane.
    void SetSpectra(CSpectrum& search, CSpectrum& specList, const CLibrarySearchLayout& layout);
    void SetProperties(const CLibrarySearchLayout& layout);

    CPlotTextSplitter& SearchSplitter() const { return *searchSplitter; }
    CPlotTextSplitter& SpecListSplitter() const { return *specListSplitter; }

    bool ShowsSpecList() const;
    void ShowSpecList();

    /// Returns from the Spec List's tab to the one that was in front before.
    void LeaveSpecList();

    /// A plot of the spectrum in front.
    CSpectPlotView& ShownPlot() const;

    /// For the plots of the spectrum in front.
    void SetPlotRange(const PlotRange& range);

private:
    void OnActivateTab(QWidget* shown, QWidget* left) override;

    CZarnmsDocument& document;
    CPlotTextSplitter* searchSplitter;
    CSpectPlotView* searchPlot;
    CPlotTextSplitter* specListSplitter;
    QWidget* searchTab;
};

}  // namespace zarnms
