#include "shell/windows/resized_splitter.h"

#include <algorithm>
#include <numeric>

namespace zarnms {

CResizedSplitter::CResizedSplitter(Qt::Orientation orientation, const std::vector<QWidget*>& panes)
    : QSplitter(orientation) {
    setChildrenCollapsible(false);
    for (QWidget* pane : panes)
        addWidget(pane);
    connect(this, &QSplitter::splitterMoved, this, &CResizedSplitter::TakeFractionsFromSizes);
}

std::vector<QWidget*> CResizedSplitter::ShownPanes() const {
    std::vector<QWidget*> panes;
    for (int i = 0; i < count(); ++i) {
        // Before the window is first shown every pane counts as hidden, asked for or not.
        if (!widget(i)->isHidden() || !widget(i)->testAttribute(Qt::WA_WState_ExplicitShowHide))
            panes.push_back(widget(i));
    }
    return panes;
}

void CResizedSplitter::SetPaneFractions(std::vector<double> shares) {
    const std::size_t paneCount = ShownPanes().size();
    fractions.clear();
    if (paneCount > 0 && shares.size() >= paneCount - 1) {
        // Shares kept with six digits may add up to a hair more than the whole.
        constexpr double rounding = 1e-5;
        shares.resize(paneCount - 1);
        const double taken = std::accumulate(shares.begin(), shares.end(), 0.0);
        shares.push_back(std::max(1.0 - taken, 0.0));
        // A share of nothing is what the user gave a pane by dragging its bar to the end, and the pane comes back so;
        // more than the whole, or a number that is no share, has come from elsewhere.
        if (taken <= 1 + rounding && std::ranges::all_of(shares, [](double share) { return share >= 0; }))
            fractions = std::move(shares);
    }
    ApplyFractions();
}

std::vector<double> CResizedSplitter::GetPaneFractions() const {
    const std::size_t paneCount = ShownPanes().size();
    return fractions.size() == paneCount ? fractions : std::vector(paneCount, 1.0 / static_cast<double>(paneCount));
}

void CResizedSplitter::SetSideBySide(bool sideBySide) {
    setOrientation(sideBySide ? Qt::Horizontal : Qt::Vertical);
    ApplyFractions();
}

void CResizedSplitter::MoveToFront(QWidget* pane) {
    const std::vector<QWidget*> panes = ShownPanes();
    const auto position = std::ranges::find(panes, pane) - panes.begin();
    if (position == 0 || position == std::ssize(panes))
        return;
    fractions = GetPaneFractions();
    std::rotate(fractions.begin(), fractions.begin() + position, fractions.begin() + position + 1);
    insertWidget(0, pane);
    ApplyFractions();
}

void CResizedSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    ApplyFractions();
}

void CResizedSplitter::ApplyFractions() {
    // Sizes that are far too large are scaled down in proportion, whatever the panes would prefer.
    constexpr double scale = 30000;
    const std::vector<QWidget*> panes = ShownPanes();
    const std::vector<double> shares = GetPaneFractions();
    QList<int> paneSizes(count(), 1);
    for (std::size_t i = 0; i < panes.size(); ++i)
        paneSizes[indexOf(panes[i])] = static_cast<int>(shares[i] * scale);
    setSizes(paneSizes);
}

void CResizedSplitter::TakeFractionsFromSizes() {
    const QList<int> paneSizes = sizes();
    const double total = std::accumulate(paneSizes.begin(), paneSizes.end(), 0.0);
    fractions.clear();
    for (QWidget* pane : ShownPanes())
        fractions.push_back(paneSizes[indexOf(pane)] / total);
}

}  // namespace zarnms
