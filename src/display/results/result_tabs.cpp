/*
 * Puts four views of one comparison on tabs and passes settings, margin and hint to all of them.
 * Three of the views are defined here and differ in title, shape and drawing function; their base
 * class supplies the spectrum pair, calls `DrawResult` and uses the returned rectangle for
 * zooming. The tab window keeps the score text and shows it as its caption while there is a pair
 * to compare.
 */
#include "display/results/result_tabs.h"

#include "common/engine_client/library_search.h"
#include "display/results/subtraction_view.h"

namespace zarnms {
namespace {

class CCompareResultHeadToTail final : public CCompareResultView {
public:
    // `Mirrored` makes a zoom drag test the upper and lower halves of the plot separately, one for
    // each spectrum.
    explicit CCompareResultHeadToTail(CZarnmsDocument& document) : CCompareResultView(document, Shape::Mirrored) {}

private:
    QString Title() const override { return "Head to Tail"; }
    QRect DrawResult(QPainter& painter, const QRect& rect, const PlotStyle& style, const SpectrumComparison& comparison,
                     PeakHotSpotList& spots) const override {
        return DrawHeadToTail(painter, rect, Pair(), comparison.rows, style, &spots);
    }
};

class CCompareResultSideBySide final : public CCompareResultView {
public:
    // `Upright` gives both spectra the whole plot height when zooming, so a zoom here applies to
    // both even with independent zoom on.
    explicit CCompareResultSideBySide(CZarnmsDocument& document) : CCompareResultView(document, Shape::Upright) {}

private:
    QString Title() const override { return "Side by Side"; }
    QRect DrawResult(QPainter& painter, const QRect& rect, const PlotStyle& style, const SpectrumComparison&,
                     PeakHotSpotList& spots) const override {
        return DrawSideBySide(painter, rect, Pair(), style, &spots);
    }
};

class CCompareResultDifference final : public CCompareResultView {
public:
    explicit CCompareResultDifference(CZarnmsDocument& document) : CCompareResultView(document, Shape::Mirrored) {}

private:
    QString Title() const override { return "Difference"; }
    QRect DrawResult(QPainter& painter, const QRect& rect, const PlotStyle& style, const SpectrumComparison&,
                     PeakHotSpotList&) const override {
        // Records no hot spots, so this plot has no peaks to offer tool tips for.
        return DrawDifference(painter, rect, Pair(), style);
    }
};

}  // namespace

CCompareResultTabsWnd::CCompareResultTabsWnd(CZarnmsDocument& document) {
    const auto add = [this](CCompareResultView* view, const QString& label) {
        views.push_back(view);
        addTab(view, label);
        // Passed on as the window's own signal, so a listener need not know the views.
        connect(view, &CCompareResultView::StepRequested, this, &CCompareResultTabsWnd::StepRequested);
    };
    add(new CCompareResultHeadToTail(document), "Head to Tail");
    add(new CCompareResultSideBySide(document), "Side by Side");
    add(new CCompareResultDifference(document), "Difference");
    add(new CCompareResultSubtraction(document), "Subtraction");
    SetEmptyHint("The spectra above and below are compared here.");
}

void CCompareResultTabsWnd::SetProperties(const CCompareResultViewProp& settings) {
    for (CCompareResultView* view : views)
        view->ApplySettings(settings);
}

void CCompareResultTabsWnd::SetRightMargin(int pixels) {
    for (CCompareResultView* view : views)
        view->SetRightMargin(pixels);
}

void CCompareResultTabsWnd::SetEmptyHint(const QString& hint) {
    for (CCompareResultView* view : views)
        view->SetEmptyHint(hint);
}

void CCompareResultTabsWnd::SetScores(const QString& text) {
    scores = text;
    ShowScores();
}

void CCompareResultTabsWnd::ShowScores() {
    // The views read the same document, so the first can answer for all.
    SetCaption(views.front()->HasContent() ? scores : QString());
}

void CCompareResultTabsWnd::Refresh() {
    ShowScores();
    // Hidden tabs are painted when they are next shown, so updating the visible one is enough.
    currentWidget()->update();
}

}  // namespace zarnms
