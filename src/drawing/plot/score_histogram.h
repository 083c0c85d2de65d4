#pragma once

#include <QColor>
#include <QPainter>

#include <optional>
#include <span>
#include <vector>

namespace zarnms {

class CHistogramViewProp;
class PlotFrame;

struct HistogramColors {
    QColor scale = Qt::black;
    QColor bars = Qt::black;
    QColor highlight = Qt::gray;
};

/// How the scores of a hit list are distributed. Bins count down from the highest score, which is at the left.
class CScoreHistogram {
public:
    /// False when there is nothing to draw: the settings make no bins, or no score falls into one.
    bool Fill(std::span<const int> scores, const CHistogramViewProp& settings);

    /// The bin of the selected hit's score is highlighted.
    void Draw(QPainter& painter, const QRect& rect, std::optional<int> selectedScore,
              const HistogramColors& colors) const;

    /// The upper score of the bin whose bar holds the point, for the chart as it is drawn on that screen, or widget,
    /// in the font.
    std::optional<int> HitTest(const QPaintDevice& screen, const QFont& font, const QRect& rect, QPoint point) const;

    /// The hits in each bin, without the empty bins at the low end.
    std::span<const int> Bins() const { return bins; }
    int LowLimit() const { return low; }

private:
    std::optional<std::size_t> BinOf(int score) const;
    int DecadeCount() const;
    double RowOf(const PlotFrame& frame, double count) const;
    /// Empty for a bin without hits.
    QRectF GetBarRect(const PlotFrame& frame, std::size_t bin) const;
    void DrawScoreAxis(const PlotFrame& frame) const;
    void DrawCountAxis(const PlotFrame& frame) const;
    void DrawLogCountAxis(const PlotFrame& frame) const;

    std::vector<int> bins;
    int binWidth = 0;
    int fullest = 0;
    int low = 0;
    int high = 0;
    bool logarithmic = false;
};

}  // namespace zarnms
