#include "display/results/result_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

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

/// The words of a name, with what stands in parentheses kept together: "(6.417 min)" and "192(1.962 min)" are one each.
QStringList NameWords(const QString& name) {
    QStringList words;
    qsizetype depth = 0;
    for (const QString& word : name.split(u' ', Qt::SkipEmptyParts)) {
        if (depth > 0)
            words.back() += u' ' + word;
        else
            words += word;
        depth = std::max<qsizetype>(0, depth + word.count(u'(') - word.count(u')'));
    }
    return words;
}

/// A name that its part cannot hold takes a second line, and only what that cannot hold either is cut at the end.
/// The name of an unknown begins with its scan, its time and its precursor, which one line cut short would hide; the
/// lines break between words, and not within a time in parentheses, which a break after its point would split.
QStringList NameLines(const QFontMetrics& metrics, int width, const QString& name) {
    constexpr int mostLines = 2;
    if (width <= 0 || metrics.horizontalAdvance(name) <= width)
        return {name};
    const QStringList words = NameWords(name);
    QString first;
    qsizetype used = 0;
    for (; used < words.size(); ++used) {
        const QString longer = first.isEmpty() ? words[used] : first + u' ' + words[used];
        if (metrics.horizontalAdvance(longer) > width)
            break;
        first = longer;
    }
    if (!first.isEmpty())
        return {first, metrics.elidedText(words.mid(used).join(u' '), Qt::ElideRight, width)};
    // A first word wider than the part breaks where it must.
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

/// The widths of the two names' parts out of `room`, for names that need `needs`: halves, unless one name needs less
/// than its half and the other more. The longer then takes what the shorter leaves, up to what it needs, so that beside
/// a short unknown ("ei-0001") a hit keeps on one line a name ("2,4-DINITROPHENOL") that a half would break in two.
std::array<int, 2> NameWidths(int room, const std::array<int, 2>& needs) {
    const int half = room / 2;
    const std::size_t longer = needs[0] > needs[1] ? 0 : 1;
    const std::size_t shorter = 1 - longer;
    if (needs[longer] <= half || needs[shorter] >= half)
        return {half, room - half};
    std::array<int, 2> widths{};
    widths[longer] = std::min(needs[longer], room - needs[shorter]);
    widths[shorter] = room - widths[longer];
    return widths;
}

/// The parts of the caption strip, inside their sunken edges: the middle one `middleWidth` wide, the names sharing the
/// rest as `NameWidths` gives it for names of `nameNeeds`.
std::array<QRect, captionParts> CaptionParts(const QRect& strip, int middleWidth, const std::array<int, 2>& nameNeeds) {
    const QRect inner = Inset(strip, captionInset);
    const int leftWidth = NameWidths(inner.width() - middleWidth, nameNeeds)[0];
    const int middleLeft = inner.left() + leftWidth;
    const int rightLeft = middleLeft + middleWidth;
    return {QRect(inner.left(), inner.top(), leftWidth, inner.height()),
            QRect(middleLeft, inner.top(), middleWidth, inner.height()),
            QRect(rightLeft, inner.top(), inner.right() + 1 - rightLeft, inner.height())};
}

/// The scores one to a line: "MF=912" above "RMF=934", the others after the last.
QStringList StackedScores(const QString& scores) {
    QStringList lines = scores.split(u' ', Qt::SkipEmptyParts);
    if (lines.size() > 2)
        lines = {lines[0], QStringList(lines.begin() + 1, lines.end()).join(u' ')};
    return lines;
}

int WidestLine(const QFontMetrics& metrics, const QStringList& lines) {
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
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

/// The room that a part of the caption takes besides its name: its edges and the triangle.
int NameOverhead(int markerSize) {
    return 2 * captionInset + 2 * std::max(markerSize, 0) + 2 * captionInset;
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

/// Whether the lines give the whole name, which the ellipsis of a line cut short does not.
bool IsWhole(const QStringList& lines, const QString& name) {
    return lines.join(u' ') == name.simplified();
}

}  // namespace

/// How the caption strip is shared. The middle part takes no more than it needs, and at most a third: the title with
/// the scores, else the scores alone, else the scores one to a line where the names take two lines anyway. An unknown
/// of an LC-MS/MS run is named by its scan, time and precursor, which at a third of the usual comparison pane lost its
/// precursor to the ellipsis.
struct CCompareResultView::CaptionLayout {
    std::array<QRect, captionParts> parts;
    QStringList middle;
    std::array<QStringList, 2> names;

    int Lines() const {
        return static_cast<int>(std::max({middle.size(), names[0].size(), names[1].size(), qsizetype{1}}));
    }
};

CCompareResultView::CaptionLayout CCompareResultView::LayOutCaption(const QFontMetrics& metrics,
                                                                    const QRect& strip) const {
    const SpectrumPair pair = Pair();
    const std::array<QString, 2> names{pair.upper.DisplayName(), pair.lower.DisplayName()};
    const QString scores = Scores();
    const QString bare = scores.trimmed();
    std::vector<QStringList> choices{{Title() + scores}};
    if (!bare.isEmpty())
        choices.insert(choices.end(), {{bare}, StackedScores(bare)});
    const int third = Inset(strip, captionInset).width() / captionParts;
    const auto needs = [&](const QStringList& middle) { return WidestLine(metrics, middle) + 4 * captionInset; };
    const int markerSize = MarkerSize(metrics);
    const std::array<int, 2> nameNeeds{metrics.horizontalAdvance(names[0]) + NameOverhead(markerSize),
                                       metrics.horizontalAdvance(names[1]) + NameOverhead(markerSize)};
    const auto layOut = [&](const QStringList& middle) {
        CaptionLayout layout;
        layout.middle = middle;
        layout.parts = CaptionParts(strip, std::min(third, needs(middle)), nameNeeds);
        for (std::size_t pane = 0; pane < names.size(); ++pane) {
            const QRect namePart = layout.parts[pane == 0 ? 0 : 2].adjusted(captionInset, 0, -captionInset, 0);
            layout.names[pane] = NameLines(metrics, NameArea(namePart, markerSize).width(), names[pane]);
        }
        return layout;
    };
    std::optional<CaptionLayout> roomiest;
    for (const QStringList& middle : choices) {
        if (needs(middle) > third)
            continue;
        CaptionLayout layout = layOut(middle);
        // Stacked scores are for names that take two lines all the same.
        if (middle.size() > std::max(layout.names[0].size(), layout.names[1].size()))
            continue;
        if (IsWhole(layout.names[0], names[0]) && IsWhole(layout.names[1], names[1]))
            return layout;
        roomiest = std::move(layout);
    }
    // Too narrow for all: the scores, cut short where they must be.
    return roomiest ? *roomiest : layOut({bare.isEmpty() ? Title() : bare});
}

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

QStringList CCompareResultView::ShownNameLines(Pane pane) const {
    return LayOutCaption(fontMetrics(), rect()).names[pane == Pane::Query ? 0 : 1];
}

int CCompareResultView::CaptionLines(const QFontMetrics& metrics, int stripWidth) const {
    if (!HasContent())
        return 1;
    return LayOutCaption(metrics, QRect(0, 0, stripWidth, CaptionHeight(metrics, 1))).Lines();
}

QString CCompareResultView::ShownCaptionText() const {
    return LayOutCaption(fontMetrics(), rect()).middle.join(u' ');
}

void CCompareResultView::DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) {
    const QFontMetrics metrics = painter.fontMetrics();
    // Paper shows the scores alone below the plot.
    const int captionHeight = CaptionHeight(metrics, IsPrinting(painter) ? 1 : CaptionLines(metrics, rect.width()));
    const auto comparison = GetMatchFactors(Document());
    if (!comparison || rect.height() < captionHeight)
        return;

    PlotStyle style = MakePlotStyle(settings, Bench().Options().dizu, colors);
    if (colors == ColorMode::BlackAndWhite) {
        // Drawn black, the part of a peak that a hybrid match moves read on paper as a peak of the library spectrum at
        // the m/z it is moved to, and the peak it came from as whole; greys keep the moved parts apart.
        style.peakColors[PeakColor::Shifted] = shiftedOnPaper;
        style.peakColors[PeakColor::Removed] = movedAwayOnPaper;
    }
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
    const QFontMetrics metrics = painter.fontMetrics();
    CaptionLayout layout = LayOutCaption(metrics, strip);
    for (QRect& part : layout.parts) {
        qDrawShadePanel(&painter, part, palette(), true);
        part.adjust(captionInset, 0, -captionInset, 0);
    }
    DrawName(painter, layout.parts[0], layout.names[0], ToQColor(style.peakColors[PeakColor::First]), Direction::Up);
    painter.setPen(middleColor);
    if (layout.middle.size() < 2)
        DrawCaptionText(painter, layout.parts[1], layout.middle.value(0));
    else
        painter.drawText(layout.parts[1], Qt::AlignCenter, layout.middle.join(u'\n'));
    DrawName(painter, layout.parts[2], layout.names[1], ToQColor(style.peakColors[PeakColor::Second]), Direction::Down);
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
