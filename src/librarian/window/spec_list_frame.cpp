#include "librarian/window/spec_list_frame.h"

#include "display/views/spectrum_tabs.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "shell/commands/command.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {

CSpecListFrame::CSpecListFrame(CZarnmsDocument& document, ListWindowLayout& layout)
    : CListWindowFrame(document, "Librarian", "librarian", layout, new CSpecListTabsWnd(document)) {
    using enum Command;
    setWindowTitle(SheetTitle());
    AddTools({Open, ExportFromLibraries, ExportSpectra, Separator(), NewSpectrum, EditSpectrum, Separator(),
              DeleteFromLibrary, AddToLibrary, MoveToLibrary, Separator(), DeleteLibrary, CreateLibrary});
    SpectrumPane().SetEmptyHint("Select a row of the Spec List, or type in a new spectrum (Ctrl+N).");

    Menu menu{
        SearchSelected,
        SearchSelectedStructures,
        Separator(),
        Cut,
        Copy,
        Paste,
        Erase,
        SelectAll,
        Separator(),
        EditSpectrum,
        AddToLibrary,
        Separator(),
        Renamed(Open, "&Import..."),
        ExportSpectra,
        SendToMenu(),
        Submenu("Clipboard", {CopyStructure, CopyRows, Separator(), InsertClipboardStructure, InsertClipboardSpectra}),
        Separator(),
        Print,
        PrintPreview,
        Properties};
    RemoveCommand(menu, SendToSpecList);
    listPane->SetContextMenu(menu);

    connect(listPane, &CListTabsWnd::RowDoubleClicked, this,
            [&document] { document.Bench().Table().Trigger(EditSpectrum); });
}

CSpecListTabsWnd& CSpecListFrame::ListPane() const {
    return static_cast<CSpecListTabsWnd&>(*listPane);
}

}  // namespace zarnms
