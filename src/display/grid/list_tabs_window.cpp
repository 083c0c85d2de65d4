/*
 * Puts a name list and a structure grid into tabs over one selection model, that of the name list.
 * The pane changes rows and selection in the name list, and the grid follows through the shared
 * model. Scroll positions are not shared, so the pane brings the current row into view itself
 * after selecting and changing tabs, and after a resize if it was in sight before.
 */
#include "display/grid/list_tabs_window.h"

#include "drawing/view_style.h"
#include "shell/commands/pane_command_ids.h"

namespace zarnms {

// Keeps the record as it came and themes only a copy, because `OnThemeChanged` passes the kept
// record in again.
void CHitsSpecListNamesView::ApplyProperties(const CHitsViewProp& changed) {
    properties = changed;
    const CHitsViewProp themed = Themed(properties);
    SetLook(ToQFont(themed.font), ToQColor(themed.Color(ColorId::ListBackground)),
            ToQColor(themed.Color(ColorId::ListText)));
}

void CHitsSpecListStructsView::SetProperties(const CHitsViewProp& changed) {
    properties = changed;
    SetLook(properties, properties.structureSize);
}

CListTabsWnd::CListTabsWnd(CHitsSpecListNamesView* names, CHitsSpecListStructsView* structures)
    : names(names), structures(structures) {
    names->ApplyProperties({});
    structures->SetProperties({});
    // The grid holds on to this selection model. A later `setModel` on the name list would give
    // that list a new one, which the grid would not know.
    structures->ShareRows(*names->selectionModel());
    addTab(names, "Names");
    addTab(structures, "Structures");

    connect(names, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& cell) { emit RowDoubleClicked(cell.row()); });
    connect(structures, &CStructListView::DoubleClicked, this, &CListTabsWnd::RowDoubleClicked);
    connect(names, &CHitsSpecListNamesView::MouseActivated, this, &CListTabsWnd::MouseActivated);
    connect(structures, &CStructListView::MouseActivated, this, &CListTabsWnd::MouseActivated);

    // The grid shows the rows of the list, and copies and exports them as the list does.
    for (const Command command : {cmd::copyRows, cmd::exportRows}) {
        // Both commands must already be bound in the name list, and that binding has to stay in
        // place for the reference.
        const CommandBinding& rows = *names->Commands().Find(command);
        commands.Bind(command, [&rows] { rows.Run(); }).EnabledWhen([&rows] { return rows.IsEnabled(); });
    }
}

void CListTabsWnd::SetHitsProperties(const CHitsViewProp& properties, bool force) {
    if (force || !names->Properties().IsSameDisplay(properties)) {
        names->ApplyProperties(properties);
        names->InsertColumns();
    }
    if (force || !structures->Properties().IsSameDisplay(properties))
        structures->SetProperties(properties);
}

void CListTabsWnd::SetContextMenu(const Menu& menu) {
    names->SetContextMenu(menu);
    structures->SetContextMenu(menu);
}

void CListTabsWnd::SetEmptyHint(const QString& text) {
    names->SetEmptyHint(text);
    structures->SetEmptyHint(text);
}

void CListTabsWnd::Reload(int rowCount) {
    names->SetRowCount(rowCount);
    names->InsertColumns();
    SelectRow(0);
}

void CListTabsWnd::SelectRow(int row) {
    names->SelectOnly(row);
    structures->EnsureVisible(names->CurrentRow());
}

void CListTabsWnd::SelectFirstRows(int count) {
    names->SelectFirst(count);
    structures->EnsureVisible(names->CurrentRow());
}

int CListTabsWnd::GetSelectedCount() const {
    int count = 0;
    // Adds up ranges instead of rows: rows 2 to 5 count 4 at once. Only ranges from column 0
    // count, so that a row split into several ranges is not counted twice.
    for (const QItemSelectionRange& range : names->selectionModel()->selection())
        count += range.left() == 0 ? range.height() : 0;
    return count;
}

void CListTabsWnd::OnActivateTab(QWidget* shown, QWidget* left) {
    // The new tab becomes the active view only if another tab was left and the document has no
    // active view; one elsewhere keeps its place.
    if (left && names->Document().ActiveView() == nullptr)
        names->Document().SetActiveView(shown);
    ShowCurrentRow();
}

void CListTabsWnd::resizeEvent(QResizeEvent* event) {
    // The views still have their old size here.
    const bool wasShown = IsCurrentRowShown();
    CTabbedWnd::resizeEvent(event);
    if (wasShown)
        ShowCurrentRow();
}

// A row that is partly in sight counts as shown. In the grid an item off the page has an empty
// rectangle.
bool CListTabsWnd::IsCurrentRowShown() const {
    if (currentWidget() == names)
        return names->viewport()->rect().intersects(names->visualRect(names->currentIndex()));
    return !structures->GetCellRect(names->CurrentRow()).isEmpty();
}

void CListTabsWnd::ShowCurrentRow() {
    if (currentWidget() == names)
        names->scrollTo(names->currentIndex());
    else
        structures->EnsureVisible(names->CurrentRow());
}

}  // namespace zarnms
