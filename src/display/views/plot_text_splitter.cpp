/*
 * Keeps a plot and a text pane for the same spectrum in one splitter and passes spectrum, settings
 * and hints on to both. A layout is stored as the plot's share and the orientation, whichever pane
 * comes first, so reordering the panes does not alter its meaning.
 */
#include "display/views/plot_text_splitter.h"

#include "common/view/window_layouts.h"
#include "shell/commands/pane_command_ids.h"

namespace zarnms {

CPlotTextSplitter::CPlotTextSplitter(CZarnmsDocument& document)
    : CResizedSplitter(Qt::Horizontal), plot(new CSpectPlotView(document)), text(new CSpectTextView(document)) {
    addWidget(plot);
    addWidget(text);
    setFocusProxy(plot);
    // On the light page of a tab the bar between two white panes could not be seen.
    setAutoFillBackground(true);

    // The command does not turn this splitter directly: the document's update comes back through
    // the connection below and reaches the other splitters of the document too.
    commands.Bind(cmd::changeSplitterOrientation, [&document] {
        document.UpdateAllViews({UpdateHint::PlotTextOrientation, nullptr, {}});
    });
    connect(&document, &CZarnmsDocument::ViewsUpdated, this, [this](const ViewUpdate& change) {
        if (change.hint == UpdateHint::PlotTextOrientation)
            SetLayout({GetLayout().fraction, !IsSideBySide()});
    });
}

SplitterState CPlotTextSplitter::GetLayout() const {
    return {GetPaneFractions().at(indexOf(plot)), IsSideBySide()};
}

void CPlotTextSplitter::SetLayout(const SplitterState& state) {
    // Each orientation has its own flag, so the plot may come first side by side and last when
    // stacked.
    const bool plotFirst = (paneOrder & (state.turned ? plotAtRight : plotAtBottom)) == 0;
    SetSideBySide(state.turned);
    MoveToFront(plotFirst ? static_cast<QWidget*>(plot) : text);
    // Only the first pane's share is given. A plot with 0.7 in second place therefore sets 0.3.
    SetPaneFractions({plotFirst ? state.fraction : 1 - state.fraction});
}

void CPlotTextSplitter::SetPaneOrder(int flags) {
    paneOrder = flags;
    // The plot's share is read before the panes change places, so it keeps its size.
    SetLayout(GetLayout());
}

void CPlotTextSplitter::SetSpectrum(CSpectrum* spectrum, bool acceptsSpectra, const CSpectPlotViewProp& plotSettings,
                                    const CSpectTextViewProp& textSettings) {
    plot->SetSpectrum(spectrum, acceptsSpectra);
    plot->ApplyProperties(plotSettings);
    text->SetSpectrum(spectrum, acceptsSpectra);
    text->ApplyProperties(textSettings);
}

void CPlotTextSplitter::SetProperties(const CSpectPlotViewProp& plotSettings, const CSpectTextViewProp& textSettings) {
    plot->SetProperties(plotSettings);
    text->SetProperties(textSettings);
}

void CPlotTextSplitter::SetEmptyHint(const QString& hint) {
    plot->SetEmptyHint(hint);
    text->SetEmptyHint("What is known about the spectrum appears here.");
}

void CPlotTextSplitter::Refresh() {
    plot->Refresh();
    text->UpdateText();
}

}  // namespace zarnms
