/*
 * Runs a pane with its tabs below and a caption to their right, and reports each change of tab to
 * OnActivateTab. No layout holds the caption, so PlaceCaption must run after a new text, a resize
 * or an added tab.
 */
#include "shell/windows/tabbed_window.h"

#include <QTabBar>

#include "shell/dialogs/elided_label.h"

namespace zarnms {

CTabbedWnd::CTabbedWnd() : caption(new ElidedLabel(this)) {
    setTabPosition(South);
    tabBar()->setFocusPolicy(Qt::TabFocus);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QTabWidget::currentChanged, this, [this] {
        // Stores the new page and yields the one before it, which is null for the first tab.
        QWidget* left = std::exchange(shownTab, currentWidget());
        OnActivateTab(shownTab, left);
    });
    connect(this, &QTabWidget::tabBarClicked, this, [this](int index) {
        // A click beside the tabs comes with index -1, for which there is no page.
        if (QWidget* page = widget(index)) {
            setCurrentIndex(index);
            page->setFocus();
        }
    });
}

void CTabbedWnd::SetCaption(const QString& text) {
    caption->SetFullText(text);
    PlaceCaption();
}

QString CTabbedWnd::Caption() const {
    return caption->FullText();
}

QSize CTabbedWnd::minimumSizeHint() const {
    const int tabHeight = tabBar()->sizeHint().height();
    return {3 * tabHeight, 2 * tabHeight};
}

void CTabbedWnd::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    PlaceCaption();
}

void CTabbedWnd::tabInserted(int) {
    PlaceCaption();
}

void CTabbedWnd::PlaceCaption() {
    constexpr int margin = 8;
    const QSize tabs = tabBar()->sizeHint();
    // A pane 300 wide with 200 of tabs leaves 300 - 200 - 16 = 84; below zero the caption gets no
    // width.
    const int room = width() - tabs.width() - 2 * margin;
    caption->setGeometry(tabs.width() + margin, height() - tabs.height(), std::max(room, 0), tabs.height());
}

bool IsInHiddenTab(const QWidget* widget) {
    // Goes up through every enclosing pane, since a tab in front in an inner one may lie on a
    // hidden tab of an outer one.
    for (const QWidget* outer = widget ? widget->parentWidget() : nullptr; outer; outer = outer->parentWidget()) {
        const auto* tabs = qobject_cast<const CTabbedWnd*>(outer);
        if (tabs && tabs->currentWidget() != widget && !tabs->currentWidget()->isAncestorOf(widget))
            return true;
    }
    return false;
}

}  // namespace zarnms
