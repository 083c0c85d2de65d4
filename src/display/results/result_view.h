#pragma once

#include "common/view/plot_view_props.h"
#include "display/views/plot_support.h"
#include "display/views/wheel_steps.h"
#include "drawing/plot/spectrum_drawing.h"
#include "shell/views/drawn_view.h"

namespace zarnms {

struct SpectrumComparison;

/// One way of drawing a document's two spectra together, above a line with their names and match factors.
class CCompareResultView : public CZarnmsView {
    Q_OBJECT

public:
    /// Black and white draws the part of a peak that a hybrid match moves, and the peak it is moved from, in greys.
    static constexpr ViewColor shiftedOnPaper = ViewColor::FromRgb(96, 96, 96);
    static constexpr ViewColor movedAwayOnPaper = ViewColor::FromRgb(176, 176, 176);

    void ApplySettings(const CCompareResultViewProp& properties);
    void SetRightMargin(int pixels) { rightMargin = pixels; }

    /// What the line below the plot says between the names.
    QString CaptionText() const;
    /// What of that the view shows at its width: the scores alone where the whole does not fit.
    QString ShownCaptionText() const;
    /// The lines in which the view shows the name of a spectrum at its width: two where one cannot hold it.
    QStringList ShownNameLines(Pane pane) const;

    void DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) override;
    bool HasContent() const override;
    /// The comparison between the plots of the two spectra.
    std::unique_ptr<CPrintJob> MakePrintJob() override;

signals:
    void StepRequested(int step);

protected:
    /// In a `Mirrored` plot each spectrum has a half, and zooms by the part of a drag that lies in it.
    enum class Shape { Upright, Mirrored };

    CCompareResultView(CZarnmsDocument& document, Shape shape);

    /// The start of the caption.
    virtual QString Title() const = 0;
    /// Returns the rectangle onto which the ranges were mapped.
    virtual QRect DrawResult(QPainter& painter, const QRect& rect, const PlotStyle& style,
                             const SpectrumComparison& comparison, PeakHotSpotList& spots) const = 0;
    virtual void OnCaptionPress() {}

    /// The document's spectra with their ranges; one that it lacks is empty.
    SpectrumPair Pair() const;

    void OnThemeChanged() override;
    QString ToolTipAt(const QPoint& position) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct CaptionLayout;
    CaptionLayout LayOutCaption(const QFontMetrics& metrics, const QRect& strip) const;
    /// Of the caption strip: one, or two where a name or the scores need them.
    int CaptionLines(const QFontMetrics& metrics, int stripWidth) const;
    /// Such as " MF=912 RMF=934"; empty without both spectra.
    QString Scores() const;
    /// The scores follow the title, as " MF=912 RMF=934".
    void DrawCaption(QPainter& painter, const QRect& strip, const PlotStyle& style, const QString& scores) const;
    bool IsZoomed() const;
    void ZoomTo(const QRect& dragged);

    CCompareResultViewProp settings;
    Shape shape;
    int rightMargin = 0;
    WheelSteps wheel;
    /// As last drawn on the screen.
    QRect dataRect;
    PeakHotSpotList hotSpots;
};

}  // namespace zarnms
