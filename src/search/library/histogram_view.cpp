/*
 * Draws the scores of the shown hit groups as bars and turns a click on a bar into a selection in
 * the list pane. Nothing of the chart is kept between calls: painting and clicking both work out
 * the heading's height, the scores and the bars afresh from the hit list and the settings. Both
 * must therefore go through ChartRect, Scores and Fill alike, or a click would miss the bar that
 * was drawn.
 */
#include "search/library/histogram_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/grid/list_tabs_window.h"
#include "drawing/plot/score_histogram.h"
#include "drawing/view_style.h"
#include "platform/strings.h"
#include "search/model/hit_list.h"
#include "shell/commands/pane_command_ids.h"

namespace zarnms {
namespace {

constexpr QMargins headingMargins{6, 3, 6, 0};
/// Where the automatic range of scores ends.
constexpr int bestScore = 1000;

}  // namespace

CHistogramView::CHistogramView(CZarnmsDocument& document, const CHitsCB& hits, CListTabsWnd& listPane)
    : CZarnmsView(document), hits(hits), listPane(listPane) {
    SetContextMenu({cmd::print, cmd::printPreview, Separator(), cmd::properties});
    SetEmptyHint("After a search, this chart shows how far the best hits stand out.");
}

// OnThemeChanged passes the member itself, so the argument may be settings; the look is then taken
// from the stored copy.
void CHistogramView::ApplyProperties(const CHistogramViewProp& properties) {
    settings = properties;
    SetLook(ToQFont(settings.font), ToQColor(Themed(settings).Color(ColorId::Background)));
}

bool CHistogramView::HasContent() const {
    return hits.Search().IsLibrarySearch();
}

QString CHistogramView::Heading() const {
    return settings.showLibraries ? hits.GetLibrariesText() : QString();
}

QString CHistogramView::NoBarsText() const {
    return Sprintf("No hit scores between %d and %d, the range that Properties sets for this chart.",
                   settings.automatic ? 0 : settings.minScore, settings.automatic ? bestScore : settings.maxScore);
}

QRect CHistogramView::ChartRect(const QFontMetrics& metrics, const QRect& rect) const {
    QRect chart = rect;
    // A wrapped heading that ends at y = 40 puts the chart's top at 42. In a low pane that may
    // pass the bottom, which is why both callers test for an empty chart.
    if (const QString heading = Heading(); !heading.isEmpty())
        chart.setTop(metrics.boundingRect(rect - headingMargins, Qt::TextWordWrap, heading).bottom() + 2);
    return chart;
}

std::vector<int> CHistogramView::Scores() const {
    const SearchDescription& search = hits.Search();
    const bool second = search.kind == SearchKind::Structure ? search.options.sortMode == StructureSortMode::Distance
                                                             : search.IsReverse();
    // One entry for each shown group, in order, because callers index the result with
    // GroupIndexOfRow. Leaving a group out would shift the scores after it.
    std::vector<int> scores;
    for (int group = 0; group < hits.Groups().ShownCount(); ++group) {
        const HitScoreRecord& record = hits.Groups().Shown(group).Scores();
        scores.push_back(second ? record.reverseMatch : record.match);
    }
    return scores;
}

void CHistogramView::DrawContent(QPainter& painter, const QRect& rect, ColorMode mode) {
    // Outside ColorMode::Color the defaults of HistogramColors stand.
    HistogramColors colors;
    if (mode == ColorMode::Color) {
        const CHistogramViewProp themed = Themed(settings);
        colors = {ToQColor(themed.Color(ColorId::Scale)), ToQColor(themed.Color(ColorId::Graph)),
                  ToQColor(themed.Color(ColorId::Highlighted))};
    }
    painter.setPen(colors.scale);
    painter.drawText(rect - headingMargins, Qt::TextWordWrap, Heading());

    const QRect chart = ChartRect(painter.fontMetrics(), rect);
    const std::vector<int> scores = Scores();
    CScoreHistogram histogram;
    if (chart.isEmpty())
        return;
    if (!histogram.Fill(scores, settings)) {
        // A range that holds none of the scores would otherwise leave the chart blank without a word.
        if (!scores.empty())
            painter.drawText(chart - headingMargins, Qt::AlignCenter | Qt::TextWordWrap, NoBarsText());
        return;
    }
    // A negative index means that no group is chosen; it must not reach scores.
    const int selected = hits.Groups().GroupIndexOfRow(listPane.GetSelectedRow());
    histogram.Draw(painter, chart, selected < 0 ? std::nullopt : std::optional(scores[selected]), colors);
}

void CHistogramView::mousePressEvent(QMouseEvent* event) {
    const QRect chart = ChartRect(fontMetrics(), rect());
    const std::vector<int> scores = Scores();
    CScoreHistogram histogram;
    if (event->button() != Qt::LeftButton || chart.isEmpty() || !histogram.Fill(scores, settings))
        return;
    const auto upper = histogram.HitTest(*this, font(), chart, event->pos());
    for (int row = 0; upper && row < hits.RowCount(); ++row) {
        // With bars 20 wide and an upper end of 900, scores from 881 to 900 match: 900 gives 0 and
        // 881 gives 19, while 880 gives 20 and belongs to the next bar.
        const int below = *upper - scores[hits.Groups().GroupIndexOfRow(row)];
        if (below >= 0 && below < settings.barWidth) {
            listPane.SelectRow(row);
            return;
        }
    }
}

}  // namespace zarnms
