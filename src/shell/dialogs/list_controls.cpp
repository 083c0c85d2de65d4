/*
 * Sets up the tables and drop-down boxes of dialogs through Qt's own properties, without
 * subclasses.
 */
#include "shell/dialogs/list_controls.h"

#include <QAbstractItemView>
#include <QHeaderView>

namespace zarnms {

QTreeWidget* ColumnList(const QStringList& titles, ColumnWidths widths) {
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels(titles);
    // Empty titles still count as columns: two of them give two columns and no header.
    list->setHeaderHidden(titles.join("").isEmpty());
    list->header()->setSectionsMovable(false);
    // Columns sized to their contents leave room over, which the last one fills.
    list->header()->setStretchLastSection(widths == ColumnWidths::ByTitle);
    list->header()->setSectionResizeMode(widths == ColumnWidths::Equal ? QHeaderView::Stretch
                                                                       : QHeaderView::ResizeToContents);
    return list;
}

void DeleteSelectedListItems(QTreeWidget& list) {
    // The selection is a separate list, so items can leave the tree as they are deleted.
    qDeleteAll(list.selectedItems());
}

void OpenListBelow(QComboBox& box) {
    constexpr int linesShown = 20;
    box.setStyleSheet("QComboBox { combobox-popup: 0; }");
    box.setMaxVisibleItems(linesShown);
    // The box chose its list's scroll bar under the style that it was made with.
    box.view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace zarnms
