/*
 * Gathers the library changes made while it lives and passes them to the windows in one round.
 * From construction to destruction it is the engine's listener, so the callbacks fill the lists of
 * removed and replaced spectra and one changed spectrum per library. `Announce` walks those lists
 * without emptying them, so a second call would report everything again.
 */
#include "librarian/libraries/library_changes.h"

#include <algorithm>
#include <utility>

#include "common/engine_client/library_maintenance.h"
#include "shell/shared_state.h"
#include "shell/windows/document.h"
#include "shell/workbench.h"

namespace zarnms {

LibraryChanges::LibraryChanges(SharedState& workbench)
    : workbench(workbench), busy(workbench), usualListener(workbench.Engine().Listener()) {
    workbench.Engine().SetListener(this);
}

LibraryChanges::~LibraryChanges() {
    workbench.Engine().SetListener(usualListener);
}

void LibraryChanges::OnLibraryAdded(const QString& name) {
    if (usualListener)
        usualListener->OnLibraryAdded(name);
}

void LibraryChanges::OnSpectrumAdded(const SpectrumLocator& locator) {
    // A number is never given twice, so a spectrum that comes back under the number of one removed has replaced it.
    if (std::erase_if(removed, [&](const SpectrumLocator& gone) { return gone.IsSameSpectrum(locator); }) > 0)
        replaced.emplace_back(locator, locator);
    // Keyed by library: ten additions to one library leave one entry, and each document hears of
    // that library once.
    changed[locator.libraryIndex] = locator;
}

void LibraryChanges::OnSpectrumRemoved(const SpectrumLocator& locator) {
    removed.push_back(locator);
    if (!locator.IsHeld())
        changed[locator.libraryIndex] = locator;
}

void LibraryChanges::OnSpectrumReplaced(const SpectrumLocator& old, const SpectrumLocator& now) {
    replaced.emplace_back(old, now);
    if (!now.IsHeld())
        changed[now.libraryIndex] = now;
}

bool LibraryChanges::Delete(int row, const CSpectrum& spectrum) {
    if (!DeleteSpectrumFromLibrary(workbench.Engine(), spectrum))
        return false;
    // A held spectrum is recorded here by hand so that `Announce` drops its references too; it
    // marks no library as changed.
    if (spectrum->locator.IsHeld())
        OnSpectrumRemoved(spectrum->locator);
    removedRows.push_back(row);
    return true;
}

int LibraryChanges::Announce() {
    const int dropped = workbench.Windows().RemoveReferences(removed);
    for (const auto& [old, now] : replaced)
        hitListsOfReplaced += workbench.Windows().TellSpectrumChanged(old, now);
    // A walk from the last row up collects rows descending, such as 7, 4, 2; they are handed over
    // as 2, 4, 7.
    std::ranges::sort(removedRows);
    workbench.SpecList().RemoveFromSpecList(removedRows);
    for (const auto& [library, spectrum] : changed) {
        for (const auto& document : workbench.Windows().Documents())
            document->OnLibraryContentChanged(spectrum);
    }
    return dropped + static_cast<int>(removedRows.size());
}

}  // namespace zarnms
