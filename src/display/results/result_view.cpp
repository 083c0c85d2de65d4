#include "display/results/result_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "display/model/comparison.h"
#include "display/model/zoom.h"
#include "drawing/painting.h"
#include "shell/commands/command.h"
#include "shell/views/spectrum_commands.h"
#include "shell/workbench.h"

namespace zarnms {
namespace {

constexpr int captionPadding = 3;
/// The triangle before a name is a third of a text line high.
constexpr int linesPerMarker = 3;
/// A page holds the query, the result and the reference, a quarter inch apart.
constexpr int printedBands = 3;
constexpr int bandGapsPerInch = 4;

int CaptionHeight(const QFontMetrics& metrics) {
    return metrics.height() + 2 * captionPadding;
}

/// A spectrum's name after a triangle that points the way its peaks go.
void DrawName(QPainter& painter, QRect part, const QString& name, const QColor& color, Direction direction) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int size = metrics.height() / linesPerMarker;
    const int markerWidth = 2 * size + 2 * captionPadding;
    const QString shown = metrics.elidedText(name, Qt::ElideRight, part.width() - markerWidth - 2 * captionPadding);
    if (shown.isEmpty())
        return;
    part.setLeft(part.left() + (part.width() - markerWidth - metrics.horizontalAdvance(shown)) / 2);
    const double tipY = QRectF(part).center().y() + (direction == Direction::Up ? -size : size) / 2.0;
    painter.setPen(color);
    painter.setBrush(color);
    DrawTriangle(painter, QPointF(part.left() + size, tipY), size, direction);
    painter.drawText(part.adjusted(markerWidth, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace

CCompareResultView::CCompareResultView(CZarnmsDocument& document, Shape shape) : CZarnmsView(document), shape(shape) {
    commands.Bind(Command::ZoomOut, [&document] { document.ResetZoom(true); }).EnabledWhen([this] {
        return IsZoomed();
    });
    SetContextMenu({Command::ZoomOut, Command::NeutralLossDisplay, Command::SetAnchors, Separator(), CopyPlotMenu(),
                    Separator(), Command::Print, Command::PrintPreview, Separator(), Command::Properties});
    OnThemeChanged();
}

void CCompareResultView::ApplySettings(const CCompareResultViewProp& properties) {
    settings = properties;
    OnThemeChanged();
}

void CCompareResultView::OnThemeChanged() {
    SetLook(settings);
}

SpectrumPair CCompareResultView::Pair() const {
    const auto spectrumOf = [this](Pane pane) {
        const CSpectrum* spectrum = Document().GetSpectrum(pane);
        return spectrum ? *spectrum : CSpectrum();
    };
    PaneRanges ranges = Document().GetZoom();
    ranges.upper.plotOption = ranges.plotOption;
    return {spectrumOf(Pane::Query), spectrumOf(Pane::Reference), ranges.upper, ranges.lower};
}

bool CCompareResultView::HasContent() const {
    const CSpectrum* query = Document().GetSpectrum(Pane::Query);
    const CSpectrum* reference = Document().GetSpectrum(Pane::Reference);
    // A result without a hit is still worth seeing.
    return query && reference && (*query)->HasPeaks() && ((*reference)->HasPeaks() || Document().GetRecordedScores());
}

bool CCompareResultView::IsZoomed() const {
    const PaneRanges ranges = Document().GetZoom();
    return ranges.upper.zoomed || ranges.lower.zoomed;
}

QString CCompareResultView::CaptionText() const {
    const auto comparison = GetMatchFactors(Document());
    return comparison ? Title() + FormatMatchFactors(*comparison) : Title();
}

void CCompareResultView::DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) {
    const int captionHeight = CaptionHeight(painter.fontMetrics());
    const auto comparison = GetMatchFactors(Document());
    if (!comparison || rect.height() < captionHeight)
        return;

    const PlotStyle style = MakePlotStyle(settings, Bench().options.dizu, colors);
    const QRect plotRect = rect.adjusted(0, 0, IsPrinting(painter) ? 0 : -rightMargin, -captionHeight);
    PeakHotSpotList spots;
    const QRect drawn = DrawResult(painter, plotRect, style, *comparison, spots);
    DrawCaption(painter, rect.adjusted(0, plotRect.height(), 0, 0), style, Title() + FormatMatchFactors(*comparison));
    if (painter.device() == this) {
        dataRect = drawn;
        hotSpots = std::move(spots);
        ShowZoomCursor(*this, IsZoomed());
    }
}

void CCompareResultView::DrawCaption(QPainter& painter, const QRect& strip, const PlotStyle& style,
                                     const QString& text) const {
    const PainterScope scope(painter);
    painter.setPen(ToQColor(style.peakColors[PeakColor::Both]));
    painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, text);
    if (IsPrinting(painter))
        return;

    const SpectrumPair pair = Pair();
    const int nameWidth = (strip.width() - painter.fontMetrics().horizontalAdvance(text)) / 2 - captionPadding;
    const QRect left(strip.topLeft(), QSize(nameWidth, strip.height()));
    DrawName(painter, left, pair.upper.DisplayName(), ToQColor(style.peakColors[PeakColor::First]), Direction::Up);
    DrawName(painter, left.translated(strip.width() - nameWidth, 0), pair.lower.DisplayName(),
             ToQColor(style.peakColors[PeakColor::Second]), Direction::Down);
}

std::unique_ptr<CPrintJob> CCompareResultView::MakePrintJob() {
    return std::make_unique<DrawingPrintJob>([this](QPainter& painter, const QRect& page) {
        const int gap = painter.device()->logicalDpiY() / bandGapsPerInch;
        const int height = (page.height() - (printedBands - 1) * gap) / printedBands;
        if (height < 1)
            return;
        const auto band = [&](int index) {
            return QRect(page.left(), page.top() + index * (height + gap), page.width(), height);
        };
        Document().DrawSpectrumPane(Pane::Query, painter, band(0));
        DrawContent(painter, band(1), ColorMode::BlackAndWhite);
        Document().DrawSpectrumPane(Pane::Reference, painter, band(2));
    });
}

QString CCompareResultView::ToolTipAt(const QPoint& position) const {
    return HasContent() ? HotSpotText(hotSpots, position) : QString();
}

void CCompareResultView::ZoomTo(const QRect& dragged) {
    auto [upper, lower, threshold] = Document().GetZoom();
    const bool mirrored = shape == Shape::Mirrored;
    const int half = dataRect.height() / 2;
    const bool inUpper = upper.ZoomTo(mirrored ? dataRect.adjusted(0, 0, 0, -half) : dataRect, dragged, true);
    const bool inLower = mirrored && lower.ZoomTo(dataRect.adjusted(0, half, 0, 0), dragged, false);
    const bool together = !mirrored || !Document().IsIndependentZoom();
    if (inUpper)
        FollowZoom(lower, upper, together);
    else if (inLower)
        FollowZoom(upper, lower, together);
    else
        return;
    Document().SetZoom(upper, lower);
    update();
}

void CCompareResultView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !HasContent())
        return;
    if (event->pos().y() >= height() - CaptionHeight(fontMetrics()))
        OnCaptionPress();
    else
        TrackDragRect(event->pos(), [this](const QRect& dragged) { ZoomTo(dragged); });
}

void CCompareResultView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && IsZoomed())
        Document().ResetZoom(true);
}

void CCompareResultView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        emit StepRequested(event->key() == Qt::Key_Up ? -1 : 1);
    else
        CZarnmsView::keyPressEvent(event);
}

void CCompareResultView::wheelEvent(QWheelEvent* event) {
    if (const int steps = wheel.Take(*event))
        emit StepRequested(std::clamp(steps, -1, 1));
}

}  // namespace zarnms
