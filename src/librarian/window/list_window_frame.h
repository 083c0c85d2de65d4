#pragma once

#include "shell/windows/work_sheet.h"

namespace zarnms {

class CListTabsWnd;
class CResizedSplitter;
class CSpectViewsTabsWnd;
struct ListWindowLayout;

/// A frame with a list beside, above or below the plot and text of its current spectrum. Change Layout, Default Layout
/// and the fixed m/z range are bound.
class CListWindowFrame : public CZarnWorkSheet {
    Q_OBJECT

public:
    /// The numbers are those that the layouts store.
    enum class Arrangement { SideBySide = 1, ListOnTop, SpectrumOnTop };

    CSpectViewsTabsWnd& SpectrumPane() const { return *spectrumPane; }

    Arrangement GetOrientation() const;
    void SetOrientation(Arrangement arrangement);

    /// Arranges the window as the layout says, or in the default way when it was never stored.
    void ApplyLayout();
    void StoreLayout();

    /// Gives the panes the layout's fonts, colours and options; `force` also renews the list's columns.
    void ApplyProperties(bool force);

    /// The page of the property sheet that is about the active view: 0 the list, 1 the plot, 2 the text.
    int PropertyPageOfActiveView() const;

protected:
    /// Takes the list pane over. The layout is the document's, and outlives the frame.
    CListWindowFrame(CZarnmsDocument& document, QString sheetTitle, QString helpTopic, ListWindowLayout& layout,
                     CListTabsWnd* listPane);

    CListTabsWnd* const listPane;

private:
    void SetDefaultFractions();
    void OnChangeLayout();
    void OnDefaultLayout();

    CZarnmsDocument& document;
    ListWindowLayout& windowLayout;
    CSpectViewsTabsWnd* spectrumPane;
    CResizedSplitter* splitter;
};

}  // namespace zarnms
