/*
 * Gives a document its engine, its visible active view and its context-menu additions.
 */
#include "shell/windows/document.h"

#include "common/engine_client/search_engine.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/shared_state.h"
#include "shell/structure_exchange.h"
#include "shell/windows/tabbed_window.h"

namespace zarnms {

CSearchEngine& CZarnmsDocument::Engine() const {
    return workbench.Engine();
}

QWidget* CZarnmsDocument::ActiveView() const {
    // The QPointer turns null when its view is destroyed; IsInHiddenTab is false for null, so null
    // comes back.
    return IsInHiddenTab(activeView) ? nullptr : activeView.data();
}

void CZarnmsDocument::OnPrepareContextMenu(QWidget&, Menu& menu) {
    InsertAfter(menu, cmd::defaultStructureEditor, CustomEditorItems(Engine().WorkFolder()));
}

}  // namespace zarnms
