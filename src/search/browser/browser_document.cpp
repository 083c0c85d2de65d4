/*
 * Shows one spectrum at a time and keeps it in step with the libraries. `Show` is where `current`
 * is replaced and the pane redrawn; the handlers for removed and changed spectra go through it
 * when the one shown is affected. An empty spectrum stands for nothing shown, so they check for
 * that before they compare locators.
 */
#include "search/browser/browser_document.h"

#include "common/engine_client/spectrum_access.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {

LibraryBrowserDocument::LibraryBrowserDocument(SharedState& workbench, WindowId id) : CZarnmsDocument(workbench, id) {
    BindSpectrumCommands(commands, *this, {.current = [this] { return current; }});

    // With one spectrum, the Search menu means the same as the context menus.
    const auto bindLike = [this](Command command, Command model) {
        // The pointer is kept and used unchecked, so the model command must already be bound,
        // which is why this comes after `BindSpectrumCommands`.
        const CommandBinding* binding = commands.Find(model);
        commands.Bind(command, [binding] { binding->Run(); }).EnabledWhen([binding] { return binding->IsEnabled(); });
    };
    bindLike(cmd::librarySearch, cmd::searchSelected);
    bindLike(cmd::structureSearch, cmd::searchSelectedStructures);
}

void LibraryBrowserDocument::Show(const std::optional<CSpectrum>& spectrum) {
    current = spectrum.value_or(CSpectrum());
    Frame().SpectrumPane().Refresh();
}

void LibraryBrowserDocument::ResetZoom(bool) {
    Frame().SpectrumPane().ResetZoom();
}

void LibraryBrowserDocument::OnPrepareContextMenu(QWidget& view, Menu& menu) {
    CZarnmsDocument::OnPrepareContextMenu(view, menu);
    RemoveCommand(menu, cmd::neutralLossDisplay);
    RemoveCommand(menu, cmd::setAnchors);
}

int LibraryBrowserDocument::OnSpectrumRemoved(const SpectrumLocator& spectrum) {
    if (current->IsEmpty() || !current->locator.IsSameSpectrum(spectrum))
        return 0;
    Show(std::nullopt);
    return 1;
}

int LibraryBrowserDocument::OnSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now) {
    // The spectrum is read again from its new place, as both its content and its locator may
    // differ.
    if (!current->IsEmpty() && current->locator.IsSameSpectrum(old))
        Show(ReadSpectrum(Engine(), now, {.tellDamage = true}));
    return 0;
}

int LibraryBrowserDocument::OnLibraryRemoved(int libraryIndex, const QString&) {
    // A true result from `current` leaves the spectrum on show; otherwise the view is emptied and
    // counted as 1.
    if (current->IsEmpty() || current.OnLibraryRemoved(libraryIndex))
        return 0;
    Show(std::nullopt);
    return 1;
}

}  // namespace zarnms
