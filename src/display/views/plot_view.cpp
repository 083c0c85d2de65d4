/*
 * Draws one spectrum as a labelled plot and turns mouse gestures into zooms and drags. A new range
 * is stored through SetPlotRange, which also repaints. Painting on the screen records where the
 * peaks and their hot spots lie, and the mouse handlers and tool tips work from that record. A
 * zoom is applied to this plot first and then sent through the document to the other views, which
 * take it up in OnUpdate.
 */
#include "display/views/plot_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/engine_client/search_engine.h"
#include "display/model/zoom.h"
#include "display/views/plot_support.h"
#include "drawing/plot/spectrum_drawing.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "shell/shared_state.h"
#include "shell/structure_exchange.h"
#include "shell/views/spectrum_commands.h"
#include "shell/window_routes.h"

namespace zarnms {

CSpectPlotView::CSpectPlotView(CZarnmsDocument& document) : CZarnmsView(document) {
    BindCommandsOnSpectrum(commands, document);
    commands.Bind(cmd::zoomOut, [this] { ZoomOut(); }).EnabledWhen([this] { return range.zoomed; });
    commands.Bind(cmd::attachClipboardStructure, [this] { AttachClipboardStructure(); }).EnabledWhen([this] {
        return HasContent() && IsMDLClipboardAvailable();
    });
    // Of several dropped spectra the first is pasted. `accepts` is read through `this` at the time
    // of asking, so a later SetSpectrum takes effect without binding again.
    AcceptSpectra([&document](const Locators& dropped) { document.PasteSpectrum(dropped.front()); },
                  [this] { return accepts; });
    SetContextMenu({cmd::zoomOut,
                    cmd::neutralLossDisplay,
                    cmd::setAnchors,
                    Separator(),
                    cmd::searchSelected,
                    cmd::searchSelectedStructures,
                    SendToMenu(),
                    Separator(),
                    cmd::copy,
                    cmd::paste,
                    CopyPlotMenu(),
                    cmd::copyStructure,
                    cmd::attachClipboardStructure,
                    Separator(),
                    cmd::estimateMw,
                    cmd::estimateChlorineBromine,
                    cmd::findName,
                    Separator(),
                    cmd::print,
                    cmd::printPreview,
                    Separator(),
                    cmd::changeSplitterOrientation,
                    cmd::properties});
    // SetProperties would find no difference from the settings already held and do nothing, so the
    // look and the first range have to be set from here.
    ApplyProperties(settings);
}

// The settings must be stored first, because both calls below read them: the look comes from them,
// and the range depends on their label threshold.
void CSpectPlotView::ApplyProperties(const CSpectPlotViewProp& properties) {
    settings = properties;
    OnThemeChanged();
    Refresh();
}

void CSpectPlotView::SetProperties(const CSpectPlotViewProp& properties) {
    if (properties != settings)
        ApplyProperties(properties);
}

void CSpectPlotView::OnThemeChanged() {
    SetLook(settings);
}

void CSpectPlotView::Refresh() {
    SetPlotRange(GetPlotRange(Spectrum(), settings.peaks.LabelThreshold()));
}

// Tells no other view, so OnUpdate can call it without starting another round of updates.
void CSpectPlotView::SetPlotRange(const PlotRange& newRange) {
    range = newRange;
    ShowZoomCursor(*this, range.zoomed);
    update();
}

// Drawing and the hit test in mousePressEvent both use this caption, so that a press is tested
// against the text that is on show.
Caption CSpectPlotView::MakeCaption() const {
    const CSearchEngine& engine = Bench().Engine();
    return {CaptionTextOf(engine.Libraries(), engine.Settings(), Spectrum(), settings.caption), settings.caption.wrap,
            rightMargin};
}

// Draws the derivative's molecule with the spectrum when the settings ask for structures and the
// document has one for it; otherwise the spectrum is drawn alone.
void CSpectPlotView::DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) {
    const PlotStyle style = MakePlotStyle(settings, Bench().Options().dizu, colors);
    const CaptionedMolecule* substitute = settings.showStructure ? Document().GetDerivativeInfo(Spectrum()) : nullptr;
    PeakHotSpotList spots;
    const QRect drawn = substitute ? DrawTitledSpectrumWithMolecule(painter, rect, Spectrum(), range, style,
                                                                    *substitute, MakeCaption(), &spots)
                                   : DrawTitledSpectrum(painter, rect, Spectrum(), range, style, MakeCaption(), &spots);
    // Print jobs come through here with another paint device. Their geometry must not replace that
    // of the screen, or drags and tool tips would use printer coordinates.
    if (painter.device() == this) {
        dataRect = drawn;
        hotSpots = std::move(spots);
    }
}

// The job calls back into this view for each area, so the view must outlive it. It draws the range
// held at that moment, so a zoomed plot prints zoomed.
std::unique_ptr<CPrintJob> CSpectPlotView::MakePrintJob() {
    return MakePlotPrintJob(
        [this](QPainter& painter, const QRect& area) { DrawContent(painter, area, ColorMode::BlackAndWhite); });
}

// Hot spots are replaced by painting alone, so a view that has just lost its spectrum may still
// hold the old ones; hence the test for content.
QString CSpectPlotView::ToolTipAt(const QPoint& position) const {
    return HasContent() ? HotSpotText(hotSpots, position) : QString();
}

void CSpectPlotView::OnUpdate(const ViewUpdate& change) {
    PlotRange followed = range;
    if (change.hint == UpdateHint::Zoom) {
        const auto* leader = qobject_cast<const CSpectPlotView*>(change.sender);
        // Even with independent zoom, a plot goes along with one that shows the same spectrum
        // object, such as its twin on the other tab. The addresses are compared, not the contents.
        // Two plots without a spectrum do not match, as each points to its own empty one.
        FollowZoom(followed, change.range, !Document().IsIndependentZoom() || (leader && leader->shown == shown));
    }
    SetPlotRange(followed);
}

void CSpectPlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Spectrum()->HasPeaks())
        return;
    // The caption is tested first, so a press on it drags the spectrum even where it overlaps the
    // peaks. Elsewhere a zoom drag needs the data rectangle of an earlier paint to turn pixels
    // into a range.
    if (LayoutCaption(fontMetrics(), rect(), MakeCaption()).captionRect.contains(event->pos()))
        DragSpectra({Spectrum()->locator});
    else if (!dataRect.isEmpty())
        TrackDragRect(event->pos(), [this](const QRect& dragged) { ZoomTo(dragged); });
}

void CSpectPlotView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && range.zoomed)
        ZoomOut();
}

void CSpectPlotView::ZoomTo(const QRect& dragged) {
    // The zoom is tried on a copy, so a drag that is refused leaves the present range as it was.
    if (PlotRange zoomed = range; zoomed.ZoomTo(dataRect, dragged, true)) {
        SetPlotRange(zoomed);
        Document().UpdateAllViews({UpdateHint::Zoom, this, range});
    }
}

void CSpectPlotView::ZoomOut() {
    // The order matters: Refresh sets the range that the broadcast then carries, and ResetZoom
    // comes last so that the broadcast cannot overwrite what the document sets there.
    Refresh();
    Document().UpdateAllViews({UpdateHint::Zoom, this, range});
    Document().ResetZoom(true);
}

void CSpectPlotView::AttachClipboardStructure() {
    if (!Bench().Routes().AttachClipboardStructure(*shown))
        return;
    update();
    Bench().SpecList().AddToSpecList(std::array{Spectrum()->locator}, true);
}

}  // namespace zarnms
