/*
 * Runs the Librarian window: it shows the spectrum of the current row and binds the commands that
 * edit, search, print and file the selected rows. Choosing a row reads its spectrum into
 * `current`, to which the spectrum pane holds a pointer, so the pane is refreshed whenever
 * `current` is replaced here. Commands that add spectra go through the shared Spec List, which the
 * list pane follows by itself. Settings live in `layout`, which the frame also refers to, and pass
 * to and from the profile through it.
 */
#include "librarian/window/spec_list_document.h"

#include "common/engine_client/search_engine.h"
#include "display/properties/edit_properties.h"
#include "display/views/spectrum_tabs.h"
#include "librarian/editor/edit_commands.h"
#include "librarian/editor/edit_logs.h"
#include "librarian/libraries/library_commands.h"
#include "librarian/number_search/number_search_dialogs.h"
#include "librarian/printing/report_dialog.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/librarian_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/outside_programs.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"
#include "shell/window_routes.h"
#include "shell/workbench.h"

namespace zarnms {

// The frame keeps a reference to `layout` and is given the address of `current`. Both are declared
// before `frame`, so that they exist before it and are destroyed after it.
CSpecListDoc::CSpecListDoc(SharedState& workbench)
    : CZarnmsDocument(workbench, WindowId::Librarian), frame(std::make_unique<CSpecListFrame>(*this, layout)) {
    frame->SpectrumPane().SetSpectrum(&current, true, layout.plot, layout.text);
    // Settings come before the list's reload: they reach the pane's `SetHitsProperties`, which it
    // needs before `Reload`, and the first row is then selected with the panes ready to show it.
    ReloadSettings();
    List().Reload();
    BindListCommands();
    BindSearchCommands();
    BindLibraryCommands();
}

void CSpecListDoc::OnSelectItem(QWidget&, int) {
    current = List().CurrentSpectrum({.tellDamage = true});
    frame->SpectrumPane().Refresh();
}

void CSpecListDoc::ResetZoom(bool) {
    frame->SpectrumPane().ResetZoom();
}

bool CSpecListDoc::PasteSpectrum(const SpectrumLocator& spectrum) {
    // The pointer and the count make a range of one out of the caller's locator.
    workbench.SpecList().AddToSpecList({&spectrum, 1}, true);
    return true;
}

void CSpecListDoc::OnPrepareContextMenu(QWidget& view, Menu& menu) {
    // The base goes first, so that anything it adds to the menu can still be removed below.
    CZarnmsDocument::OnPrepareContextMenu(view, menu);
    RemoveCommand(menu, cmd::neutralLossDisplay);
    RemoveCommand(menu, cmd::setAnchors);
}

void CSpecListDoc::ReloadSettings() {
    layout.Read(workbench.UserProfile());
    // Forced, so that the list's columns are renewed from the layout just read. `ApplyLayout` has
    // to follow, as it sets the stored state on those columns.
    frame->ApplyProperties(true);
    frame->ApplyLayout();
}

void CSpecListDoc::SaveSettings(Profile& profile) {
    // Brings the window's present state into `layout`; without it the profile would get the state
    // as last stored.
    frame->StoreLayout();
    layout.Write(profile);
}

// Reads the current row again, because the spectrum there may have another locator now or be gone,
// in which case `current` becomes empty.
int CSpecListDoc::OnLibraryRemoved(int, const QString&) {
    // The Spec List has been renumbered already, and has counted the reference with its row.
    current = List().CurrentSpectrum();
    frame->SpectrumPane().Refresh();
    return 0;
}

void CSpecListDoc::BindListCommands() {
    // `GetSelection().front()` needs a selection that is not empty, and this condition stands
    // before both uses of it below.
    const auto hasOne = [this] { return List().GetSelectedCount() == 1; };
    commands.Bind(cmd::paste, [this] { paste.Paste(); }).EnabledWhen([this] { return paste.CanPaste(); });
    commands.Bind(cmd::newSpectrum, [this] { EditSpectrum(workbench, newSpectrumRow); });
    commands.Bind(cmd::editSpectrum, [this] { EditSpectrum(workbench, List().GetSelection().front()); })
        .EnabledWhen(hasOne);
    // These tell the user of a failure themselves. Replace spectrum is offered as in the library-search window, and
    // acts on one row alone.
    commands.Bind(cmd::replaceSpectrum, [this, hasOne] {
        if (hasOne())
            static_cast<void>(ReplaceSpectrum(workbench, List().GetSelection().front()));
    });
    commands
        .Bind(cmd::printReport,
              [this] {
                  // The style is taken when the command runs, not when it is bound, so the report
                  // follows the latest properties.
                  static_cast<void>(PrintSpecListReport(workbench, {layout.plot, layout.text}));
              })
        .EnabledWhen([this] { return workbench.SpecList()->GetCount() > 0; });
    commands.Bind(cmd::properties, [this] { OnProperties(); });
    commands.Bind(cmd::logBestReplicate, [this] { LogSpectrumEdit(workbench, &current); });
}

void CSpecListDoc::BindSearchCommands() {
    // Each kind has its own test for libraries, so one search can be disabled while the other is
    // offered. `kind` is captured by value because the handlers outlive this function.
    const auto bindSearch = [this](Command command, SearchKind kind) {
        commands.Bind(command, [this, kind] { workbench.Routes().SearchSpectra(List().SelectedSpectra(), kind); })
            .EnabledWhen(
                [this, kind] { return List().HasSelection() && HasLibrariesForSearch(Engine().Libraries(), kind); });
    };
    bindSearch(cmd::librarySearch, SearchKind::Spectrum);
    bindSearch(cmd::structureSearch, SearchKind::Structure);
    commands.Bind(cmd::searchByF10, [this] { OnSearchByF10(); });
}

void CSpecListDoc::BindLibraryCommands() {
    // Reads the selection when the command runs. The return type is spelled out as a reference so
    // that `EnabledWhen` acts on the binding itself, not on a copy.
    const auto bindOnRows = [this](Command command, auto operation) -> CommandBinding& {
        return commands.Bind(command, [this, operation] { operation(workbench, List().GetSelection()); });
    };
    // One removable row is enough to offer Move and Delete, yet the operation is handed the whole
    // selection.
    const auto canRemove = [this] { return CanRemoveSelection(); };
    bindOnRows(cmd::addToLibrary, OnAddToLibrary).EnabledWhen([this] { return List().HasSelection(); });
    bindOnRows(cmd::moveToLibrary, OnMoveToLibrary).EnabledWhen(canRemove);
    bindOnRows(cmd::deleteFromLibrary, OnDeleteFromLibrary).EnabledWhen(canRemove);
    commands.Bind(cmd::exportFromLibraries, [this] {
        // Without a result from the dialog the list stays as it is.
        if (const auto found = RunIdSearchDialog(workbench))
            workbench.SpecList().AddToSpecList(found->hits, true);
    });
    commands.Bind(cmd::createLibrary, [this] { OnCreateLibrary(workbench); });
    commands.Bind(cmd::deleteLibrary, [this] { OnDeleteLibrary(workbench); }).EnabledWhen([this] {
        return CanDeleteLibrary(workbench);
    });
}

bool CSpecListDoc::CanRemoveSelection() const {
    // Asked after every input, so it makes no list of the rows and stops at the first that will do.
    for (const QItemSelectionRange& range : List().Names().selectionModel()->selection()) {
        // `bottom()` is the last row of the range, not one past it: a range from 2 to 4 tests rows
        // 2, 3 and 4.
        for (int row = range.top(), last = range.bottom(); row <= last; ++row) {
            if (CanRemoveFromLibrary(workbench, workbench.SpecList()->GetAt(row).locator))
                return true;
        }
    }
    return false;
}

void CSpecListDoc::OnProperties() {
    // Copied first, because the dialog edits `layout` in place. The columns are renewed only if
    // their choice has changed, so a new font or colour alone does not force it.
    const std::vector<int> oldColumns = layout.selectedColumns;
    if (EditProperties(layout, frame->RequestForProperties()))
        frame->ApplyProperties(layout.selectedColumns != oldColumns);
}

void CSpecListDoc::OnSearchByF10() {
    const std::vector<SpectrumLocator> spectra = List().SelectedSpectra();
    // One selected row is also shown in the library-search window, if that is found, and sent to
    // the interpreter. With two or more rows only the search below runs, and with none nothing
    // happens.
    if (spectra.size() == 1) {
        if (CZarnmsDocument* search = workbench.Windows().FindDocument(WindowId::LibrarySearch))
            search->ShowSpecListRow(List().GetSelection().front());
        // The interpreter is shown the spectrum beside the search where it is installed; where it is not, the search
        // that the user asked for goes on without a box that says so at every key press. It tells of other failures.
        if (IsInterpreterInstalled())
            static_cast<void>(SendToInterpreter(Engine().WorkFolder(), Engine().Libraries(), &current));
    }
    if (!spectra.empty())
        workbench.Routes().SearchSpectra(spectra, SearchKind::Spectrum);
}

}  // namespace zarnms
