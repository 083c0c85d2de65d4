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
#include "shell/commands/command.h"
#include "shell/outside_programs.h"
#include "shell/views/spectrum_commands.h"
#include "shell/workbench.h"

namespace zarnms {

CSpecListDoc::CSpecListDoc(Workbench& workbench)
    : CZarnmsDocument(workbench, WindowId::Librarian), frame(std::make_unique<CSpecListFrame>(*this, layout)) {
    frame->SpectrumPane().SetSpectrum(&current, true, layout.plot, layout.text);
    ReloadSettings();
    List().Reload();
    BindListCommands();
    BindSearchCommands();
    BindLibraryCommands();
}

void CSpecListDoc::OnSelectItem(QWidget&, int) {
    current = List().CurrentSpectrum();
    frame->SpectrumPane().Refresh();
}

void CSpecListDoc::ResetZoom(bool) {
    frame->SpectrumPane().ResetZoom();
}

bool CSpecListDoc::PasteSpectrum(const SpectrumLocator& spectrum) {
    workbench.SpecList().AddToSpecList({&spectrum, 1}, true);
    return true;
}

void CSpecListDoc::OnPrepareContextMenu(QWidget& view, Menu& menu) {
    CZarnmsDocument::OnPrepareContextMenu(view, menu);
    RemoveCommand(menu, Command::NeutralLossDisplay);
    RemoveCommand(menu, Command::SetAnchors);
}

void CSpecListDoc::ReloadSettings() {
    layout.Read(workbench.UserProfile());
    frame->ApplyProperties(true);
    frame->ApplyLayout();
}

void CSpecListDoc::SaveSettings(Profile& profile) {
    frame->StoreLayout();
    layout.Write(profile);
}

int CSpecListDoc::OnLibraryRemoved(int, const QString&) {
    // The Spec List has been renumbered already, and has counted the reference with its row.
    current = List().CurrentSpectrum();
    frame->SpectrumPane().Refresh();
    return 0;
}

void CSpecListDoc::BindListCommands() {
    const auto hasOne = [this] { return List().GetSelectedCount() == 1; };
    commands.Bind(Command::Paste, [this] { workbench.SpecList().AddToSpecList(workbench.CopyList(), true); })
        .EnabledWhen([this] { return !workbench.CopyList().empty(); });
    commands.Bind(Command::NewSpectrum, [this] { EditSpectrum(workbench, newSpectrumRow); });
    commands.Bind(Command::EditSpectrum, [this] { EditSpectrum(workbench, List().GetSelection().front()); })
        .EnabledWhen(hasOne);
    // These tell the user of a failure themselves.
    commands
        .Bind(Command::ReplaceSpectrum,
              [this] { static_cast<void>(ReplaceSpectrum(workbench, List().GetSelection().front())); })
        .EnabledWhen(hasOne);
    commands
        .Bind(Command::PrintReport,
              [this] {
                  static_cast<void>(PrintSpecListReport(workbench, {layout.plot, layout.text}));
              })
        .EnabledWhen([this] { return workbench.SpecList()->GetCount() > 0; });
    commands.Bind(Command::Properties, [this] { OnProperties(); });
    commands.Bind(Command::LogBestReplicate, [this] { LogSpectrumEdit(workbench, &current); });
}

void CSpecListDoc::BindSearchCommands() {
    const auto bindSearch = [this](Command command, SearchKind kind) {
        commands.Bind(command, [this, kind] { workbench.SearchSpectra(List().SelectedSpectra(), kind); })
            .EnabledWhen(
                [this, kind] { return List().HasSelection() && HasLibrariesForSearch(Engine().Libraries(), kind); });
    };
    bindSearch(Command::LibrarySearch, SearchKind::Spectrum);
    bindSearch(Command::StructureSearch, SearchKind::Structure);
    commands.Bind(Command::SearchByF10, [this] { OnSearchByF10(); });
}

void CSpecListDoc::BindLibraryCommands() {
    const auto bindOnRows = [this](Command command, auto operation) -> CommandBinding& {
        return commands.Bind(command, [this, operation] { operation(workbench, List().GetSelection()); });
    };
    const auto canRemove = [this] { return CanRemoveSelection(); };
    bindOnRows(Command::AddToLibrary, OnAddToLibrary).EnabledWhen([this] { return List().HasSelection(); });
    bindOnRows(Command::MoveToLibrary, OnMoveToLibrary).EnabledWhen(canRemove);
    bindOnRows(Command::DeleteFromLibrary, OnDeleteFromLibrary).EnabledWhen(canRemove);
    commands.Bind(Command::ExportFromLibraries, [this] {
        if (const auto found = RunIdSearchDialog(workbench))
            workbench.SpecList().AddToSpecList(found->hits, true);
    });
    commands.Bind(Command::CreateLibrary, [this] { OnCreateLibrary(workbench); });
    commands.Bind(Command::DeleteLibrary, [this] { OnDeleteLibrary(workbench); }).EnabledWhen([this] {
        return CanDeleteLibrary(workbench);
    });
}

bool CSpecListDoc::CanRemoveSelection() const {
    // Asked after every input, so it makes no list of the rows and stops at the first that will do.
    for (const QItemSelectionRange& range : List().Names().selectionModel()->selection()) {
        for (int row = range.top(), last = range.bottom(); row <= last; ++row) {
            if (CanRemoveFromLibrary(workbench, workbench.SpecList()->GetAt(row).locator))
                return true;
        }
    }
    return false;
}

void CSpecListDoc::OnProperties() {
    const std::vector<int> oldColumns = layout.selectedColumns;
    if (EditProperties(layout, frame->RequestForProperties()))
        frame->ApplyProperties(layout.selectedColumns != oldColumns);
}

void CSpecListDoc::OnSearchByF10() {
    const std::vector<SpectrumLocator> spectra = List().SelectedSpectra();
    if (spectra.size() == 1) {
        if (CZarnmsDocument* search = workbench.FindDocument(WindowId::LibrarySearch))
            search->ShowSpecListRow(List().GetSelection().front());
        // It tells the user of a failure.
        static_cast<void>(SendToInterpreter(Engine().WorkFolder(), Engine().Libraries(), &current));
    }
    if (!spectra.empty())
        workbench.SearchSpectra(spectra, SearchKind::Spectrum);
}

}  // namespace zarnms
