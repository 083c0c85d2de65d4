#pragma once

#include "common/view/plot_view_props.h"
#include "shell/views/drawn_view.h"

namespace zarnms {

class CHitsCB;
class CListTabsWnd;

/// How the scores of a hit list are distributed, below the names of the libraries searched. The bar of the hit that is
/// chosen in the list pane is highlighted, and a click on a bar chooses its first hit.
class CHistogramView final : public CZarnmsView {
    Q_OBJECT

public:
    CHistogramView(CZarnmsDocument& document, const CHitsCB& hits, CListTabsWnd& listPane);

    void ApplyProperties(const CHistogramViewProp& properties);
    void DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) override;
    bool HasContent() const override;

private:
    void OnThemeChanged() override { ApplyProperties(settings); }
    void mousePressEvent(QMouseEvent* event) override;

    QString Heading() const;
    /// Why a chart of hits has no bar: the range set holds none of their scores.
    QString NoBarsText() const;

    /// What the heading leaves; may be empty.
    QRect ChartRect(const QFontMetrics& metrics, const QRect& rect) const;

    /// Of each shown group, the score by which the search ranked it.
    std::vector<int> Scores() const;

    const CHitsCB& hits;
    CListTabsWnd& listPane;
    CHistogramViewProp settings;
};

}  // namespace zarnms
