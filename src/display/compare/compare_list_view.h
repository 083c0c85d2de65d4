#pragma once

#include "common/spectrum/plot_range.h"
#include "common/view/plot_view_props.h"
#include "display/views/plot_support.h"
#include "display/views/wheel_steps.h"
#include "shell/views/drawn_view.h"

class QScrollBar;

namespace zarnms {

class CCompareDoc;
struct Caption;

/// The spectra of the comparison list, a page of plots at a time, all on one range. The page follows the document's
/// focused row, on which every command acts.
class CCompareListView : public CZarnmsView {
    Q_OBJECT

public:
    explicit CCompareListView(CCompareDoc& document);

    void ApplySettings(const CCompareListProp& properties);
    void SetPlotRange(const PlotRange& newRange);
    const PlotRange& Range() const { return range; }

    /// The entry at the top of the page.
    int TopRow() const;
    /// Follows the list and its focused row.
    void UpdateScrollBar();
    /// The entry that is shown at that place, or -1.
    int RowFromPoint(const QPoint& point) const;
    int ScrollBarWidth() const;

    /// The page on the screen; anywhere else the focused entry alone.
    void DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) override;
    bool HasContent() const override;
    std::unique_ptr<CPrintJob> MakePrintJob() override;

protected:
    /// One row of the page, for the focused entry alone.
    QSize CopySize() const override;
    void OnUpdate(const ViewUpdate& change) override;
    void OnThemeChanged() override;
    QString ToolTipAt(const QPoint& position) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BindCommands();
    int RowsOnPage() const;
    QRect RowRect(int row) const;
    Caption CaptionOf(int row) const;
    QRect DrawItem(QPainter& painter, const QRect& rect, int row, ColorMode colors, PeakHotSpotList* spots) const;
    void DrawPage(QPainter& painter);
    void ZoomTo(const QRect& dragged);

    CCompareDoc& comparison;
    CCompareListProp settings;
    PlotRange range;
    QScrollBar* scrollBar;
    WheelSteps wheel;
    /// As last drawn on the screen; the rectangle is that of the focused entry's peaks.
    QRect dataRect;
    PeakHotSpotList hotSpots;
};

}  // namespace zarnms
