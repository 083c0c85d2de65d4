/*
 * Keeps a names list and a structures grid in step with the shared Spec List and binds the
 * commands that act on its rows. The list's signals drive the pane: insertions and removals are
 * passed on to the names view, while other changes refresh it and look the current spectrum up
 * again. Cut and Erase change the shared list, not the view, and the rows go when its signal comes
 * back. The spectrum last read is cached by its locator.
 */
#include "librarian/spec_list/spec_list_tabs_window.h"

#include "common/engine_client/spectrum_access.h"
#include "librarian/exchange/import.h"
#include "librarian/spec_list/spec_list_views.h"
#include "platform/progress.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/shared_state.h"
#include "shell/structure_exchange.h"
#include "shell/views/spectrum_commands.h"
#include "shell/wait_cursor.h"

namespace zarnms {

CSpecListTabsWnd::CSpecListTabsWnd(CZarnmsDocument& document, Added added)
    : CSpecListTabsWnd(new CNamesView(document), added) {}

// `paste` is built from `workbench`, and both come after the base has taken the views, so the
// order in which the members are declared matters.
CSpecListTabsWnd::CSpecListTabsWnd(CNamesView* names, Added added)
    : CListTabsWnd(names, new CSpecListStructsView(*names)),
      list(*names),
      workbench(names->Bench()),
      paste(*this, workbench) {
    SetCaption("Spec List");
    SetEmptyHint("Open a file of spectra or structures (Ctrl+O), or drag spectra here.");
    // A model without columns has no rows to select either.
    names->SetColumns({static_cast<int>(SpecListColumn::Name)});
    // The signals tell only of later changes, so rows that the list already holds are counted
    // here.
    names->SetRowCount(workbench.SpecList()->GetCount());
    FollowSpecList(added);
    BindCommands();
}

void CSpecListTabsWnd::Reload() {
    current = {};
    CListTabsWnd::Reload(workbench.SpecList()->GetCount());
}

std::vector<SpectrumLocator> CSpecListTabsWnd::SelectedSpectra() const {
    return list.SelectedSpectra();
}

CSpectrum CSpecListTabsWnd::CurrentSpectrum(ReadOptions options) const {
    const int row = GetSelectedRow();
    // The view can still name a row that the list has just lost, hence the check against the
    // list's own count.
    if (row < 0 || row >= workbench.SpecList()->GetCount())
        return {};
    const SpectrumLocator& locator = workbench.SpecList()->GetAt(row).locator;
    // A spectrum that is already cached is not read again, so `tellDamage` has no effect on it.
    // Code after which the same locator may stand for other data must empty `current` first.
    if (!current->locator.IsSameSpectrum(locator))
        current = ReadSpectrum(workbench.Engine(), locator, {.tellDamage = options.tellDamage}).value_or(CSpectrum());
    return current;
}

void CSpecListTabsWnd::FollowSpecList(Added added) {
    const SharedSpecList* shared = &workbench.SpecList();
    connect(shared, &SharedSpecList::Inserted, this, [this](int first, int count) {
        Names().InsertRows(first, count);
        if (GetSelectedRow() == CRowListView::noRow)
            SelectRow(0);
    });
    connect(shared, &SharedSpecList::Removed, this, [this](const std::vector<int>& rows) {
        current = {};
        Names().DeleteRows(rows);
    });
    connect(shared, &SharedSpecList::Changed, this, &CSpecListTabsWnd::OnRowsChanged);
    connect(shared, &SharedSpecList::SelectionRequested, this, &CListTabsWnd::SelectRow);
    // When 3 spectra are added, `SelectAll` asks for the first 3 rows and `SelectFirst` for 1.
    connect(shared, &SharedSpecList::SelectionOfAddedRequested, this,
            [this, added](int count) { SelectFirstRows(added == Added::SelectAll ? count : 1); });

    // Remembers the spectrum and not the row number, which a sort would make point at another
    // spectrum.
    connect(Names().selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cell) {
        if (cell.isValid() && cell.row() < workbench.SpecList()->GetCount())
            currentLocator = workbench.SpecList()->GetAt(cell.row()).locator;
    });
}

void CSpecListTabsWnd::OnRowsChanged() {
    current = {};
    Names().RefreshRows();
    // A spectrum that is no longer in the list leaves the selection at its row number.
    const int row = workbench.SpecList()->Find(currentLocator).value_or(GetSelectedRow());
    SelectRow(row);
    // `currentChanged` is not emitted when the row number stays the same, though another spectrum
    // may now stand there, so the locator is also set here.
    if (row != CRowListView::noRow)
        currentLocator = workbench.SpecList()->GetAt(row).locator;
}

void CSpecListTabsWnd::BindCommands() {
    const auto any = [this] { return HasSelection(); };
    BindSpectrumCommands(commands, list.Document(),
                         {.current = [this] { return CurrentSpectrum(); },
                          .selected = [this] { return SelectedSpectra(); },
                          .any = any});
    commands.Bind(cmd::cut, [this] { RemoveSelected(); }).EnabledWhen(any);
    commands.Bind(cmd::erase, [this] { RemoveSelected(); }).EnabledWhen(any);
    commands.Bind(cmd::paste, [this] { paste.Paste(); }).EnabledWhen([this] { return paste.CanPaste(); });
    commands.Bind(cmd::insertClipboardStructure, [this] { InsertClipboardStructure(workbench); })
        .EnabledWhen(IsMDLClipboardAvailable);
}

/// Erased rows, too, can be pasted back, in place of any that a note in the status bar still offers.
void CSpecListTabsWnd::RemoveSelected() {
    const WaitCursor waiting;
    // Must come before the removal, which takes the selected rows out of the list and the view.
    workbench.CopyList() = SelectedSpectra();
    ShowStatus({});
    workbench.SpecList().RemoveFromSpecList(GetSelection());
}

}  // namespace zarnms
