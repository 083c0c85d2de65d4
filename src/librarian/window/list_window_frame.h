#pragma once

#include "shell/windows/work_sheet.h"

namespace zarnms {

class CListTabsWnd;
class CResizedSplitter;
class CSpectViewsTabsWnd;
struct ListWindowLayout;
struct PropertiesRequest;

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

    /// For `EditProperties`, to open on the page of the active view.
    PropertiesRequest RequestForProperties();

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
