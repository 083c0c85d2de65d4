#pragma once

#include "display/views/plot_text_splitter.h"
#include "shell/windows/tabbed_window.h"

namespace zarnms {

class CPlotDisplaySettings;

/// One spectrum on the tabs "Plot/Text" and "Plot". The operations that it shares with `CPlotTextSplitter` reach the
/// views of both tabs.
class CSpectViewsTabsWnd : public CTabbedWnd {
    Q_OBJECT

public:
    explicit CSpectViewsTabsWnd(CZarnmsDocument& document);

    void SetSpectrum(CSpectrum* spectrum, bool acceptsSpectra, const CSpectPlotViewProp& plotSettings,
                     const CSpectTextViewProp& textSettings);
    void SetProperties(const CSpectPlotViewProp& plotSettings, const CSpectTextViewProp& textSettings);
    void SetEmptyHint(const QString& hint);
    /// Call when the spectrum has changed: writes the text anew, resets the zoom and tells the structure window.
    void Refresh();

    void SetPlotRange(const PlotRange& range);
    const PlotRange& Range() const { return plot->Range(); }
    /// Shows the whole spectrum, or the fixed range while that is on. All that the `ResetZoom` of a document with one
    /// spectrum has to do.
    void ResetZoom();
    /// For a window with one spectrum: binds its "m/z range", which fixes the range on show or frees it again.
    /// The settings must outlive this pane.
    void BindFixedRange(CommandSet& windowCommands, CPlotDisplaySettings& settings);

    CPlotTextSplitter& Splitter() const { return *splitter; }
    /// The plot of the second tab.
    CSpectPlotView& GetPlotView() const { return *plot; }

private:
    void ToggleFixedRange();

    CPlotTextSplitter* splitter;
    CSpectPlotView* plot;
    CPlotDisplaySettings* display = nullptr;
};

}  // namespace zarnms
