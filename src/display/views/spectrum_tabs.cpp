/*
 * Keeps the plot and text of one tab and the lone plot of the other in step by passing each change
 * to both. The lone plot serves as the reference: ranges are worked out from its spectrum and
 * settings and then given to both plots. Once BindFixedRange has supplied the display settings,
 * ResetZoom puts their m/z limits in place of the computed ones while the fixed mode is on.
 */
#include "display/views/spectrum_tabs.h"

#include <QtMath>

#include <algorithm>

#include "common/view/plot_display_settings.h"
#include "shell/commands/options_command_ids.h"
#include "shell/shared_state.h"
#include "shell/window_routes.h"

namespace zarnms {

CSpectViewsTabsWnd::CSpectViewsTabsWnd(CZarnmsDocument& document)
    : splitter(new CPlotTextSplitter(document)), plot(new CSpectPlotView(document)) {
    addTab(splitter, "Plot/Text");
    addTab(plot, "Plot");
}

void CSpectViewsTabsWnd::SetSpectrum(CSpectrum* spectrum, bool acceptsSpectra, const CSpectPlotViewProp& plotSettings,
                                     const CSpectTextViewProp& textSettings) {
    splitter->SetSpectrum(spectrum, acceptsSpectra, plotSettings, textSettings);
    plot->SetSpectrum(spectrum, acceptsSpectra);
    // ApplyProperties and not SetProperties, because a new spectrum needs a new range even when
    // the settings are the same.
    plot->ApplyProperties(plotSettings);
}

void CSpectViewsTabsWnd::SetProperties(const CSpectPlotViewProp& plotSettings, const CSpectTextViewProp& textSettings) {
    splitter->SetProperties(plotSettings, textSettings);
    plot->SetProperties(plotSettings);
}

void CSpectViewsTabsWnd::SetEmptyHint(const QString& hint) {
    splitter->SetEmptyHint(hint);
    plot->SetEmptyHint(hint);
}

// ResetZoom gives both plots a new range and thereby repaints them, so just the text needs a call
// of its own.
void CSpectViewsTabsWnd::Refresh() {
    splitter->GetTextView().UpdateText();
    ResetZoom();
    plot->Bench().Routes().UpdateStructureWindow();
}

void CSpectViewsTabsWnd::SetPlotRange(const PlotRange& range) {
    splitter->GetPlotView().SetPlotRange(range);
    plot->SetPlotRange(range);
}

void CSpectViewsTabsWnd::ResetZoom() {
    PlotRange range = GetPlotRange(plot->Spectrum(), plot->Properties().peaks.LabelThreshold());
    // `display` stays null in windows that never call BindFixedRange. Just the m/z limits are
    // replaced; the rest of the range still comes from the spectrum. With limits of 50 and 300, a
    // spectrum that ends at 180 is still shown up to 300.
    if (display && display->scaleMode == ScaleMode::Fixed) {
        range.xMin = display->minMz;
        range.xMax = display->maxMz;
    }
    SetPlotRange(range);
}

void CSpectViewsTabsWnd::BindFixedRange(CommandSet& windowCommands, CPlotDisplaySettings& settings) {
    display = &settings;
    windowCommands.Bind(cmd::mzRange, [this] { ToggleFixedRange(); }).CheckedWhen([&settings] {
        return settings.scaleMode == ScaleMode::Fixed;
    });
}

// Reached only through the command bound in BindFixedRange, so `display` is set by then.
void CSpectViewsTabsWnd::ToggleFixedRange() {
    if (display->scaleMode == ScaleMode::Fixed) {
        display->scaleMode = ScaleMode::Upper;
    } else {
        // The range on show, within what the profile keeps, so that the next run shows the same. A pane without
        // peaks shows no range, and takes the widest that is kept rather than one the user has not seen.
        const bool showsPeaks = plot->Spectrum()->HasPeaks();
        display->scaleMode = ScaleMode::Fixed;
        // Rounds outwards, so that 49.6 to 300.2 becomes 49 to 301. The lower limit stops one
        // short of the highest, which leaves room for an upper limit at least 1 above it and keeps
        // the bounds of the second clamp in order.
        display->minMz = showsPeaks ? std::clamp(qFloor(Range().LowMz()), 0, highestStoredMz - 1) : 0;
        display->maxMz =
            showsPeaks ? std::clamp(qCeil(Range().HighMz()), display->minMz + 1, highestStoredMz) : highestStoredMz;
    }
    ResetZoom();
}

}  // namespace zarnms
