#pragma once

#include "shell/windows/work_sheet.h"

namespace zarnms {

class CCompareDoc;
class CCompareListView;
class CCompareResultTabsWnd;
class CResizedSplitter;
class CSpectPlotView;
class CSpectrum;
struct CCompareLayout;

/// The top spectrum, its comparison and the list, one above the other. The first two are the compare pane.
class CCompareFrame : public CZarnWorkSheet {
    Q_OBJECT

public:
    CCompareFrame(CCompareDoc& document, CSpectrum& top);

    void ApplyLayout(const CCompareLayout& layout);
    void StoreLayout(CCompareLayout& layout) const;
    void ApplyProperties(const CCompareLayout& layout);
    /// A pane that comes back has its default size.
    void ShowComparePane(bool show);
    void SetDefaultFractions();

    CSpectPlotView& Plot() const { return *plot; }
    CCompareResultTabsWnd& Results() const { return *results; }
    CCompareListView& List() const { return *list; }

private:
    CSpectPlotView* plot;
    CCompareResultTabsWnd* results;
    CCompareListView* list;
    CResizedSplitter* splitter;
    bool comparePaneShown = true;
};

}  // namespace zarnms
