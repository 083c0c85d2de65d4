#pragma once

#include <QStringList>
#include <QTreeWidget>

// The short lists inside dialogs.
namespace zarnms {

enum class ColumnWidths { Equal, ByTitle };

/// A flat table with whole rows selected, several at a time. Without any title it has no header.
QTreeWidget* ColumnList(const QStringList& titles, ColumnWidths widths);

void DeleteSelectedListItems(QTreeWidget& list);

}  // namespace zarnms
