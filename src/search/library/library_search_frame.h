#pragma once

#include <array>

#include "shell/windows/work_sheet.h"

namespace zarnms {

class CCompareResultTabsWnd;
class CHistogramView;
class CListUnknownTabsWnd;
class CPlotTextSplitter;
class CResizedSplitter;
class CSeekerListsTabsWnd;
class CSpecListTabsWnd;
class CSpectViewsTabsWnd;
class HitListDocument;
struct CLibrarySearchLayout;

/// The six panes of the library-search window: Spec List, histogram and hit list in one splitter; search spectrum,
/// comparison and hit in another.
class CSeekerUU_Frame final : public CZarnWorkSheet {
    Q_OBJECT

public:
    /// The values are those of the profile.
    enum class Arrangement { ListsAtLeft = 1, SpectraSideBySide, SpectraStacked };

    explicit CSeekerUU_Frame(HitListDocument& document);

    CSpecListTabsWnd& SpecListPane() const { return *specList; }
    CHistogramView& Histogram() const { return *histogram; }
    CSeekerListsTabsWnd& HitListPane() const { return *hitList; }
    CListUnknownTabsWnd& UnknownPane() const { return *unknown; }
    CCompareResultTabsWnd& ComparePane() const { return *comparison; }
    CSpectViewsTabsWnd& HitSpectrumPane() const { return *hitSpectrum; }
    QComboBox& HistoryBox() const { return *history; }

    void ApplyLayout(const CLibrarySearchLayout& layout);
    void StoreLayout(CLibrarySearchLayout& layout) const;
    /// Brings the tab of each tab window that the layout names to the front.
    void ShowStoredTabs(const CLibrarySearchLayout& layout);
    void ApplyProperties(const CLibrarySearchLayout& layout);

    /// The panes keep their shares. In narrow columns the plots go above or below their texts.
    void SetOrientation(Arrangement arrangement);
    void SetDefaultFractions();
    void ShowComparePane(bool shown);

    void RefreshSearchSpectrumPanes();

    /// The text is the comparison's caption.
    void ShowHitSpectrum(const QString& scores);

    void OnActivate(bool active) override;

private:
    Arrangement CurrentArrangement() const;
    std::array<CPlotTextSplitter*, 3> PlotTextSplitters() const;
    void OnChangeLayout();
    void OnPrevNextHit(int step);
    /// The empty comparison names the spectrum that the pane above it shows.
    void ShowComparisonHint();

    CSpecListTabsWnd* specList;
    CSeekerListsTabsWnd* hitList;
    CHistogramView* histogram;
    CListUnknownTabsWnd* unknown;
    CCompareResultTabsWnd* comparison;
    CSpectViewsTabsWnd* hitSpectrum;
    CResizedSplitter* lists;
    CResizedSplitter* spectra;
    CResizedSplitter* outer;
    QComboBox* history = nullptr;
};

}  // namespace zarnms
