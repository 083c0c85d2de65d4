#include "display/results/result_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <array>

#include "display/model/comparison.h"
#include "display/model/zoom.h"
#include "drawing/painting.h"
#include "drawing/text/caption.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

constexpr int captionPadding = 3;
/// A page holds the query, the result and the reference, a quarter inch apart.
constexpr int printedBands = 3;
constexpr int bandGapsPerInch = 4;

int CaptionHeight(const QFontMetrics& metrics, int lines) {
    return lines * metrics.height() + 2 * captionPadding;
}

/// The caption's three parts stand 2 pixels apart from the strip's edges and their own contents.
constexpr int captionInset = 2;
constexpr int largestMarker = 10;
/// The upper spectrum's name, the scores, and the lower spectrum's name.
constexpr int captionParts = 3;

/// One line, centred where it fits and else from the left, cut short with an ellipsis.
void DrawCaptionText(QPainter& painter, const QRect& area, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    const bool fits = metrics.horizontalAdvance(text) <= area.width();
    const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignVCenter | Qt::TextSingleLine | (fits ? Qt::AlignHCenter : Qt::AlignLeft), shown);
}

/// A name that its part cannot hold takes a second line, and only what that cannot hold either is cut at the end.
/// The name of an unknown begins with its scan, its time and its precursor, which one line cut short would hide.
QStringList NameLines(const QFontMetrics& metrics, int width, const QString& name) {
    constexpr int mostLines = 2;
    if (width <= 0 || metrics.horizontalAdvance(name) <= width)
        return {name};
    QStringList lines = WrapTextToLines(metrics, width, name, mostLines);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

void DrawNameLines(QPainter& painter, const QRect& area, const QStringList& lines) {
    if (lines.size() < 2) {
        DrawCaptionText(painter, area, lines.value(0));
        return;
    }
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, lines.join(u'\n'));
}

/// The part of the caption strip at `index`, inside its sunken edge.
QRect CaptionPart(const QRect& strip, int index) {
    const QRect inner = Inset(strip, captionInset);
    const int left = inner.left() + index * inner.width() / captionParts;
    return QRect(left, inner.top(), inner.left() + (index + 1) * inner.width() / captionParts - left, inner.height());
}

/// The title with the scores where both fit, else the scores alone: the tab above already names the view.
QString FitMiddleText(const QFontMetrics& metrics, int width, const QString& title, const QString& scores) {
    const QString whole = title + scores;
    const QString bare = scores.trimmed();
    return metrics.horizontalAdvance(whole) > width && !bare.isEmpty() ? bare : whole;
}

/// The triangle before a name, as large as one line of the caption allows.
int MarkerSize(const QFontMetrics& metrics) {
    const int partHeight = CaptionHeight(metrics, 1) - 2 * captionInset;
    return std::min(partHeight / 2 - captionInset, largestMarker);
}

/// Where a name stands in its part of the caption, after its triangle.
QRect NameArea(const QRect& part, int markerSize) {
    const int textLeft = std::min(part.left() + 2 * std::max(markerSize, 0) + 2 * captionInset, part.right());
    return part.adjusted(textLeft - part.left(), 0, 0, 0);
}

/// A spectrum's name after a triangle that points the way its peaks go.
void DrawName(QPainter& painter, const QRect& part, const QStringList& lines, const QColor& color,
              Direction direction) {
    const int size = MarkerSize(painter.fontMetrics());
    const double middle = QRectF(part).center().y();
    painter.setPen(color);
    painter.setBrush(color);
    if (size > 0) {
        const double tipY = middle + (direction == Direction::Up ? -size : size) / 2.0;
        DrawTriangle(painter, QPointF(part.left() + size + captionInset, tipY), size, direction);
    }
    DrawNameLines(painter, NameArea(part, size), lines);
}

/// The width left for each name in a caption strip of `stripWidth`.
int NameWidth(const QFontMetrics& metrics, int stripWidth) {
    const QRect part =
        CaptionPart(QRect(0, 0, stripWidth, CaptionHeight(metrics, 1)), 0).adjusted(captionInset, 0, -captionInset, 0);
    return NameArea(part, MarkerSize(metrics)).width();
}

}  // namespace

CCompareResultView::CCompareResultView(CZarnmsDocument& document, Shape shape) : CZarnmsView(document), shape(shape) {
    commands.Bind(cmd::zoomOut, [&document] { document.ResetZoom(true); }).EnabledWhen([this] { return IsZoomed(); });
    SetContextMenu({cmd::zoomOut, cmd::neutralLossDisplay, cmd::setAnchors, Separator(), CopyPlotMenu(), Separator(),
                    cmd::print, cmd::printPreview, Separator(), cmd::properties});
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

QString CCompareResultView::Scores() const {
    const CSpectrum* reference = Document().GetSpectrum(Pane::Reference);
    // A result without a hit has no scores to show, though its recorded ones are 0.
    if (!reference || !(*reference)->HasPeaks())
        return {};
    const auto comparison = GetMatchFactors(Document());
    return comparison ? FormatMatchFactors(*comparison) : QString();
}

QString CCompareResultView::CaptionText() const {
    return Title() + Scores();
}

QStringList CCompareResultView::ShownNameLines(Pane pane, const QFontMetrics& metrics, int stripWidth) const {
    const SpectrumPair pair = Pair();
    const QString name = (pane == Pane::Query ? pair.upper : pair.lower).DisplayName();
    return NameLines(metrics, NameWidth(metrics, stripWidth), name);
}

QStringList CCompareResultView::ShownNameLines(Pane pane) const {
    return ShownNameLines(pane, fontMetrics(), width());
}

int CCompareResultView::CaptionLines(const QFontMetrics& metrics, int stripWidth) const {
    if (!HasContent())
        return 1;
    const auto lines = [&](Pane pane) { return static_cast<int>(ShownNameLines(pane, metrics, stripWidth).size()); };
    return std::max(lines(Pane::Query), lines(Pane::Reference));
}

QString CCompareResultView::ShownCaptionText() const {
    const QRect part = CaptionPart(rect(), 1).adjusted(captionInset, 0, -captionInset, 0);
    return FitMiddleText(fontMetrics(), part.width(), Title(), Scores());
}

void CCompareResultView::DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) {
    const QFontMetrics metrics = painter.fontMetrics();
    // Paper shows the scores alone below the plot.
    const int captionHeight = CaptionHeight(metrics, IsPrinting(painter) ? 1 : CaptionLines(metrics, rect.width()));
    const auto comparison = GetMatchFactors(Document());
    if (!comparison || rect.height() < captionHeight)
        return;

    const PlotStyle style = MakePlotStyle(settings, Bench().Options().dizu, colors);
    const QRect plotRect = rect.adjusted(0, 0, IsPrinting(painter) ? 0 : -rightMargin, -captionHeight);
    PeakHotSpotList spots;
    const QRect drawn = DrawResult(painter, plotRect, style, *comparison, spots);
    DrawCaption(painter, rect.adjusted(0, plotRect.height(), 0, 0), style, Scores());
    if (painter.device() == this) {
        dataRect = drawn;
        hotSpots = std::move(spots);
        ShowZoomCursor(*this, IsZoomed());
    }
}

void CCompareResultView::DrawCaption(QPainter& painter, const QRect& strip, const PlotStyle& style,
                                     const QString& scores) const {
    const PainterScope scope(painter);
    const QColor middleColor = ToQColor(style.peakColors[PeakColor::Both]);
    if (IsPrinting(painter)) {
        painter.setPen(middleColor);
        painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, Title() + scores);
        return;
    }
    // Each in a sunken part of its own.
    std::array<QRect, captionParts> part;
    for (int index = 0; index < captionParts; ++index) {
        part[index] = CaptionPart(strip, index);
        qDrawShadePanel(&painter, part[index], palette(), true);
        part[index].adjust(captionInset, 0, -captionInset, 0);
    }
    const QFontMetrics metrics = painter.fontMetrics();
    DrawName(painter, part[0], ShownNameLines(Pane::Query, metrics, strip.width()),
             ToQColor(style.peakColors[PeakColor::First]), Direction::Up);
    painter.setPen(middleColor);
    DrawCaptionText(painter, part[1], FitMiddleText(metrics, part[1].width(), Title(), scores));
    DrawName(painter, part[2], ShownNameLines(Pane::Reference, metrics, strip.width()),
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
    if (event->pos().y() >= height() - CaptionHeight(fontMetrics(), CaptionLines(fontMetrics(), width())))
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
