#pragma once

#include "display/views/spectrum_window_frame.h"

namespace zarnms {

class CListTabsWnd;

/// A frame with a list of spectra and the plot and text of the current one. The fixed m/z range is bound.
class CListWindowFrame : public CSpectrumWindowFrame {
    Q_OBJECT

public:
    /// Arranges the window as the layout says, or in the default way when it was never stored.
    void ApplyLayout();
    void StoreLayout();

    /// Gives the panes the layout's fonts, colours and options; `force` also renews the list's columns.
    void ApplyProperties(bool force);

protected:
    /// Takes the list pane over. The layout is the document's, and outlives the frame.
    CListWindowFrame(CZarnmsDocument& document, QString sheetTitle, QString helpTopic, ListWindowLayout& layout,
                     CListTabsWnd* listPane);

    CListTabsWnd* const listPane;

private:
    void OnDefaultLayout() override;

    ListWindowLayout& windowLayout;
};

}  // namespace zarnms
