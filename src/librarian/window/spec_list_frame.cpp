/*
 * Furnishes the Librarian window with its tools, its context menu and the hint for an empty
 * spectrum pane. It only offers commands by their ids; their handlers are bound elsewhere, by the
 * document and the list pane among others. A double click on a row takes the same way through the
 * command table.
 */
#include "librarian/window/spec_list_frame.h"

#include "display/views/spectrum_tabs.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "shell/commands/file_command_ids.h"
#include "shell/commands/librarian_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {

// The list pane is created in the call to the base, which takes it over, so nothing is deleted
// here.
CSpecListFrame::CSpecListFrame(CZarnmsDocument& document, ListWindowLayout& layout)
    : CListWindowFrame(document, "Librarian", "librarian", layout, new CSpecListTabsWnd(document)) {
    setWindowTitle(SheetTitle());
    AddTools({cmd::open, cmd::exportFromLibraries, cmd::exportSpectra, Separator(), cmd::newSpectrum, cmd::editSpectrum,
              Separator(), cmd::deleteFromLibrary, cmd::addToLibrary, cmd::moveToLibrary, Separator(),
              cmd::deleteLibrary, cmd::createLibrary});
    SpectrumPane().SetEmptyHint("Select a row of the Spec List, or type in a new spectrum (Ctrl+N).");

    Menu menu{cmd::searchSelected,
              cmd::searchSelectedStructures,
              Separator(),
              cmd::cut,
              cmd::copy,
              cmd::paste,
              cmd::erase,
              cmd::selectAll,
              Separator(),
              cmd::editSpectrum,
              cmd::addToLibrary,
              Separator(),
              Renamed(cmd::open, "&Import..."),
              cmd::exportSpectra,
              SendToMenu(),
              cmd::findName,
              Submenu("Clipboard", {cmd::copyStructure, cmd::copyRows, Separator(), cmd::insertClipboardStructure,
                                    cmd::insertClipboardSpectra}),
              Separator(),
              cmd::print,
              cmd::printPreview,
              cmd::properties};
    // These rows are in the Spec List already, so sending them there is taken out of the menu
    // before the pane gets it.
    RemoveCommand(menu, cmd::sendToSpecList);
    listPane->SetContextMenu(menu);

    // Capturing `document` by reference relies on its outliving the frame, as the Librarian's
    // document does by owning it.
    connect(listPane, &CListTabsWnd::RowDoubleClicked, this,
            [&document] { document.Bench().Table().Trigger(cmd::editSpectrum); });
}

CSpecListTabsWnd& CSpecListFrame::ListPane() const {
    // The cast holds because the constructor hands the base a `CSpecListTabsWnd`, and the pointer
    // is const from then on.
    return static_cast<CSpecListTabsWnd&>(*listPane);
}

}  // namespace zarnms
