/*
 * Counts scores into bins of equal width and draws the counts as bars, with the highest scores at
 * the left. `Fill` has to come first: it sets the limits, the bins and the fullest count, from
 * which the later methods derive their geometry. Drawing and hit testing both build a `PlotFrame`
 * and take their bars from `GetBarRect`, so a click is matched against the same rectangles that
 * were painted. `RowOf` is the one place where the linear and the logarithmic scale differ in
 * height, and bars and axis ticks both go through it.
 */
#include "drawing/plot/score_histogram.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "common/view/plot_view_props.h"
#include "drawing/painting.h"
#include "drawing/plot/plot_frame.h"

namespace zarnms {
namespace {

constexpr int bestScore = 1000;
/// The labelled scores, and an automatic low limit, are multiples of this.
constexpr int roundScore = 100;
// Room for the four digits of "1000" and one digit of space.
constexpr int digitsPerScoreLabel = 5;
// Marks at 1, 10, 100 and 1000; the bar of a fuller bin ends at the top.
constexpr int maxDecades = 4;
constexpr double barShareOfBin = 0.8;

}  // namespace

// Starts from a fresh object, so counts of an earlier call don't add up with the new ones.
// Settings that are turned down leave `bins` empty, which `Draw` and `HitTest` take as nothing to
// show.
bool CScoreHistogram::Fill(std::span<const int> scores, const CHistogramViewProp& settings) {
    *this = {};
    binWidth = settings.barWidth;
    low = settings.automatic ? 0 : settings.minScore;
    high = settings.automatic ? bestScore : settings.maxScore;
    logarithmic = settings.logarithmic;
    if (binWidth < 1 || binWidth > bestScore || low >= high) {
        return false;
    }
    // Rounds up, so a last bin may reach below the low limit: 1000 scores in bins of 30 make (1000
    // + 29) / 30 = 34 bins, the last one starting at score 10.
    bins.resize((high - low + binWidth - 1) / binWidth);
    for (const int score : scores) {
        if (const auto bin = BinOf(score)) {
            fullest = std::max(fullest, ++bins[*bin]);
        }
    }
    while (!bins.empty() && bins.back() == 0) {
        bins.pop_back();
    }
    if (settings.automatic) {
        // Fits the low limit to the bins that are left, rounded to a labelled score: 11 bins of 30
        // reach down to 670, so the axis ends at 600.
        low = (bestScore - static_cast<int>(bins.size()) * binWidth) / roundScore * roundScore;
    }
    return !bins.empty();
}

// Bin 0 begins at `high` and includes it: with bins of 30 below 1000, scores 1000 to 971 go into
// bin 0 and 970 into bin 1. Once `Fill` has dropped the empty bins at the low end, a score there
// has no bin. `binWidth` must not be 0, so callers check the settings or `bins` first.
std::optional<std::size_t> CScoreHistogram::BinOf(int score) const {
    if (score > high || (high - score) / binWidth >= std::ssize(bins)) {
        return std::nullopt;
    }
    return (high - score) / binWidth;
}

// One mark more than the powers of ten within the fullest count: 9 gives 1 and 10, while 10 gives
// 1, 10 and 100. It needs a count of at least 1 and then returns 2 or more, so `RowOf` can divide
// by one less.
int CScoreHistogram::DecadeCount() const {
    return std::min(static_cast<int>(std::log10(fullest)) + 2, maxDecades);
}

double CScoreHistogram::RowOf(const PlotFrame& frame, double count) const {
    const QRectF& data = frame.DataRect();
    if (!logarithmic) {
        return std::round(data.bottom() - data.height() * count / fullest);
    }
    // A count of 1 has logarithm 0 and would have no height, so its row is one label height above
    // the bottom. The highest mark falls on the top edge. The count must be above 0.
    const double decade = (data.height() - frame.LabelHeight()) / (DecadeCount() - 1);
    return std::round(std::max(data.top(), data.bottom() - frame.LabelHeight() - std::log10(count) * decade));
}

QRectF CScoreHistogram::GetBarRect(const PlotFrame& frame, std::size_t bin) const {
    if (bins[bin] == 0) {
        return {};
    }
    const QRectF& data = frame.DataRect();
    const double width = std::max(1.0, std::floor(data.width() * barShareOfBin * binWidth / (high - low)));
    const double middle = frame.ColumnOf(high - (static_cast<double>(bin) + 0.5) * binWidth, high, low);
    // Gives a bin with few hits a bar at least one gap high, so that it can be seen and clicked.
    const double top = std::min(RowOf(frame, bins[bin]), data.bottom() - frame.Gap());
    // The last bin may reach below the low limit.
    const double left = std::min(std::round(middle - width / 2), data.right() - 1);
    return {left, top, std::min(width, data.right() - left), data.bottom() - top};
}

void CScoreHistogram::DrawScoreAxis(const PlotFrame& frame) const {
    // The number of scores that one label covers in width. For 1000 scores on 200 pixels with
    // digits 7 pixels wide it is 175, which makes a step of 200 and unlabelled ticks halfway, at
    // every 100.
    const double scoresPerLabel = (high - low) * digitsPerScoreLabel * frame.DigitWidth() / frame.DataRect().width();
    const int step = std::max(1, static_cast<int>(std::ceil(scoresPerLabel / roundScore))) * roundScore;
    double previousEnd = frame.AxisRect().left() - frame.DigitWidth();
    for (int score = high; score >= low; score -= step / 2) {
        const QString label = (high - score) % step == 0 ? QString::number(score) : QString();
        frame.DrawBottomTick(frame.ColumnOf(score, high, low), label, previousEnd);
    }
}

void CScoreHistogram::DrawCountAxis(const PlotFrame& frame) const {
    // From 10 up the top tick is a multiple of ten, so 47 hits are marked up to 40 and the tallest
    // bar rises above it.
    const int topCount = fullest < 10 ? fullest : fullest / 10 * 10;
    const int labelSlots = static_cast<int>((frame.DataRect().bottom() - RowOf(frame, topCount)) / frame.LabelHeight());
    if (labelSlots < 1) {
        return;
    }
    // Every second tick has a label. With four intervals a top of 40 is labelled 0, 20 and 40; an
    // odd top such as 7 gets two, since half of it is no whole count.
    const int intervals = labelSlots <= 2 || topCount % 2 != 0 ? 2 : 4;
    for (int tick = 0; tick <= intervals; ++tick) {
        const double count = static_cast<double>(topCount) * tick / intervals;
        const bool major = tick % 2 == 0;
        frame.DrawLeftTick(RowOf(frame, count), major, major ? QString::number(count) : QString());
    }
}

void CScoreHistogram::DrawLogCountAxis(const PlotFrame& frame) const {
    // When the decades are lower than a label, just the 1 is labelled.
    const bool roomForLabels = RowOf(frame, 1) - RowOf(frame, 10) > frame.LabelHeight();
    for (int decade = 0, count = 1; decade < DecadeCount(); ++decade, count *= 10) {
        frame.DrawLeftTick(RowOf(frame, count), true,
                           decade == 0 || roomForLabels ? QString::number(count) : QString());
        if (decade > 0) {
            frame.DrawLeftTick(RowOf(frame, count / 2.0), false);
        }
    }
}

void CScoreHistogram::Draw(QPainter& painter, const QRect& rect, std::optional<int> selectedScore,
                           const HistogramColors& colors) const {
    const PlotFrame frame(painter, rect, PlotFrame::Kind::Chart);
    if (bins.empty() || !frame.IsLargeEnough()) {
        return;
    }
    const PainterScope scope(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(colors.scale);
    frame.DrawAxisLines();
    DrawScoreAxis(frame);
    logarithmic ? DrawLogCountAxis(frame) : DrawCountAxis(frame);

    for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        painter.fillRect(GetBarRect(frame, bin), colors.bars);
    }
    // Painted after the bars, because it covers the selected one.
    if (const auto selected = selectedScore ? BinOf(*selectedScore) : std::nullopt) {
        painter.fillRect(GetBarRect(frame, *selected), colors.highlight);
    }
}

std::optional<int> CScoreHistogram::HitTest(const QPaintDevice& screen, const QFont& font, const QRect& rect,
                                            QPoint point) const {
    // A window cannot be painted on while it handles a click, and only the measures are needed. They hang on the
    // resolution of the screen that shows the window, which need not be the primary screen's or 96 dpi.
    constexpr double inchesPerMeter = 1 / 0.0254;
    QImage scratch(1, 1, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(qRound(screen.logicalDpiX() * inchesPerMeter));
    scratch.setDotsPerMeterY(qRound(screen.logicalDpiY() * inchesPerMeter));
    scratch.setDevicePixelRatio(screen.devicePixelRatioF());
    QPainter painter(&scratch);
    painter.setFont(font);
    const PlotFrame frame(painter, rect, PlotFrame::Kind::Chart);
    // Tests the bars and not their columns, so a point above a bar hits nothing. An empty bin has
    // an empty rectangle, which holds no point.
    for (std::size_t bin = 0; bin < bins.size() && frame.IsLargeEnough(); ++bin) {
        if (GetBarRect(frame, bin).toRect().contains(point)) {
            return high - static_cast<int>(bin) * binWidth;
        }
    }
    return std::nullopt;
}

}  // namespace zarnms
