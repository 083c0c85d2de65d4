#pragma once

#include "common/spectrum/plot_range.h"
#include "common/view/plot_view_props.h"
#include "display/views/shown_spectrum.h"
#include "drawing/plot/peak_hot_spot.h"
#include "shell/views/drawn_view.h"

namespace zarnms {

struct Caption;

/// The labelled plot of one spectrum of a document. A drag over the peaks zooms all plots of the document; a drag from
/// the caption takes the spectrum elsewhere.
class CSpectPlotView : public CZarnmsView, public ShownSpectrum {
    Q_OBJECT

public:
    explicit CSpectPlotView(CZarnmsDocument& document);

    /// Takes the settings and gives up any zoom.
    void ApplyProperties(const CSpectPlotViewProp& properties);
    /// The same, but only when they differ from those it has.
    void SetProperties(const CSpectPlotViewProp& properties);
    const CSpectPlotViewProp& Properties() const { return settings; }

    /// Shows the whole of the spectrum, as it is now.
    void Refresh();
    void SetPlotRange(const PlotRange& newRange);
    const PlotRange& Range() const { return range; }

    /// Keeps the plot in line with one above or below it that has a scroll bar.
    void SetRightMargin(int pixels) { rightMargin = pixels; }

    void DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) override;
    bool HasContent() const override { return !Spectrum()->IsEmpty(); }
    std::unique_ptr<CPrintJob> MakePrintJob() override;

protected:
    void OnUpdate(const ViewUpdate& change) override;
    void OnThemeChanged() override;
    QString ToolTipAt(const QPoint& position) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Caption MakeCaption() const;
    void ZoomTo(const QRect& dragged);
    void ZoomOut();
    void AttachClipboardStructure();

    CSpectPlotViewProp settings;
    PlotRange range;
    int rightMargin = 0;
    /// As last drawn on the screen.
    QRect dataRect;
    PeakHotSpotList hotSpots;
};

}  // namespace zarnms
