#pragma once

#include <QComboBox>
#include <QStringList>
#include <QTreeWidget>

// The short lists inside dialogs.
namespace zarnms {

enum class ColumnWidths { Equal, ByTitle };

/// A flat table with whole rows selected, several at a time. Without any title it has no header.
QTreeWidget* ColumnList(const QStringList& titles, ColumnWidths widths);

void DeleteSelectedListItems(QTreeWidget& list);

/// A drop-down list of a bar opens below its box with at most 20 lines, and scrolls beyond them. Styles such as Fusion
/// open a list that is not editable over the box, as tall as all its lines up to the whole height of the screen, and
/// ignore the lines to be shown; a history of a hundred searches, or a long list of libraries, would hide the window.
void OpenListBelow(QComboBox& box);

}  // namespace zarnms
