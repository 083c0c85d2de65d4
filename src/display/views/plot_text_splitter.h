#pragma once

#include "display/views/plot_view.h"
#include "display/views/text_view.h"
#include "shell/windows/resized_splitter.h"

namespace zarnms {

struct SplitterState;

/// The plot and the text of one spectrum. Change Splitter Orientation turns every such splitter of the document.
class CPlotTextSplitter : public CResizedSplitter, public CommandTarget {
    Q_OBJECT

public:
    /// The bits of `SetPaneOrder`.
    static constexpr int plotAtRight = 1;
    static constexpr int plotAtBottom = 2;

    explicit CPlotTextSplitter(CZarnmsDocument& document);

    /// The fraction is the plot's; `turned` is side by side.
    SplitterState GetLayout() const;
    void SetLayout(const SplitterState& state);
    void SetPaneOrder(int flags);

    /// See `ShownSpectrum::SetSpectrum`.
    void SetSpectrum(CSpectrum* spectrum, bool acceptsSpectra, const CSpectPlotViewProp& plotSettings,
                     const CSpectTextViewProp& textSettings);
    /// Applies what has changed.
    void SetProperties(const CSpectPlotViewProp& plotSettings, const CSpectTextViewProp& textSettings);
    /// What the plot says while there is no spectrum.
    void SetEmptyHint(const QString& hint);
    /// Call when the spectrum has changed.
    void Refresh();

    CSpectPlotView& GetPlotView() const { return *plot; }
    CSpectTextView& GetTextView() const { return *text; }

private:
    CSpectPlotView* plot;
    CSpectTextView* text;
    int paneOrder = 0;
};

}  // namespace zarnms
