/*
 * Keeps two pages, a list and a grid, on the same place in the name index. Keys, scrolling and
 * calls from the document all end in MoveTo, which sets the selection model shared by both pages
 * and then scrolls the active one. The change of selection comes back through OnSelectionMoved,
 * which tells the document unless reporting is switched off. Spectra wait while a key repeats or
 * the slider is dragged.
 */
#include "search/names/name_tabs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include "search/names/names_document.h"

namespace zarnms {

CIncrListsTabsWnd::CIncrListsTabsWnd(CSeekerINCR_Doc& document)
    : document(document), list(new CIncrementalView(document)), grid(new CIncrementalStructsView(document)) {
    addTab(list, "Names");
    addTab(grid, "Structures");
    for (QAbstractScrollArea* page : std::initializer_list<QAbstractScrollArea*>{list, grid}) {
        page->viewport()->installEventFilter(this);
        // This signal comes with the user's scrolling but not with setValue, so MoveTo can set the
        // bar without being called again through OnScrolled.
        connect(page->verticalScrollBar(), &QScrollBar::actionTriggered, this, &CIncrListsTabsWnd::OnScrolled);
        connect(page->verticalScrollBar(), &QScrollBar::sliderReleased, &document, &CSeekerINCR_Doc::AutoDisplay);
    }
    const auto showSpectrum = [&document] { document.SelectRow(document.CurrentRow()); };
    connect(list, &QTableView::doubleClicked, this, showSpectrum);
    connect(grid, &CStructListView::DoubleClicked, this, showSpectrum);
    connect(&document.Selection(), &QItemSelectionModel::currentChanged, this, &CIncrListsTabsWnd::OnSelectionMoved);
}

QAbstractScrollArea& CIncrListsTabsWnd::ActivePage() const {
    return *static_cast<QAbstractScrollArea*>(currentWidget());
}

void CIncrListsTabsWnd::SetListPosition(int top, int row) {
    const QScopedValueRollback quiet(reporting, false);
    MoveTo(top, row);
}

void CIncrListsTabsWnd::MoveTo(int top, int row) {
    const NameIndex& names = document.Names();
    // In an empty index this model index is invalid, which clears the current name.
    if (row != NameIndex::noRow || names.Count() == 0)
        document.Selection().setCurrentIndex(names.index(row), QItemSelectionModel::ClearAndSelect);

    wantedTop = top;
    QScrollBar& bar = *ActivePage().verticalScrollBar();
    const int line = bar.singleStep();
    const auto inWholeLines = [line](int rows) { return (std::max(rows, 0) + line - 1) / line * line; };
    // The first correction is for a row above the page, the second for one below it. With lines of
    // 3, a page of 12 and top 6, rows 6 to 17 show: row 19 is 2 too far, which rounds up to 3 and
    // gives top 9, while row 4 gives top 3.
    bar.setValue(top - inWholeLines(top - row) + inWholeLines(row - (top + bar.pageStep() - 1)));
}

void CIncrListsTabsWnd::ShowCurrentRow() {
    SetListPosition(wantedTop, document.CurrentRow());
}

// Auto-repeated presses only move the selection, and the real release displays the name that was
// reached. Releases that belong to auto-repeat are passed over.
void CIncrListsTabsWnd::OnKey(const QKeyEvent& event) {
    if (event.type() == QEvent::KeyPress) {
        const QScopedValueRollback held(keyHeld, event.isAutoRepeat());
        Move(event.key());
    } else if (!event.isAutoRepeat()) {
        document.AutoDisplay();
    }
}

void CIncrListsTabsWnd::Move(int key) {
    const int last = document.Names().Count() - 1;
    if (last < 0)
        return;
    const QScrollBar& bar = *ActivePage().verticalScrollBar();
    const int top = bar.value();
    const int shown = bar.pageStep();
    const int row = document.CurrentRow();
    const auto moveTo = [&](int newTop, int newRow) { MoveTo(newTop, std::clamp(newRow, 0, last)); };
    const auto startAt = [&](int newTop) { moveTo(newTop, newTop); };
    switch (key) {
        case Qt::Key_Left: return moveTo(top, row - 1);
        case Qt::Key_Right: return moveTo(top, row + 1);
        case Qt::Key_Up: return moveTo(top, row - bar.singleStep());
        case Qt::Key_Down: return moveTo(top, row + bar.singleStep());
        // Goes back one less than a page, so the old top name stays in view as the last one: from
        // top 20 with 10 shown, the new top is 11.
        case Qt::Key_PageUp: return startAt(top - std::max(shown - 1, 1));
        case Qt::Key_PageDown:
            // An index shorter than the page has nowhere to go.
            if (last + 1 < RoomForNames())
                return;
            // With 100 names and 10 shown, top 0 goes to 10 and row 19 is selected, the last of
            // the new page. From top 85 the top stops at 90, and row 104 is cut down to 99.
            return moveTo(std::min(top + shown, last + 1 - shown), top + 2 * shown - 1);
        case Qt::Key_Home: return startAt(0);
        case Qt::Key_End: return startAt(last + 1 - shown);
        default: return;
    }
}

int CIncrListsTabsWnd::RoomForNames() const {
    if (&ActivePage() == grid)
        return grid->GetGridSize().Cells();
    return list->viewport()->height() / std::max(list->verticalHeader()->defaultSectionSize(), 1);
}

void CIncrListsTabsWnd::OnScrolled() {
    const QScrollBar& bar = *ActivePage().verticalScrollBar();
    // When the signal arrives the slider position is already the new one, but the bar's value is
    // still the old.
    const int top = bar.sliderPosition();
    const int lastShown = std::min(top + bar.pageStep(), document.Names().Count()) - 1;
    if (lastShown >= top)
        MoveTo(top, bar.isSliderDown() ? top : std::clamp(document.CurrentRow(), top, lastShown));
}

void CIncrListsTabsWnd::OnSelectionMoved() {
    if (!reporting)
        return;
    document.ShowRowKey(document.CurrentRow());
    // Until the key or the slider is let go, only ShowRowKey follows the selection; OnKey or
    // sliderReleased then calls for the spectrum.
    if (!keyHeld && !ActivePage().verticalScrollBar()->isSliderDown())
        document.AutoDisplay();
}

void CIncrListsTabsWnd::OnActivateTab(QWidget* shown, QWidget* left) {
    if (!left)
        return;
    // The pages pass the focus on to the name box, so a click on a tab does not make its page the active view: it is
    // made so here, even after a click in the spectrum, for the keys that only the structures take to follow the tab.
    // The replicate list keeps the arrows that the user gave it.
    if (!dynamic_cast<const CTailView*>(document.ActiveView()))
        document.SetActiveView(shown);
    // The pages share the selection but not the scroll position, so the one now shown has to be
    // brought to the current name.
    ShowCurrentRow();
}

bool CIncrListsTabsWnd::eventFilter(QObject* watched, QEvent* event) {
    // The page has not yet worked out how many names it has room for.
    if (event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &CIncrListsTabsWnd::ShowCurrentRow);
    return CTabbedWnd::eventFilter(watched, event);
}

}  // namespace zarnms
